// SPDX-License-Identifier: GPL-2.0-or-later
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
    // The bytes go to a sibling file first, so path itself is touched only by the rename below.
    const std::string partial = path + ".korvel-partial";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Saved before fclose, which can change errno, so a failed write reports its own reason.
    const int write_errno = errno;
    if (std::fclose(out) != 0 || !written) {
        *error = std::strerror(written ? errno : write_errno);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        // The partial file is removed on each failure, leaving path as it was.
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
