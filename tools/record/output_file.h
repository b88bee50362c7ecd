// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a tool's output so that an existing file is never left half
// written: the bytes go to a file beside it first, which then takes its place.
#pragma once

#include <string>

// False with the reason (strerror's words) when the file could not be written.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error);
