#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""korvel-cad dxf read back by an independent reader, ezdxf.

For every drawing given, the DXF must pass ezdxf's audit without an error and
hold, entity for entity, the points of the drawing's objects: y turned upward
(largest screen y - y), x and z unchanged, to the last bit. The drawing
itself is read here from its bytes, without any of korvel-cad's code.

usage: dxf_readback.py KORVEL_CAD DRAWING.CAD...
"""
import os
import struct
import subprocess
import sys
import tempfile

import ezdxf

POINT, LINE, POLYGON, SPIN3D = 0, 1, 2, 3
LAYERS = {POINT: "POINT", LINE: "LINE", POLYGON: "POLYGON", SPIN3D: "SPIN3D"}
HEAD = 74  # bytes of a record without its points


def read_drawing(path):
    """The screen's largest x and y and the current version of every object."""
    data = open(path, "rb").read()
    maxx, maxy, count = struct.unpack_from("<3h", data, 0)
    at = 6
    objects = []

    def record(at):
        ident, _op, numpts, per_side = struct.unpack_from("<4h", data, at)
        axis = [struct.unpack_from("<4f", data, at + 40 + 16 * k)[:3] for k in range(2)]
        undo_follows = struct.unpack_from("<h", data, at + 72)[0]
        points = [struct.unpack_from("<4f", data, at + HEAD + 16 * i)[:3] for i in range(numpts)]
        return (dict(kind=ident, per_side=per_side, points=points, axis=axis),
                undo_follows, at + HEAD + 16 * numpts)

    for _ in range(count):
        obj, undo_follows, at = record(at)
        if undo_follows:
            _, _, at = record(at)
        objects.append(obj)
    return maxx, maxy, objects


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)


def korvel_number(entity):
    if not entity.has_xdata("KORVEL"):
        return None
    tags = entity.get_xdata("KORVEL")
    numbers = [value for code, value in tags if code == 1071]
    return numbers[0] if numbers else None


def korvel_axis(entity):
    return [tuple(value) for code, value in entity.get_xdata("KORVEL") if code == 1010]


def check_drawing(korvel_cad, drawing, scratch, failures):
    name = os.path.basename(drawing)
    out = os.path.join(scratch, name + ".dxf")
    run = subprocess.run([korvel_cad, "dxf", drawing, "-o", out], capture_output=True)
    failures.check(run.returncode == 0, f"{name}: exit {run.returncode}: {run.stderr!r}")
    failures.check(run.stderr == b"", f"{name}: said {run.stderr!r}")
    if run.returncode != 0:
        return
    to_stdout = subprocess.run([korvel_cad, "dxf", drawing, "-o", "-"], capture_output=True)
    failures.check(to_stdout.stdout == open(out, "rb").read(),
                   f"{name}: -o - differs from the file")

    doc = ezdxf.readfile(out)
    auditor = doc.audit()
    failures.check(not auditor.has_errors,
                   f"{name}: audit errors: {[e.message for e in auditor.errors]}")
    failures.check(doc.dxfversion == "AC1015", f"{name}: version {doc.dxfversion}")

    maxx, maxy, objects = read_drawing(drawing)

    def flip(p):
        return (p[0], maxy - p[1], p[2])

    entities = {}
    for entity in doc.modelspace():
        number = korvel_number(entity)
        failures.check(number is not None, f"{name}: {entity.dxftype()} without its object")
        entities.setdefault(number, []).append(entity)
    failures.check(sorted(entities) == list(range(1, len(objects) + 1)),
                   f"{name}: objects {sorted(entities)} of {len(objects)}")

    every_point = []
    for number, obj in enumerate(objects, start=1):
        where = f"{name}: object {number}"
        found = entities.get(number, [])
        expected = [flip(p) for p in obj["points"]]
        every_point += expected
        for entity in found:
            failures.check(entity.dxf.layer == LAYERS[obj["kind"]],
                           f"{where}: layer {entity.dxf.layer}")
        kinds = [e.dxftype() for e in found]
        if obj["kind"] == LINE:
            failures.check(kinds == ["LINE"], f"{where}: {kinds}")
            if kinds == ["LINE"]:
                line = found[0]
                got = [tuple(line.dxf.start), tuple(line.dxf.end)]
                failures.check(got == expected, f"{where}: {got} != {expected}")
        elif obj["kind"] == POINT:
            failures.check(kinds == ["POINT"] * len(expected), f"{where}: {kinds}")
            got = [tuple(e.dxf.location) for e in found]
            failures.check(got == expected, f"{where}: {got} != {expected}")
        elif obj["kind"] == POLYGON:
            failures.check(kinds == ["POLYLINE"], f"{where}: {kinds}")
            if kinds != ["POLYLINE"]:
                continue
            poly = found[0]
            closed = len(expected) >= 3 and expected[0] == expected[-1]
            flat = all(p[2] == 0 for p in expected)
            failures.check(poly.is_closed == closed, f"{where}: closed {poly.is_closed}")
            failures.check(poly.is_3d_polyline == (not flat), f"{where}: 3-D {poly.is_3d_polyline}")
            failures.check(poly.is_2d_polyline == flat, f"{where}: 2-D {poly.is_2d_polyline}")
            got = [tuple(v.dxf.location) for v in poly.vertices]
            want = expected[:-1] if closed else expected
            failures.check(got == want, f"{where}: {got} != {want}")
        elif obj["kind"] == SPIN3D:
            failures.check(kinds == ["POLYLINE"], f"{where}: {kinds}")
            if kinds != ["POLYLINE"]:
                continue
            mesh = found[0]
            rings = len(expected) // obj["per_side"]
            failures.check(mesh.is_poly_face_mesh is False and mesh.is_polygon_mesh,
                           f"{where}: not a polygon mesh")
            failures.check((mesh.dxf.m_count, mesh.dxf.n_count) == (rings, obj["per_side"]),
                           f"{where}: mesh {mesh.dxf.m_count} x {mesh.dxf.n_count}")
            failures.check(mesh.is_m_closed and not mesh.is_n_closed, f"{where}: closure")
            got = [tuple(v.dxf.location) for v in mesh.vertices]
            failures.check(got == expected, f"{where}: the mesh's vertices differ")
            axis = [flip(p) for p in obj["axis"]]
            failures.check(korvel_axis(mesh) == axis, f"{where}: axis {korvel_axis(mesh)}")

    lo = tuple(min(p[k] for p in every_point) for k in range(3))
    hi = tuple(max(p[k] for p in every_point) for k in range(3))
    failures.check(tuple(doc.header["$EXTMIN"]) == lo, f"{name}: $EXTMIN {doc.header['$EXTMIN']}")
    failures.check(tuple(doc.header["$EXTMAX"]) == hi, f"{name}: $EXTMAX {doc.header['$EXTMAX']}")
    failures.check(tuple(doc.header["$LIMMAX"])[:2] == (maxx, maxy),
                   f"{name}: $LIMMAX {doc.header['$LIMMAX']}")


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    failures = Failures()
    with tempfile.TemporaryDirectory() as scratch:
        for drawing in sys.argv[2:]:
            check_drawing(sys.argv[1], drawing, scratch, failures)
    for message in failures.messages:
        print(message, file=sys.stderr)
    print(f"dxf_readback: {len(sys.argv) - 2} drawings, {len(failures.messages)} faults")
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
