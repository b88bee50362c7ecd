// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad animate: a looping GIF of the program's own Objects, Animate.
// In EGA.CAD no version crosses another object, so the program's phases show
// exactly the drawing with every previous version, then with every current
// one: what render shows of the same drawings.
#include <gtest/gtest.h>

#include "cad/cad_runner.h"
#include "cad/drawing_bytes.h"
#include "support/cad_bytes.h"
#include "support/gif_frames.h"

namespace {

// The file with every object that has a previous version replaced by it.
std::string PreviousVersions(const std::string& bytes) {
    // Every object puts exactly one record into the result, its own or its undo record, so the
    // copied header's object count still holds.
    std::string previous = bytes.substr(0, kCadHeaderBytes);
    size_t at = kCadHeaderBytes;
    // A record is its fixed head plus 16 bytes a point: in SAMPLE.CAD object 3 at byte 590 has 3
    // points, so it takes 74 + 3 * 16 = 122 bytes and object 4 starts at 712.
    auto record_size = [&](size_t record) {
        return kCadRecordHeadBytes + kCadPointBytes * RecordHeadAt(bytes, record).fields.NumPts;
    };
    for (int object = 0; object < HeaderOf(bytes).count; ++object) {
        const size_t size = record_size(at);
        // A nonzero flag means the undo record follows this record directly; the object's own
        // record is dropped and the cursor passes over both.
        if (RecordHeadAt(bytes, at).undo_follows == 0) {
            previous += bytes.substr(at, size);
            at += size;
            continue;
        }
        // The undo record is measured by its own point count: SAMPLE.CAD's object 1 has 8 points
        // (74 + 128 = 202 bytes, from 6 to 208), while its undo record is a 2-point line of 106
        // bytes, ending at 314 where object 2 begins.
        const size_t undo_size = record_size(at + size);
        previous += bytes.substr(at + size, undo_size);
        at += size + undo_size;
    }
    return previous;
}

RgbImage Render(ScratchDirectory& dir, const std::string& name, const std::string& bytes,
                const std::vector<std::string>& options) {
    // Writing under the given name lets the two versions share one directory, each rendered to its
    // own NAME.png.
    dir.Write(name, bytes);
    std::vector<std::string> args = {"render", name};
    args.insert(args.end(), options.begin(), options.end());
    return CadPicture(args, dir, name + ".png");
}

TEST(KorvelCadAnimate, FlipsBetweenThePreviousAndTheCurrentVersions) {
    const std::string current = FixtureBytes("EGA.CAD");
    const std::string previous = PreviousVersions(current);
    // Without at least one undo record in the fixture the two versions would be the same file and
    // nothing could be told apart.
    ASSERT_NE(previous, current);
    struct Case {
        std::vector<std::string> options;
        int width, height;
    } const cases[] = {
        {{"--mode", "ega"}, 632, 304},
        {{"--mode", "cga"}, 632, 154},
        {{"--mode", "vga", "--hidden"}, 632, 434},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        ScratchDirectory dir;
        const RgbImage then = Render(dir, "THEN.CAD", previous, c.options);
        const RgbImage now = Render(dir, "NOW.CAD", current, c.options);
        // The pictures must differ, or the alternation checked below would pass whatever order the
        // frames came in.
        ASSERT_FALSE(then == now);
        // Three cycles of the two phases give the six frames expected below.
        std::vector<std::string> args = {"animate", "NOW.CAD", "--cycles", "3", "-o", "anim.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CadRun run = RunCad(args, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // The GIF goes to the named file, so nothing should reach standard output.
        EXPECT_EQ(run.out, "");
        const DecodedGif gif = DecodeGif(dir.File("anim.gif"));
        ASSERT_TRUE(gif.ok);
        EXPECT_TRUE(gif.loops);
        EXPECT_EQ(gif.width, c.width);
        EXPECT_EQ(gif.height, c.height);
        ASSERT_EQ(gif.frames.size(), 6u);
        for (size_t i = 0; i < gif.frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(gif.frames[i].delay_cs, 5);  // the program's 50 ms pause
            // Frames alternate, starting with the previous versions: even frames match THEN.CAD's
            // picture, odd ones NOW.CAD's.
            EXPECT_TRUE(gif.frames[i].picture == (i % 2 == 0 ? then : now));
        }
    }
}

TEST(KorvelCadAnimate, ADrawingWithoutPreviousVersionsHasNothingToAnimate) {
    ScratchDirectory dir;
    dir.Write("STILL.CAD",
              DrawingBytes(639, 479, {{LINE_OBJECT, {{10, 10, 0, 1}, {90, 90, 0, 1}}}}));
    dir.Write("old.gif", "an older animation");
    const CadRun run = RunCad({"animate", "STILL.CAD", "-o", "old.gif"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "korvel-cad: STILL.CAD: nothing to animate: no object has a previous version (the "
              "program says \"No UNDO history found, can't animate\")\n");
    // A refused run leaves an existing output file as it was, and the listing shows it wrote no
    // other file either.
    EXPECT_EQ(dir.Read("old.gif"), "an older animation");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"STILL.CAD", "old.gif"}));
}

TEST(KorvelCadAnimate, WritesToStandardOutput) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    const CadRun run = RunCad({"animate", "SAMPLE.CAD", "-o", "-"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // With "-o -" the GIF itself is standard output, recognised by its six-byte signature.
    EXPECT_EQ(run.out.substr(0, 6), "GIF89a");
}

}  // namespace
