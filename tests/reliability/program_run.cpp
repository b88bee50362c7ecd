// SPDX-License-Identifier: GPL-2.0-or-later
#include "reliability/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "base/datamodel.h"
#include "files/files.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "support/program_reset.h"
#include "ui/menu.h"
#include "ui/mouse.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Matched against the screen in CP437, as drawn. While it shows, CheckInvariants allows an object
// that is half made and records that the box appeared.
const char* const kOutOfMemoryRow = "* Warning, Out of Memory    *";

namespace {

// Rows that only the command menus of the five handlers show: while one of
// them is on the screen no command is under way, and no transient state of
// one may be left over.
const char* const kHandlerMenuRows[] = {"Rectangle", "Erase ALL & Cleanup", "Redraw", "Load",
                                        "Num Points"};

// The front end of korvel-replay with a look at every wait before the next
// action is taken.
class WatchedFrontEnd : public HeadlessFrontEnd {
  public:
    // Run sets this to its OnWait. Left empty, Pump only passes the polls through.
    std::function<void(VirtualPC&)> on_wait;

    // A poll counts as a wait only when it is idle and idle_polls has reached kWaitingPolls. The
    // look happens before the base pump handles the poll, so the check and any newly queued line
    // come first.
    void Pump(VirtualPC& pc, bool idle) override {
        if (idle && pc.idle_polls >= kWaitingPolls && on_wait) on_wait(pc);
        HeadlessFrontEnd::Pump(pc, idle);
    }
};

// PcFindText reports ambiguity through its flag, but this function does not consult it; only
// whether a match came back counts.
bool ShowsCp437(const VirtualPC& pc, const std::string& cp437) {
    bool ambiguous = false;
    return PcFindText(pc, cp437, &ambiguous) != nullptr;
}

// The line is parsed with the full script parser, with the newline the parser reads lines by added
// and "person" named as the source in its errors. A line that parses to no action, such as a blank
// line or a comment, is refused. Only the first action is returned.
bool ParseOne(const std::string& line, ScriptAction* action, std::string* error) {
    Script script;
    if (!ParseScript(line + "\n", "person", &script, error)) return false;
    if (script.actions.empty()) {
        *error = "no action: " + line;
        return false;
    }
    *action = script.actions.front();
    return true;
}

// Puts every setting the run changes back, however the run ends.
class RunGuard {
  public:
    // Installs the run's PC and keeps the one installed before, so that the destructor can put it
    // back.
    explicit RunGuard(VirtualPC* pc) : previous_(InstallPC(pc)) {}
    // Runs on the normal path and also when an exception leaves the scope. A zero failure index
    // and a zero limit both mean "none" in the options.
    ~RunGuard() {
        HeapFailNth(0);
        HeapSetLimit(0);
        InstallPC(previous_);
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

  private:
    VirtualPC* previous_;
};

// The file picker's listing array, made at the first listing and kept for the
// life of the program; null before. Asking for a listing that cannot match
// anything hands it out without touching the heap.
const void* ListingArray() {
    // Only the returned pointer matters here. Run compares it before and after a run to learn
    // whether that run made the array.
    int count = 0;
    return DirectoryList(KORVEL_SOURCE_DIR "/tests/scenarios/*.no-such-file", &count);
}

// Drives one run of KorvelMain. Each time the program waits, OnWait checks the drawing, then asks
// the person (or the wind-down) for one line and queues it. Run gathers the totals once KorvelMain
// returns or is stopped. Its result and wind-down counters are never reset, so each caller uses a
// fresh Runner.
class Runner {
  public:
    Runner(const ProgramRunOptions& options, const NextAction& person)
        : options_(options), person_(person) {}

    // Called with every line as it is delivered.
    std::function<void(const std::string&)> on_line;

    ProgramRunResult Run();

  private:
    void OnWait(VirtualPC& pc);
    void CheckInvariants(const VirtualPC& pc);
    std::optional<std::string> NextLine(const VirtualPC& pc);
    std::string WindDownLine(const VirtualPC& pc);
    void Deliver(const std::string& line);

