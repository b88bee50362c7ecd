// SPDX-License-Identifier: GPL-2.0-or-later
#include "info.h"

#include <cstdio>

namespace {

// Output longer than 255 characters is cut short by snprintf, which still ends the text.
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// For example "(0, 0)-(639, 479)".
std::string Bounds(const OBJECT_TYPE& f) {
    return Format("(%d, %d)-(%d, %d)", f.sMin.x, f.sMin.y, f.sMax.x, f.sMax.y);
}

// The widths match the header InfoText writes; an undo row has an empty last column, so trailing
// spaces are trimmed before the newline.
std::string TableRow(const std::string& number, const CadRecord& record, const std::string& undo) {
    const OBJECT_TYPE& f = record.fields;
    std::string row =
        Format("  %6s %7zu  %-9s %-11s %6d %9d  %-24s %s", number.c_str(), record.offset,
               KindName(f.Ident).c_str(), OperationName(f.Operation).c_str(), f.NumPts,
               f.PtsPerSide, Bounds(f).c_str(), undo.c_str());
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row + "\n";
}

// The file keeps the largest coordinates, so the screen is one more each way: 639 and 479 give a
// 640 x 480 screen.
std::string HeaderLine(const std::string& name, const CadScan& scan) {
    std::string line =
        name + ": " + std::to_string(scan.size) + (scan.size == 1 ? " byte" : " bytes");
    if (!scan.header_read) return line + ", no complete header\n";
    line += Format(", saved on a %d x %d screen (largest x %d, y %d), %d %s\n", scan.file_maxx + 1,
                   scan.file_maxy + 1, scan.file_maxx, scan.file_maxy, scan.file_totalrecords,
                   scan.file_totalrecords == 1 ? "object" : "objects");
    return line;
}

using Json = nlohmann::ordered_json;

// Ordered JSON keeps the keys in the order written; kind and operation appear both by name and as
// raw codes.
Json JsonRecord(const CadRecord& record) {
    const OBJECT_TYPE& f = record.fields;
    return {{"offset", record.offset},
            {"kind", KindName(f.Ident)},
            {"ident", f.Ident},
            {"operation", OperationName(f.Operation)},
            {"operation_code", f.Operation},
            {"points", f.NumPts},
            {"points_per_side", f.PtsPerSide},
            {"bounds", {{"min", {f.sMin.x, f.sMin.y}}, {"max", {f.sMax.x, f.sMax.y}}}}};
}

// The number comes first, the record's keys are merged in after it, then the undo flag, and
// undo_record only when there is one.
Json JsonEntry(int number, const CadEntry& entry) {
    Json json = {{"number", number}};
    json.update(JsonRecord(entry.object));
    json["undo"] = entry.undo.has_value();
    if (entry.undo) json["undo_record"] = JsonRecord(*entry.undo);
    return json;
}

}  // namespace

std::string InfoText(const std::string& name, const CadScan& scan) {
    std::string text = HeaderLine(name, scan);
    if (scan.entries.empty()) return text;
    text += Format("  %6s %7s  %-9s %-11s %6s %9s  %-24s %s\n", "#", "byte", "kind", "operation",
                   "points", "per side", "bounds", "undo");
    // Entries are numbered from 1; an undo row follows its entry, labelled rather than numbered.
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        const CadEntry& entry = scan.entries[i];
        text += TableRow(std::to_string(i + 1), entry.object, entry.undo ? "yes" : "no");
        if (entry.undo) text += TableRow("undo", *entry.undo, "");
    }
    return text;
}

Json InfoJson(const std::string& name, const CadScan& scan) {
    Json json = {{"file", name}, {"bytes", scan.size}};
    if (scan.header_read) {
        json["screen"] = {{"largest_x", scan.file_maxx},
                          {"largest_y", scan.file_maxy},
                          {"width", scan.file_maxx + 1},
                          {"height", scan.file_maxy + 1}};
        json["objects"] = scan.file_totalrecords;
    } else {
        // Nulls keep the same keys present whether or not the header was read.
        json["screen"] = nullptr;
        json["objects"] = nullptr;
    }
    json["entries"] = Json::array();
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        json["entries"].push_back(JsonEntry(static_cast<int>(i + 1), scan.entries[i]));
    }
    // "ok" is false exactly when the scan recorded a fault, which then adds its offset and reason.
    json["ok"] = !scan.fault;
    if (scan.fault)
        json["fault"] = {{"offset", scan.fault->offset}, {"reason", scan.fault->reason}};
    return json;
}

// The same keys as InfoJson, all unknown, so a reader of the output handles both alike.
Json UnreadableJson(const std::string& name, const std::string& error) {
    return {{"file", name},
            {"bytes", nullptr},
            {"screen", nullptr},
            {"objects", nullptr},
            {"entries", Json::array()},
            {"ok", false},
            {"fault", {{"offset", nullptr}, {"reason", error}}}};
}

std::string JsonText(const Json& value) {
    // Indented by two spaces, non-ASCII left unescaped, invalid UTF-8 replaced rather than thrown
    // on.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}
