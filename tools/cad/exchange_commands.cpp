#include "exchange_commands.h"

#include <filesystem>

#include "cad_commands.h"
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

std::string Objects(int count) {
    return std::to_string(count) + (count == 1 ? " object" : " objects");
}

}  // namespace

int RunDxf(const std::string& file, const std::string& output) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan)) return kExitBadFile;
    const DxfExport dxf = DrawingDxf(DrawingOfScan(scan));
    if (dxf.left_out > 0) {
        Report(file, "left out " + Objects(dxf.left_out) + " of a kind the program does not draw");
    }
    return WriteOutput(output, dxf.text) ? kExitOk : kExitBadFile;
}

std::string MeshFormatProblem(const std::string& output, const std::string& format_name,
                              MeshFormat* format) {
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
    const std::string buffer_name = path.stem().string() + ".bin";
    const MeshExport mesh = DrawingMesh(DrawingOfScan(scan), format, unit_mm, buffer_name);
    if (!mesh.error.empty()) {
        Report(file, mesh.error);
        return kExitBadFile;
    }
    if (!mesh.left_out.empty()) {
        std::string list;
        for (const std::string& item : mesh.left_out) list += (list.empty() ? "" : ", ") + item;
        const std::string holds = MeshFormatHasLines(format)
                                      ? "left out "
                                      : MeshFormatName(format) + " holds surfaces only; left out ";
        Report(file, holds + list);
    }
    // The buffer goes first, so the document never names a file not yet there.
    for (size_t i = 1; i < mesh.files.size(); ++i) {
        const std::string beside = (path.parent_path() / mesh.files[i].name).string();
        if (!WriteOutput(beside, mesh.files[i].bytes)) return kExitBadFile;
    }
    return WriteOutput(output, mesh.files.front().bytes) ? kExitOk : kExitBadFile;
}
