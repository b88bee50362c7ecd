// SPDX-License-Identifier: GPL-2.0-or-later
// One convention for the command lines of korvel, korvel-cad and korvel-replay:
// --help and --version on standard output with status 0, and a usage error
// with its reason and the usage on standard error, with the program's own
// status for bad usage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/replay_runner.h"

namespace {

namespace fs = std::filesystem;

// exit_code stays -1 until the status from RunProcess is stored in it; out and err hold everything
// the program wrote to standard output and standard error.
struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Binary mode returns the bytes exactly as written, with no newline translation; a file that
// cannot be opened yields an empty string, because nothing is read into the stream.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scratch directory is named after this test process's id, so runs made by one process reuse
// the same directory one after another. Each call removes the directory before returning, so no
// output is left over for the next run.
ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& args) {
    const fs::path dir =
        fs::temp_directory_path() / ("korvel-command-line-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // argv[0] is the program's path, followed by the arguments in their given order.
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run;
    run.exit_code =
        RunProcess(argv, dir.string(), (dir / "out.txt").string(), (dir / "err.txt").string());
    run.out = ReadWhole(dir / "out.txt");
    run.err = ReadWhole(dir / "err.txt");
    fs::remove_all(dir);
    return run;
}

// usage_status is the exit code the program is expected to give for bad usage.
struct Program {
    const char* name;
    int usage_status;
};

// korvel-replay reports usage errors with status 1; korvel and korvel-cad use 2.
const Program kPrograms[] = {{"korvel", 2}, {"korvel-cad", 2}, {"korvel-replay", 1}};

class CommandLineConvention : public testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        // The programs are looked up in the directory that holds KORVEL_REPLAY, so all three must
        // be built there; a program that is not there skips its tests rather than failing them.
        path_ = fs::path(KORVEL_REPLAY).parent_path() / GetParam().name;
        if (!fs::exists(path_)) GTEST_SKIP() << path_ << " was not built";
    }
    // The line every usage text must start with, for example "usage: korvel-cad".
    std::string Usage() const { return std::string("usage: ") + GetParam().name; }
    fs::path path_;
};

TEST_P(CommandLineConvention, HelpAndVersionGoToStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun run = RunProgram(path_, {help});
        EXPECT_EQ(run.exit_code, 0) << help;
        // rfind with position 0 equals 0 only when the output begins with the usage line; text
        // that merely contains it somewhere does not pass.
        EXPECT_EQ(run.out.rfind(Usage(), 0), 0u) << help << ": " << run.out;
        EXPECT_NE(run.out.find("exit status"), std::string::npos) << help;
        EXPECT_EQ(run.err, "") << help;
    }
    const ProgramRun version = RunProgram(path_, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The version output must be exactly the program name, a space, KORVEL_VERSION and one
    // newline, with nothing else on either stream.
    EXPECT_EQ(version.out, std::string(GetParam().name) + " " + KORVEL_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_P(CommandLineConvention, UsageErrorsSayWhyAndShowTheUsageOnStandardError) {
    // "--frobnicate=3" must be reported by its option name alone, without the value.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--frobnicate=3"}, "unknown option --frobnicate"},
        {{"-q"}, "unknown option -q"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(path_, c.args);
        EXPECT_EQ(run.exit_code, GetParam().usage_status) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
        // Standard error must begin with "name: reason", a newline, then the usage, for example
        // "korvel: unknown option -q\nusage: korvel".
        const std::string start = std::string(GetParam().name) + ": " + c.reason + "\n" + Usage();
        EXPECT_EQ(run.err.rfind(start, 0), 0u) << c.args[0] << ": " << run.err;
    }
}

// gtest parameter names allow only letters, digits and underscores, so each dash becomes an
// underscore, for example korvel-cad becomes korvel_cad.
INSTANTIATE_TEST_SUITE_P(Programs, CommandLineConvention, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
