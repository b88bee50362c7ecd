#include "cad_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drawing_scan.h"
#include "info.h"
#include "platform/screenshot.h"

void Report(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "korvel-cad: %s: %s\n", file.c_str(), message.c_str());
}

static void ReportFault(const std::string& file, const CadFault& fault) {
    Report(file, "byte " + std::to_string(fault.offset) + ": " + fault.reason);
}

// False with the reason when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        *error = "cannot read: it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        *error = "cannot read: input error";
        return false;
    }
    *bytes = content.str();
    return true;
}

// Reads and scans a file; false (reported) when it cannot be read or is damaged.
bool ReadSoundDrawing(const std::string& path, std::string* bytes, CadScan* scan) {
    std::string error;
    if (!ReadWholeFile(path, bytes, &error)) {
        Report(path, error);
        return false;
    }
    *scan = ScanDrawing(*bytes);
    if (scan->fault) {
        ReportFault(path, *scan->fault);
        return false;
    }
    return true;
}

// The mode whose screen the file was saved on, so the program loads it
// without stretching; VGA for any other screen.
static CadMode NativeMode(const CadScan& scan) {
    if (scan.file_maxx == 639 && scan.file_maxy == 349) return CadMode::kEga;
    if (scan.file_maxx == 639 && scan.file_maxy == 199) return CadMode::kCga;
    return CadMode::kVga;
}

// What the program's reader made of a file the scan accepted. They must
// agree; a difference is reported rather than trusted.
bool ProgramAgrees(const std::string& path, const CadScan& scan, const LoadOutcome& outcome) {
    if (!outcome.started) {
        Report(path, "the graphics mode could not be started");
        return false;
    }
    if (outcome.stopped) {
        Report(path, "the program ran out of memory loading the drawing");
        return false;
    }
    if (!outcome.status_error.empty() || outcome.objects_loaded != scan.file_totalrecords) {
        std::string why = outcome.status_error.empty() ? "" : " (\"" + outcome.status_error + "\")";
        Report(path, "the program's reader loaded " + std::to_string(outcome.objects_loaded) +
                         " of " + std::to_string(scan.file_totalrecords) + " objects" + why);
        return false;
    }
    return true;
}

// Writes beside the target first, so a failure never leaves half a file in
// place of a good one. "-" is standard output.
bool WriteOutput(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            Report("standard output", std::string("cannot write: ") + std::strerror(errno));
            return false;
        }
        return true;
    }
    const std::string partial = path + ".korvel-cad-partial";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) {
        Report(path, std::string("cannot write: ") + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int saved_errno = errno;
    if (std::fclose(out) != 0 || !written) {
        std::remove(partial.c_str());
        Report(path, std::string("cannot write: ") + std::strerror(written ? errno : saved_errno));
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        Report(path, std::string("cannot write: ") + std::strerror(errno));
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

int RunInfo(const std::vector<std::string>& files, bool json) {
    int status = kExitOk;
    // An unreadable file is still listed, so the document stays whole.
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const std::string& file : files) {
        std::string bytes, error;
        CadScan scan;
        const bool readable = ReadWholeFile(file, &bytes, &error);
        if (readable) {
            scan = ScanDrawing(bytes);
            if (scan.fault) ReportFault(file, *scan.fault);
        } else {
            Report(file, error);
        }
        if (!readable || scan.fault) status = kExitBadFile;
        if (json) {
            all.push_back(readable ? InfoJson(file, scan) : UnreadableJson(file, error));
        } else if (readable) {
            std::fputs(InfoText(file, scan).c_str(), stdout);
        }
    }
    if (json) std::fputs((JsonText(all) + "\n").c_str(), stdout);
    std::fflush(stdout);
    return status;
}

int RunCheck(const std::vector<std::string>& files) {
    int status = kExitOk;
    for (const std::string& path : files) {
        std::string bytes;
        CadScan scan;
        if (!ReadSoundDrawing(path, &bytes, &scan)) {
            status = kExitBadFile;
            continue;
        }
        ProgramSession session(NativeMode(scan));
        if (!ProgramAgrees(path, scan, session.Load(bytes))) {
            status = kExitBadFile;
            continue;
        }
        std::printf("%s: ok, %d %s saved on a %d x %d screen\n", path.c_str(),
                    scan.file_totalrecords, scan.file_totalrecords == 1 ? "object" : "objects",
                    scan.file_maxx + 1, scan.file_maxy + 1);
    }
    std::fflush(stdout);
    return status;
}

int RunRender(const std::string& file, const std::string& output, CadMode mode) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan)) return kExitBadFile;
    std::string png;
    {
        ProgramSession session(mode);
        if (!ProgramAgrees(file, scan, session.Load(bytes))) return kExitBadFile;
        if (!EncodePng(session.WorkArea(), &png)) {
            Report(output, "the picture could not be encoded");
            return kExitBadFile;
        }
    }
    return WriteOutput(output, png) ? kExitOk : kExitBadFile;
}

int RunSvg(const std::string& file, const std::string& output, const SvgOptions& options) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan)) return kExitBadFile;
    return WriteOutput(output, DrawingSvg(scan, file, options)) ? kExitOk : kExitBadFile;
}
