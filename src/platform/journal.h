// SPDX-License-Identifier: GPL-2.0-or-later
// The journal of a session: everything the program was told from outside, in
// the order it was told, so that the session can be played again exactly.
//
// The program is deterministic given its input: what it does depends only on
// the keys, pointer steps and buttons it receives, on the query at which each
// arrives, and on what the file layer answers. A journal holds exactly that.
// It is plain text, one record a line (docs/journal.md describes it):
//
//   KORVEL journal 1
//   program 1.0.0
//   video vga
//   mouse yes
//   drawings /home/ada/drawings
//   @412 key Enter
//   @1290 move 200 200
//   @1336 press left release left
//   @5120 list 0 *.CAD HOUSE.CAD
//   @5544 read HOUSE.CAD 112 fwLfAQEAAQAAAAIAAAA...
//
// "@N" is the number of the program's input query at which the line's inputs
// arrived (or the file layer answered). A line counts only once it is whole,
// its line break included: a journal cut anywhere, as a crash may leave it,
// plays every line before the cut and nothing after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VirtualPC;

constexpr std::string_view kJournalFirstLine = "KORVEL journal 1";

// How the session started: what replaying it must start from.
struct JournalStart {
    std::string program;         // the version of the program that wrote it
    uint32_t video_id = 0x0505;  // what display identification reported (VGA)
    bool mouse = true;           // whether a mouse driver answered
    std::string drawings;        // the drawings folder (absolute), where files were
};

// One input a front end fed into the PC (the Pc* feeders of pc.h).
struct JournalInput {
    enum Kind : uint8_t { kMove, kPress, kRelease, kKey } kind = kMove;
    int16_t x = 0, y = 0;  // kMove: the pointer's new place
    uint8_t code = 0;      // kPress, kRelease: the button (0 left, 1 right); kKey: a key code
};

// The inputs fed in one front-end turn, at one input query.
struct JournalTurn {
    uint64_t query = 0;
    std::vector<JournalInput> inputs;
    int line = 0;  // where it stands in the journal, for messages
};

// One answer of the file layer (platform/dosdir.h).
struct JournalFileAnswer {
    enum Kind : uint8_t { kList, kRead, kExists, kWrite, kWriteNew } kind = kList;
    uint64_t query = 0;
    std::string name;                // the name the program gave (kList: the pattern)
    int attrib = 0;                  // kList
    std::vector<std::string> names;  // kList: what matched, in order
    bool yes = true;                 // kRead, kWrite*: the file opened; kExists: it exists
    bool written = true;             // kWrite*: the file was put in place whole
    std::string bytes;               // kRead: the bytes the program read
    int line = 0;
};

struct Journal {
    JournalStart start;
    std::vector<JournalTurn> turns;
    std::vector<JournalFileAnswer> files;
    size_t whole_bytes = 0;  // the length of the part made of whole lines
    bool cut = false;        // something followed the last whole line
};

// Reads a journal. A last line without its line break (or a tail of zero
// bytes, as a file system may leave after a power loss) is a cut, not damage.
// False with "line N: reason" in *error when it is damaged or not a journal.
bool ParseJournal(std::string_view text, Journal* journal, std::string* error);

// The display names the journal writes (vga, ega, ...), else "0x" and four hex digits.
std::string JournalVideoName(uint32_t video_id);

// --- Writing a journal ------------------------------------------------------------

// Where the journal's text goes: a file, the web page's store, memory (tests).
// urgent: the lines end with a key or a button release, after which the record
// should be made durable at once; otherwise within about a second is enough.
class JournalOutput {
  public:
    virtual ~JournalOutput() = default;
    virtual void Append(std::string_view text, bool urgent) = 0;
};

// Turns what the PC and its file layer report into journal lines. Installed
// on a PC (pc.journal) by the front end that runs a live session.
class JournalRecorder {
  public:
    // Writes the journal's first lines at once.
    JournalRecorder(JournalOutput* output, const JournalStart& start);
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // The feeders of pc.h, during a front-end turn at input query `query`.
    void Moved(uint64_t query, int x, int y);
    void Button(uint64_t query, int button, bool pressed);
    void Key(uint64_t query, uint8_t code);
    // The turn is over: its inputs become one line.
    void TurnEnded();

