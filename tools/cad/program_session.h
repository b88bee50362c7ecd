// SPDX-License-Identifier: GPL-2.0-or-later
// The program itself on a private headless PC: the graphics mode started and
// the screen laid out as the program does at start-up, a drawing file loaded
// through the program's own reader, and the work area as it then shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing_scan.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/screenshot.h"
#include "record/gif_animation.h"
#include "screen_drawing.h"

enum class CadMode { kVga, kEga, kCga, kMcga };

// "vga", "ega", "cga", "mcga"; false for anything else.
bool CadModeForName(const std::string& name, CadMode* mode);
// What stops the program's reader loading a drawing in the mode.
ScanRules LoadingRules(CadMode mode);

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
    // front_end, when given, takes the program's turns instead of a plain
    // headless one; it must outlive the session.
    explicit ProgramSession(CadMode mode, HeadlessFrontEnd* front_end = nullptr);
    ~ProgramSession();  // releases the drawing and puts the previous PC back
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Loads the drawing (the file's bytes) into an empty drawing, as File/Load
    // does, then redraws the display as the program's Redraw does.
    LoadOutcome Load(const std::string& bytes);
    // Where the work area lies: (4, 18) to (largest x - 4, status line top - 12).
    WorkArea Area() const;
    // The work area in the mode's palette; where seen (one byte a pixel of the
    // area, row by row) holds 0, the background colour instead.
    RgbPicture WorkAreaPicture(const std::vector<uint8_t>* seen = nullptr) const;
    // The same in the 16-colour palette's numbers (a 2-colour mode's 1 is white).
    IndexedPicture WorkAreaIndexed(const std::vector<uint8_t>* seen = nullptr) const;
    // The objects the drawing shows, in the order of the object list; with
    // previous true, the previous version of every object that has one.
    std::vector<ScreenObject> ShownObjects(bool previous = false) const;
    // The mode's screen and its work area.
    ScreenLayout Layout() const;

  private:
    bool StartScreen(CadMode mode);
    void ReleaseDrawing();

    HeadlessFrontEnd own_front_end_;
    HeadlessFrontEnd& front_end_;
    VirtualPC pc_;
    VirtualPC* previous_ = nullptr;
    bool started_ = false;
};
