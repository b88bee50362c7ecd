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

struct ModeSetting {
    CadMode mode;
    const char* name;  // also the display korvel-replay's --video calls by it
    int driver;
    int graphics_mode;
};

constexpr ModeSetting kModeSettings[] = {
    {CadMode::kVga, "vga", VGA, VGAHI},
    {CadMode::kEga, "ega", EGA, EGAHI},
    {CadMode::kCga, "cga", CGA, CGAHI},
    {CadMode::kMcga, "mcga", MCGA, MCGAHI},
};

const ModeSetting& SettingOf(CadMode mode) {
    for (const ModeSetting& setting : kModeSettings) {
        if (setting.mode == mode) return setting;
    }
    return kModeSettings[0];
}

}  // namespace

bool CadModeForName(const std::string& name, CadMode* mode) {
    for (const ModeSetting& setting : kModeSettings) {
        if (name == setting.name) {
            *mode = setting.mode;
            return true;
        }
    }
    return false;
}

ProgramSession::ProgramSession(CadMode mode) {
    front_end_.SetConsoleStream(nullptr);
    pc_.front_end = &front_end_;
    VideoIdForName(SettingOf(mode).name, &pc_.video_id);
    previous_ = InstallPC(&pc_);
    HeapSetLimit(0);
    HeapFailNth(0);
    started_ = StartScreen(mode);
}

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
    if (!started_) return outcome;
    ReleaseDrawing();
    front_end_.ForgetStatus();
    try {
        // File/Load on an empty drawing: the list is emptied and the work
        // area cleared before the file is read.
        DestroyAllObjects();
        DosFile* file = DosOpenBytes(bytes.data(), bytes.size());
        if (file != nullptr) ReadObjectFile(file, &shell.Si);
        RedrawDisplay(shell.Si.ObjectColor);
    } catch (const PlatformStop&) {
        outcome.stopped = true;
    }
    outcome.objects_loaded = shell.Si.TotalActiveObjects;
    outcome.status_error = front_end_.LastStatus();
    return outcome;
}

RgbPicture ProgramSession::WorkArea() const {
    RgbPicture picture;
    if (!started_) return picture;
    const int left = toolkit.WorkAreaTop.x, top = toolkit.WorkAreaTop.y;
    const int right = toolkit.WorkAreaBot.x, bottom = toolkit.WorkAreaBot.y;
    picture.width = right - left + 1;
    picture.height = bottom - top + 1;
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const uint8_t color = pc_.screen.pixels[static_cast<size_t>(y) * pc_.screen.width + x];
            const uint32_t rgb = PcPaletteRgb(pc_, color);
            picture.rgb.push_back(static_cast<uint8_t>(rgb >> 16));
            picture.rgb.push_back(static_cast<uint8_t>(rgb >> 8));
            picture.rgb.push_back(static_cast<uint8_t>(rgb));
        }
    }
    return picture;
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
