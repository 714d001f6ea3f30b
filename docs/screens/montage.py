#!/usr/bin/env python3
"""Puts the middle of each of several 1280x720 screenshots (where the showroom's car stands)
into one picture, three to a row: montage.py IN.png... OUT.png. With --copy IN OUT it copies
one screenshot instead. Either way colours are kept to 5 bits a channel, which a game's
screenshot does not show and which makes the file several times smaller."""
import struct
import sys
import zlib

CROP = (320, 230, 640, 330)  # x, y, width, height


def read_png(path):
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), path
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(
            v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return rows


def write_png(path, rows):
    width = len(rows[0]) // 3
    rows = [bytes((v & 0xF8) | (v >> 5) for v in r) for r in rows]
    raw = b"".join(b"\x00" + r for r in rows)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if sys.argv[1] == "--copy":
        write_png(sys.argv[3], read_png(sys.argv[2]))
        return
    *inputs, out = sys.argv[1:]
    x, y, w, h = CROP
    cells = [[r[x * 3:(x + w) * 3] for r in read_png(p)[y:y + h]] for p in inputs]
    blank = [bytes(w * 3)] * h
    while len(cells) % 3:
        cells.append(blank)
    rows = []
    for k in range(0, len(cells), 3):
        for line in range(h):
            rows.append(b"".join(cells[k + j][line] for j in range(3)))
    write_png(out, rows)


if __name__ == "__main__":
    main()
