// SPDX-License-Identifier: GPL-2.0-or-later
// What a drawing file holds, for people (a table) and for programs (JSON).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "drawing_scan.h"

// The table of one file: header line, then one row per record read. The fault,
// if any, is not part of it: the caller reports it on standard error.
std::string InfoText(const std::string& name, const CadScan& scan);
// One JSON object for the file, with "ok" and, for a damaged file, "fault".
nlohmann::ordered_json InfoJson(const std::string& name, const CadScan& scan);
// The JSON object of a file that could not be read at all.
nlohmann::ordered_json UnreadableJson(const std::string& name, const std::string& error);
// The JSON text of the value. File names need not be UTF-8: bytes that are not
// become U+FFFD, so the text is always valid JSON.
std::string JsonText(const nlohmann::ordered_json& value);
