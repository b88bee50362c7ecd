#include "info.h"

#include <cstdio>

namespace {

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Bounds(const OBJECT_TYPE& f) {
    return Format("(%d, %d)-(%d, %d)", f.sMin.x, f.sMin.y, f.sMax.x, f.sMax.y);
}

std::string TableRow(const std::string& number, const CadRecord& record, const std::string& undo) {
    const OBJECT_TYPE& f = record.fields;
    std::string row =
        Format("  %6s %7zu  %-9s %-11s %6d %9d  %-24s %s", number.c_str(), record.offset,
               KindName(f.Ident).c_str(), OperationName(f.Operation).c_str(), f.NumPts,
               f.PtsPerSide, Bounds(f).c_str(), undo.c_str());
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row + "\n";
}

std::string HeaderLine(const std::string& name, const CadScan& scan) {
    std::string line =
        name + ": " + std::to_string(scan.size) + (scan.size == 1 ? " byte" : " bytes");
    if (!scan.header_read) return line + ", no complete header\n";
    line += Format(", saved on a %d x %d screen (largest x %d, y %d), %d %s\n", scan.file_maxx + 1,
                   scan.file_maxy + 1, scan.file_maxx, scan.file_maxy, scan.file_totalrecords,
                   scan.file_totalrecords == 1 ? "object" : "objects");
    return line;
}

std::string JsonRecord(const CadRecord& record) {
    const OBJECT_TYPE& f = record.fields;
    return Format("\"offset\": %zu, \"kind\": ", record.offset) + JsonString(KindName(f.Ident)) +
           Format(", \"ident\": %d, \"operation\": ", f.Ident) +
           JsonString(OperationName(f.Operation)) +
           Format(
               ", \"operation_code\": %d, \"points\": %d, \"points_per_side\": %d, "
               "\"bounds\": {\"min\": [%d, %d], \"max\": [%d, %d]}",
               f.Operation, f.NumPts, f.PtsPerSide, f.sMin.x, f.sMin.y, f.sMax.x, f.sMax.y);
}

std::string JsonEntry(int number, const CadEntry& entry) {
    std::string json = Format("{\"number\": %d, ", number) + JsonRecord(entry.object);
    json += Format(", \"undo\": %s", entry.undo ? "true" : "false");
    if (entry.undo) json += ", \"undo_record\": {" + JsonRecord(*entry.undo) + "}";
    return json + "}";
}

// Length of the UTF-8 sequence starting at i, or 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    uint32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            json += Format("\\u%04x", c);
        } else if (c >= 0x80) {
            const size_t length = Utf8Length(text, i);
            if (length == 0) {
                json += "\\ufffd";
                ++i;
                continue;
            }
            json.append(text, i, length);
            i += length;
            continue;
        } else {
            json += static_cast<char>(c);
        }
        ++i;
    }
    return json + "\"";
}

std::string InfoText(const std::string& name, const CadScan& scan) {
    std::string text = HeaderLine(name, scan);
    if (scan.entries.empty()) return text;
    text += Format("  %6s %7s  %-9s %-11s %6s %9s  %-24s %s\n", "#", "byte", "kind", "operation",
                   "points", "per side", "bounds", "undo");
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        const CadEntry& entry = scan.entries[i];
        text += TableRow(std::to_string(i + 1), entry.object, entry.undo ? "yes" : "no");
        if (entry.undo) text += TableRow("undo", *entry.undo, "");
    }
    return text;
}

std::string InfoJson(const std::string& name, const CadScan& scan) {
    std::string json = "{\"file\": " + JsonString(name) + Format(", \"bytes\": %zu", scan.size);
    if (scan.header_read) {
        json += Format(
            ", \"screen\": {\"largest_x\": %d, \"largest_y\": %d, \"width\": %d, \"height\": %d}"
            ", \"objects\": %d",
            scan.file_maxx, scan.file_maxy, scan.file_maxx + 1, scan.file_maxy + 1,
            scan.file_totalrecords);
    } else {
        json += ", \"screen\": null, \"objects\": null";
    }
    json += ", \"entries\": [";
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        json +=
            (i == 0 ? "\n    " : ",\n    ") + JsonEntry(static_cast<int>(i + 1), scan.entries[i]);
    }
    json += scan.entries.empty() ? "]" : "\n  ]";
    json += Format(", \"ok\": %s", scan.fault ? "false" : "true");
    if (scan.fault) {
        json += Format(", \"fault\": {\"offset\": %zu, \"reason\": ", scan.fault->offset) +
                JsonString(scan.fault->reason) + "}";
    }
    return json + "}";
}

std::string UnreadableJson(const std::string& name, const std::string& error) {
    return "{\"file\": " + JsonString(name) +
           ", \"bytes\": null, \"screen\": null, \"objects\": null, \"entries\": [], \"ok\": false"
           ", \"fault\": {\"offset\": null, \"reason\": " +
           JsonString(error) + "}}";
}
