#!/usr/bin/python3
"""The SDL screen under a virtual X server: the display demo opens its
window on Xvfb, takes mouse clicks, keys and typed text sent with xdotool,
and its own screenshot matches what the X server shows (xwd) at sampled
points. Then the same with the desktop's text resolution at 192 dpi
(Xft.dpi, as desktops publish it): the window is twice as large in pixels,
the mouse arrives in points, and the text is drawn at twice the size, not
enlarged (its pixels do not come in uniform 2 by 2 blocks). Exits 77
(skipped) when Xvfb, xdotool, xwd or xprop is missing.

Usage: sdl_xvfb_test.py DISPLAY_DEMO
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA or RGB PNG
    (screen pictures are opaque: RGB, alpha 255)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG: " + path)
    pos, idat, width, size = 8, b"", 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                fail("unexpected PNG format")
            size = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * size, [], bytearray(width * size)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - size] if i >= size else 0
            b = prev[i]
            c = prev[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) + ((line[x * 4 + 3],) if size == 4 else (255,))
                     for x in range(width)])
        prev = line
    return width, height, rows


def read_xwd(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of a 24/32-bit ZPixmap dump."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, bpp, bytes_per_line = fields[0], fields[2], fields[11], fields[12]
    width, height, byte_order = fields[4], fields[5], fields[7]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if pixmap_format != 2 or bpp != 32:
        fail("unexpected xwd format %d/%d" % (pixmap_format, bpp))
    pixels = data[header_size + ncolors * 12:]

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    def at(x, y):
        off = y * bytes_per_line + x * 4
        v = struct.unpack("<I" if byte_order == 0 else ">I", pixels[off:off + 4])[0]
        return ((v & red_mask) >> shift(red_mask), (v & green_mask) >> shift(green_mask),
                (v & blue_mask) >> shift(blue_mask))

    return width, height, at


def run_demo(demo, env, work, scale):
    """One run of the demo at the scale the desktop asks for; fails or
    returns."""
    shot = os.path.join(work, "shot%d.png" % scale)
    demo_proc = subprocess.Popen([demo, "--backend", "sdl", "--size", "400x300", "--screenshot", shot,
                                  "--seconds", "60"], stdout=subprocess.PIPE, env=env, text=True)
    lines = []

    def reader():
        for line in demo_proc.stdout:
            lines.append(line.strip())

    threading.Thread(target=reader, daemon=True).start()

    def wait_for(text, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            if any(line.startswith(text) for line in lines):
                return True
            if demo_proc.poll() is not None and not any(line.startswith(text) for line in lines):
                time.sleep(0.2)
                return any(line.startswith(text) for line in lines)
            time.sleep(0.05)
        return False

    def xdo(*args):
        subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True)

    try:
        if not wait_for("ready sdl %d" % scale):
            fail("the demo did not open its window at scale %d: %s" % (scale, lines))
        wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Veltrax display test"],
                             env=env, capture_output=True, text=True, check=True).stdout.split()[0]
        xdo("windowfocus", "--sync", wid)
        # The X server counts pixels; the program, points.
        xdo("mousemove", "--window", wid, str(50 * scale), str(60 * scale))
        xdo("click", "1")
        xdo("click", "3")
        xdo("key", "ctrl+a")
        xdo("type", "hi")
        for expected in ("mousedown 50 60 1", "mousedown 50 60 2", "keydown 0x00 0x100", "text h", "text i"):
            if not wait_for(expected):
                fail("no %r among %s" % (expected, lines))
        xdo("key", "F12")
        if not wait_for("screenshot"):
            fail("no screenshot: %s" % lines)
        dump = os.path.join(work, "window%d.xwd" % scale)
        subprocess.run(["xwd", "-id", wid, "-silent", "-out", dump], env=env, check=True)
        width, height, rows = read_png(shot)
        xw, xh, xpixel = read_xwd(dump)
        if (width, height) != (400 * scale, 300 * scale) or (xw, xh) != (400 * scale, 300 * scale):
            fail("sizes %dx%d and %dx%d at scale %d" % (width, height, xw, xh, scale))
        samples = [(5, 5), (30, 30), (150, 100), (300, 200), (399, 299), (119, 79), (120, 80), (219, 169),
                   (220, 170), (60, 55), (160, 115)]
        for px, py in samples:
            for x, y in ((px * scale, py * scale), (px * scale + scale - 1, py * scale + scale - 1)):
                if rows[y][x][:3] != xpixel(x, y):
                    fail("at (%d, %d) the screenshot has %s, the X server %s" % (x, y, rows[y][x][:3], xpixel(x, y)))
        if rows[30 * scale][30 * scale][:3] != (255, 0, 0) or rows[100 * scale][150 * scale][:3] != (0, 0, 255):
            fail("the layers are not where they should be")
        if scale == 2:
            # The label "Layer A" (white on red): antialiased at its real
            # size, so many 2 by 2 blocks of its pixels differ within.
            inked = uneven = 0
            for y in range(40, 110, 2):
                for x in range(40, 300, 2):
                    block = [rows[y][x][1], rows[y][x + 1][1], rows[y + 1][x][1], rows[y + 1][x + 1][1]]
                    if max(block) == 0:
                        continue
                    inked += 1
                    uneven += len(set(block)) > 1
            if inked < 100 or uneven * 3 < inked:
                fail("the text at scale 2 looks enlarged: %d of %d blocks uneven" % (uneven, inked))
        xdo("key", "Escape")
        demo_proc.wait(timeout=20)
    finally:
        if demo_proc.poll() is None:
            demo_proc.kill()


def start_xvfb():
    """(server process, display name) of a new 1280 by 1024 virtual X
    server, or (None, None) when it does not start."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-dpi", "96",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        return None, None
    return xvfb, ":" + number.decode().strip()


def main():
    demo = sys.argv[1]
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd", "xprop")):
        print("Xvfb, xdotool, xwd or xprop missing: skipped")
        return SKIP
    xvfb, display = start_xvfb()
    if not xvfb:
        print("Xvfb did not start: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vx-xvfb-")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", ASAN_OPTIONS="detect_leaks=0")
    # Only the X server's resource decides the scale here.
    for name in ("VELTRAX_SCALE", "GDK_SCALE", "QT_SCALE_FACTOR"):
        env.pop(name, None)
    # -noreset above: the root window's resources stay when the last
    # client leaves.
    try:
        run_demo(demo, env, work, 1)
        subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                        "Xft.dpi:\t192\nXft.antialias:\t1\n"], env=env, check=True)
        run_demo(demo, env, work, 2)
        print("SDL screen under Xvfb at 1x and at Xft.dpi 192: events and screenshots agree")
        return 0
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
