#!/usr/bin/python3
"""The editor as a new user meets it, on a virtual X server driven by
xdotool: started with an empty home, then with DejaVu Sans on the command
line; the window fills the screen at the first start and keeps its size at
the next; taken off the screen and put back, the font window is drawn
again; a double click on a cell near the middle of the font window opens a
glyph window, whose glyph shows more ink at 200 % than at 50 % (zoomed by
the keys Ctrl-4 and Ctrl-6); Ctrl-W closes it; Font > Metrics Window opens a
metrics window with ink in its glyph line; Ctrl-Q quits cleanly; SIGTERM
ends the editor while the message about a damaged font is up.
The screen is read with xwd once the editor says it is idle: its partner
socket answers a version check only when the loop has handled all input,
done its idle work and shown the screen, so no wait here depends on how
fast the machine is. Exits 77 (skipped) when Xvfb, xdotool or xwd or the
font is missing. With VX_XVFB_SHOTS set, the screens go there as
PNG files.

Usage: editor_xvfb_test.py VELTRAX FONT
"""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from make_stock_pictures import png  # noqa: E402
from sdl_xvfb_test import SKIP, fail, start_xvfb  # noqa: E402

# A pixel this dark (sum of red, green and blue) is ink.
DARK = 200
# Bytes a pixel of the virtual screen's dumps (its 24 bits packed).
STEP = 3


def read_screen(path):
    """(width, height, rows) of an xwd dump of a 24-bit screen: each row the
    bytes of its pixels (STEP a pixel, blue, green and red first), read fast
    rather than pixel by pixel."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, bpp, bytes_per_line = fields[0], fields[2], fields[11], fields[12]
    width, height, byte_order, ncolors = fields[4], fields[5], fields[7], fields[19]
    if pixmap_format != 2 or bpp not in (24, 32) or byte_order != 0:
        fail("unexpected xwd format %d/%d/%d" % (pixmap_format, bpp, byte_order))
    start = header_size + ncolors * 12
    if bpp == 24:
        rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + width * STEP] for y in range(height)]
        return width, height, rows
    # The server may also hand the 24-bit screen back padded to 32 bits a
    # pixel: drop the pad.
    rows = []
    for y in range(height):
        raw = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = bytearray(width * STEP)
        for k in range(STEP):
            row[k::STEP] = raw[k::4]
        rows.append(bytes(row))
    return width, height, rows


def darkness(row, x):
    return row[STEP * x] + row[STEP * x + 1] + row[STEP * x + 2]


class Partner:
    """The running editor's partner socket. A request is served only when the
    editor's loop waits with nothing left to do (no input, no idle work, no
    timer due) and after it has shown the screen, so its answer is the
    editor's own word that what came before has been drawn."""

    def __init__(self, path):
        self.path, self.sock = path, None

    def close(self):
        if self.sock:
            self.sock.close()
        self.sock = None

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                fail("the editor closed its partner socket")
            data += chunk
        return data

    def idle(self, seconds=240):
        """Returns once the editor answers a version check."""
        end = time.time() + seconds
        while not self.sock:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.settimeout(max(1, end - time.time()))
                self.sock.connect(self.path)
            except OSError:
                self.close()
                if time.time() > end:
                    fail("the editor's partner socket %s never answered" % self.path)
                time.sleep(0.2)
        self.sock.settimeout(max(1, end - time.time()))
        try:
            self.sock.sendall(b"CHCK" + struct.pack(">I", 4) + struct.pack(">i", 1))
            status, length = struct.unpack(">iI", self._read(8))
            self._read(length)
        except socket.timeout:
            fail("the editor did not become idle within %d s" % seconds)
        if status != 0:
            fail("the editor's version check failed with %d" % status)


