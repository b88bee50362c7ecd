// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as a 3-D mesh file, written through the Open Asset Import
// Library: every spun object a surface of facets between its rings and
// meridians (spun_facets.h), the other objects as lines and points where the
// format has them. One mesh per object, named object-N after its place in
// the drawing.
//
// Coordinates: x to the right, y upward (the largest screen y - y), z toward
// the viewer, so the drawing is turned, never mirrored; STL, which slicers
// read with z upward, gets y and z swapped accordingly (x, z, up). One pixel
// is unit_mm millimetres: the numbers are millimetres in OBJ, STL and PLY and
// metres in glTF, whose unit that is.
#pragma once

#include <string>
#include <vector>

#include "exchange_drawing.h"

enum class MeshFormat { kObj, kStl, kPly, kGltf, kGlb };

// "obj", "stl", "ply", "gltf", "glb" (any case); false for anything else.
bool MeshFormatForName(const std::string& name, MeshFormat* format);
// glTF keeps its buffer in a file beside the document, so it cannot go to
// standard output; the others are one file.
bool MeshFormatIsOneFile(MeshFormat format);
std::string MeshFormatName(MeshFormat format);  // "OBJ", "STL", ..
// Whether the format has line and point primitives.
bool MeshFormatHasLines(MeshFormat format);

struct MeshFile {
    std::string name;  // empty for the main file, else the name of a file beside it
    std::string bytes;
};

struct MeshExport {
    std::vector<MeshFile> files;  // the main file first; glTF's buffer follows it
    std::string error;            // empty on success
    // What the format could not hold, one phrase each ("2 lines").
    std::vector<std::string> left_out;
    int surfaces = 0;  // spun objects written as faces
};

// buffer_name: what a .gltf calls the binary file beside it (OUT.bin).
MeshExport DrawingMesh(const ExchangeDrawing& drawing, MeshFormat format, double unit_mm,
                       const std::string& buffer_name);
