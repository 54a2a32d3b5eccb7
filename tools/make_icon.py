#!/usr/bin/env python3
"""Draws the game's icon: a scope's view of a target's head and shoulders against a dusk sky.

Writes dist/icons/hicolor/scalable/apps/<id>.svg and a PNG at every usual hicolor size
(dist/icons/hicolor/<N>x<N>/apps/<id>.png). The PNGs are rasterised here from the same shapes
(signed distances, one sample a pixel, antialiased over one pixel), so the script needs nothing
beyond Python and its output is the same on every machine.

Usage: python3 tools/make_icon.py [--out DIR]   (default: dist/icons of the checkout)
"""
import argparse
import math
import os
import struct
import zlib

APP_ID = "org.longshotgame.Longshot"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]

# The shapes, in a unit square (x right, y down).
CENTRE = (0.5, 0.5)
TILE_HALF, TILE_RADIUS = 0.47, 0.11           # the rounded square behind everything
LENS_R = 0.34                                 # the view through the scope
RING_R = 0.41                                 # the scope tube's outer edge
HORIZON = 0.60                                # where the ground starts in the lens
HEAD = (0.5, 0.5, 0.062)                      # the target: head circle (x, y, r) ...
BODY = (0.5, 0.69, 0.13, 0.11, 0.07)          # ... shoulders: box (x, y, half w, half h, corner)
CROSS_W = 0.016                               # hairline width
POST_W, POST_FROM = 0.045, 0.20               # thick posts from this distance to the lens edge
CROSS_GAP = 0.05                              # the hairlines stop this far from the centre
DOT_R = 0.024                                 # the red aim point

TILE_TOP, TILE_BOTTOM = (0x23, 0x33, 0x48), (0x0d, 0x15, 0x20)
SKY_TOP, SKY_HORIZON = (0xf2, 0x8c, 0x4b), (0xfb, 0xd9, 0x8c)
GROUND_NEAR, GROUND_FAR = (0x2c, 0x44, 0x30), (0x4a, 0x66, 0x44)
RING_OUT, RING_IN = (0x1a, 0x1a, 0x1d), (0x3a, 0x3d, 0x44)
TARGET = (0x16, 0x18, 0x1c)
CROSS = (0x0a, 0x0a, 0x0a)
DOT = (0xe6, 0x39, 0x46)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def box(px, py, cx, cy, hx, hy, r=0.0):
    qx, qy = abs(px - cx) - hx + r, abs(py - cy) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def crosshair(px, py, hair, post):
    """Distance to the reticle: hairlines with a gap at the centre, thick posts outside."""
    dx, dy = px - CENTRE[0], py - CENTRE[1]
    best = 1e9
    for along, across in ((dx, dy), (dy, dx)):
        a = abs(along)
        # A segment on the axis from the gap to the lens edge, of half width w.
        for start, w in ((CROSS_GAP, hair / 2), (POST_FROM, post / 2)):
            mid, half = (start + LENS_R) / 2, (LENS_R - start) / 2
            best = min(best, box(a, across, mid, 0.0, half, w))
    return best


def pixel(px, py, pix):
    """The colour (r, g, b, a in 0..1) at a point; pix is one pixel's size in unit lengths."""
    def cover(d):
        return min(max(0.5 - d / pix, 0.0), 1.0)

    out = [0.0, 0.0, 0.0, 0.0]

    def over(rgb, a):
        if a <= 0:
            return
        for i in range(3):
            out[i] = rgb[i] / 255.0 * a + out[i] * (1 - a)
        out[3] = a + out[3] * (1 - a)

    over(mix(TILE_TOP, TILE_BOTTOM, py), cover(box(px, py, *CENTRE, TILE_HALF, TILE_HALF, TILE_RADIUS)))
    ring = circle(px, py, *CENTRE, RING_R)
    over(mix(RING_OUT, RING_IN, (RING_R - math.hypot(px - 0.5, py - 0.5)) / (RING_R - LENS_R)), cover(ring))
    lens = circle(px, py, *CENTRE, LENS_R)
    inside = cover(lens)
    if inside > 0:
        top = CENTRE[1] - LENS_R
        if py < HORIZON:
            view = mix(SKY_TOP, SKY_HORIZON, (py - top) / (HORIZON - top))
        else:
            view = mix(GROUND_FAR, GROUND_NEAR, (py - HORIZON) / (CENTRE[1] + LENS_R - HORIZON))
        # The horizon is a hard edge too: blend it over a pixel.
        sky = mix(SKY_TOP, SKY_HORIZON, 1.0)
        view = mix(view, sky, cover(py - HORIZON)) if py >= HORIZON else view
        over(view, inside)
        target = min(circle(px, py, *HEAD), box(px, py, *BODY))
        over(TARGET, cover(target) * inside)
        over(CROSS, cover(crosshair(px, py, max(CROSS_W, pix), max(POST_W, 1.5 * pix))) * inside)
        over(DOT, cover(circle(px, py, *CENTRE, max(DOT_R, 0.75 * pix))))
    return out


