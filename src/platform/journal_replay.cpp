// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a journal: its turns into the PC at their input queries, its file
// answers to the file layer, and a whole session played again to save the
// drawing it left.
#include <exception>

#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/journal.h"
#include "platform/pc.h"

namespace {

const char* KindName(JournalFileAnswer::Kind kind) {
    switch (kind) {
        case JournalFileAnswer::kList:
            return "list";
        case JournalFileAnswer::kRead:
            return "read";
        case JournalFileAnswer::kExists:
            return "exists";
        case JournalFileAnswer::kWrite:
            return "write";
        case JournalFileAnswer::kWriteNew:
            return "write-new";
    }
    return "?";
}

// The front end of a replay: no window and no clock of its own. Turns are fed
// at their queries; once the last has been fed and the program waits for the
// user, the session is over.
class ReplayFrontEnd final : public FrontEnd {
  public:
    ReplayFrontEnd(JournalPlayer& player, std::function<void(VirtualPC&)> at_end)
        : player_(player), at_end_(std::move(at_end)) {}

    void Pump(VirtualPC& pc, bool idle) override {
        player_.FeedDue(pc);
        if (ended_ || !player_.Done() || !idle || pc.idle_polls < kWaitingPolls) return;
        ended_ = true;
        at_end_(pc);
        throw PlatformStop(0, "the journal has been played");
    }
    void Delay(VirtualPC&, uint32_t ms) override { now_ms_ += ms; }
    uint64_t NowMs() override { return now_ms_; }
    void StartTone(VirtualPC&, unsigned) override {}
    void StopTone(VirtualPC&) override {}

    bool ended() const { return ended_; }

  private:
    JournalPlayer& player_;
    std::function<void(VirtualPC&)> at_end_;
    bool ended_ = false;
    uint64_t now_ms_ = 0;
};

}  // namespace

void PcFeedJournalInput(VirtualPC& pc, const JournalInput& input) {
    switch (input.kind) {
        case JournalInput::kMove:
            PcMovePointer(pc, input.x, input.y);
            break;
        case JournalInput::kPress:
            PcPressButton(pc, input.code);
            break;
        case JournalInput::kRelease:
            PcReleaseButton(pc, input.code);
            break;
        case JournalInput::kKey:
            PcPushKey(pc, input.code);
            break;
    }
}

bool JournalPlayer::FeedDue(VirtualPC& pc) {
    bool fed = false;
    while (!Done() && journal_.turns[next_turn_].query <= pc.input_queries) {
        for (const JournalInput& input : journal_.turns[next_turn_].inputs)
            PcFeedJournalInput(pc, input);
        ++next_turn_;
        fed = true;
    }
    // As a scripted front end does once it gives the program something: the
    // program is busy again, and is taken as waiting only after as many idle
    // queries as before.
    if (fed) pc.idle_polls = 0;
    return fed;
}

std::string JournalPlayer::Where(int line) const {
    return (name_.empty() ? "" : name_ + ": ") + "line " + std::to_string(line);
}

const JournalFileAnswer* JournalPlayer::Answer(JournalFileAnswer::Kind kind, const char* name,
                                               uint64_t query) {
    const std::string asked = std::string(KindName(kind)) + " " + name;
    if (next_file_ == journal_.files.size()) {
        // Answers are written before the program can take the next input, so
        // a journal that lacks one here ended with this call: the disk answers.
        if (Done()) return nullptr;
        throw PlatformStop(1, Where(journal_.turns[next_turn_].line) +
                                  ": the session went another way (the program asked: " + asked +
                                  ")");
    }
    const JournalFileAnswer& answer = journal_.files[next_file_];
    if (answer.kind != kind || answer.name != name || answer.query != query) {
        throw PlatformStop(1, Where(answer.line) +
                                  ": the session went another way (the program asked: " + asked +
                                  " at query " + std::to_string(query) + ")");
    }
    ++next_file_;
    return &answer;
}

JournalReplayResult ReplayJournal(const std::string& text, const std::string& version,
                                  const ProgramEntry& program) {
    JournalReplayResult result;
    Journal journal;
    if (!ParseJournal(text, &journal, &result.reason)) return result;
    if (journal.start.program != version) {
        result.reason = "it was written by KORVEL " + journal.start.program;
        return result;
    }

    JournalPlayer player(journal);
    ReplayFrontEnd front_end(player, [&](VirtualPC& pc) {
        // The recovery file is the one thing written for real.
        pc.replay = nullptr;
        char name[260] = "";
        if (!program.write_recovery(name, sizeof name)) {
            result.outcome = JournalReplayResult::kNotSaved;
            result.reason = "the recovery file could not be written";
        } else if (name[0] == '\0') {
            result.outcome = JournalReplayResult::kNothingToSave;
        } else {
            result.outcome = JournalReplayResult::kRecovered;
            result.recovery_name = name;
        }
    });
    VirtualPC pc;
    pc.front_end = &front_end;
    pc.video_id = journal.start.video_id;
    pc.mouse.driver_present = journal.start.mouse;
    pc.replay = &player;
    VirtualPC* previous = InstallPC(&pc);

    bool ended_by_itself = false;
    try {
        program.main();
        ended_by_itself = true;
    } catch (const ProgramExitRequest&) {
        ended_by_itself = true;
    } catch (const PlatformStop& stop) {
        if (!front_end.ended()) result.reason = stop.what();
    } catch (const std::exception& failure) {
        result.reason = std::string("the replay failed: ") + failure.what();
    }
    if (ended_by_itself) {
        if (player.Done()) {
            result.outcome = JournalReplayResult::kProgramEnded;
        } else {
            result.reason = "the program ended before the journal did";
        }
    }
    InstallPC(previous);
    // A stopped program could not release what it held: its modules let go
    // of what they know of, the heap of the rest.
    if (program.reset != nullptr) program.reset();
    HeapReleaseAll();
    return result;
}

std::string RecoveryNotice(const JournalReplayResult& result, const std::string& folder,
                           const std::string& kept_as) {
    const std::string ended = "The last session ended without saving";
    switch (result.outcome) {
        case JournalReplayResult::kRecovered:
            return ended + "; its drawing is in " +
                   (folder.empty() ? result.recovery_name : folder + "/" + result.recovery_name);
        case JournalReplayResult::kUnusable:
            return ended + ", and its journal could not be replayed (" + result.reason +
                   "); it is kept as " + kept_as;
        case JournalReplayResult::kNotSaved:
            return ended + ", and its drawing could not be written" +
                   (folder.empty() ? "" : " to " + folder) + "; its journal is kept as " + kept_as;
        case JournalReplayResult::kNothingToSave:
        case JournalReplayResult::kProgramEnded:
            break;
    }
    return "";
}