class Screen:
    def __init__(self, env, work, partner):
        self.env, self.work, self.count, self.partner = env, work, 0, partner

    def grab(self):
        self.count += 1
        path = os.path.join(self.work, "screen%d.xwd" % self.count)
        subprocess.run(["xwd", "-root", "-silent", "-out", path], env=self.env, check=True)
        shot = read_screen(path)
        os.remove(path)
        return shot

    def settled(self, seconds=240):
        """The screen once the editor, asked twice whether it is idle, shows
        the same picture both times (but for a caret's worth of pixels): a
        drawing a timer finishes shows in the second look."""
        end = time.time() + seconds
        self.partner.idle()
        last = self.grab()
        while time.time() < end:
            self.partner.idle()
            now = self.grab()
            if changed(last, now, limit=50) <= 50:
                return now
            last = now
        fail("the screen never settled")

    def after(self, before, seconds=20):
        """The settled screen once it differs from `before` by more than a
        caret's worth of pixels. The editor has handled the input before
        it answers, so this seldom waits; the screen as it is when nothing
        changed within `seconds` of idle answers."""
        end = time.time() + seconds
        while time.time() < end:
            shot = self.settled()
            if changed(before, shot, limit=50) > 50:
                return shot
            time.sleep(0.25)
        return self.settled()

    def keep(self, shot, name):
        folder = os.environ.get("VX_XVFB_SHOTS")
        if folder:
            png(os.path.join(folder, name), [[(row[STEP * x + 2], row[STEP * x + 1], row[STEP * x], 255)
                                              for x in range(shot[0])] for row in shot[2]])


def differing(ra, rb):
    """The x of each pixel that differs between two rows."""
    return [x for x in range(len(ra) // STEP) if ra[STEP * x:STEP * x + STEP] != rb[STEP * x:STEP * x + STEP]]


def changed(a, b, limit=None):
    """The number of pixels that differ (counting stops past `limit`)."""
    n = 0
    for ra, rb in zip(a[2], b[2]):
        if ra != rb:
            n += len(differing(ra, rb))
            if limit is not None and n > limit:
                return n
    return n


def changed_box(a, b):
    """(left, top, right, bottom) of the pixels that differ, or None."""
    xs, ys = [], []
    for y, (ra, rb) in enumerate(zip(a[2], b[2])):
        if ra == rb:
            continue
        row = differing(ra, rb)
        xs += [row[0], row[-1]]
        ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def ink(shot, box, limit=DARK):
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right) if darkness(shot[2][y], x) < limit)


# A composite glyph's outline is drawn in light grey, antialiased: the zoom
# check also counts every pixel short of white, away from the rulers and
# bars along the edges of the changed box (their grounds are not white).
LIGHT = 750
EDGES = 40


def grew(small, large, box):
    left, top, right, bottom = box
    inner = (left + EDGES, top + EDGES, right - EDGES, bottom - EDGES)
    if ink(large, box) >= 1.2 * max(ink(small, box), 1):
        return True
    return inner[0] < inner[2] and inner[1] < inner[3] and \
        ink(large, inner, LIGHT) >= 1.2 * max(ink(small, inner, LIGHT), 1)


def run(veltrax, env, args, log):
    return subprocess.Popen([veltrax, *args], env=env, stdout=log, stderr=subprocess.STDOUT)


def quit_cleanly(proc, xdo, what, partner):
    partner.close()
    xdo("key", "ctrl+q")
    try:
        rc = proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        fail("Ctrl-Q did not quit %s" % what)
    if rc != 0:
        fail("%s ended with %d" % (what, rc))


