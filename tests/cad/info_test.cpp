// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad info: the table and the JSON of drawings the program saved, file
// names that need escaping, and files that are damaged or missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cad/cad_runner.h"

namespace {

using Json = nlohmann::json;

// The parser is strict: control characters must be escaped, strings must be
// UTF-8, and nothing may follow the value.
Json ParsedOrFail(const std::string& text) {
    // With exceptions off, nlohmann returns a discarded value instead of throwing, so bad output
    // becomes a test failure that prints the whole text, and the caller still gets a value to look
    // into.
    Json value = Json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    return value;
}

// The header gives the screen size and the largest coordinates, one less than each side (640 x 350
// gives 639, 349). Object 3, the only one marked yes, is followed by an extra row for its undo
// record at byte 404.
TEST(KorvelCadInfo, TableListsEveryObjectAndItsUndoRecord) {
    ScratchDirectory dir;
    dir.Write("EGA.CAD", FixtureBytes("EGA.CAD"));
    const CadRun run = RunCad({"info", "EGA.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out,
        "EGA.CAD: 542 bytes, saved on a 640 x 350 screen (largest x 639, y 349), 3 objects\n"
        "       #    byte  kind      operation   points  per side  bounds                   undo\n"
        "       1       6  line      create           2         0  (60, 60)-(580, 300)      no\n"
        "       2     112  polygon   create           5         0  (423, 103)-(477, 137)    no\n"
        "       3     266  polygon   rotate-z         4         0  (135, 192)-(231, 288)    yes\n"
        "    undo     404  polygon   create           4         0  (150, 200)-(250, 290)\n");
}

// The output is an array with one element per file named. A file read without damage has ok true
// and no fault key. An entry carries undo_record only when undo is true, as entries 0 and 5 show.
TEST(KorvelCadInfo, JsonHoldsTheSameFacts) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    const CadRun run = RunCad({"info", "--json", "SAMPLE.CAD"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json all = ParsedOrFail(run.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const Json& file = all.at(0);
    EXPECT_EQ(file.at("file"), "SAMPLE.CAD");
    EXPECT_EQ(file.at("bytes"), 1206);
    EXPECT_EQ(file.at("screen").at("width"), 640);
    EXPECT_EQ(file.at("screen").at("height"), 480);
    EXPECT_EQ(file.at("screen").at("largest_y"), 479);
    EXPECT_EQ(file.at("objects"), 6);
    EXPECT_EQ(file.at("ok"), true);
    EXPECT_FALSE(file.contains("fault"));

    const Json& entries = file.at("entries");
    ASSERT_EQ(entries.size(), 6u);
    const Json& spun = entries.at(0);
    EXPECT_EQ(spun.at("number"), 1);
    EXPECT_EQ(spun.at("offset"), 6);
    EXPECT_EQ(spun.at("kind"), "spin3d");
    EXPECT_EQ(spun.at("operation"), "spin3d");
    EXPECT_EQ(spun.at("points"), 8);
    EXPECT_EQ(spun.at("points_per_side"), 2);
    EXPECT_EQ(spun.at("bounds").at("min").at(0), -140);
    EXPECT_EQ(spun.at("bounds").at("max").at(1), 200);
    EXPECT_EQ(spun.at("undo"), true);
    EXPECT_EQ(spun.at("undo_record").at("offset"), 208);
    EXPECT_EQ(spun.at("undo_record").at("kind"), "line");
    EXPECT_EQ(spun.at("undo_record").at("operation"), "create");

    const Json& points = entries.at(5);
    EXPECT_EQ(points.at("kind"), "point");
    EXPECT_EQ(points.at("ident"), 0);
    EXPECT_EQ(points.at("points"), 3);
    EXPECT_EQ(points.at("undo"), false);
    EXPECT_FALSE(points.contains("undo_record"));
    EXPECT_EQ(entries.at(1).at("operation"), "move");
    EXPECT_EQ(entries.at(1).at("operation_code"), 1);
}

TEST(KorvelCadInfo, JsonEscapesAnyFileName) {
    ScratchDirectory dir;
    // A quote, a backslash, a tab, a newline, a byte that is not UTF-8 and one
    // character that is.
    const std::string name = "a\"b\\c\td\ne\xFF f\xC3\xA9.CAD";
    dir.Write(name, FixtureBytes("EGA.CAD"));
    const CadRun run = RunCad({"info", "--json", name}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json all = ParsedOrFail(run.out);
    // The quote, backslash, tab and newline must come back exactly. The lone 0xFF byte must come
    // back as the three-byte replacement character, and the valid two-byte character unchanged.
    EXPECT_EQ(all.at(0).at("file"), "a\"b\\c\td\ne\xEF\xBF\xBD f\xC3\xA9.CAD");
}

TEST(KorvelCadInfo, DamagedAndMissingFilesStayInTheJsonAndFailTheRun) {
    ScratchDirectory dir;
    const std::string sample = FixtureBytes("SAMPLE.CAD");
    dir.Write("GOOD.CAD", sample);
    // Object 5's record starts at byte 930 and needs 74 bytes, but 1000 - 930 leaves only 70, as
    // the error text below spells out.
    dir.Write("CUT.CAD", sample.substr(0, 1000));  // inside the record of object 5
    const CadRun run = RunCad({"info", "--json", "GOOD.CAD", "CUT.CAD", "GONE.CAD"}, dir.path());
    // Any damaged or missing file makes the run exit with 1, yet every file named still gets its
    // element, in command-line order.
    EXPECT_EQ(run.exit_code, 1);
    const Json all = ParsedOrFail(run.out);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(0).at("ok"), true);

    const Json& cut = all.at(1);
    EXPECT_EQ(cut.at("ok"), false);
    EXPECT_EQ(cut.at("fault").at("offset"), 1000);
    const std::string reason = cut.at("fault").at("reason");
    EXPECT_NE(reason.find("record of object 5"), std::string::npos) << reason;
    // Objects 1 to 4 end before byte 930, so they are still listed.
    EXPECT_EQ(cut.at("entries").size(), 4u);  // what was read before the damage

    const Json& gone = all.at(2);
    EXPECT_EQ(gone.at("ok"), false);
    // For a file that could not be read, the fault offset and the screen are present as JSON null
    // rather than left out.
    EXPECT_TRUE(gone.at("fault").at("offset").is_null());
    EXPECT_TRUE(gone.at("screen").is_null());

    // Standard error gets one line per failed file, in order, and nothing for the good one.
    EXPECT_EQ(run.err,
              "korvel-cad: CUT.CAD: byte 1000: the file ends inside the record of object 5: its "
              "74 bytes start at byte 930, only 70 bytes are left\n"
              "korvel-cad: GONE.CAD: cannot read: No such file or directory\n");
}

TEST(KorvelCadInfo, TableOfADamagedFileShowsWhatWasReadAndTheFault) {
    ScratchDirectory dir;
    // Cut at 700, the file ends inside object 3's points. The table still shows the undo row at
    // byte 452 read before the cut, but no row for object 3.
    dir.Write("CUT.CAD", FixtureBytes("SAMPLE.CAD").substr(0, 700));
    const CadRun run = RunCad({"info", "CUT.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("    undo     452  polygon"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n       3 "), std::string::npos) << run.out;
    // rfind from position 0 can only match at the start, so this checks that the message begins
    // standard error.
    EXPECT_EQ(run.err.rfind(
                  "korvel-cad: CUT.CAD: byte 700: the file ends inside the points of object 3", 0),
              0u)
        << run.err;
}

}  // namespace
