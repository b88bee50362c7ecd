// SPDX-License-Identifier: GPL-2.0-or-later
#include "program_session.h"

#include "base/datamodel.h"
#include "engine/objops.h"
#include "files/file.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"

namespace {

// Ties each mode to its name, its BGI driver and graphics mode, and the largest x and y of its
// screen.
struct ModeSetting {
    CadMode mode;
    const char* name;  // also the display korvel-replay's --video calls by it
    int driver;
    int graphics_mode;
    int maxx, maxy;  // the mode's screen
};

constexpr ModeSetting kModeSettings[] = {
    {CadMode::kVga, "vga", VGA, VGAHI, 639, 479},
    {CadMode::kEga, "ega", EGA, EGAHI, 639, 349},
    {CadMode::kCga, "cga", CGA, CGAHI, 639, 199},
    {CadMode::kMcga, "mcga", MCGA, MCGAHI, 639, 479},
};

// A mode missing from the table falls back to the first entry.
const ModeSetting& SettingOf(CadMode mode) {
    for (const ModeSetting& setting : kModeSettings) {
        if (setting.mode == mode) return setting;
    }
    return kModeSettings[0];
}

}  // namespace

// Names must match exactly; on false *mode is left unchanged.
bool CadModeForName(const std::string& name, CadMode* mode) {
    for (const ModeSetting& setting : kModeSettings) {
        if (name == setting.name) {
            *mode = setting.mode;
            return true;
        }
    }
    return false;
}

// The mode's largest x and y decide the rules, so VGA and MCGA, both 639 by 479, get the same
// ones.
ScanRules LoadingRules(CadMode mode) {
    const ModeSetting& setting = SettingOf(mode);
    return LoadingRules(setting.maxx, setting.maxy);
}

// front_end_ binds to the caller's front end or the session's own. The order matters: the front
// end is hooked into pc_ before InstallPC makes pc_ the current PC, and the screen starts last, on
// it; started_ then gates the public calls.
ProgramSession::ProgramSession(CadMode mode, HeadlessFrontEnd* front_end)
    : front_end_(front_end != nullptr ? *front_end : own_front_end_) {
    front_end_.SetConsoleStream(nullptr);
    pc_.front_end = &front_end_;
    VideoIdForName(SettingOf(mode).name, &pc_.video_id);
    previous_ = InstallPC(&pc_);
    HeapSetLimit(0);
    HeapFailNth(0);
    started_ = StartScreen(mode);
}

// The drawing is released while pc_ is still the installed PC, and only then is the previous one
// put back.
ProgramSession::~ProgramSession() {
    ReleaseDrawing();
    InstallPC(previous_);
}

// What the program does from the choice of the mode up to its main menu, less
// the pointer and the greeting box, which never touch the work area after
// they are gone.
bool ProgramSession::StartScreen(CadMode mode) {
    const ModeSetting& setting = SettingOf(mode);
    return StartProgramInMode(setting.driver, setting.graphics_mode);
}

LoadOutcome ProgramSession::Load(const std::string& bytes) {
    LoadOutcome outcome;
    outcome.started = started_;
    // Without a started screen the outcome reports only that, and nothing is loaded.
    if (!started_) return outcome;
    ReleaseDrawing();
    // Status messages of earlier loads are forgotten so status_error belongs to this load alone.
    front_end_.ForgetStatus();
    try {
        // File/Load on an empty drawing: the list is emptied and the work
        // area cleared before the file is read.
        DestroyAllObjects();
        DosFile* file = DosOpenBytes(bytes.data(), bytes.size());
        // If the bytes cannot be opened no file is read, but the display is still redrawn.
        if (file != nullptr) ReadObjectFile(file, &shell.Si);
        RedrawDisplay(shell.Si.ObjectColor);
    } catch (const PlatformStop&) {
        // The count and status below are read whether or not the program stopped.
        outcome.stopped = true;
    }
    outcome.objects_loaded = shell.Si.TotalActiveObjects;
    outcome.status_error = front_end_.LastStatus();
    return outcome;
}

