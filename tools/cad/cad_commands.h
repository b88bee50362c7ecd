// SPDX-License-Identifier: GPL-2.0-or-later
// The subcommands of korvel-cad, once their arguments are parsed. Each returns
// the exit status: 0 success, 1 a bad or unreadable file or an output that
// could not be written, with one line per problem on standard error.
#pragma once

#include <string>
#include <vector>

#include "animate.h"
#include "drawing_scan.h"
#include "icon_writer.h"
#include "pdf_writer.h"
#include "program_session.h"
#include "svg_writer.h"

constexpr int kExitOk = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

int RunInfo(const std::vector<std::string>& files, bool json);
int RunCheck(const std::vector<std::string>& files);
int RunRender(const std::string& file, const std::string& output, CadMode mode, bool hidden);
int RunSvg(const std::string& file, const std::string& output, const SvgOptions& options);
// One page for each file, in their order; nothing is written unless every
// file could be printed.
int RunPdf(const std::vector<std::string>& files, const std::string& output,
           const PdfOptions& options);
// The GIF of Objects, Animate on the drawing; a drawing without previous
// versions, which the program will not animate, is reported as a failure.
// The drawing as an application icon.
int RunIcon(const std::string& file, const std::string& output, const IconOptions& options);
int RunAnimate(const std::string& file, const std::string& output, const AnimateOptions& options);

// Shared by the commands. Problems are reported on standard error as
// "korvel-cad: FILE: message".
void Report(const std::string& file, const std::string& message);
// False with the reason when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// Reads and scans a drawing; false (reported) when it cannot be read or has a
// fault under the rules (by default, any fault check names).
bool ReadSoundDrawing(const std::string& path, std::string* bytes, CadScan* scan,
                      const ScanRules& rules = {});
// What the program's reader made of a file the scan accepted; false (reported)
// when they disagree.
bool ProgramAgrees(const std::string& path, const CadScan& scan, const LoadOutcome& outcome);
// Writes beside the target first, so a failure never leaves half a file in
// place of a good one. "-" is standard output. False (reported) on failure.
bool WriteOutput(const std::string& path, const std::string& bytes);
