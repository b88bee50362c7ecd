// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build's entry: the drawing program on a virtual PC shown in the
// page, and the few things the page may ask of it between turns.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/file.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/journal.h"
#include "platform/pc.h"
#include "platform/user_folders.h"
#include "platform/web/web_frontend.h"
#include "shell/shell.h"

using PageRequestHandler = int (*)(int what, char* buffer, int size);

// The page keeps the handler and calls it straight from the function table:
// such a call runs to its end at once, whatever the program is waiting for.
EM_JS(void, korvel_js_connect, (PageRequestHandler handler), {
    Module.korvelPage.connect(
        function(what, buffer, size) { return wasmTable.get(handler)(what, buffer, size); });
});

EM_JS(void, korvel_js_ended, (int code), { Module.korvelPage.ended(code); });

// The journal: the page keeps it in its store (korvel-page.js), and hands
// over, one by one, those of pages that died without leaving.
EM_JS(void, korvel_js_journal, (const char* text, int length, int urgent),
      { Module.korvelPage.journal(UTF8ToString(text, length), urgent != 0); });

EM_JS(void, korvel_js_journal_end, (int ended_well),
      { Module.korvelPage.journalEnd(ended_well != 0); });

EM_JS(char*, korvel_js_take_old_journal, (), {
    var text = Module.korvelPage.takeOldJournal();
    if (text == null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// Whether the page died while it played the journal taken last.
EM_JS(int, korvel_js_old_journal_failed, (),
      { return Module.korvelPage.oldJournalFailed() ? 1 : 0; });

// Done with the journal taken last; keep: store it as a file. The file's name.
EM_JS(char*, korvel_js_old_journal_done, (int keep), {
    var name = Module.korvelPage.oldJournalDone(keep != 0);
    var size = lengthBytesUTF8(name) + 1;
    var buffer = _malloc(size);
    stringToUTF8(name, buffer, size);
    return buffer;
});

EM_JS(void, korvel_js_notice, (const char* text),
      { Module.korvelPage.notice(UTF8ToString(text)); });

namespace {

constexpr uint32_t kVgaOnColourDisplay = 0x0505;  // subsystem 5 (VGA), display 5

WebFrontEnd g_front_end;
VirtualPC g_pc;
bool g_running = false;

void Answer(char* buffer, int size, const std::string& text) {
    if (size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

// Leaving the page must not lose the drawing: it goes to a recovery file in
// the drawing store, as when the window is closed. 1 when saved (the name in
// buffer, empty when there was nothing to save), 0 when it could not be.
int LeavePage(char* buffer, int size) {
    Answer(buffer, size, "");
    if (!g_running) return 1;
    g_front_end.SetLeaving(true);
    bool saved = false;
    char name[260] = "";
    {
        // Not the session's doing: a replay of its journal never makes this file.
        struct Unrecorded {
            JournalRecorder* journal = g_pc.journal;
            Unrecorded() { g_pc.journal = nullptr; }
            ~Unrecorded() { g_pc.journal = journal; }
        } unrecorded;
        saved = WriteRecoveryDrawing(name, sizeof name);
    }
    g_front_end.SetLeaving(false);
    if (saved) Answer(buffer, size, name);
    return saved ? 1 : 0;
}

// "x y" of the middle of a text on the screen, as scripts click them; empty
// when no text (or more than one) matches.
int FindText(char* buffer, int size) {
    std::string cp437;
    if (!Utf8ToCp437(buffer, &cp437)) cp437.clear();
    bool ambiguous = false;
    const DrawnText* found = cp437.empty() ? nullptr : PcFindText(g_pc, cp437, &ambiguous);
    if (found == nullptr) {
        Answer(buffer, size, "");
        return 0;
    }
    Answer(buffer, size,
           std::to_string((found->left + found->right) / 2) + " " +
               std::to_string((found->top + found->bottom) / 2));
    return 1;
}

// Whether a key press goes to the program (else the browser keeps it).
int IsProgramKey(const char* request) {
    const std::string text = request;
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) return 0;
    const int mods = std::atoi(text.substr(0, blank).c_str());
    return WebKeyGoesToProgram(text.substr(blank + 1), mods, g_pc.reading_keys) ? 1 : 0;
}

int PageRequest(int what, char* buffer, int size) {
    try {
        switch (what) {
            case kPageLeave:
                return LeavePage(buffer, size);
            case kPageFindText:
                return FindText(buffer, size);
            case kPageScreen:
                Answer(buffer, size,
                       std::to_string(g_pc.screen.width) + " " +
                           std::to_string(g_pc.screen.height) + " " +
                           (g_pc.screen.graphics ? "1 " : "0 ") + std::to_string(g_pc.mouse.x) +
                           " " + std::to_string(g_pc.mouse.y));
                return 1;
            case kPageIsProgramKey:
                return IsProgramKey(buffer);
            case kPageViewSize: {
                int w = 0, h = 0;
                if (std::sscanf(buffer, "%d %d", &w, &h) != 2 || w <= 0 || h <= 0) return 0;
                g_front_end.SetViewSize(w, h);
                return 1;
            }
            case kPageScreenImage:
                Answer(
                    buffer, size,
                    std::to_string(reinterpret_cast<uintptr_t>(g_front_end.ScreenImage().data())) +
                        " " + std::to_string(g_front_end.ScreenImageWidth()) + " " +
                        std::to_string(g_front_end.ScreenImageHeight()));
                return 1;
            default:
                return 0;
        }
    } catch (...) {
        g_front_end.SetLeaving(false);
        return 0;
    }
}

// ended_well: the program ended by itself, so its journal has done its work.
int RunProgram(bool* ended_well) {
    *ended_well = false;
    try {
        const int code = KorvelMain();
        *ended_well = true;
        return code;
    } catch (const ProgramExitRequest& request) {
        *ended_well = true;
        return request.code;
    } catch (const PlatformStop& stop) {
        std::fprintf(stderr, "korvel: %s\n", stop.what());
        return stop.code;
    }
}

// The page's journal store, line by line as the session goes.
class PageJournal final : public JournalOutput {
  public:
    void Append(std::string_view text, bool urgent) override {
        korvel_js_journal(text.data(), static_cast<int>(text.size()), urgent ? 1 : 0);
    }
};

std::string TakeString(char* text) {
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

// A page that died without leaving (its tab's process killed) left its
// journal: that session is played again and its drawing saved in the store
// before this one starts. The lines that tell the user.
std::vector<std::string> RecoverLostPages() {
    const ProgramEntry program{KorvelMain, ResetProgram, WriteRecoveryDrawing};
    std::vector<std::string> lines;
    while (char* text = korvel_js_take_old_journal()) {
        const std::string journal = TakeString(text);
        JournalReplayResult result;
        if (korvel_js_old_journal_failed()) {
            // Playing it again would stop this page as well.
            result.reason = "the page stopped while playing it";
        } else {
            result = ReplayJournal(journal, KORVEL_VERSION, program);
        }
        const bool keep = result.outcome == JournalReplayResult::kUnusable ||
                          result.outcome == JournalReplayResult::kNotSaved;
        const std::string kept = TakeString(korvel_js_old_journal_done(keep ? 1 : 0));
        const std::string line = RecoveryNotice(result, "", kept);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

int main() {
    // Emscripten starts with a umask that takes every permission away, so files
    // made with the mask applied could not be read back; use the usual one.
    umask(022);
    // Before the page can ask anything: the replays run on PCs of their own.
    const std::vector<std::string> notices = RecoverLostPages();
    std::string told;
    for (const std::string& line : notices) told += (told.empty() ? "" : " ") + line;
    if (!told.empty()) korvel_js_notice(told.c_str());

    g_pc.front_end = &g_front_end;
    g_pc.video_id = kVgaOnColourDisplay;
    g_pc.mouse.driver_present = true;
    g_pc.console_notice = notices;
    InstallPC(&g_pc);
    PageJournal journal;
    JournalRecorder recorder(
        &journal, {KORVEL_VERSION, g_pc.video_id, g_pc.mouse.driver_present, CurrentFolder()});
    g_pc.journal = &recorder;
    korvel_js_connect(PageRequest);

    g_running = true;
    bool ended_well = false;
    const int code = RunProgram(&ended_well);
    g_running = false;
    g_pc.journal = nullptr;
    korvel_js_journal_end(ended_well ? 1 : 0);
    g_front_end.StopTone(g_pc);
    g_front_end.PresentNow(g_pc);
    korvel_js_ended(code);
    return code;
}
