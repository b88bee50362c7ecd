// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzzer's seed drawings, read in the ordinary test build: under
// -DKORVEL_SANITIZE=ON this replays them with AddressSanitizer and
// UndefinedBehaviorSanitizer without needing clang's libFuzzer.
#include <filesystem>

#include "files/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using FuzzCorpus = DrawingFileTest;

TEST_F(FuzzCorpus, SeedDrawingsReadWithoutComplaint) {
    const std::filesystem::path corpus =
        std::filesystem::path(KORVEL_SOURCE_DIR) / "tools" / "fuzz" / "corpus";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = TestDirectory::ReadPath(entry.path().string());
        ForgetStatus();
        ReadObjectFile(DosOpenBytes(bytes.data(), bytes.size()), &shell.Si);
        EXPECT_EQ(LastStatus(), "");
        EXPECT_GT(shell.Si.TotalActiveObjects, 0);
        EXPECT_EQ(shell.Si.TotalActiveObjects, NonErasedObjects());
        ReleaseDrawing();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

}  // namespace
