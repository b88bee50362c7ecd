// SPDX-License-Identifier: GPL-2.0-or-later
// The DXF import's fuzzing seeds (tools/fuzz/dxf_corpus), and what fuzzing
// found there, run through the import in the ordinary test build: under
// -DKORVEL_SANITIZE=ON this replays them with AddressSanitizer and
// UndefinedBehaviorSanitizer, with no clang or libFuzzer needed and the same
// inputs every run. Each either names its fault or becomes a drawing file
// that the program's own reader takes whole.
#include <filesystem>

#include "exchange/dxf_import.h"
#include "exchange/dxf_reader.h"
#include "files/drawing_fixture.h"

namespace {

using DxfCorpus = DrawingFileTest;

TEST_F(DxfCorpus, EverySeedIsReadOrRefusedWithAReason) {
    const std::filesystem::path corpus =
        std::filesystem::path(KORVEL_SOURCE_DIR) / "tools" / "fuzz" / "dxf_corpus";
    int seeds = 0, drawn = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        const std::string text = TestDirectory::ReadPath(entry.path().string());
        DxfContent content;
        DxfFault fault;
        ImportOutcome outcome;
        ++seeds;
        if (!ReadDxf(text, &content, &fault) ||
            !ImportDxf(content, ImportOptions{}, &outcome, &fault)) {
            EXPECT_GE(fault.line, 0);
            EXPECT_FALSE(fault.reason.empty());
            continue;
        }
        const std::string bytes = EncodeDrawingFile(outcome.drawing);
        ForgetStatus();
        ReadObjectFile(DosOpenBytes(bytes.data(), bytes.size()), &shell.Si);
        EXPECT_EQ(LastStatus(), "");
        EXPECT_EQ(shell.Si.TotalActiveObjects, static_cast<int>(outcome.drawing.objects.size()));
        ReleaseDrawing();
        ++drawn;
    }
    EXPECT_GE(seeds, 15);
    EXPECT_GE(drawn, 14);
}

}  // namespace
