// korvel-cad info: the table and the JSON of drawings the program saved, file
// names that need escaping, and files that are damaged or missing.
#include <gtest/gtest.h>

#include "cad/cad_runner.h"
#include "cad/json_reader.h"

namespace {

JsonValue ParsedOrFail(const std::string& text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(text, &value, &error)) << error << "\n" << text;
    return value;
}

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

TEST(KorvelCadInfo, JsonHoldsTheSameFacts) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    const CadRun run = RunCad({"info", "--json", "SAMPLE.CAD"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const JsonValue all = ParsedOrFail(run.out);
    ASSERT_EQ(all.type, JsonValue::kArray);
    ASSERT_EQ(all.array.size(), 1u);
    const JsonValue& file = all[0];
    EXPECT_EQ(file["file"].string, "SAMPLE.CAD");
    EXPECT_EQ(file["bytes"].number, 1206);
    EXPECT_EQ(file["screen"]["width"].number, 640);
    EXPECT_EQ(file["screen"]["height"].number, 480);
    EXPECT_EQ(file["screen"]["largest_y"].number, 479);
    EXPECT_EQ(file["objects"].number, 6);
    EXPECT_TRUE(file["ok"].boolean);
    EXPECT_FALSE(file.Has("fault"));

    const JsonValue& entries = file["entries"];
    ASSERT_EQ(entries.array.size(), 6u);
    const JsonValue& spun = entries[0];
    EXPECT_EQ(spun["number"].number, 1);
    EXPECT_EQ(spun["offset"].number, 6);
    EXPECT_EQ(spun["kind"].string, "spin3d");
    EXPECT_EQ(spun["operation"].string, "spin3d");
    EXPECT_EQ(spun["points"].number, 8);
    EXPECT_EQ(spun["points_per_side"].number, 2);
    EXPECT_EQ(spun["bounds"]["min"][0].number, -140);
    EXPECT_EQ(spun["bounds"]["max"][1].number, 200);
    EXPECT_TRUE(spun["undo"].boolean);
    EXPECT_EQ(spun["undo_record"]["offset"].number, 208);
    EXPECT_EQ(spun["undo_record"]["kind"].string, "line");
    EXPECT_EQ(spun["undo_record"]["operation"].string, "create");

    const JsonValue& points = entries[5];
    EXPECT_EQ(points["kind"].string, "point");
    EXPECT_EQ(points["ident"].number, 0);
    EXPECT_EQ(points["points"].number, 3);
    EXPECT_FALSE(points["undo"].boolean);
    EXPECT_FALSE(points.Has("undo_record"));
    EXPECT_EQ(entries[1]["operation"].string, "move");
    EXPECT_EQ(entries[1]["operation_code"].number, 1);
}

TEST(KorvelCadInfo, JsonEscapesAnyFileName) {
    ScratchDirectory dir;
    // A quote, a backslash, a tab, a newline, a byte that is not UTF-8 and one
    // character that is.
    const std::string name = "a\"b\\c\td\ne\xFF f\xC3\xA9.CAD";
    dir.Write(name, FixtureBytes("EGA.CAD"));
    const CadRun run = RunCad({"info", "--json", name}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const JsonValue all = ParsedOrFail(run.out);
    EXPECT_EQ(all[0]["file"].string, "a\"b\\c\td\ne\xEF\xBF\xBD f\xC3\xA9.CAD");
}

TEST(KorvelCadInfo, DamagedAndMissingFilesStayInTheJsonAndFailTheRun) {
    ScratchDirectory dir;
    const std::string sample = FixtureBytes("SAMPLE.CAD");
    dir.Write("GOOD.CAD", sample);
    dir.Write("CUT.CAD", sample.substr(0, 1000));  // inside the record of object 5
    const CadRun run = RunCad({"info", "--json", "GOOD.CAD", "CUT.CAD", "GONE.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    const JsonValue all = ParsedOrFail(run.out);
    ASSERT_EQ(all.array.size(), 3u);
    EXPECT_TRUE(all[0]["ok"].boolean);

    const JsonValue& cut = all[1];
    EXPECT_FALSE(cut["ok"].boolean);
    EXPECT_EQ(cut["fault"]["offset"].number, 1000);
    EXPECT_NE(cut["fault"]["reason"].string.find("record of object 5"), std::string::npos)
        << cut["fault"]["reason"].string;
    EXPECT_EQ(cut["entries"].array.size(), 4u);  // what was read before the damage

    const JsonValue& gone = all[2];
    EXPECT_FALSE(gone["ok"].boolean);
    EXPECT_EQ(gone["fault"]["offset"].type, JsonValue::kNull);
    EXPECT_EQ(gone["screen"].type, JsonValue::kNull);

    EXPECT_EQ(run.err,
              "korvel-cad: CUT.CAD: byte 1000: the file ends inside the record of object 5: its "
              "74 bytes start at byte 930, only 70 bytes are left\n"
              "korvel-cad: GONE.CAD: cannot read: No such file or directory\n");
}

TEST(KorvelCadInfo, TableOfADamagedFileShowsWhatWasReadAndTheFault) {
    ScratchDirectory dir;
    dir.Write("CUT.CAD", FixtureBytes("SAMPLE.CAD").substr(0, 700));
    const CadRun run = RunCad({"info", "CUT.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("    undo     452  polygon"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n       3 "), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind(
                  "korvel-cad: CUT.CAD: byte 700: the file ends inside the points of object 3", 0),
              0u)
        << run.err;
}

}  // namespace