    // Both are references: the caller's options and person must outlive the Runner. RunProgram and
    // RunChild both hold them across Run.
    const ProgramRunOptions& options_;
    const NextAction& person_;
    WatchedFrontEnd front_end_;
    ProgramRunResult result_;
    // Set once the person stops or desynchronises. From then on every line comes from WindDownLine
    // and the person is never asked again.
    bool winding_down_ = false;
    int wind_down_steps_ = 0;
    int wind_down_budget_ = 0;
};

ProgramRunResult Runner::Run() {
    // Clears module state left by an earlier run in this process, so that runs repeat. It comes
    // before the heap snapshot, so whatever it does to the heap falls outside the run's counts.
    ResetProgramModules();
    // Taken before the run, so an array that already existed is not subtracted as made by this
    // run.
    const bool had_listing_array = ListingArray() != nullptr;
    const HeapStats before = HeapGetStats();

    front_end_.SetConsoleStream(nullptr);
    front_end_.CaptureConsole(true);
    front_end_.KeepTrace(true);
    front_end_.on_wait = [this](VirtualPC& pc) { OnWait(pc); };
    VirtualPC pc;
    pc.front_end = &front_end_;
    // An unknown display name returns before any PC is installed or any heap setting is changed.
    if (!VideoIdForName(options_.video, &pc.video_id)) {
        result_.stop_reason = "unknown display " + options_.video;
        return result_;
    }
    pc.mouse.driver_present = options_.mouse;
    {
        // The guard's scope closes before the heap is measured again. By then the limit and
        // failure index are cleared and the previous PC is back.
        RunGuard guard(&pc);
        HeapSetLimit(options_.heap_limit);
        HeapFailNth(options_.fail_nth);
        // A normal return and a ProgramExitRequest both count as the program ending by itself. A
        // PlatformStop, thrown by the front end or by this runner's checks, leaves ended false and
        // uses its message as the reason.
        try {
            result_.exit_code = KorvelMain();
            result_.ended = true;
        } catch (const ProgramExitRequest& request) {
            result_.exit_code = request.code;
            result_.ended = true;
        } catch (const PlatformStop& stop) {
            result_.stop_reason = stop.what();
        }
        // Silences any tone still sounding while the run's PC is still installed.
        front_end_.StopTone(pc);
    }
    const HeapStats after = HeapGetStats();
    // Example: 500 allocations before and 740 after give 240 heap requests.
    result_.heap_requests = after.allocations - before.allocations;
    result_.trace = front_end_.TraceLines();
    result_.console = front_end_.CapturedConsole();
    // If the run never wound down, every delivered line was the person's. Otherwise NextLine
    // already fixed the count at the switch.
    if (!winding_down_) result_.person_lines = result_.script.size();
    if (result_.ended) {
        const bool listing_array_made = !had_listing_array && ListingArray() != nullptr;
        // The keyboard pointer's cursor blocks, when made, stay to the end.
        const long cursor =
            (pointer._cursor != nullptr ? 1 : 0) + (pointer._undercursor != nullptr ? 1 : 0);
        // Blocks held for the program's life are subtracted. Example: 120 live blocks before and
        // 123 after, with the object list and one cursor block held, give 123 - 120 - 2 = 1 leaked
        // block.
        const long kept =
            (shell.Si.ObjectList != nullptr ? 1 : 0) + (listing_array_made ? 1 : 0) + cursor;
        result_.leaked_blocks =
            static_cast<long>(after.live_blocks) - static_cast<long>(before.live_blocks) - kept;
    }
    // A drawing whose invariants broke is abandoned rather than released:
    // following a damaged chain could crash and lose the report.
    if (result_.faults.empty()) {
        ReleaseDrawing();
    } else {
        // Resetting the system info to its default drops the chain without walking it. Its blocks
        // are not given back.
        shell.Si = SYSINFO_TYPE{};
    }
    return result_;
}

void Runner::OnWait(VirtualPC& pc) {
    ++result_.waits;
    // Checking comes first, so a break caused by the last line is reported, tagged with the lines
    // delivered so far, before another line is asked for.
    CheckInvariants(pc);
    // While actions from the last line are still queued, no new line is asked for. The person
    // therefore next looks at the screen those actions produced.
    if (front_end_.PendingActions() > 0) return;
    std::optional<std::string> line = NextLine(pc);
    // With nothing queued the front end stops the run as a script that ran out.
    if (line) Deliver(*line);
}

void Runner::CheckInvariants(const VirtualPC& pc) {
    // Read only at waits, so this is the largest count seen at any wait.
    result_.max_objects = std::max<int>(result_.max_objects, shell.Si.TotalActiveObjects);
    InvariantAllowance allow;
    allow.making_object = ShowsCp437(pc, kOutOfMemoryRow);
    if (allow.making_object) result_.out_of_memory_box = true;
    bool at_rest = false;
    // Any handler row on the screen marks the program as between commands. Only when none shows
    // are profile spins and the Unerase offer allowed.
    for (const char* row : kHandlerMenuRows) at_rest = at_rest || ShowsCp437(pc, row);
    if (at_rest) {
        ++result_.checks_at_rest;
    } else {
        allow.spun_as_profile = true;
        allow.unerase_offer = true;
    }
    const std::vector<std::string> faults = DrawingFaults(shell.Si, allow);
    if (faults.empty()) return;
    for (const std::string& fault : faults)
        result_.faults.push_back("after line " + std::to_string(result_.script.size()) + ": " +
                                 fault);
    // Thrown from inside the front end's pump, it unwinds through KorvelMain to Run, which records
    // the message. With stop_at_fault off, the run goes on and later faults are added.
    if (options_.stop_at_fault) throw PlatformStop(4, "the drawing broke an invariant");
}

std::optional<std::string> Runner::NextLine(const VirtualPC& pc) {
    if (!winding_down_) {
        std::optional<std::string> line = person_(pc);
        if (line) {
            ScriptAction action;
            std::string error;
            // Each person line is parsed before use, so an unparseable line stops the run instead
            // of reaching the front end.
            if (!ParseOne(*line, &action, &error))
                throw PlatformStop(1, "the person gave an unusable line: " + error);
            // Only a choose action is checked against the screen; any other action is passed on as
            // given. A choose whose text is not shown is not delivered: it sets desynchronised and
            // starts the wind-down, as running out of lines does.
            if (action.kind != ActionKind::kChoose || ShowsCp437(pc, action.text)) return line;
            result_.desynchronised = true;
        }
        result_.person_lines = result_.script.size();
        // Without a wind-down, nothing is returned and the front end ends the run as a script that
        // ran out.
        if (!options_.wind_down) return std::nullopt;
        winding_down_ = true;
        // Unerase asks about every erased object in turn: one answer each.
        wind_down_budget_ = options_.wind_down_steps + 2 * std::max<int>(shell.Si.TotalObjects, 0);
    }
    // The counter is compared before it grows, so a budget of 86 allows 86 wind-down lines and the
    // 87th call stops the run. The first WindDownLine call therefore sees 1.
    if (wind_down_steps_++ >= wind_down_budget_)
        throw PlatformStop(5, "Escape, right clicks and Exit did not bring the program to its end");
    return WindDownLine(pc);
}

// Closes whatever is open: Enter ends a typed answer, Escape or a right click
// ends point input and commands and closes pop-ups, a click on Exit in the menu
// bar closes a pop-up or opens the Exit question, whose "Exit NOW" ends it all.
// Clicks go by place, not by text, where a stray pixel could spoil a text: the
// right clicks to the work area's bottom-left corner, away from every pop-up.
std::string Runner::WindDownLine(const VirtualPC& pc) {
    // Checked first at every step, so once the Exit question is up the next line answers it,
    // whatever the rotation.
    if (CanChoose(pc, "Exit NOW")) return "choose Exit NOW";
    // Because the counter has already advanced, the order is Esc (1), Enter (2), right click (3),
    // Exit (4, 8, ...), then Esc again.
    switch (wind_down_steps_ % 4) {
        case 1:
            return "key Esc";
        case 2:
            return "key Enter";
        case 3:
            // Example: WorkAreaTop.x 0 and WorkAreaBot.y 470 give "click right 1 469", one pixel
            // inside that corner.
            return "click right " + std::to_string(toolkit.WorkAreaTop.x + 1) + " " +
                   std::to_string(toolkit.WorkAreaBot.y - 1);
        default:
            // When the Exit text is not readable, the entry is clicked by its place. Before the
            // bar exists, a plain right click is given.
            if (CanChoose(pc, "Exit")) return "choose Exit";
            return ClickOnBarEntry(MENU_EXIT).value_or("click right");
    }
}

void Runner::Deliver(const std::string& line) {
    Script script;
    std::string error;
    // The parse result is not checked here. Person lines were already parsed in NextLine, and
    // wind-down lines take WindDownLine's fixed forms.
    ParseScript(line + "\n", "person", &script, &error);
    // Taken before the line is queued, so content[i] is the drawing as line i was handed out,
    // before that line acts.
    if (options_.record_content) result_.content.push_back(DrawingContent(shell.Si));
    result_.script.push_back(line);
    // In a run apart this sends the line to the parent at once, so the line survives a later crash
    // of the child.
    if (on_line) on_line(line);
    front_end_.Queue(script);
}

}  // namespace

ProgramRunResult RunProgram(const ProgramRunOptions& options, const NextAction& person) {
    Runner runner(options, person);
    return runner.Run();
}

namespace {

// What a child sends its parent: tagged records, each line as it is delivered
// ('L') and the whole result at the end ('R').
class RecordWriter {
  public:
    explicit RecordWriter(int fd) : fd_(fd) {}

