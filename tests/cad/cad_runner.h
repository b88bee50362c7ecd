// SPDX-License-Identifier: GPL-2.0-or-later
// Running korvel-cad as a separate program, a scratch directory per test, the
// drawings the program made for these tests, and PNG pictures to compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_image.h"

struct CadRun {
    int exit_code = -1;  // -1 when the process could not run or did not end normally
    std::string out;
    std::string err;
};

// korvel-cad is built beside korvel-replay, in the build directory's root.
std::string KorvelCadPath();
// Runs korvel-cad with args, in directory (its current directory).
CadRun RunCad(const std::vector<std::string>& args, const std::string& directory);

class ScratchDirectory;
// Runs a korvel-cad command that writes the PNG named output in dir, and
// reads the picture back; a failed run or an unreadable picture fails the test.
RgbImage CadPicture(std::vector<std::string> args, const ScratchDirectory& dir,
                    const std::string& output);

// The bytes of tests/cad/fixtures/NAME.
std::string FixtureBytes(const std::string& name);

// A fresh temporary directory, removed with everything in it afterwards.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::vector<std::string> Names() const;

  private:
    std::string path_;
};

// The rectangle from (left, top) to (right, bottom), edges included.
RgbImage Crop(const RgbImage& image, int left, int top, int right, int bottom);
// Pixels that are not black.
int LitPixels(const RgbImage& image);