def png(size):
    pix = 1.0 / size
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            r, g, b, a = pixel((x + 0.5) * pix, (y + 0.5) * pix, pix)
            if a > 0:  # stored straight, not premultiplied
                r, g, b = r / a, g / a, b / a
            row += bytes(round(min(max(c, 0.0), 1.0) * 255) for c in (r, g, b, a))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def hexc(rgb):
    return "#%02x%02x%02x" % rgb


def svg():
    s = 512.0

    def u(v):
        return "%g" % round(v * s, 2)

    cx, cy = CENTRE
    top, bottom = cy - LENS_R, cy + LENS_R
    hx, hy, hr = HEAD
    bx, by, bhx, bhy, br = BODY
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">',
        '  <defs>',
        '    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{hexc(TILE_TOP)}"/><stop offset="1" stop-color="{hexc(TILE_BOTTOM)}"/></linearGradient>',
        f'    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="{u(top)}" x2="0" y2="{u(HORIZON)}">'
        f'<stop offset="0" stop-color="{hexc(SKY_TOP)}"/><stop offset="1" stop-color="{hexc(SKY_HORIZON)}"/></linearGradient>',
        f'    <linearGradient id="ground" gradientUnits="userSpaceOnUse" x1="0" y1="{u(HORIZON)}" x2="0" y2="{u(bottom)}">'
        f'<stop offset="0" stop-color="{hexc(GROUND_FAR)}"/><stop offset="1" stop-color="{hexc(GROUND_NEAR)}"/></linearGradient>',
        f'    <radialGradient id="ring" gradientUnits="userSpaceOnUse" cx="{u(cx)}" cy="{u(cy)}" r="{u(RING_R)}">'
        f'<stop offset="{LENS_R / RING_R:.4f}" stop-color="{hexc(RING_IN)}"/><stop offset="1" stop-color="{hexc(RING_OUT)}"/></radialGradient>',
        f'    <clipPath id="lens"><circle cx="{u(cx)}" cy="{u(cy)}" r="{u(LENS_R)}"/></clipPath>',
        '  </defs>',
        f'  <rect x="{u(cx - TILE_HALF)}" y="{u(cy - TILE_HALF)}" width="{u(2 * TILE_HALF)}" height="{u(2 * TILE_HALF)}" '
        f'rx="{u(TILE_RADIUS)}" fill="url(#tile)"/>',
        f'  <circle cx="{u(cx)}" cy="{u(cy)}" r="{u(RING_R)}" fill="url(#ring)"/>',
        '  <g clip-path="url(#lens)">',
        f'    <rect x="0" y="0" width="512" height="{u(HORIZON)}" fill="url(#sky)"/>',
        f'    <rect x="0" y="{u(HORIZON)}" width="512" height="{u(1 - HORIZON)}" fill="url(#ground)"/>',
        f'    <circle cx="{u(hx)}" cy="{u(hy)}" r="{u(hr)}" fill="{hexc(TARGET)}"/>',
        f'    <rect x="{u(bx - bhx)}" y="{u(by - bhy)}" width="{u(2 * bhx)}" height="{u(2 * bhy)}" rx="{u(br)}" fill="{hexc(TARGET)}"/>',
    ]
    for start, w in ((CROSS_GAP, CROSS_W), (POST_FROM, POST_W)):
        length = LENS_R - start
        for sign in (-1, 1):
            x0 = cx + sign * (start + length / 2) - length / 2
            lines.append(f'    <rect x="{u(x0)}" y="{u(cy - w / 2)}" width="{u(length)}" height="{u(w)}" fill="{hexc(CROSS)}"/>')
            lines.append(f'    <rect x="{u(cx - w / 2)}" y="{u(x0)}" width="{u(w)}" height="{u(length)}" fill="{hexc(CROSS)}"/>')
    lines += [
        '  </g>',
        f'  <circle cx="{u(cx)}" cy="{u(cy)}" r="{u(DOT_R)}" fill="{hexc(DOT)}"/>',
        '</svg>',
        '',
    ]
    return "\n".join(lines)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "dist", "icons"))
    args = parser.parse_args()
    base = os.path.join(args.out, "hicolor")
    write(os.path.join(base, "scalable", "apps", APP_ID + ".svg"), svg().encode())
    for size in SIZES:
        write(os.path.join(base, f"{size}x{size}", "apps", APP_ID + ".png"), png(size))


if __name__ == "__main__":
    main()
