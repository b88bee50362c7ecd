// Where the PC's screen sits in the window: every mode is shown at 4:3, as a
// monitor showed it (640x200 and 640x350 stretched to the same shape as
// 640x480), scaled by whole pixels when the window is at least 640x480 and
// centred between black bars. Pure arithmetic, no SDL, so tests can check it.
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
    const int scale = std::min(window_w / kBaseOutW, window_h / kBaseOutH);
    if (scale >= 1) {
        g.out_w = kBaseOutW * scale;
        g.out_h = kBaseOutH * scale;
    } else if (window_w * kAspectH <= window_h * kAspectW) {
        // Smaller than one whole step: the largest 4:3 picture that fits.
        g.out_w = window_w;
        g.out_h = std::max(window_w * kAspectH / kAspectW, 1);
    } else {
        g.out_h = window_h;
        g.out_w = std::max(window_h * kAspectW / kAspectH, 1);
    }
    g.out_x = (window_w - g.out_w) / 2;
    g.out_y = (window_h - g.out_h) / 2;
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
