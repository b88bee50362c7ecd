// SPDX-License-Identifier: GPL-2.0-or-later
// The commands that take drawings to and from other programs: DXF for CAD
// programs, meshes for 3-D tools, and DXF outlines brought in. Each returns
// the exit status as the other commands do.
#pragma once

#include <string>

#include "program_session.h"

int RunDxf(const std::string& file, const std::string& output);

#include "exchange/mesh_writer.h"

// The mesh format named by --format, else by the output's extension; empty
// when it can be used, else why not (a usage error).
std::string MeshFormatProblem(const std::string& output, const std::string& format_name,
                              MeshFormat* format);
// unit_mm: millimetres per pixel. A .gltf's buffer is written beside it as
// OUT.bin.
int RunMesh(const std::string& file, const std::string& output, MeshFormat format, double unit_mm);

struct ImportRequest {
    CadMode mode = CadMode::kVga;
    bool fit = true;  // else scale pixels a drawing unit
    double scale = 1.0;
    bool join = true;
};

// A DXF drawing as a drawing file for the given mode.
int RunImport(const std::string& file, const std::string& output, const ImportRequest& request);
