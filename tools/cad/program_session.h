// The program itself on a private headless PC: the graphics mode started and
// the screen laid out as the program does at start-up, a drawing file loaded
// through the program's own reader, and the work area as it then shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/screenshot.h"

enum class CadMode { kVga, kEga, kCga, kMcga };

// "vga", "ega", "cga", "mcga"; false for anything else.
bool CadModeForName(const std::string& name, CadMode* mode);

struct LoadOutcome {
    bool started = false;      // the graphics mode could be set
    bool stopped = false;      // the program wanted input (it only does so to report no memory)
    int objects_loaded = 0;    // objects in the drawing after loading
    std::string status_error;  // the status-line message the reader showed, if any
};

// The mode's screen and its work area, edges included.
struct ScreenLayout {
    int maxx = 0, maxy = 0;
    int work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
};

class ProgramSession {
  public:
    explicit ProgramSession(CadMode mode);
    ~ProgramSession();  // releases the drawing and puts the previous PC back
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Loads the drawing (the file's bytes) into an empty drawing, as File/Load
    // does, then redraws the display as the program's Redraw does.
    LoadOutcome Load(const std::string& bytes);
    // The work area, (4, 18) to (largest x - 4, status line top - 12), in the
    // mode's palette.
    RgbPicture WorkArea() const;
    ScreenLayout Layout() const;

  private:
    bool StartScreen(CadMode mode);
    void ReleaseDrawing();

    HeadlessFrontEnd front_end_;
    VirtualPC pc_;
    VirtualPC* previous_ = nullptr;
    bool started_ = false;
};
