#!/usr/bin/python3
"""The SDL screen under a virtual X server: the display demo opens its
window on Xvfb, takes mouse clicks, keys and typed text sent with xdotool,
and its own screenshot matches what the X server shows (xwd) at sampled
points. Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.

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
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG: " + path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                fail("unexpected PNG format")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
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
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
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


def main():
    demo = sys.argv[1]
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd")):
        print("Xvfb, xdotool or xwd missing: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vx-xvfb-")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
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
        print("Xvfb did not start: skipped")
        return SKIP
    env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_VIDEODRIVER="x11",
               SDL_RENDER_DRIVER="software", ASAN_OPTIONS="detect_leaks=0")
    shot = os.path.join(work, "shot.png")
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
        if not wait_for("ready sdl"):
            fail("the demo did not open its window: %s" % lines)
        wid = subprocess.run(["xdotool", "search", "--sync", "--name", "Veltrax display test"], env=env,
                             capture_output=True, text=True, check=True).stdout.split()[0]
        xdo("windowfocus", "--sync", wid)
        xdo("mousemove", "--window", wid, "50", "60")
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
        dump = os.path.join(work, "window.xwd")
        subprocess.run(["xwd", "-id", wid, "-silent", "-out", dump], env=env, check=True)
        width, height, rows = read_png(shot)
        xw, xh, xpixel = read_xwd(dump)
        if (width, height) != (400, 300) or (xw, xh) != (400, 300):
            fail("sizes %dx%d and %dx%d" % (width, height, xw, xh))
        samples = [(5, 5), (30, 30), (150, 100), (300, 200), (399, 299), (119, 79), (120, 80), (219, 169),
                   (220, 170), (60, 55), (160, 115)]
        for x, y in samples:
            if rows[y][x][:3] != xpixel(x, y):
                fail("at (%d, %d) the screenshot has %s, the X server %s" % (x, y, rows[y][x][:3], xpixel(x, y)))
        if rows[30][30][:3] != (255, 0, 0) or rows[100][150][:3] != (0, 0, 255):
            fail("the layers are not where they should be")
        xdo("key", "Escape")
        demo_proc.wait(timeout=20)
        print("SDL screen under Xvfb: events and screenshot agree")
        return 0
    finally:
        if demo_proc.poll() is None:
            demo_proc.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
