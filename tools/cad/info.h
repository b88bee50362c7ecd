// What a drawing file holds, for people (a table) and for programs (JSON).
#pragma once

#include <string>

#include "drawing_scan.h"

// The table of one file: header line, then one row per record read. The fault,
// if any, is not part of it: the caller reports it on standard error.
std::string InfoText(const std::string& name, const CadScan& scan);
// One JSON object for the file, with "ok" and, for a damaged file, "fault".
std::string InfoJson(const std::string& name, const CadScan& scan);
// The JSON object of a file that could not be read at all.
std::string UnreadableJson(const std::string& name, const std::string& error);
// A JSON string literal of text; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);