    // Each line is flushed on its own, so the parent holds every line written before the child
    // could die.
    void Line(const std::string& line) {
        Byte('L');
        String(line);
        Flush();
    }
    // The field order here must match RecordReader::Read exactly. The bytes carry no field names,
    // and the only lengths they hold are those of strings and lists.
    void Result(const ProgramRunResult& r) {
        Byte('R');
        Byte(r.ended);
        // A signed value passes through int64_t to uint64_t and back when read. Example: -1 is
        // sent as all ones and is read back as -1.
        Number(static_cast<uint64_t>(static_cast<int64_t>(r.exit_code)));
        String(r.stop_reason);
        Strings(r.content);
        Number(r.person_lines);
        Byte(r.desynchronised);
        Strings(r.faults);
        Strings(r.trace);
        String(r.console);
        Byte(r.out_of_memory_box);
        Number(r.heap_requests);
        Number(static_cast<uint64_t>(static_cast<int64_t>(r.leaked_blocks)));
        Number(r.waits);
        Number(r.checks_at_rest);
        Number(static_cast<uint64_t>(r.max_objects));
        Flush();
    }

  private:
    void Byte(uint8_t value) { buffer_.push_back(static_cast<char>(value)); }
    // A number is the value's eight bytes in the machine's own order. Parent and child are the
    // same program on one machine, so the reader's memcpy gets the value back.
    void Number(uint64_t value) { buffer_.append(reinterpret_cast<const char*>(&value), 8); }
    // A string is its length followed by its bytes, with no terminator. A list is its count
    // followed by its strings.
    void String(const std::string& text) {
        Number(text.size());
        buffer_ += text;
    }
    void Strings(const std::vector<std::string>& texts) {
        Number(texts.size());
        for (const std::string& text : texts) String(text);
    }
    // write may take only part of the buffer, so the loop resumes where it stopped. On an error or
    // a zero-byte write it gives up; the buffer is cleared either way, so the rest is dropped.
    void Flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    int fd_;
    std::string buffer_;
};

// Decodes a child's bytes record by record into one result: each 'L' appends a script line, and an
// 'R' fills in the rest. After any short read, every later read returns zero or empty.
class RecordReader {
  public:
    // Holds only a reference, so the string must outlive the reader, as bytes does in
    // RunProgramApart.
    explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    // False when the record is cut short (the child ended while writing it).
    bool Read(ProgramRunResult* r) {
        // An unknown tag ends reading with false. After a failure the tag reads as zero, so it
        // ends reading too.
        const uint8_t tag = Byte();
        if (tag == 'L') {
            std::string line = String();
            if (ok_) r->script.push_back(line);
            return ok_;
        }
        if (tag != 'R') return false;
        // Every field is read even after a failure. The fields come back zero or empty, and only
        // ok_ decides the outcome.
        r->ended = Byte() != 0;
        r->exit_code = static_cast<int>(static_cast<int64_t>(Number()));
        r->stop_reason = String();
        r->content = Strings();
        r->person_lines = Number();
        r->desynchronised = Byte() != 0;
        r->faults = Strings();
        r->trace = Strings();
        r->console = String();
        r->out_of_memory_box = Byte() != 0;
        r->heap_requests = Number();
        r->leaked_blocks = static_cast<long>(static_cast<int64_t>(Number()));
        r->waits = Number();
        r->checks_at_rest = Number();
        r->max_objects = static_cast<int>(Number());
        // Complete becomes true only after a whole 'R' record. A child that died before finishing
        // it leaves this false.
        complete_ = ok_;
        return ok_;
    }
    bool Complete() const { return complete_; }

