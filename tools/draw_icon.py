#!/usr/bin/env python3
"""Draws the program's icon, 32 by 32 pixels in the 16 colours of the
classic palette, and writes it as XPM to data/tessarin.xpm, which the
program compiles in, and as PNG to dist/tessarin.png, which an installation
puts where desktops look for icons: a tile with a pointer arrow over two
key caps, for a program that works the keys and the mouse."""
import pathlib
import struct
import zlib

SIZE = 32
PALETTE = {  # character: colour, all from the 16-colour palette
    " ": "None",
    "k": "#000000",  # black
    "w": "#FFFFFF",  # white
    "n": "#000080",  # navy
    "t": "#008080",  # teal
    "a": "#00FFFF",  # aqua
    "s": "#C0C0C0",  # silver
    "g": "#808080",  # grey
    "y": "#FFFF00",  # yellow
    "o": "#808000",  # olive
}

img = [[" "] * SIZE for _ in range(SIZE)]


def put(x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = c


def rect(x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(x, y, c)


# The tile: teal with a light top-left edge, a dark bottom-right edge and
# cut corners.
rect(1, 1, 30, 30, "n")
rect(2, 2, 29, 29, "t")
rect(2, 2, 29, 2, "a")
rect(2, 2, 2, 29, "a")
rect(3, 29, 29, 29, "n")
rect(29, 3, 29, 29, "n")
for x, y in [(1, 1), (30, 1), (1, 30), (30, 30)]:
    put(x, y, " ")


def key(x0, y0, w, h):
    """A key cap: black outline, yellow face, light top, olive shadow."""
    rect(x0, y0, x0 + w - 1, y0 + h - 1, "k")
    rect(x0 + 1, y0 + 1, x0 + w - 2, y0 + h - 2, "y")
    rect(x0 + 1, y0 + h - 3, x0 + w - 2, y0 + h - 2, "o")
    rect(x0 + w - 3, y0 + 1, x0 + w - 2, y0 + h - 2, "o")
    rect(x0 + 1, y0 + 1, x0 + w - 3, y0 + 1, "w")


key(5, 19, 11, 9)
key(17, 19, 11, 9)

# The pointer: white with a black outline.
ARROW = [
    "k",
    "kk",
    "kwk",
    "kwwk",
    "kwwwk",
    "kwwwwk",
    "kwwwwwk",
    "kwwwwwwk",
    "kwwwwwwwk",
    "kwwwwwkkkk",
    "kwwkwwk",
    "kwk kwwk",
    "kk  kwwk",
    "k    kwwk",
    "     kwwk",
    "      kk",
]
for dy, row in enumerate(ARROW):
    for dx, c in enumerate(row):
        if c != " ":
            put(12 + dx, 3 + dy, c)

used = sorted({c for row in img for c in row}, key=list(PALETTE).index)
assert len(used) <= 16
lines = ["/* XPM */", "static const char* const tessarin_xpm[] = {",
         f'"{SIZE} {SIZE} {len(used)} 1",']
lines += [f'"{c} c {PALETTE[c]}",' for c in used]
lines += [f'"{"".join(row)}",' for row in img[:-1]] + [f'"{"".join(img[-1])}"']
lines.append("};")
root = pathlib.Path(__file__).resolve().parent.parent
(root / "data" / "tessarin.xpm").write_text("\n".join(lines) + "\n")


def png(pixels):
    """A PNG of rows of (red, green, blue, alpha), without compression levels
    or metadata that would change from one run to the next."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)  # 8 bits, RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def rgba(c):
    colour = PALETTE[c]
    if colour == "None":
        return (0, 0, 0, 0)
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


(root / "dist").mkdir(exist_ok=True)
(root / "dist" / "tessarin.png").write_bytes(png([[rgba(c) for c in row] for row in img]))
