// SPDX-License-Identifier: GPL-2.0-or-later
#include "exchange_commands.h"

#include <filesystem>

#include "cad_commands.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_reader.h"
#include "exchange/dxf_writer.h"
#include "exchange/mesh_writer.h"

namespace {

// The current version of every object, as the file holds it.
ExchangeDrawing DrawingOfScan(const CadScan& scan) {
    ExchangeDrawing drawing;
    drawing.maxx = scan.file_maxx;
    drawing.maxy = scan.file_maxy;
    for (const CadEntry& entry : scan.entries) {
        const CadRecord& record = entry.object;
        ExchangeObject object;
        object.kind = record.fields.Ident;
        object.per_side = record.fields.PtsPerSide;
        object.points = record.points;
        object.axis[0] = record.fields.vAxis[0];
        object.axis[1] = record.fields.vAxis[1];
        drawing.objects.push_back(std::move(object));
    }
    return drawing;
}

// The noun agrees with the count: 1 gives "1 object", while 0 or 3 give "0 objects" or "3
// objects".
std::string Objects(int count) {
    return std::to_string(count) + (count == 1 ? " object" : " objects");
}

}  // namespace

int RunDxf(const std::string& file, const std::string& output) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan)) return kExitBadFile;
    const DxfExport dxf = DrawingDxf(DrawingOfScan(scan));
    // Left-out objects are reported, but the DXF is still written with the rest.
    if (dxf.left_out > 0) {
        Report(file, "left out " + Objects(dxf.left_out) + " of a kind the program does not draw");
    }
    return WriteOutput(output, dxf.text) ? kExitOk : kExitBadFile;
}

std::string MeshFormatProblem(const std::string& output, const std::string& format_name,
                              MeshFormat* format) {
    // --format wins over the extension. "-" (standard output) has no extension, so --format is
    // required there. An extension needs a character after its dot: "part.STL" gives "STL", which
    // the name lookup accepts in any case.
    if (!format_name.empty()) {
        if (!MeshFormatForName(format_name, format)) {
            return "unknown mesh format \"" + format_name + "\" (obj, stl, ply, gltf or glb)";
        }
    } else if (output == "-") {
        return "mesh to standard output needs --format";
    } else {
        const std::string extension = std::filesystem::path(output).extension().string();
        if (extension.size() < 2 || !MeshFormatForName(extension.substr(1), format)) {
            return "cannot tell the mesh format of \"" + output +
                   "\": end it in .obj, .stl, .ply, .gltf or .glb, or give --format";
        }
    }
    // For "-", this is reached only through the --format branch, so *format has been set here; glb
    // passes and gltf is refused.
    if (output == "-" && !MeshFormatIsOneFile(*format)) {
        return "a .gltf keeps its buffer in a file beside it: write .glb to standard output";
    }
    return "";
}

int RunMesh(const std::string& file, const std::string& output, MeshFormat format, double unit_mm) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan)) return kExitBadFile;
    const std::filesystem::path path(output);
    // The buffer's name comes from the output's stem: "out/part.gltf" gives "part.bin", which the
    // loop below places in the output's directory.
    const std::string buffer_name = path.stem().string() + ".bin";
    const MeshExport mesh = DrawingMesh(DrawingOfScan(scan), format, unit_mm, buffer_name);
    // On an error, nothing is written at all.
    if (!mesh.error.empty()) {
        Report(file, mesh.error);
        return kExitBadFile;
    }
    if (!mesh.left_out.empty()) {
        std::string list;
        for (const std::string& item : mesh.left_out) list += (list.empty() ? "" : ", ") + item;
        // Formats without lines name themselves in the report, as in "STL holds surfaces only;
        // left out 2 lines".
        const std::string holds = MeshFormatHasLines(format)
                                      ? "left out "
                                      : MeshFormatName(format) + " holds surfaces only; left out ";
        Report(file, holds + list);
    }
    // The buffer goes first, so the document never names a file not yet there.
    for (size_t i = 1; i < mesh.files.size(); ++i) {
        const std::string beside = (path.parent_path() / mesh.files[i].name).string();
        // A failed write of a side file returns before the main file is written.
        if (!WriteOutput(beside, mesh.files[i].bytes)) return kExitBadFile;
    }
    return WriteOutput(output, mesh.files.front().bytes) ? kExitOk : kExitBadFile;
}

// Reads and parses the DXF and imports it into the layout of the requested mode. It reports what
// was left out, and writes the encoded drawing only after the program's own reader accepts it.
int RunImport(const std::string& file, const std::string& output, const ImportRequest& request) {
    std::string text, error;
    if (!ReadWholeFile(file, &text, &error)) {
        Report(file, error);
        return kExitBadFile;
    }
    auto report_fault = [&](const DxfFault& fault) {
        // The line prefix appears only when the fault carries a line number above zero. The lambda
        // returns the exit status, so each failure site can return it directly.
        Report(file,
               (fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : "") + fault.reason);
        return kExitBadFile;
    };
    DxfContent content;
    DxfFault fault;
    if (!ReadDxf(text, &content, &fault)) return report_fault(fault);

    ProgramSession session(request.mode);
    const ScreenLayout layout = session.Layout();
    ImportOptions options;
    // The page size and work area come from a session in the requested mode, so the drawing is
    // laid out for that screen.
    options.maxx = layout.maxx;
    options.maxy = layout.maxy;
    options.work_left = layout.work_left;
    options.work_top = layout.work_top;
    options.work_right = layout.work_right;
    options.work_bottom = layout.work_bottom;
    options.fit = request.fit;
    options.scale = request.scale;
    options.join = request.join;
    ImportOutcome outcome;
    if (!ImportDxf(content, options, &outcome, &fault)) return report_fault(fault);

    // What it cannot draw is said, never dropped unseen.
    if (!outcome.not_drawn.empty()) {
        std::string list;
        for (const auto& [name, count] : outcome.not_drawn) {
            // Each entry reads as count then name, and entries are joined by commas.
            list += (list.empty() ? "" : ", ") + std::to_string(count) + " " + name;
        }
        Report(file, "not drawn, as the program has no such objects: " + list);
    }
    if (outcome.paper_space > 0) {
        Report(file, "left out " + std::to_string(outcome.paper_space) +
                         (outcome.paper_space == 1 ? " entity" : " entities") +
                         " of the paper space; only the model space is drawn");
    }
    if (outcome.pieces > 0) {
        Report(file, Objects(outcome.pieces) + " longer than " + std::to_string(kMaxObjectPoints) +
                         " points cut into pieces that meet");
    }

    // The program itself must read back what is written.
    const std::string bytes = EncodeDrawingFile(outcome.drawing);
    CadScan scan = ScanDrawing(bytes);
    // A scan fault, or a mismatch between the scan and what the session loads from the same bytes,
    // stops the command before the output is touched.
    if (scan.fault || !ProgramAgrees(output, scan, session.Load(bytes))) {
        Report(output, "the drawing made is one the program does not read; nothing was written");
        return kExitBadFile;
    }
    return WriteOutput(output, bytes) ? kExitOk : kExitBadFile;
}
