#!/usr/bin/env python3
"""Writes the track textures of data/textures/: tileable noise pictures, 256 x 256, that the
renderer repeats along the world's axes (MeshRenderer.texture, .textureScale).

    tools/make_textures.py            regenerate data/textures
    tools/make_textures.py --check    compare data/textures with a fresh generation (exit 1
                                      when a picture differs, is missing or is stray)

Everything comes from a fixed hash, so every run writes the same pixels; the check compares
pixels, not bytes, so another zlib packing them differently is no difference."""
import math
import struct
import sys
import zlib

import generator

SIZE = 256


def hash01(x, y, seed):
    """A repeatable number in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)


class Noise:
    """Value noise on a lattice of `cells` a side that wraps, so the picture tiles."""

    def __init__(self, cells, seed):
        self.cells = cells
        self.table = [[hash01(x, y, seed) for x in range(cells)] for y in range(cells)]

    def at(self, u, v):
        """u, v in pixels of the picture."""
        fx = u * self.cells / SIZE
        fy = v * self.cells / SIZE
        x0, y0 = int(fx), int(fy)
        tx, ty = fx - x0, fy - y0
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        c = self.cells
        row0, row1 = self.table[y0 % c], self.table[(y0 + 1) % c]
        a, b = row0[x0 % c], row0[(x0 + 1) % c]
        d, e = row1[x0 % c], row1[(x0 + 1) % c]
        top = a + (b - a) * tx
        return top + (d + (e - d) * tx - top) * ty


def fbm(seed, octaves):
    """Octaves of (cells, weight); returns f(u, v) -> about 0..1."""
    layers = [(Noise(cells, seed + i), w) for i, (cells, w) in enumerate(octaves)]
    total = sum(w for _, w in layers)
    return lambda u, v: sum(n.at(u, v) * w for n, w in layers) / total


def clamp(x):
    return 0 if x < 0 else 255 if x > 255 else int(x)


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def picture(shade):
    """SIZE x SIZE rows of (r, g, b) 0..255 from shade(u, v) -> (r, g, b) floats 0..1."""
    return [[tuple(clamp(c * 255) for c in shade(u, v)) for u in range(SIZE)] for v in range(SIZE)]


def asphalt():
    grain = fbm(11, [(64, 1.0), (128, 0.8)])
    patches = fbm(12, [(4, 1.0), (8, 0.5)])
    specks = Noise(256, 13)

    def shade(u, v):
        g = 0.2 + 0.07 * grain(u, v) + 0.05 * patches(u, v)
        if specks.at(u + 0.5, v + 0.5) > 0.93:
            g += 0.12
        return (g, g, g * 1.04)
    return picture(shade)


def kerb():
    """Red and white halves along v: laid along a kerb that runs along the world's z, the
    stripes alternate down its length."""
    grain = fbm(21, [(32, 1.0), (128, 0.6)])
    red, white = (0.78, 0.1, 0.08), (0.92, 0.92, 0.9)

    def shade(u, v):
        base = red if v < SIZE // 2 else white
        edge = min(abs(v - SIZE // 2), v, SIZE - v)
        k = 0.88 + 0.12 * grain(u, v) - (0.15 if edge < 3 else 0)
        return tuple(c * k for c in base)
    return picture(shade)


def grass():
    tone = fbm(31, [(4, 1.0), (8, 0.6), (16, 0.4)])
    blades = fbm(32, [(128, 1.0), (64, 0.5)])
    dark, light = (0.14, 0.3, 0.09), (0.3, 0.5, 0.16)

    def shade(u, v):
        c = mix(dark, light, tone(u, v))
        k = 0.8 + 0.4 * blades(u, v)
        return tuple(x * k for x in c)
    return picture(shade)


def sand():
    tone = fbm(41, [(4, 1.0), (16, 0.4)])
    fine = Noise(128, 42)
    warp = fbm(43, [(8, 1.0)])
    base = (0.78, 0.66, 0.45)

    def shade(u, v):
        ripple = 0.5 + 0.5 * math.sin((v + 24 * warp(u, v)) * 2 * math.pi * 8 / SIZE)
        k = 0.82 + 0.1 * tone(u, v) + 0.06 * ripple + 0.06 * fine.at(u, v)
        return tuple(c * k for c in base)
    return picture(shade)


def concrete():
    tone = fbm(51, [(4, 1.0), (16, 0.5), (64, 0.3)])
    pores = Noise(256, 52)

    def shade(u, v):
        g = 0.55 + 0.12 * tone(u, v)
        if pores.at(u + 0.5, v + 0.5) > 0.95:
            g -= 0.12
        # A joint between slabs along the picture's edges.
        if u < 2 or v < 2:
            g -= 0.15
        return (g, g * 0.99, g * 0.96)
    return picture(shade)


def tyre_wall():
    """Four rows of four tyres seen side on, every other row painted white on its tread."""
    grain = fbm(61, [(64, 1.0)])
    cell = SIZE // 4

    def shade(u, v):
        row = v // cell
        cx = (u % cell) - cell / 2 + 0.5
        cy = (v % cell) - cell / 2 + 0.5
        r = math.sqrt(cx * cx + cy * cy) / (cell / 2)
        k = 0.9 + 0.2 * grain(u, v)
        if r > 0.97:
            g = 0.03  # the gap between tyres
        elif r > 0.6:
            g = 0.8 if row % 2 == 0 and r > 0.78 else 0.08 + 0.06 * (1 - abs(r - 0.78) * 5)
        else:
            g = 0.04  # the hole in the middle
        return (g * k, g * k, g * k)
    return picture(shade)


TEXTURES = {"asphalt": asphalt, "kerb": kerb, "grass": grass, "sand": sand,
            "concrete": concrete, "tyre_wall": tyre_wall}


def png(rows):
    """An 8-bit RGB PNG of the rows."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pixels_of(data):
    """The rows of a PNG this script wrote (8-bit RGB, no filters), for the check."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width = struct.unpack(">I", body[:4])[0]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + width * 3
    if any(raw[i] != 0 for i in range(0, len(raw), stride)):
        return None
    return [raw[i + 1:i + stride] for i in range(0, len(raw), stride)]


def main():
    checking = generator.checking(__doc__, "data/textures")
    made = {name + ".png": png(make()) for name, make in TEXTURES.items()}
    if checking:
        return generator.check_folder("make_textures", "textures", made,
                                      lambda there, fresh: pixels_of(there) == pixels_of(fresh))
    generator.write_folder("make_textures", "textures", made)
    return 0


if __name__ == "__main__":
    sys.exit(main())