  private:
    uint8_t Byte() {
        if (at_ + 1 > bytes_.size()) return Fail();
        return static_cast<uint8_t>(bytes_[at_++]);
    }
    uint64_t Number() {
        if (at_ + 8 > bytes_.size()) return Fail();
        uint64_t value;
        std::memcpy(&value, bytes_.data() + at_, 8);
        at_ += 8;
        return value;
    }
    std::string String() {
        const uint64_t size = Number();
        // Fail moves at_ to the end, so at_ never passes the size and the subtraction cannot wrap.
        // A declared length longer than what is left fails rather than reading past the end.
        if (!ok_ || size > bytes_.size() - at_) return Fail(), std::string();
        std::string text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    std::vector<std::string> Strings() {
        const uint64_t count = Number();
        std::vector<std::string> texts;
        // The loop stops at the first failed string, so a huge count read from cut-off bytes does
        // not keep it running.
        for (uint64_t i = 0; ok_ && i < count; ++i) texts.push_back(String());
        return texts;
    }
    uint8_t Fail() {
        ok_ = false;
        at_ = bytes_.size();
        return 0;
    }

    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
    bool complete_ = false;
};

// Turns the wait status of a child that gave no complete report into the stop reason. Example:
// SIGKILL gives "crashed with signal 9".
std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) return "crashed with signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "ended with status " + std::to_string(WEXITSTATUS(status)) +
               " before reporting (a sanitizer report is on standard error)";
    return "ended abnormally";
}

// Runs, reports, and exits without returning to the caller. _exit ends the child without running
// exit handlers or the static destructors of the state it copied from the parent.
[[noreturn]] void RunChild(int fd, const ProgramRunOptions& options, const NextAction& person) {
    RecordWriter out(fd);
    Runner runner(options, person);
    runner.on_line = [&out](const std::string& line) { out.Line(line); };
    ProgramRunResult result = runner.Run();
#if defined(__SANITIZE_ADDRESS__)
    // The recoverable check reports on standard error and lets the child continue. Any leaks it
    // finds therefore become a fault in the result instead of ending the child.
    if (__lsan_do_recoverable_leak_check() != 0)
        result.faults.push_back("LeakSanitizer found memory not released (see standard error)");
#endif
    out.Result(result);
    // Closing the write end lets the parent's read loop see end of file.
    close(fd);
    _exit(0);
}

}  // namespace