    // The file layer's answers.
    void Listed(uint64_t query, const char* pattern, int attrib,
                const std::vector<std::string>& names);
    void Read(uint64_t query, const char* name, bool opened, std::string_view bytes);
    void Exists(uint64_t query, const char* name, bool exists);
    void Wrote(uint64_t query, const char* name, bool new_only, bool opened, bool written);

    // Bytes handed to the output so far.
    uint64_t bytes_written() const { return bytes_written_; }

  private:
    void StartLine(uint64_t query);
    void Emit(bool urgent);

    JournalOutput* output_;
    uint64_t turn_query_ = 0;
    std::vector<JournalInput> turn_;
    std::string line_;
    uint64_t bytes_written_ = 0;
};

// A journal kept in memory (tests, and the web page's writer before it hands on).
class StringJournal : public JournalOutput {
  public:
    void Append(std::string_view text, bool) override { text_.append(text); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// --- Playing a journal ------------------------------------------------------------

// Plays a journal into a PC: each turn's inputs are fed when the program makes
// the recorded input query, and the file layer takes its answers from here
// (pc.replay) instead of the disk, so the session sees what it saw then and
// writes nothing.
class JournalPlayer {
  public:
    // name, when given, starts the messages of a session that went another way.
    explicit JournalPlayer(const Journal& journal, std::string name = "")
        : journal_(journal), name_(std::move(name)) {}

    // Feeds the turns due at the PC's current input query. True when it fed.
    bool FeedDue(VirtualPC& pc);
    // Every turn has been fed.
    bool Done() const { return next_turn_ == journal_.turns.size(); }
    // The index of the next turn to feed (the number of turns when done).
    size_t NextTurnIndex() const { return next_turn_; }

    // The recorded answer for a file call the program makes now; null when
    // the journal holds none because it ended first (the file layer then asks
    // the disk, and writes nowhere). A call the journal does not hold in that
    // place means the session went another way: PlatformStop is thrown.
    const JournalFileAnswer* Answer(JournalFileAnswer::Kind kind, const char* name, uint64_t query);

  private:
    std::string Where(int line) const;

    const Journal& journal_;
    std::string name_;
    size_t next_turn_ = 0;
    size_t next_file_ = 0;
};

// Feeds one recorded input into the PC, as the front end once did.
void PcFeedJournalInput(VirtualPC& pc, const JournalInput& input);

// What replaying a journal came to.
struct JournalReplayResult {
    enum Outcome {
        kRecovered,      // the drawing went to a recovery file (recovery_name)
        kNothingToSave,  // the replay ended with no objects
        kProgramEnded,   // the session had ended by itself
        kUnusable,       // the journal could not be played (reason)
        kNotSaved,       // played, but the recovery file could not be written
    } outcome = kUnusable;
    std::string recovery_name;
    std::string reason;
};

// The program, as the entry points know it: its main function, the reset of
// every module's state, and the writer of the recovery file, as
// WriteRecoveryDrawing (files/file.h) is: false when it failed, else the
// file's name in name, empty when there was nothing to save.
struct ProgramEntry {
    int (*main)() = nullptr;
    void (*reset)() = nullptr;
    std::function<bool(char* name, int size)> write_recovery;
};

// Plays the journal's session again on a PC of its own, in this process, and
// once every input has been given and the program waits for the user, saves
// its drawing with the recovery writer, in the current directory. The
// program's state is reset afterwards, whatever happened. `version` is this
// program's: a journal from another one is refused.
JournalReplayResult ReplayJournal(const std::string& text, const std::string& version,
                                  const ProgramEntry& program);

// The line that tells the user what became of the journal of a session that
// ended without saving; empty when there is nothing to tell. folder: where
// the recovery file went, when not the current folder; kept_as: where an
// unplayed journal was kept.
std::string RecoveryNotice(const JournalReplayResult& result, const std::string& folder,
                           const std::string& kept_as);
