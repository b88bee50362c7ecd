// SPDX-License-Identifier: GPL-2.0-or-later
#include "cad_commands.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "drawing_scan.h"
#include "hidden_lines.h"
#include "info.h"
#include "platform/screenshot.h"
#include "record/output_file.h"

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
    // Read in blocks straight into the string: a drawing may run to megabytes,
    // and copying it through a stream buffer costs more than reading it.
    bytes->clear();
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes->append(block, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        *error = "cannot read: input error";
        return false;
    }
    return true;
}

bool ReadSoundDrawing(const std::string& path, std::string* bytes, CadScan* scan,
                      const ScanRules& rules) {
    std::string error;
    if (!ReadWholeFile(path, bytes, &error)) {
        Report(path, error);
        return false;
    }
    *scan = ScanDrawing(*bytes, rules);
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

// When the file was last written, for people ("2024-05-01 14:03 UTC") and for
// a document's metadata ("2024-05-01T14:03:09Z"); both empty when unknown.
static void FileDates(const std::string& path, std::string* shown, std::string* iso) {
    std::error_code code;
    const auto written = std::filesystem::last_write_time(path, code);
    if (code) return;
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) return;
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    *shown = text;
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    *iso = text;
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
    std::string error;
    if (!WriteFileWhole(path, bytes, &error)) {
        Report(path, "cannot write: " + error);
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

// Loads the file with the program, in the session's mode. A file it does
// not load whole is scanned under the reader's rules for that mode, so the
// fault is reported with its byte; a file it loads needs no scan, which in
// a large drawing is a good part of the time and the memory.
static bool LoadWithTheProgram(const std::string& path, CadMode mode, ProgramSession* session) {
    std::string bytes, error;
    if (!ReadWholeFile(path, &bytes, &error)) {
        Report(path, error);
        return false;
    }
    const LoadOutcome outcome = session->Load(bytes);
    const int counted = bytes.size() >= kCadHeaderBytes ? DecodeCadHeader(bytes.data()).count : -1;
    if (outcome.started && !outcome.stopped && outcome.status_error.empty() &&
        outcome.objects_loaded == counted) {
        return true;
    }
    const CadScan scan = ScanDrawing(bytes, LoadingRules(mode));
    if (scan.fault) {
        ReportFault(path, *scan.fault);
        return false;
    }
    ProgramAgrees(path, scan, outcome);
    return false;
}

int RunRender(const std::string& file, const std::string& output, CadMode mode, bool hidden) {
    std::string png;
    {
        ProgramSession session(mode);
        if (!LoadWithTheProgram(file, mode, &session)) return kExitBadFile;
        // The program's own picture, less the pixels no seen stroke lights.
        std::vector<uint8_t> seen;
        if (hidden) {
            const std::vector<ScreenObject> objects = session.ShownObjects();
            seen = HiddenLineScene(objects, session.Area()).SeenPixels(session.Area());
        }
        if (!EncodePng(session.WorkAreaPicture(hidden ? &seen : nullptr), &png)) {
            Report(output, "the picture could not be encoded");
            return kExitBadFile;
        }
    }
    return WriteOutput(output, png) ? kExitOk : kExitBadFile;
}

int RunSvg(const std::string& file, const std::string& output, const SvgOptions& options) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan, OwnScreenRules())) return kExitBadFile;
    return WriteOutput(output, DrawingSvg(scan, file, options)) ? kExitOk : kExitBadFile;
}

int RunPdf(const std::vector<std::string>& files, const std::string& output,
           const PdfOptions& options) {
    std::vector<PdfDrawing> drawings;
    bool all_sound = true;
    // Every file is looked at, so one run names every damaged one.
    for (const std::string& file : files) {
        std::string bytes;
        PdfDrawing drawing;
        if (!ReadSoundDrawing(file, &bytes, &drawing.scan, OwnScreenRules())) {
            all_sound = false;
            continue;
        }
        drawing.name = file;
        FileDates(file, &drawing.date, &drawing.iso_date);
        drawings.push_back(std::move(drawing));
    }
    if (!all_sound) return kExitBadFile;
    std::string pdf, error;
    if (!DrawingsPdf(drawings, options, &pdf, &error)) {
        Report(output, error);
        return kExitBadFile;
    }
    return WriteOutput(output, pdf) ? kExitOk : kExitBadFile;
}

int RunIcon(const std::string& file, const std::string& output, const IconOptions& options) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan, OwnScreenRules())) return kExitBadFile;
    std::string icon, error;
    if (!DrawingIcon(scan, options, &icon, &error)) {
        Report(output, error);
        return kExitBadFile;
    }
    return WriteOutput(output, icon) ? kExitOk : kExitBadFile;
}

int RunAnimate(const std::string& file, const std::string& output, const AnimateOptions& options) {
    std::string bytes;
    CadScan scan;
    if (!ReadSoundDrawing(file, &bytes, &scan, LoadingRules(options.mode))) return kExitBadFile;
    std::string gif, error;
    AnimateOutcome outcome;
    if (!AnimateDrawing(bytes, options, &gif, &outcome, &error)) {
        Report(file, error);
        return kExitBadFile;
    }
    if (!outcome.animated) {
        Report(file, "nothing to animate: no object has a previous version (the program says \"" +
                         outcome.refusal + "\")");
        return kExitBadFile;
    }
    return WriteOutput(output, gif) ? kExitOk : kExitBadFile;
}
