#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes src/platform/font8x8.cpp and src/platform/font8x16.cpp, the code page 437
bitmap fonts of the virtual PC, from Debian's console fonts.

Source: Debian package `console-data` (version 2:1.12-9 was used for the committed
files), directory /usr/share/consolefonts:
  - 8x8:  cp865-8x8.psf.gz, the classic PC 8x8 font stored in code page 865 order,
          which is code page 437 except for 0x9B, 0x9D and 0xAF; those three glyphs
          (cent, yen, right guillemet) are taken from cp850-8x8.psf.gz of the same
          package (code page 850 keeps them at 0xBD, 0xBE and 0xAF).
  - 8x16: default8x16.psf.gz, mapped to code page 437 through its Unicode table.
Licence: the package's copyright file (/usr/share/doc/console-data/copyright) says
the Linux console data "are covered by the GPL version 2.0"; the generated bitmaps
carry that licence.

The build never runs this script; the generated .cpp files are committed. Run it
again only to regenerate them:
    python3 scripts/make_fonts.py [--fonts-dir DIR]
Without --fonts-dir it reads /usr/share/consolefonts when console-data is installed,
and otherwise fetches the package with `apt-get download` into a temporary folder.
"""

import argparse
import gzip
import os
import struct
import subprocess
import sys
import tempfile
import unicodedata

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGE = "console-data"

# Code page 437 below 0x20 and at 0x7F shows pictures, not control codes.
CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_unicode():
    codes = []
    for code in range(256):
        if code < 0x20:
            codes.append(ord(CP437_LOW[code]))
        elif code == 0x7F:
            codes.append(0x2302)
        elif code < 0x80:
            codes.append(code)
        else:
            codes.append(ord(bytes([code]).decode("cp437")))
    return codes


def read_psf(path):
    """Returns (width, height, glyphs, unicode->glyph index) of a PSF1 or PSF2 file."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
        if mode & 2:
            pos = 4 + count * height
            for index in range(count):
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value != 0xFFFE:
                        table.setdefault(value, index)
        return 8, height, glyphs, table
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        sys.exit(f"{path}: not a PSF font")
    glyphs = [data[header + i * size : header + (i + 1) * size] for i in range(count)]
    if flags & 1:
        pos = header + count * size
        for index in range(count):
            in_sequence = False
            while True:
                byte = data[pos]
                if byte == 0xFF:
                    pos += 1
                    break
                if byte == 0xFE:
                    in_sequence = True
                    pos += 1
                    continue
                length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                char = data[pos : pos + length].decode("utf-8")
                pos += length
                if not in_sequence:
                    table.setdefault(ord(char), index)
    return width, height, glyphs, table


def font_8x8(fonts_dir):
    width, height, cp865, _ = read_psf(os.path.join(fonts_dir, "cp865-8x8.psf.gz"))
    _, _, cp850, _ = read_psf(os.path.join(fonts_dir, "cp850-8x8.psf.gz"))
    if (width, height) != (8, 8):
        sys.exit("cp865-8x8 is not an 8x8 font")
    glyphs = [bytes(g) for g in cp865[:256]]
    glyphs[0x9B] = bytes(cp850[0xBD])  # cent sign
    glyphs[0x9D] = bytes(cp850[0xBE])  # yen sign
    glyphs[0xAF] = bytes(cp850[0xAF])  # right guillemet
    return glyphs


def font_8x16(fonts_dir):
    width, height, raw, table = read_psf(os.path.join(fonts_dir, "default8x16.psf.gz"))
    if (width, height) != (8, 16):
        sys.exit("default8x16 is not an 8x16 font")
    glyphs = []
    for code, char in enumerate(cp437_unicode()):
        if code == 0:
            glyphs.append(bytes(16))
            continue
        if char not in table:
            sys.exit(f"default8x16 has no glyph for {code:#04x} (U+{char:04X})")
        glyphs.append(bytes(raw[table[char]]))
    return glyphs


def box_edges(char):
    """Which cell edges a box-drawing character's strokes reach (up, down, left, right)."""
    name = unicodedata.name(chr(char), "")
    if not name.startswith("BOX DRAWINGS"):
        return None
    if "VERTICAL AND HORIZONTAL" in name:
        return {"up", "down", "left", "right"}
    if name.endswith("HORIZONTAL"):
        return {"left", "right"}
    if name.endswith("VERTICAL"):
        return {"up", "down"}
    edges = set()
    words = name.split()
    if "VERTICAL" in words:
        edges |= {"up", "down"}
    if "HORIZONTAL" in words:
        edges |= {"left", "right"}
    for word in ("UP", "DOWN", "LEFT", "RIGHT"):
        if word in words:
            edges.add(word.lower())
    return edges


