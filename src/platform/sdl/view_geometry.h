// SPDX-License-Identifier: GPL-2.0-or-later
// Where the PC's screen sits in the window: every mode is shown at 4:3, as a
// monitor showed it (640x200 and 640x350 stretched to the same shape as
// 640x480), as large as the window allows and centred between black bars.
// Pure arithmetic, no SDL, so tests can check it. How the picture is filled
// at sizes that are not whole multiples is sharp_scale.h's.
#pragma once

#include <algorithm>
#include <cstdint>

struct ViewGeometry {
    int screen_w = 0, screen_h = 0;  // the PC's screen in its own pixels
    int out_x = 0, out_y = 0;        // top-left of the picture in window pixels
    int out_w = 0, out_h = 0;        // size of the picture in window pixels
};

constexpr int kAspectW = 4;
constexpr int kAspectH = 3;
constexpr int kBaseOutW = 640;  // a 4:3 picture at scale 1
constexpr int kBaseOutH = 480;

inline ViewGeometry ComputeViewGeometry(int window_w, int window_h, int screen_w, int screen_h) {
    ViewGeometry g;
    g.screen_w = std::max(screen_w, 1);
    g.screen_h = std::max(screen_h, 1);
    window_w = std::max(window_w, 1);
    window_h = std::max(window_h, 1);
    // The largest 4:3 picture that fits, in whole steps of 4x3 so the shape
    // is exact.
    const int step = std::max(std::min(window_w / kAspectW, window_h / kAspectH), 1);
    g.out_w = step * kAspectW;
    g.out_h = step * kAspectH;
    g.out_x = std::max((window_w - g.out_w) / 2, 0);
    g.out_y = std::max((window_h - g.out_h) / 2, 0);
    return g;
}

// Window row j of the picture (relative to out_y) shows screen row
// floor(j * screen_h / out_h), so screen row y covers the window rows
// [ScreenRowStart(y), ScreenRowStart(y + 1)). The same holds for columns.
inline int ScreenRowStart(const ViewGeometry& g, int y) {
    const int64_t num = static_cast<int64_t>(y) * g.out_h;
    return static_cast<int>((num + g.screen_h - 1) / g.screen_h);
}
inline int ScreenColumnStart(const ViewGeometry& g, int x) {
    const int64_t num = static_cast<int64_t>(x) * g.out_w;
    return static_cast<int>((num + g.screen_w - 1) / g.screen_w);
}

// The screen pixel under a window pixel; positions in the bars are clamped to
// the screen's edge.
inline int WindowToScreenX(const ViewGeometry& g, int window_x) {
    const int64_t rel = std::clamp(window_x - g.out_x, 0, g.out_w - 1);
    return static_cast<int>(rel * g.screen_w / g.out_w);
}
inline int WindowToScreenY(const ViewGeometry& g, int window_y) {
    const int64_t rel = std::clamp(window_y - g.out_y, 0, g.out_h - 1);
    return static_cast<int>(rel * g.screen_h / g.out_h);
}

// The first window pixel that shows screen pixel (x, y), for putting the host
// pointer where the program moved its own: it maps back to (x, y) whenever the
// picture is at least as large as the screen.
inline int ScreenToWindowX(const ViewGeometry& g, int x) {
    return g.out_x + ScreenColumnStart(g, std::clamp(x, 0, g.screen_w - 1));
}
inline int ScreenToWindowY(const ViewGeometry& g, int y) {
    return g.out_y + ScreenRowStart(g, std::clamp(y, 0, g.screen_h - 1));
}

inline bool WindowPointInPicture(const ViewGeometry& g, int window_x, int window_y) {
    return window_x >= g.out_x && window_x < g.out_x + g.out_w && window_y >= g.out_y &&
           window_y < g.out_y + g.out_h;
}