ProgramRunResult RunProgramApart(const ProgramRunOptions& options, const NextAction& person) {
    ProgramRunResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        result.stop_reason = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    // Flushed before the fork, so output already buffered here is not written a second time by the
    // child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        result.stop_reason = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], options, person);
    }
    // The parent must close its write end. While this process still holds it, read would never see
    // end of file.
    close(fds[1]);
    std::string bytes;
    char chunk[1 << 16];
    // Everything is read before waiting on the child: a child that writes more than the pipe holds
    // blocks in write, so waiting first would never end. EINTR retries the read; an error or end
    // of file stops it.
    for (;;) {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    RecordReader in(bytes);
    while (!in.AtEnd() && in.Read(&result)) {
    }
    // After reporting, the child always ends with _exit(0). Any other ending, or a missing 'R'
    // record, means the run did not finish.
    const bool clean_end = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!in.Complete() || !clean_end) {
        result.ended = false;
        result.stop_reason = DescribeEnd(status);
        if (result.person_lines == 0) result.person_lines = result.script.size();
    }
    return result;
}

// leaked_blocks is computed only for runs that ended, so it is reported only then. A sound run
// gives an empty string.
std::string ProgramRunResult::Summary() const {
    std::ostringstream text;
    if (!ended) text << "stopped: " << stop_reason << "\n";
    for (const std::string& fault : faults) text << fault << "\n";
    if (ended && leaked_blocks != 0) text << leaked_blocks << " heap blocks not released\n";
    return text.str();
}