def check_box_drawing(glyphs, height):
    """Frames must join cell to cell: every stroke of a box-drawing glyph reaches its edge."""
    for code, char in enumerate(cp437_unicode()):
        edges = box_edges(char)
        if edges is None:
            continue
        rows = glyphs[code]
        reached = set()
        if rows[0]:
            reached.add("up")
        if rows[height - 1]:
            reached.add("down")
        if any(row & 0x80 for row in rows):
            reached.add("left")
        if any(row & 0x01 for row in rows):
            reached.add("right")
        if not edges <= reached:
            sys.exit(f"glyph {code:#04x} misses the edges {sorted(edges - reached)}")


def glyph_comment(code, char):
    if code == 0:
        return "0x00"
    if code == 0x20:
        return "0x20 space"
    if code == 0x5C:
        return "0x5C backslash"  # a bare one would continue the comment onto the next line
    if code == 0xFF:
        return "0xFF no-break space"
    return f"0x{code:02X} {chr(char)}"


def write_font(path, name, height, glyphs, source_lines):
    chars = cp437_unicode()
    lines = [
        # Debian's console-data gives its fonts under the GPL version 2 only.
        "// SPDX-License-Identifier: GPL-2.0-only",
        f"// The {height}-line code page 437 font of the virtual PC. Generated by",
        "// scripts/make_fonts.py; do not edit by hand.",
        "//",
    ]
    lines += [f"// {line}" if line else "//" for line in source_lines]
    lines += [
        "",
        f'#include "platform/font8x{height}.h"',
        "",
        "// Row-major, one byte a row, bit 7 = leftmost pixel.",
        "// clang-format off",
        f"const uint8_t {name}[256][{height}] = {{",
    ]
    for code, rows in enumerate(glyphs):
        values = ", ".join(f"0x{row:02X}" for row in rows)
        lines.append(f"    {{{values}}},  // {glyph_comment(code, chars[code])}")
    lines += ["};", "// clang-format on", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


SOURCE_COMMON = [
    "Licence: GNU General Public License, version 2, as the copyright file of",
    "Debian's console-data package states for its console fonts",
    "(/usr/share/doc/console-data/copyright).",
]


def find_fonts_dir(requested, workdir):
    if requested:
        return requested
    system = "/usr/share/consolefonts"
    if os.path.exists(os.path.join(system, "default8x16.psf.gz")) and os.path.exists(
        os.path.join(system, "cp865-8x8.psf.gz")
    ):
        return system
    subprocess.run(["apt-get", "download", PACKAGE], cwd=workdir, check=True)
    debs = [f for f in os.listdir(workdir) if f.startswith(PACKAGE) and f.endswith(".deb")]
    if not debs:
        sys.exit(f"apt-get download {PACKAGE} gave no package")
    unpacked = os.path.join(workdir, "root")
    subprocess.run(["dpkg-deb", "-x", os.path.join(workdir, debs[0]), unpacked], check=True)
    return os.path.join(unpacked, "usr/share/consolefonts")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts-dir", help="folder holding console-data's PSF fonts")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        fonts_dir = find_fonts_dir(args.fonts_dir, workdir)
        small = font_8x8(fonts_dir)
        large = font_8x16(fonts_dir)
    check_box_drawing(small, 8)
    check_box_drawing(large, 16)
    out = os.path.join(REPO, "src", "platform")
    write_font(
        os.path.join(out, "font8x8.cpp"),
        "kFont8x8",
        8,
        small,
        [
            "Source: Debian package console-data (2:1.12-9), /usr/share/consolefonts/",
            "cp865-8x8.psf.gz (the PC 8x8 font in code page 865 order, equal to code",
            "page 437 but for 0x9B, 0x9D and 0xAF, which come from cp850-8x8.psf.gz).",
        ]
        + SOURCE_COMMON,
    )
    write_font(
        os.path.join(out, "font8x16.cpp"),
        "kFont8x16",
        16,
        large,
        [
            "Source: Debian package console-data (2:1.12-9), /usr/share/consolefonts/",
            "default8x16.psf.gz, mapped to code page 437 through its Unicode table.",
        ]
        + SOURCE_COMMON,
    )


if __name__ == "__main__":
    main()
