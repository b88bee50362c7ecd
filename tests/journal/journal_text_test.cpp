// SPDX-License-Identifier: GPL-2.0-or-later
// The journal's text: what the recorder writes for each kind of input and
// file answer, that the reader gets the same back, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/journal.h"

namespace {

// Tests the journal's text in both directions. A JournalRecorder writes a header for its
// JournalStart as soon as it is built, then one line per query as inputs and file answers arrive.
// ParseJournal reads that text back into a Journal of start, turns and files, or fails with an
// error that begins with the line number. Each test feeds the recorder, ends turns with TurnEnded,
// and checks the text written or what the parser returns. kHeader is the exact header the recorder
// writes for kStart; in it the blank in the drawings path is written as %20.
const JournalStart kStart{"1.0.0", 0x0505, true, "/home/ada/my drawings"};
constexpr const char* kHeader =
    "KORVEL journal 1\nprogram 1.0.0\nvideo vga\nmouse yes\ndrawings /home/ada/my%20drawings\n";

// The lines the recorder writes after the header.
std::string Lines(const StringJournal& journal) {
    // The header is cut off by its length alone, so this only works for a journal that begins
    // exactly with kHeader, which means one recorded with kStart.
    return journal.text().substr(std::string(kHeader).size());
}

// A failed parse is reported together with the error and the whole text. The journal is still
// returned, possibly half filled, so the caller's later checks run on whatever the parser set.
Journal Parsed(const std::string& text) {
    Journal journal;
    std::string error;
    EXPECT_TRUE(ParseJournal(text, &journal, &error)) << error << "\n" << text;
    return journal;
}

// Inputs compare by kind, position and code. EveryKeyCodeReadsBackAsItself uses this to match each
// input read back against the input fed.
bool operator==(const JournalInput& a, const JournalInput& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.code == b.code;
}

TEST(JournalText, TheHeaderSaysHowTheSessionStarted) {
    StringJournal journal;
    JournalRecorder recorder(&journal, kStart);
    EXPECT_EQ(journal.text(), kHeader);
    const Journal parsed = Parsed(journal.text());
    EXPECT_EQ(parsed.start.program, "1.0.0");
    EXPECT_EQ(parsed.start.video_id, 0x0505u);
    EXPECT_TRUE(parsed.start.mouse);
    EXPECT_EQ(parsed.start.drawings, "/home/ada/my drawings");

    // A second recorder with a different start shows that the video id and mouse flag come from
    // the start and are not fixed. Here 0x0202 is written as "video cga" and the missing mouse as
    // "mouse no".
    StringJournal other;
    JournalRecorder keyboard_only(&other, {"2.0", 0x0202, false, "/d"});
    EXPECT_EQ(Parsed(other.text()).start.video_id, 0x0202u);
    EXPECT_FALSE(Parsed(other.text()).start.mouse);
    EXPECT_NE(other.text().find("video cga\nmouse no\n"), std::string::npos);
}

// The cases fix the line format. The inputs at one query share a line that begins with "@" and the
// query number. Two moves in a row become one move to the last position, and a move keeps its
// place before or after a press. Keys are written by name, as the plain character, as "scan:" with
// two hex digits, or as a %-code.
TEST(JournalText, EachTurnIsOneLineAtItsQuery) {
    struct Case {
        const char* what;
        void (*feed)(JournalRecorder&);
        const char* lines;
    } cases[] = {
        {"a move", [](JournalRecorder& r) { r.Moved(12, 320, 240); }, "@12 move 320 240\n"},
        {"moves in one turn: where the pointer got to",
         [](JournalRecorder& r) {
             r.Moved(12, 1, 2);
             r.Moved(12, 3, 4);
         },
         "@12 move 3 4\n"},
        {"a click where the pointer moved",
         [](JournalRecorder& r) {
             r.Moved(7, 10, 20);
             r.Button(7, 0, true);
             r.Button(7, 0, false);
         },
         "@7 move 10 20 press left release left\n"},
        {"a move after a press stays after it",
         [](JournalRecorder& r) {
             r.Button(7, 1, true);
             r.Moved(7, 5, 6);
         },
         "@7 press right move 5 6\n"},
        {"an extended key by name",
         [](JournalRecorder& r) {
             // A zero code announces an extended key, and the next code is its scan code, so the
             // two calls are written as a single "key" entry.
             r.Key(9, 0);
             r.Key(9, 0x48);
         },
         "@9 key Up\n"},
        {"an extended key without a name",
         [](JournalRecorder& r) {
             r.Key(9, 0);
             r.Key(9, 0x2D);
         },
         "@9 key scan:2D\n"},
        {"characters, a blank, '%' and one beyond ASCII",
         [](JournalRecorder& r) {
             // A blank is written as Space and 13 as Enter. A lone '%' stays as itself, while 0x82
             // is written as '%' and two hex digits.
             r.Key(3, 'a');
             r.Key(3, ' ');
             r.Key(3, '%');
             r.Key(3, 0x82);
             r.Key(3, 13);
         },
         "@3 key a key Space key % key %82 key Enter\n"},
        {"inputs at another query begin another line",
         [](JournalRecorder& r) {
             // Both inputs fall in one turn, but the change of query number starts a second line.
             r.Moved(4, 1, 1);
             r.Key(5, 'x');
         },
         "@4 move 1 1\n@5 key x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StringJournal journal;
        JournalRecorder recorder(&journal, kStart);
        c.feed(recorder);
        recorder.TurnEnded();
        recorder.TurnEnded();  // a turn with nothing fed writes nothing
        EXPECT_EQ(Lines(journal), c.lines);
    }
}

// All 255 nonzero character codes are fed, then all 256 scan codes, each after a zero, all in one
// turn. That makes 255 + 2 × 256 = 767 inputs. The zero is itself read back as an input, so each
// extended key comes back as two inputs.
TEST(JournalText, EveryKeyCodeReadsBackAsItself) {
    StringJournal journal;
    JournalRecorder recorder(&journal, kStart);
    std::vector<JournalInput> fed;
    for (int code = 1; code < 256; ++code) {
        recorder.Key(static_cast<uint64_t>(code), static_cast<uint8_t>(code));
        fed.push_back({JournalInput::kKey, 0, 0, static_cast<uint8_t>(code)});
    }
    for (int scan = 0; scan < 256; ++scan) {
        // Query numbers for the scan codes start at 1000. This keeps them growing past 1..255,
        // since the parser refuses a query that does not grow.
        recorder.Key(1000 + static_cast<uint64_t>(scan), 0);
        recorder.Key(1000 + static_cast<uint64_t>(scan), static_cast<uint8_t>(scan));
        fed.push_back({JournalInput::kKey, 0, 0, 0});
        fed.push_back({JournalInput::kKey, 0, 0, static_cast<uint8_t>(scan)});
    }
    recorder.TurnEnded();
    std::vector<JournalInput> read;
    for (const JournalTurn& turn : Parsed(journal.text()).turns)
        read.insert(read.end(), turn.inputs.begin(), turn.inputs.end());
    // The sizes are asserted first so that the loop below never indexes past the end of read.
    ASSERT_EQ(read.size(), fed.size());
    for (size_t i = 0; i < fed.size(); ++i) EXPECT_TRUE(read[i] == fed[i]) << "input " << i;
}

// Each file answer becomes its own record at its own query: listings with pattern, attribute and
// names; reads with and without data; existence checks; and writes. Names with blanks, '%' and
// UTF-8 bytes, and data holding every byte value, must all read back unchanged.
TEST(JournalText, FileAnswersReadBackWhateverTheNamesAndBytes) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::vector<std::string> names = {"PLAN.CAD", "my plan.cad", "100%.CAD",
                                            "caf\xC3\xA9.CAD"};
    StringJournal journal;
    JournalRecorder recorder(&journal, kStart);
    recorder.Listed(10, "*.CAD", 0, names);
    recorder.Listed(11, "sub dir\\*.*", 0x10, {});
    // Lengths 0 to 4 cover empty data, each of the three remainders of a 3-byte group, and one
    // full group plus one byte.
    for (size_t length = 0; length <= 4; ++length)
        recorder.Read(20 + length, "my plan.cad", true, every_byte.substr(0, length));
    recorder.Read(30, "PLAN.CAD", true, every_byte);
    recorder.Read(31, "GONE.CAD", false, {});
    recorder.Exists(40, "100%.CAD", true);
    recorder.Exists(41, "NEW.CAD", false);
    recorder.Wrote(50, "A.CAD", false, true, true);
    recorder.Wrote(51, "B.CAD", false, true, false);
    recorder.Wrote(52, "C.CAD", true, false, false);

    const Journal parsed = Parsed(journal.text());
    // The count is 14: two listings, five short reads, one full read, one failed read, two
    // existence checks and three writes.
    ASSERT_EQ(parsed.files.size(), 14u);
    const auto& files = parsed.files;
    EXPECT_EQ(files[0].kind, JournalFileAnswer::kList);
    EXPECT_EQ(files[0].name, "*.CAD");
    EXPECT_EQ(files[0].names, names);
    EXPECT_EQ(files[1].name, "sub dir\\*.*");
    EXPECT_EQ(files[1].attrib, 0x10);
    EXPECT_TRUE(files[1].names.empty());
    for (size_t length = 0; length <= 4; ++length) {
        EXPECT_EQ(files[2 + length].bytes, every_byte.substr(0, length)) << length;
        EXPECT_EQ(files[2 + length].query, 20 + length);
    }
    EXPECT_EQ(files[7].bytes, every_byte);
    // files[8] is the read of GONE.CAD, recorded as failed, so yes is false.
    EXPECT_FALSE(files[8].yes);
    EXPECT_TRUE(files[9].yes);
    EXPECT_EQ(files[9].name, "100%.CAD");
    EXPECT_FALSE(files[10].yes);
    // The three Wrote flags are read back as follows. A.CAD (false, true, true) becomes kWrite
    // with yes and written set. B.CAD (false, true, false) has yes set but not written. C.CAD
    // (true, false, false) becomes kWriteNew with yes false. The text below shows them as written,
    // failed and refused.
    EXPECT_TRUE(files[11].yes && files[11].written);
    EXPECT_EQ(files[11].kind, JournalFileAnswer::kWrite);
    EXPECT_TRUE(files[12].yes && !files[12].written);
    EXPECT_EQ(files[13].kind, JournalFileAnswer::kWriteNew);
    EXPECT_FALSE(files[13].yes);
    EXPECT_NE(journal.text().find("@50 write A.CAD written\n@51 write B.CAD failed\n"
                                  "@52 write-new C.CAD refused\n"),
              std::string::npos);
}

TEST(JournalText, DamagedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"colour red", "unknown line \"colour\""},
        {"@x move 1 2", "query number"},
        {"@5", "nothing follows"},
        {"@5 move 1", "move needs two whole numbers"},
        {"@5 move 1 -2", "move needs two whole numbers"},
        {"@5 press middle", "press needs left or right"},
        {"@5 key Foo", "unknown key"},
        {"@5 key %G1", "unknown key"},
        {"@5 move 1 2 jump", "unknown input \"jump\""},
        {"@5 jump", "unknown record \"jump\""},
        {"@5 read A.CAD 4 AAAA", "the size does not match"},
        {"@5 read A.CAD 2 A", "not base64"},
        {"@5 read A.CAD", "read needs"},
        {"@5 exists A.CAD maybe", "yes or no"},
        {"@5 write A.CAD lost", "refused, written or failed"},
        {"@5 list 0 *.CAD %ZZ", "%-code"},
        {"@2 key a", "does not grow"},
        {"@200000003 key a", "leaps"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(kHeader) + "@3 key x\n" + c.line + "\n@900 key y\n";
        Journal journal;
        std::string error;
        EXPECT_FALSE(ParseJournal(text, &journal, &error)) << c.line;
        EXPECT_EQ(error.rfind("line 7: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
    Journal journal;
    std::string error;
    EXPECT_FALSE(ParseJournal("KORVEL journal 1\nvideo vga\n", &journal, &error));
    EXPECT_NE(error.find("which program"), std::string::npos) << error;
    EXPECT_FALSE(ParseJournal("key Enter\n", &journal, &error));
    EXPECT_EQ(error, "line 1: not a KORVEL journal");
}

// A journal whose end was lost still parses. An unfinished last line, or zeros where lines should
// be, is dropped along with everything after it, and cut is set. For example, "@12 move 7 8"
// without its line break is dropped and 2 turns remain.
TEST(JournalText, ACutLineOrAZeroTailIsNotDamage) {
    const std::string whole = std::string(kHeader) + "@3 key x\n@9 move 4 5\n";
    struct Case {
        const char* what;
        std::string text;
        size_t turns;
    } cases[] = {
        {"whole", whole, 2},
        {"a line without its break", whole + "@12 move 7", 2},
        {"a line cut after its numbers", whole + "@12 move 7 8", 2},
        {"zeros where the last lines should be", whole + std::string(300, '\0'), 2},
        {"zeros inside a line drop it and all after",
         std::string(kHeader) + "@3 key x\n@9 mo" + std::string(5, '\0') + "ve 4 5\n@12 key y\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        std::string error;
        ASSERT_TRUE(ParseJournal(c.text, &journal, &error)) << error;
        EXPECT_EQ(journal.turns.size(), c.turns);
        // cut must be set exactly when the text differs from the complete journal.
        EXPECT_EQ(journal.cut, c.text != whole);
    }
}

}  // namespace