std::string ProgramRunResult::ScriptText() const {
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    return text;
}

// Any other name, "vga" or unknown, gets "V". Example: "ega" puts "key E" between the two Enters.
std::vector<std::string> StartLines(const std::string& video) {
    std::string key = "V";
    if (video == "mcga") key = "M";
    if (video == "ega") key = "E";
    if (video == "cga") key = "C";
    return {"key Enter", "key " + key, "key Enter", "choose Go For It Dude"};
}

NextAction FollowScript(const std::string& script_text) {
    // The lines and the position live behind shared pointers, so every copy of the returned
    // function advances the same position.
    auto lines = std::make_shared<std::vector<std::string>>();
    std::istringstream in(script_text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops a trailing carriage return, so CRLF text reads like LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // An rfind from first that returns first means the word begins at the first non-blank
        // character. Lines that are kept keep their indentation.
        if (line.rfind("expect-status", first) == first || line.rfind("screenshot", first) == first)
            continue;
        lines->push_back(line);
    }
    auto next = std::make_shared<size_t>(0);
    return [lines, next](const VirtualPC&) -> std::optional<std::string> {
        // Past the last line nothing is returned, which the runner takes as the person being done.
        if (*next >= lines->size()) return std::nullopt;
        return (*lines)[(*next)++];
    };
}

// Example: topLeft (200,0) and botRight (260,14) give "click 230 7". An entry whose right edge is
// not past its left edge gives nothing.
std::optional<std::string> ClickOnBarEntry(int entry) {
    if (entry < 0 || entry >= kMaxMenuEntries ||
        toolkit.botRight[entry].x <= toolkit.topLeft[entry].x)
        return std::nullopt;
    return "click " + std::to_string((toolkit.topLeft[entry].x + toolkit.botRight[entry].x) / 2) +
           " " + std::to_string((toolkit.topLeft[entry].y + toolkit.botRight[entry].y) / 2);
}

// A text holding a character that CP437 lacks fails the conversion and is never choosable.
bool CanChoose(const VirtualPC& pc, const std::string& utf8_text) {
    std::string cp437;
    return Utf8ToCp437(utf8_text, &cp437) && ShowsCp437(pc, cp437);
}
