#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed drawings of the DXF import's fuzzer into dxf_corpus/.

Small hand-made DXF files, one or two kinds of entity each, so the fuzzer
starts from inputs that reach every part of the reader and the import:
bulges, meshes, splines, blocks inside blocks, extended data, the paper
space, entities the program cannot draw.
Inputs that fuzzing found wanting are kept beside them as found_*.dxf.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def dxf(*entities, blocks=()):
    out = []
    if blocks:
        out += ["0", "SECTION", "2", "BLOCKS"]
        for block in blocks:
            out += block
        out += ["0", "ENDSEC"]
    out += ["0", "SECTION", "2", "ENTITIES"]
    for entity in entities:
        out += entity
    out += ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(str(item) for item in out) + "\n"


def group(*pairs):
    return [str(item) for item in pairs]


SEEDS = {
    "line.dxf": dxf(group(0, "LINE", 8, "0", 10, 1.5, 20, 2, 30, 0, 11, 40, 21, 30, 31, 0)),
    "joined_lines.dxf": dxf(group(0, "LINE", 10, 0, 20, 0, 11, 10, 21, 0),
                            group(0, "LINE", 10, 10, 20, 10, 11, 10, 21, 0),
                            group(0, "LINE", 10, 0, 20, 10, 11, 10, 21, 10)),
    "lwpolyline.dxf": dxf(group(0, "LWPOLYLINE", 90, 4, 70, 1, 10, 0, 20, 0, 42, 0.5,
                                10, 10, 20, 0, 10, 10, 20, 10, 42, -1, 10, 0, 20, 10)),
    "polyline2d.dxf": dxf(group(0, "POLYLINE", 66, 1, 70, 0, 10, 0, 20, 0, 30, 2),
                          group(0, "VERTEX", 10, 0, 20, 0, 42, 1),
                          group(0, "VERTEX", 10, 5, 20, 0),
                          group(0, "VERTEX", 10, 5, 20, 5, 70, 16),
                          group(0, "SEQEND")),
    "polyline3d.dxf": dxf(group(0, "POLYLINE", 66, 1, 70, 8),
                          group(0, "VERTEX", 10, 0, 20, 0, 30, 1, 70, 32),
                          group(0, "VERTEX", 10, 5, 20, 3, 30, 4, 70, 32),
                          group(0, "SEQEND")),
    "mesh.dxf": dxf(group(0, "POLYLINE", 66, 1, 70, 17, 71, 3, 72, 2,
                          1001, "KORVEL", 1071, 1, 1010, 0, 1020, 0, 1030, 0,
                          1010, 0, 1020, 10, 1030, 0),
                    *[group(0, "VERTEX", 10, x, 20, y, 30, z, 70, 64)
                      for x, y, z in [(5, 0, 0), (5, 10, 0), (-2.5, 0, 4.33), (-2.5, 10, 4.33),
                                      (-2.5, 0, -4.33), (-2.5, 10, -4.33)]],
                    group(0, "SEQEND")),
    "polyface.dxf": dxf(group(0, "POLYLINE", 66, 1, 70, 64, 71, 3, 72, 1),
                        group(0, "VERTEX", 10, 0, 20, 0, 70, 192),
                        group(0, "VERTEX", 10, 1, 20, 0, 70, 192),
                        group(0, "VERTEX", 10, 0, 20, 1, 70, 192),
                        group(0, "VERTEX", 70, 128, 71, 1, 72, 2, 73, 3),
                        group(0, "SEQEND")),
    "circle_arc.dxf": dxf(group(0, "CIRCLE", 10, 50, 20, 50, 40, 20),
                          group(0, "ARC", 10, 0, 20, 0, 40, 5, 50, 350, 51, 10,
                                210, 0, 220, 0, 230, -1)),
    "ellipse.dxf": dxf(group(0, "ELLIPSE", 10, 0, 20, 0, 11, 10, 21, 5, 40, 0.3, 41, 0.5, 42, 4)),
    "spline.dxf": dxf(group(0, "SPLINE", 70, 8, 71, 3, 72, 8, 73, 4, 74, 0,
                            40, 0, 40, 0, 40, 0, 40, 0, 40, 1, 40, 1, 40, 1, 40, 1,
                            10, 0, 20, 0, 10, 1, 20, 2, 10, 3, 20, 2, 10, 4, 20, 0,
                            41, 1, 41, 2, 41, 2, 41, 1)),
    "spline_fit.dxf": dxf(group(0, "SPLINE", 71, 3, 74, 3, 11, 0, 21, 0, 11, 5, 21, 5,
                                11, 10, 21, 0)),
    "blocks.dxf": dxf(group(0, "INSERT", 2, "OUTER", 10, 10, 20, 10, 41, 2, 42, 1, 50, 30,
                            70, 2, 71, 2, 44, 20, 45, 20),
                      blocks=[group(0, "BLOCK", 2, "INNER", 10, 1, 20, 1, 70, 0),
                              group(0, "CIRCLE", 10, 1, 20, 1, 40, 1),
                              group(0, "ENDBLK"),
                              group(0, "BLOCK", 2, "OUTER", 10, 0, 20, 0, 70, 0),
                              group(0, "INSERT", 2, "INNER", 10, 3, 20, 0),
                              group(0, "LINE", 10, 0, 20, 0, 11, 3, 21, 0),
                              group(0, "TEXT", 1, "in a block", 10, 0, 20, 0, 40, 1),
                              group(0, "ENDBLK")]),
    "points.dxf": dxf(group(0, "POINT", 10, 1, 20, 1, 1001, "KORVEL", 1071, 1),
                      group(0, "POINT", 10, 2, 20, 3, 1001, "KORVEL", 1071, 1),
                      group(0, "POINT", 10, 4, 20, 1, 67, 1)),
    "faces.dxf": dxf(group(0, "3DFACE", 10, 0, 20, 0, 30, 0, 11, 1, 21, 0, 31, 0,
                           12, 1, 22, 1, 32, 1, 13, 1, 23, 1, 33, 1),
                     group(0, "SOLID", 10, 0, 20, 0, 11, 1, 21, 0, 12, 0, 22, 1, 13, 1, 23, 1)),
    "not_drawn.dxf": dxf(group(0, "TEXT", 1, "hello", 10, 0, 20, 0, 40, 2),
                         group(0, "MTEXT", 1, "a", 3, "b", 10, 0, 20, 0),
                         group(0, "HATCH", 2, "SOLID", 70, 1, 91, 1, 92, 2, 72, 1, 73, 1,
                               93, 3, 10, 0, 20, 0, 10, 1, 20, 0, 10, 0, 20, 1),
                         group(0, "LEADER", 76, 2, 10, 0, 20, 0, 10, 1, 20, 1),
                         group(0, "LINE", 10, 0, 20, 0, 11, 1, 21, 1)),
    # Angles of countless turns once kept the import turning for ever.
    "huge_angles.dxf": dxf(group(0, "ARC", 10, 0, 20, 0, 40, 1, 50, "1e300", 51, "-1e300"),
                           group(0, "ELLIPSE", 10, 0, 20, 0, 11, 10, 21, 5, 40, 0.3,
                                 41, "-1e308", 42, "1e308")),
}


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "dxf_corpus"), exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(HERE, "dxf_corpus", name), "w", newline="\n") as out:
            out.write(text)
