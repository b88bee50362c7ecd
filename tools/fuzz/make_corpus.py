#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed drawings of the reader's fuzzer into corpus/.

Each seed is a sound drawing file, so the fuzzer starts from inputs that reach
every part of the reader: undo records, spun objects, rescaling, odd kinds.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(ident, op, points, pps=0, undo_follows=0, smin=(0, 0), smax=(0, 0),
           center=(0.0, 0.0, 0.0, 1.0), saxis=((0, 0), (0, 0)),
           vaxis=((0.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))):
    out = struct.pack("<4h", ident, op, len(points), pps)
    out += struct.pack("<4h", *smin, *smax)
    out += struct.pack("<4f", *center)
    out += struct.pack("<4h", *saxis[0], *saxis[1])
    out += struct.pack("<4f", *vaxis[0]) + struct.pack("<4f", *vaxis[1])
    out += struct.pack("<h", undo_follows)
    for p in points:
        out += struct.pack("<4f", *p)
    return out


def header(maxx, maxy, count):
    return struct.pack("<3h", maxx, maxy, count)


def pt(x, y, z=0.0):
    return (float(x), float(y), float(z), 1.0)


LINE = [pt(100, 50), pt(200, 150)]
SEEDS = {
    "worked_example.cad": header(639, 479, 1) + record(
        1, 0, LINE, smin=(100, 50), smax=(200, 150), center=(150.0, 100.0, 0.0, 1.0)),
    "moved_line_with_undo.cad": header(639, 479, 1)
    + record(1, 1, [pt(110, 50), pt(210, 150)], undo_follows=1)
    + record(1, 0, LINE),
    "spun.cad": header(639, 479, 1) + record(
        3, 7, [pt(10, 10), pt(20, 30), pt(30, 10, 5), pt(40, 30, -5), pt(10, 10, 2), pt(20, 30, 9)],
        pps=2, saxis=((5, 0), (5, 200)),
        vaxis=((5.0, 0.0, 0.0, 0.0), (5.0, 200.0, 0.0, 1.0))),
    "cga_screen.cad": header(639, 199, 2)
    + record(2, 0, [pt(10, 10), pt(60, 10), pt(60, 40), pt(10, 10)])
    + record(0, 6, [pt(5, 5), pt(7, 9), pt(11, 13)], undo_follows=1)
    + record(0, 0, [pt(1, 1)]),
    "odd_kinds.cad": header(319, 199, 2)
    + record(4, 5, [pt(3, 4)], pps=-2)
    + record(2, 3, [pt(-50, -60, 7), pt(1e6, -1e6, 3)]),
}


def main():
    os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, "corpus", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