WorkArea ProgramSession::Area() const {
    // Before the screen starts the area is empty, and every picture is then empty too.
    if (!started_) return {};
    return {toolkit.WorkAreaTop.x, toolkit.WorkAreaTop.y, toolkit.WorkAreaBot.x,
            toolkit.WorkAreaBot.y};
}

RgbPicture ProgramSession::WorkAreaPicture(const std::vector<uint8_t>* seen) const {
    RgbPicture picture;
    const WorkArea area = Area();
    if (area.Empty()) return picture;
    picture.width = area.Width();
    picture.height = area.Height();
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    const uint8_t background = static_cast<uint8_t>(pc_.gfx.bk_color);
    size_t at = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x, ++at) {
            // The screen is row-major with its width as the stride; seen runs over the area's own
            // pixels in the same order, so it needs one byte for each of them.
            uint8_t color = pc_.screen.pixels[static_cast<size_t>(y) * pc_.screen.width + x];
            if (seen != nullptr && (*seen)[at] == 0) color = background;
            // The palette colour is 0xRRGGBB, split high byte first: 0x5555FF gives 0x55, 0x55,
            // 0xFF.
            const uint32_t rgb = PcPaletteRgb(pc_, color);
            picture.rgb.push_back(static_cast<uint8_t>(rgb >> 16));
            picture.rgb.push_back(static_cast<uint8_t>(rgb >> 8));
            picture.rgb.push_back(static_cast<uint8_t>(rgb));
        }
    }
    return picture;
}

IndexedPicture ProgramSession::WorkAreaIndexed(const std::vector<uint8_t>* seen) const {
    IndexedPicture picture;
    const WorkArea area = Area();
    if (area.Empty()) return picture;
    picture.width = area.Width();
    picture.height = area.Height();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    uint8_t number_of[16];
    for (int color = 0; color < 16; ++color)
        number_of[color] = PaletteNumberOf(PcPaletteRgb(pc_, color));
    const uint8_t background = static_cast<uint8_t>(pc_.gfx.bk_color & 15);
    size_t at = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x, ++at) {
            uint8_t color = pc_.screen.pixels[static_cast<size_t>(y) * pc_.screen.width + x] & 15;
            if (seen != nullptr && (*seen)[at] == 0) color = background;
            picture.pixels.push_back(number_of[color]);
        }
    }
    return picture;
}

std::vector<ScreenObject> ProgramSession::ShownObjects(bool previous) const {
    std::vector<ScreenObject> objects;
    if (!started_ || shell.Si.ObjectList == nullptr) return objects;
    int number = 0;
    for (int slot = 0; slot < shell.Si.TotalObjects; ++slot) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[slot];
        // Empty and erased slots are skipped without taking a number, so the numbers run on: slots
        // holding A, nothing, erased B and C give A 1 and C 2; an object's previous version keeps
        // its number.
        if (ob == nullptr || ob->Operation == OP_ERASED) continue;
        ++number;
        if (previous && ob->Undo != nullptr) ob = ob->Undo;
        objects.push_back(ScreenObjectOf(number, *ob, ob->vPts, ob->sPts));
    }
    return objects;
}

ScreenLayout ProgramSession::Layout() const {
    ScreenLayout layout;
    if (!started_) return layout;
    layout.maxx = getmaxx();
    layout.maxy = getmaxy();
    layout.work_left = toolkit.WorkAreaTop.x;
    layout.work_top = toolkit.WorkAreaTop.y;
    layout.work_right = toolkit.WorkAreaBot.x;
    layout.work_bottom = toolkit.WorkAreaBot.y;
    return layout;
}

void ProgramSession::ReleaseDrawing() {
    // Whatever the reader made goes back to the program's heap; the slot array
    // too, so the next drawing starts from nothing, as at start-up.
    ReleaseObjectList();
}