def main():
    veltrax, font = sys.argv[1], sys.argv[2]
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd")):
        print("Xvfb, xdotool or xwd missing: skipped")
        return SKIP
    if not os.path.exists(font):
        print("no %s: skipped" % font)
        return SKIP
    xvfb, display = start_xvfb()
    if not xvfb:
        print("Xvfb did not start: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vx-editor-xvfb-")
    home = os.path.join(work, "home")
    os.makedirs(home)
    runtime = os.path.join(work, "run")
    os.makedirs(runtime, mode=0o700)
    # SDL counts two clicks as a double click by the times it reads them:
    # a loaded machine may read the second long after the first, while the
    # editor draws what the first selected.
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", HOME=home, ASAN_OPTIONS="detect_leaks=0",
               XDG_RUNTIME_DIR=runtime, SDL_MOUSE_DOUBLE_CLICK_TIME="5000")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VELTRAX_SCALE", "GDK_SCALE",
                 "QT_SCALE_FACTOR", "VELTRAX_DISPLAY"):
        env.pop(name, None)
    partner = Partner(os.path.join(runtime, "veltrax", "partner.sock"))
    screen = Screen(env, work, partner)
    log = open(os.path.join(work, "veltrax.log"), "w")
    proc = None

    def xdo(*args):
        subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True)

    def window_of(p):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(p.pid)], env=env,
                               capture_output=True, text=True, timeout=90)
        if found.returncode != 0 or not found.stdout.split():
            fail("no window of the editor")
        xdo("windowfocus", "--sync", found.stdout.split()[0])
        return found.stdout.split()[0]

    def size_of(window):
        shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                               text=True, check=True).stdout.split()
        values = dict(line.split("=", 1) for line in shown if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    try:
        # First the empty editor, to know the screen without the font: twice,
        # as the first run of a new user stores the bars' places it found.
        for _ in range(2):
            proc = run(veltrax, env, [], log)
            window = window_of(proc)
            # The first start fills the work area (here the whole screen,
            # without a window manager); the second keeps that size.
            display_size = tuple(int(v) for v in subprocess.run(
                ["xdotool", "getdisplaygeometry"], env=env, capture_output=True, text=True, check=True).stdout.split())
            if size_of(window) != display_size:
                fail("the editor's window is %dx%d on a %dx%d screen" % (*size_of(window), *display_size))
            empty = screen.settled()
            quit_cleanly(proc, xdo, "the empty editor", partner)
        screen.keep(empty, "editor_empty.png")

        proc = run(veltrax, env, [font], log)
        window = window_of(proc)
        end = time.time() + 120
        while True:
            chart = screen.settled()
            box = changed_box(empty, chart)
            if box and (box[2] - box[0]) * (box[3] - box[1]) >= 20000:
                break
            if time.time() > end:
                fail("no font window appeared: %s" % (box,))
            time.sleep(1)
        screen.keep(chart, "editor_font.png")
        # The window taken off the screen and put back: the X server lost its
        # pixels, and the editor sends them again (an exposure only the
        # first picture answers is the one of the first mapping).
        xdo("windowunmap", "--sync", window)
        xdo("windowmap", "--sync", window)
        xdo("windowfocus", "--sync", window)
        # (The pointer now over the chart, the status line says what a
        # click does.)
        if changed(chart, screen.settled()) >= 20000:
            fail("the font window was not drawn again after it was mapped again")
        # The ink nearest the window's middle lies in a cell with a glyph.
        cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
        best = None
        for y in range(box[1], box[3]):
            for x in range(box[0], box[2]):
                if darkness(chart[2][y], x) < DARK and chart[2][y][STEP * x:STEP * x + 3] != empty[2][y][STEP * x:STEP * x + 3]:
                    d = (x - cx) ** 2 + (y - cy) ** 2
                    if best is None or d < best[0]:
                        best = (d, x, y)
        if not best:
            fail("the font window shows no glyph")
        xdo("mousemove", str(best[1]), str(best[2]))
        xdo("click", "--repeat", "2", "--delay", "60", "1")
        # The selected cell shows first; a loaded machine may settle on it
        # for a while before the glyph window is drawn.
        opened = screen.after(chart)
        end = time.time() + 90
        while changed(chart, opened) < 20000 and time.time() < end:
            opened = screen.after(opened, seconds=max(1, end - time.time()))
        if changed(chart, opened) < 20000:
            fail("the double click opened no glyph window")

        xdo("key", "ctrl+4")
        small = screen.after(opened)
        xdo("key", "ctrl+6")
        large = screen.after(small)
        # The outline is drawn unfilled, and at 200 % in a window that fills
        # the screen the glyph runs past the top of the pane: its ink grows
        # by about a third, not with the square of the zoom. The cell nearest
        # the middle may hold a composite, whose outline is light grey. A loaded machine
        # may pause between drawing steps longer than a settled look waits,
        # so the screen is looked at again until the zoom shows or a minute
        # has passed.
        end = time.time() + 60
        while True:
            glyph_box = changed_box(small, large)
            if glyph_box and grew(small, large, glyph_box):
                break
            if time.time() > end:
                screen.keep(opened, "editor_glyph_opened.png")
                screen.keep(small, "editor_glyph_50.png")
                screen.keep(large, "editor_glyph_200.png")
                if not glyph_box:
                    fail("the zoom keys changed nothing")
                fail("the glyph does not grow with the zoom: %d then %d dark pixels" %
                     (ink(small, glyph_box), ink(large, glyph_box)))
            time.sleep(1)
            large = screen.settled()
        screen.keep(small, "editor_glyph_50.png")
        screen.keep(large, "editor_glyph_200.png")

        xdo("key", "ctrl+w")
        closed = screen.after(large)
        if changed(closed, chart) > changed(large, chart) // 4:
            fail("Ctrl-W did not close the glyph window")
        # Font > Metrics Window opens a metrics window on the chosen cell:
        # its glyph line shows the glyph below the value panel. The Font
        # menu is the fifth of the bar; its eighth row (after seven items and
        # a separator) is the metrics window.
        xdo("mousemove", "278", "10")
        xdo("click", "1")
        menu = screen.settled()
        menu_box = changed_box(closed, menu)
        if not menu_box:
            fail("the Font menu did not open")
        # The box runs from the highlighted title at the top of the screen.
        xdo("mousemove", str(menu_box[0] + 60), str(menu_box[1] + 168))
        xdo("click", "1")
        # The new window may take a while to come: the screen is read until
        # it differs from the open menu by a window's worth.
        end = time.time() + 60
        while True:
            metrics = screen.settled()
            if changed(menu, metrics, limit=20000) > 20000 or time.time() > end:
                break
            time.sleep(1)
        screen.keep(metrics, "editor_metrics.png")
        metrics_box = changed_box(closed, metrics)
        if not metrics_box or (metrics_box[2] - metrics_box[0]) * (metrics_box[3] - metrics_box[1]) < 20000:
            fail("Font > Metrics Window opened no window: %s" % (metrics_box,))
        # Below the value panel and the bands lies the glyph.
        line_box = (metrics_box[0], metrics_box[1] + 120, metrics_box[2], metrics_box[3])
        if ink(metrics, line_box) < 200:
            fail("the metrics window shows no glyph: %d dark pixels" % ink(metrics, line_box))
        xdo("key", "ctrl+w")
        screen.settled()
        quit_cleanly(proc, xdo, "the editor with the font", partner)

        # SIGTERM (as a logout sends it) while the message of a damaged font
        # is up: the message goes as cancelled and the editor ends by itself.
        damaged = os.path.join(work, "damaged.ttf")
        with open(font, "rb") as whole, open(damaged, "wb") as cut:
            cut.write(whole.read()[:300])
        proc = run(veltrax, env, [damaged], log)
        window_of(proc)
        end = time.time() + 120
        while True:
            message = screen.settled()
            if changed_box(empty, message) or time.time() > end:
                break
            time.sleep(1)
        if not changed_box(empty, message):
            fail("no message about the damaged font")
        screen.keep(message, "editor_damaged_font.png")
        partner.close()
        proc.send_signal(signal.SIGTERM)
        try:
            rc = proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("SIGTERM did not end the editor while its message was up")
        if rc != 0:
            fail("the editor ended with %d after SIGTERM" % rc)
        proc = None
        print("the editor under Xvfb: the font opened, a double click showed the glyph, the zoom keys zoomed it, "
              "Ctrl-W closed it, Font > Metrics Window showed the glyph in a line, Ctrl-Q quit, and SIGTERM "
              "ended it while the message of a damaged font was up")
        return 0
    finally:
        partner.close()
        if proc and proc.poll() is None:
            proc.kill()
        log.close()
        if os.environ.get("VX_XVFB_LOG"):
            shutil.copy(os.path.join(work, "veltrax.log"), os.environ["VX_XVFB_LOG"])
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
