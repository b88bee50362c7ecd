// SPDX-License-Identifier: GPL-2.0-or-later
#include "cad/cad_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/replay_runner.h"

#ifndef KORVEL_REPLAY
#error "KORVEL_REPLAY must name the korvel-replay program"
#endif
#ifndef KORVEL_SOURCE_DIR
#error "KORVEL_SOURCE_DIR must name the source tree"
#endif

namespace {

std::string ReadWhole(const std::string& path) {
    // A file that cannot be opened inserts nothing, so it reads as an empty string rather than
    // failing.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

std::string KorvelCadPath() {
    return (std::filesystem::path(KORVEL_REPLAY).parent_path() / "korvel-cad").string();
}

CadRun RunCad(const std::vector<std::string>& args, const std::string& directory) {
    CadRun run;
    // The captured output lives in the parent of the run directory, so a listing of the run
    // directory never shows it; each run overwrites the previous run's files.
    const std::string out_path = directory + "/../cad-stdout.txt";
    const std::string err_path = directory + "/../cad-stderr.txt";
    const std::string program = KorvelCadPath();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    run.exit_code = RunProcess(argv, directory, out_path, err_path);
    run.out = ReadWhole(out_path);
    run.err = ReadWhole(err_path);
    // Checked after the run, so exit_code keeps what RunProcess returned while the message says
    // why.
    if (!std::filesystem::exists(program))
        run.err = "cannot run " + program + " (build the korvel-cad target)";
    return run;
}

std::string FixtureBytes(const std::string& name) {
    return ReadWhole(std::string(KORVEL_SOURCE_DIR) + "/tests/cad/fixtures/" + name);
}

// The directory the tool runs in sits inside a private parent, which also
// takes the captured output, so a listing shows only what the tool made.
ScratchDirectory::ScratchDirectory() {
    std::string base = (std::filesystem::temp_directory_path() / "korvel-cad-XXXXXX").string();
    // mkdtemp fills in the XXXXXX within the string's own buffer; without a directory no test can
    // go on.
    if (mkdtemp(base.data()) == nullptr) std::abort();
    path_ = base + "/run";
    std::filesystem::create_directory(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Removing the parent also takes the captured output beside the run directory; errors are
    // ignored because a destructor must not throw.
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& name) const {
    return ReadWhole(File(name));
}

bool ScratchDirectory::Exists(const std::string& name) const {
    return std::filesystem::exists(File(name));
}

std::vector<std::string> ScratchDirectory::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted for comparison with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

RgbImage Crop(const RgbImage& image, int left, int top, int right, int bottom) {
    RgbImage part;
    // A rectangle reaching past any edge gives the empty part instead of reading outside the
    // pixels.
    if (left < 0 || top < 0 || right >= image.width || bottom >= image.height) return part;
    part.width = right - left + 1;
    part.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        // Pixels are stored row by row, three bytes each: on a 10-pixel-wide image, (2, 1) starts
        // at (1 * 10 + 2) * 3 = 36.
        const auto row = image.rgb.begin() + (static_cast<size_t>(y) * image.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + part.width * 3);
    }
    return part;
}

int LitPixels(const RgbImage& image) {
    int lit = 0;
    // The bound i + 2 stops at the last whole pixel, so a trailing partial pixel is never read.
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (image.rgb[i] != 0 || image.rgb[i + 1] != 0 || image.rgb[i + 2] != 0) ++lit;
    return lit;
}

RgbImage CadPicture(std::vector<std::string> args, const ScratchDirectory& dir,
                    const std::string& output) {
    // The output option goes after the caller's arguments.
    args.insert(args.end(), {"-o", output});
    const CadRun run = RunCad(args, dir.path());
    // EXPECT rather than ASSERT lets the function still return a picture, possibly empty, to its
    // caller.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    RgbImage picture;
    EXPECT_TRUE(ReadPng(dir.File(output), &picture)) << output;
    return picture;
}
