// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library on the virtual PC's frame buffer. Every operation acts on
// the current PC, does nothing outside a graphics mode, and marks the rows it
// changed so front ends present only those.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/bgi.h"
#include "platform/core_internal.h"
#include "platform/font8x8.h"
#include "platform/frontend.h"

namespace {

// Stored as the graph result when setviewport is given bounds it refuses; graphresult hands it
// back once and clears it.
constexpr int grError = -11;
// putimage draws a buffer only when its header starts with this value, so a buffer getimage never
// filled is ignored.
constexpr uint32_t kImageMagic = 0x4B494D47;  // marks buffers filled by getimage

// What getimage writes in front of the pixels.
struct ImageHeader {
    uint32_t magic;
    uint16_t width;
    uint16_t height;
};

struct Rect {
    // Both edges count, so a rectangle is right - left + 1 pixels wide; {0, 0, 9, 9} covers 100
    // pixels.
    int left, top, right, bottom;  // screen pixels, edges included
};

struct ModeInfo {
    int driver, mode, width, height, max_color;
};

// Order matters: DetectMode takes the first entry the display offers, so a display offering both
// VGA and EGA gets the VGA mode at 640 x 480.
constexpr ModeInfo kModes[] = {
    {VGA, VGAHI, 640, 480, 15},
    {MCGA, MCGAHI, 640, 480, 1},
    {EGA, EGAHI, 640, 350, 15},
    {CGA, CGAHI, 640, 200, 1},
};

VirtualPC& Pc() {
    return CurrentPC();
}

bool InGraphics(const VirtualPC& pc) {
    return pc.screen.graphics;
}

// Keeps only the bits a mode can show: with max_color 15, colour 18 becomes 2; with max_color 1,
// every odd colour becomes 1.
int MaskColor(const VirtualPC& pc, int color) {
    return color & pc.screen.max_color;
}

Rect ScreenRect(const VirtualPC& pc) {
    return {0, 0, pc.screen.width - 1, pc.screen.height - 1};
}

// Where drawing may land: the viewport when clipping, else the whole screen.
Rect DrawingLimits(const VirtualPC& pc) {
    if (!pc.gfx.view_clip) return ScreenRect(pc);
    return {pc.gfx.view_left, pc.gfx.view_top, pc.gfx.view_right, pc.gfx.view_bottom};
}

// out is written even when the rectangles do not meet; the false result is what tells callers
// there is nothing to draw.
bool Intersect(Rect a, const Rect& b, Rect* out) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    *out = a;
    return a.left <= a.right && a.top <= a.bottom;
}

// No bounds check: callers clip to the screen first, since an address outside the frame buffer is
// out of range of the vector.
uint8_t* PixelAt(VirtualPC& pc, int x, int y) {
    return pc.screen.pixels.data() + static_cast<size_t>(y) * pc.screen.width + x;
}

// Clips to the screen only; callers that honour the viewport clip to it before calling.
void FillRect(VirtualPC& pc, const Rect& rect, int color) {
    Rect area;
    if (!Intersect(rect, ScreenRect(pc), &area)) return;
    for (int y = area.top; y <= area.bottom; ++y)
        std::memset(PixelAt(pc, area.left, y), color, area.right - area.left + 1);
    PcMarkRows(pc, area.top, area.bottom);
}

// Which drivers the configured display offers, as display identification
// reports it: a VGA offers VGA, EGA and CGA modes; an MCGA its own and CGA; an
// EGA its own and CGA; a CGA only CGA.
bool SubsystemOffers(unsigned subsystem, int driver) {
    // The numbers are the subsystem codes of display identification, grouped as the comment above
    // describes.
    switch (driver) {
        case VGA:
            return subsystem == 5;
        case MCGA:
            return subsystem == 4;
        case EGA:
            return subsystem == 3 || subsystem == 5;
        case CGA:
            return subsystem >= 2 && subsystem <= 5;
        default:
            return false;
    }
}

// Checks the low byte and the byte at bits 16 to 23 of video_id, so a driver is offered when
// either of the two reported displays offers it.
bool DisplayOffers(const VirtualPC& pc, int driver) {
    return SubsystemOffers(pc.video_id & 0xFF, driver) ||
           SubsystemOffers((pc.video_id >> 16) & 0xFF, driver);
}

// Null when the pair is not in kModes; initgraph turns that into grInvalidMode.
const ModeInfo* FindMode(int driver, int mode) {
    for (const ModeInfo& info : kModes)
        if (info.driver == driver && info.mode == mode) return &info;
    return nullptr;
}

// The best mode of the configured display, as detection would choose it.
const ModeInfo* DetectMode(const VirtualPC& pc) {
    for (const ModeInfo& info : kModes)
        if (DisplayOffers(pc, info.driver)) return &info;
    return nullptr;
}

// The whole GraphicsState is replaced, so it must run after the screen's width, height and
// max_color are set: the viewport then covers the full screen and both colours start at the
// brightest.
void ResetDrawingState(VirtualPC& pc) {
    GraphicsState& g = pc.gfx;
    g = GraphicsState{};
    g.view_right = pc.screen.width - 1;
    g.view_bottom = pc.screen.height - 1;
    g.color = pc.screen.max_color;
    g.fill_color = pc.screen.max_color;
}

// Walks the pixels of a line from (x1, y1) to (x2, y2) in screen coordinates,
// both ends included, as Bresenham's algorithm picks them, and applies op to
// those inside limits. Pixels outside are skipped without changing which ones
// are picked, so a clipped line is exactly the visible part of the whole line.
template <bool kXor>
void WalkLine(VirtualPC& pc, int x1, int y1, int x2, int y2, const Rect& limits, uint8_t color) {
    const int width = pc.screen.width;
    // Ties go to the x axis, so a single point (both lengths 0) walks once along x.
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int major_start = x_major ? x1 : y1, minor_start = x_major ? y1 : x1;
    const int major_len = std::abs(x_major ? x2 - x1 : y2 - y1);
    const int minor_len = std::abs(x_major ? y2 - y1 : x2 - x1);
    const int major_dir = (x_major ? x2 >= x1 : y2 >= y1) ? 1 : -1;
    const int minor_dir = (x_major ? y2 >= y1 : x2 >= x1) ? 1 : -1;
    const int major_lo = x_major ? limits.left : limits.top;
    const int major_hi = x_major ? limits.right : limits.bottom;
    const int minor_lo = x_major ? limits.top : limits.left;
    const int minor_hi = x_major ? limits.bottom : limits.right;

    // Steps along the major axis that stay inside the limits.
    int64_t first = 0, last = major_len;
    if (major_dir > 0) {
        first = std::max<int64_t>(first, int64_t{major_lo} - major_start);
        last = std::min<int64_t>(last, int64_t{major_hi} - major_start);
    } else {
        first = std::max<int64_t>(first, int64_t{major_start} - major_hi);
        last = std::min<int64_t>(last, int64_t{major_start} - major_lo);
    }
    // The whole line lies before or beyond the limits along the major axis.
    if (first > last) return;

    // The error term after `first` steps, computed directly rather than walked.
    const int64_t half = major_len / 2;
    int64_t minor_steps = 0;
    int64_t owed = first * minor_len - half;
    if (owed > 0) minor_steps = (owed + major_len - 1) / major_len;
    int64_t error = half - first * minor_len + minor_steps * major_len;
    int minor = static_cast<int>(minor_start + minor_dir * minor_steps);
    int major = static_cast<int>(major_start + major_dir * first);

    // Moving one pixel along x is one byte and along y is one screen row, whichever axis is major.
    const ptrdiff_t major_stride = x_major ? major_dir : ptrdiff_t{major_dir} * width;
    const ptrdiff_t minor_stride = x_major ? ptrdiff_t{minor_dir} * width : minor_dir;
    // An offset, not a pointer: the walk may start off the screen, and only the
    // pixels inside the limits are ever addressed.
    uint8_t* const pixels = pc.screen.pixels.data();
    int64_t offset = x_major ? int64_t{minor} * width + major : int64_t{major} * width + minor;
    // Bounds of the rows actually written, so only those are marked dirty.
    int top = INT32_MAX, bottom = -1;
    for (int64_t step = first; step <= last; ++step) {
        // The major coordinate is already inside the limits for every step between first and last,
        // so only the minor one is tested.
        if (minor >= minor_lo && minor <= minor_hi) {
            if (kXor)
                pixels[offset] ^= color;
            else
                pixels[offset] = color;
            int y = x_major ? minor : major;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        } else if ((minor_dir > 0) == (minor > minor_hi)) {
            break;  // past the far edge: nothing more can be visible
        }
        // Bresenham step: the minor coordinate advances each time minor_len has been taken from
        // the error major_len / minor_len times, and the offset follows it.
        error -= minor_len;
        if (error < 0) {
            minor += minor_dir;
            offset += minor_stride;
            error += major_len;
        }
        major += major_dir;
        offset += major_stride;
    }
    // bottom stays -1 when every pixel fell outside the limits, and nothing is marked.
    if (bottom >= 0) PcMarkRows(pc, top, bottom);
}

// Takes the ends in either order; one memset serves copy mode, while XOR must read each pixel.
void HorizontalLine(VirtualPC& pc, int x1, int x2, int y, const Rect& limits, uint8_t color,
                    bool xor_mode) {
    if (y < limits.top || y > limits.bottom) return;
    int left = std::max(std::min(x1, x2), limits.left);
    int right = std::min(std::max(x1, x2), limits.right);
    if (left > right) return;
    uint8_t* pixel = PixelAt(pc, left, y);
    if (xor_mode) {
        for (int x = left; x <= right; ++x) *pixel++ ^= color;
    } else {
        std::memset(pixel, color, right - left + 1);
    }
    PcMarkRows(pc, y, y);
}

// Coordinates are viewport-relative even when clipping is off: the viewport's corner is the origin
// and only the limits change.
void DrawLine(VirtualPC& pc, int x1, int y1, int x2, int y2) {
    const GraphicsState& g = pc.gfx;
    x1 += g.view_left;
    x2 += g.view_left;
    y1 += g.view_top;
    y2 += g.view_top;
    Rect limits;
    // Intersecting with the screen keeps WalkLine and HorizontalLine from addressing pixels
    // outside the frame buffer when the viewport is not clipping.
    if (!Intersect(DrawingLimits(pc), ScreenRect(pc), &limits)) return;
    // g.color was already masked by setcolor, so it fits the mode.
    const uint8_t color = static_cast<uint8_t>(g.color);
    const bool xor_mode = g.write_mode == XOR_PUT;
    // Horizontal lines take the span fill; every other line, vertical ones included, goes through
    // WalkLine.
    if (y1 == y2) return HorizontalLine(pc, x1, x2, y1, limits, color, xor_mode);
    if (xor_mode)
        WalkLine<true>(pc, x1, y1, x2, y2, limits, color);
    else
        WalkLine<false>(pc, x1, y1, x2, y2, limits, color);
}

// Masks that pick the pixels of one glyph row: byte i is FF when bit 7 - i is set.
struct GlyphRowMasks {
    // Indexed by a glyph row byte: row 0xC0 (two leftmost pixels) gives 0xFFFF, bytes 0 and 1,
    // which are the two leftmost pixels in memory on a little-endian host.
    uint64_t masks[256];
    constexpr GlyphRowMasks() : masks() {
        for (int bits = 0; bits < 256; ++bits)
            for (int i = 0; i < 8; ++i)
                if (bits & (0x80 >> i)) masks[bits] |= uint64_t{0xFF} << (8 * i);
    }
};
// Built at compile time, so drawing a glyph row needs no loop over its bits.
constexpr GlyphRowMasks kGlyphRowMasks;

// For a cell wholly inside the limits: each row is read as eight pixel bytes, glyph pixels take
// the colour and the rest keep what was there, so the text has no background.
void DrawGlyphWhole(VirtualPC& pc, uint8_t code, int left, int top, uint8_t color) {
    // Repeats the colour in all eight bytes; colour 15 gives 0x0F0F0F0F0F0F0F0F.
    const uint64_t fill = uint64_t{0x0101010101010101} * color;
    const uint8_t* glyph = kFont8x8[code];
    for (int row = 0; row < kFontHeight; ++row) {
        // An empty row changes no pixel, so it is not read or written.
        if (glyph[row] == 0) continue;
        uint8_t* pixel = PixelAt(pc, left, top + row);
        uint64_t mask = kGlyphRowMasks.masks[glyph[row]];
        uint64_t bytes;
        std::memcpy(&bytes, pixel, sizeof bytes);  // byte order: little-endian hosts
        bytes = (bytes & ~mask) | (fill & mask);
        std::memcpy(pixel, &bytes, sizeof bytes);
    }
}

// The slow path for cells crossing a limit: each glyph pixel is tested on its own, and background
// pixels are left as they were.
void DrawGlyphClipped(VirtualPC& pc, uint8_t code, int left, int top, uint8_t color,
                      const Rect& limits) {
    const uint8_t* glyph = kFont8x8[code];
    for (int row = 0; row < kFontHeight; ++row) {
        int y = top + row;
        if (y < limits.top || y > limits.bottom) continue;
        for (int col = 0; col < kFontWidth; ++col) {
            int x = left + col;
            if (x >= limits.left && x <= limits.right && (glyph[row] & (0x80 >> col)))
                *PixelAt(pc, x, y) = color;
        }
    }
}

// Draws text with its cells' top-left corner at screen (left, top).
void DrawText(VirtualPC& pc, const char* text, int left, int top) {
    size_t length = std::strlen(text);
    Rect limits;
    // Text that fits nowhere on the screen draws nothing and is not recorded.
    if (length == 0 || !Intersect(DrawingLimits(pc), ScreenRect(pc), &limits)) return;
    const uint8_t color = static_cast<uint8_t>(pc.gfx.color);
    for (size_t i = 0; i < length; ++i) {
        int cell_left = left + static_cast<int>(i) * kFontWidth;
        uint8_t code = static_cast<uint8_t>(text[i]);
        // Each cell picks its own path, so a string running off the right edge still draws its
        // whole cells quickly.
        if (cell_left >= limits.left && cell_left + kFontWidth - 1 <= limits.right &&
            top >= limits.top && top + kFontHeight - 1 <= limits.bottom) {
            DrawGlyphWhole(pc, code, cell_left, top, color);
        } else {
            DrawGlyphClipped(pc, code, cell_left, top, color, limits);
        }
    }
    // Rows are clamped by PcMarkRows. The text is recorded at its unclipped place; the recorded
    // copy decides later whether it is still readable from the pixels it can see.
    PcMarkRows(pc, top, top + kFontHeight - 1);
    PcRecordText(pc, text, length, left, top, color);
}

// The top-left corner of text placed at viewport (x, y) under the justification.
void JustifiedCorner(const VirtualPC& pc, const char* text, int x, int y, int* left, int* top) {
    int width = textwidth(text);
    int height = textheight(text);
    *left = pc.gfx.view_left + x;
    if (pc.gfx.text_horiz == CENTER_TEXT) *left -= width / 2;
    if (pc.gfx.text_horiz == RIGHT_TEXT) *left -= width;
    *top = pc.gfx.view_top + y;
    if (pc.gfx.text_vert == CENTER_TEXT) *top -= height / 2;
    if (pc.gfx.text_vert == BOTTOM_TEXT) *top -= height - 1;
}

}  // namespace

// The dirty range is one band from dirty_top to dirty_bottom, widened to cover each new band;
// dirty_top INT_MAX with dirty_bottom -1 means nothing is dirty. Bands wholly off the screen leave
// it unchanged.
void PcMarkRows(VirtualPC& pc, int top, int bottom) {
    ScreenState& screen = pc.screen;
    top = std::max(top, 0);
    bottom = std::min(bottom, screen.height - 1);
    if (top > bottom) return;
    screen.dirty_top = std::min(screen.dirty_top, top);
    screen.dirty_bottom = std::max(screen.dirty_bottom, bottom);
}

// Only the two built-in driver ids are accepted and returned unchanged; any other sets and returns
// grInvalidDriver.
int registerbgidriver(int builtin_driver) {
    VirtualPC& pc = Pc();
    if (builtin_driver != EGAVGA_driver && builtin_driver != CGA_driver) {
        pc.gfx.graph_result = grInvalidDriver;
        return grInvalidDriver;
    }
    return builtin_driver;
}

// pathtodriver is not used. DETECT takes the first mode the display offers; an explicit driver
// must be one of the four and offered by the display, and its mode must be in kModes.
void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    VirtualPC& pc = Pc();
    const ModeInfo* info = nullptr;
    int result = grOk;
    if (*graphdriver == DETECT) {
        info = DetectMode(pc);
        if (info == nullptr) result = grNotDetected;
    } else if (*graphdriver != VGA && *graphdriver != MCGA && *graphdriver != EGA &&
               *graphdriver != CGA) {
        result = grInvalidDriver;
    } else if (!DisplayOffers(pc, *graphdriver)) {
        result = grNotDetected;
    } else {
        info = FindMode(*graphdriver, *graphmode);
        if (info == nullptr) result = grInvalidMode;
    }
    pc.gfx.graph_result = result;
    // On failure the error code goes back through *graphdriver, and the screen and drawing state
    // stay as they were.
    if (info == nullptr) {
        *graphdriver = result;
        return;
    }
    *graphdriver = info->driver;
    *graphmode = info->mode;

    ScreenState& screen = pc.screen;
    screen.graphics = true;
    screen.driver = info->driver;
    screen.mode = info->mode;
    screen.width = info->width;
    screen.height = info->height;
    screen.max_color = info->max_color;
    // A new frame buffer, all colour 0.
    screen.pixels.assign(static_cast<size_t>(info->width) * info->height, 0);
    ++screen.mode_serial;
    // The old frame buffer is gone, so texts kept from it are forgotten, the pointer is placed
    // again under the new dimensions, and the whole screen is marked dirty before the front end
    // hears of the change.
    ResetDrawingState(pc);
    // ResetDrawingState replaced the whole GraphicsState, so the result is set again after it.
    pc.gfx.graph_result = grOk;
    PcForgetTexts(pc);
    PcPlacePointer(pc, pc.mouse.x, pc.mouse.y);
    PcMarkRows(pc, 0, screen.height - 1);
    if (pc.front_end != nullptr) pc.front_end->ModeChanged(pc);
}

// Read once: the stored result goes back to grOk, so a second call after one error reports grOk.
int graphresult() {
    VirtualPC& pc = Pc();
    int result = pc.gfx.graph_result;
    pc.gfx.graph_result = grOk;
    return result;
}

// The drawing state in pc.gfx is kept; the next initgraph resets it.
void closegraph() {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    ScreenState& screen = pc.screen;
    screen.graphics = false;
    screen.width = screen.height = 0;
    screen.max_color = 0;
    screen.pixels.clear();
    // With no frame buffer left, the dirty band is emptied so no front end presents stale rows.
    screen.dirty_top = INT_MAX;
    screen.dirty_bottom = -1;
    ++screen.mode_serial;
    PcForgetTexts(pc);
    PcPlacePointer(pc, pc.mouse.x, pc.mouse.y);
    // Setting the text mode again blanks the text screen.
    con_clrscr();
    if (pc.front_end != nullptr) pc.front_end->ModeChanged(pc);
}

// Fills the whole screen with the background colour regardless of the viewport, and moves the
// current position to the viewport's origin.
void cleardevice() {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    FillRect(pc, ScreenRect(pc), pc.gfx.bk_color);
    pc.gfx.cp_x = pc.gfx.cp_y = 0;
    PcForgetTexts(pc);
}

int getmaxx() {
    return Pc().screen.width - 1;
}
int getmaxy() {
    return Pc().screen.height - 1;
}
int getmaxcolor() {
    return Pc().screen.max_color;
}

// Bounds must lie inside the screen with left <= right and top <= bottom; otherwise grError is
// recorded and the viewport is unchanged.
void setviewport(int left, int top, int right, int bottom, int clip) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || left > right ||
        top > bottom) {
        pc.gfx.graph_result = grError;
        return;
    }
    GraphicsState& g = pc.gfx;
    g.view_left = left;
    g.view_top = top;
    g.view_right = right;
    g.view_bottom = bottom;
    g.view_clip = clip;
    // The current position is viewport-relative, so it moves to the new viewport's corner.
    g.cp_x = g.cp_y = 0;
}

void getviewsettings(viewporttype* vp) {
    const GraphicsState& g = Pc().gfx;
    *vp = {g.view_left, g.view_top, g.view_right, g.view_bottom, g.view_clip};
}

// Fills the viewport whether or not it clips; setviewport keeps it inside the screen.
void clearviewport() {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    const GraphicsState& g = pc.gfx;
    FillRect(pc, {g.view_left, g.view_top, g.view_right, g.view_bottom}, g.bk_color);
    pc.gfx.cp_x = pc.gfx.cp_y = 0;
}

void setcolor(int color) {
    VirtualPC& pc = Pc();
    pc.gfx.color = MaskColor(pc, color);
}

int getcolor() {
    return Pc().gfx.color;
}
int getbkcolor() {
    return Pc().gfx.bk_color;
}

// Unlike lineto, line leaves the current position where it was.
void line(int x1, int y1, int x2, int y2) {
    VirtualPC& pc = Pc();
    if (InGraphics(pc)) DrawLine(pc, x1, y1, x2, y2);
}

void moveto(int x, int y) {
    GraphicsState& g = Pc().gfx;
    g.cp_x = x;
    g.cp_y = y;
}

// The current position moves even outside graphics.
void lineto(int x, int y) {
    VirtualPC& pc = Pc();
    if (InGraphics(pc)) DrawLine(pc, pc.gfx.cp_x, pc.gfx.cp_y, x, y);
    moveto(x, y);
}

int getx() {
    return Pc().gfx.cp_x;
}
int gety() {
    return Pc().gfx.cp_y;
}

// Clipped to the viewport when clipping is on; getpixel below checks only the screen.
void putpixel(int x, int y, int color) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    x += pc.gfx.view_left;
    y += pc.gfx.view_top;
    Rect limits;
    if (!Intersect(DrawingLimits(pc), ScreenRect(pc), &limits)) return;
    if (x < limits.left || x > limits.right || y < limits.top || y > limits.bottom) return;
    *PixelAt(pc, x, y) = static_cast<uint8_t>(MaskColor(pc, color));
    PcMarkRows(pc, y, y);
}

unsigned getpixel(int x, int y) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return 0;
    x += pc.gfx.view_left;
    y += pc.gfx.view_top;
    // Points off the screen read as colour 0.
    if (x < 0 || y < 0 || x >= pc.screen.width || y >= pc.screen.height) return 0;
    return *PixelAt(pc, x, y);
}

// Only solid lines are ever drawn, so the style has nothing to change.
void setlinestyle(int /*linestyle*/, unsigned /*upattern*/, int /*thickness*/) {}

// The pattern is kept but bar tells only EMPTY_FILL (background colour) from every other pattern,
// which fills solid.
void setfillstyle(int pattern, int color) {
    VirtualPC& pc = Pc();
    pc.gfx.fill_pattern = pattern;
    pc.gfx.fill_color = MaskColor(pc, color);
}

// Corners may come in either order. The rectangle is clipped to the drawing limits here and to the
// screen by FillRect.
void bar(int left, int top, int right, int bottom) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    const GraphicsState& g = pc.gfx;
    Rect rect{std::min(left, right) + g.view_left, std::min(top, bottom) + g.view_top,
              std::max(left, right) + g.view_left, std::max(top, bottom) + g.view_top};
    if (!Intersect(rect, DrawingLimits(pc), &rect)) return;
    FillRect(pc, rect, g.fill_pattern == EMPTY_FILL ? g.bk_color : g.fill_color);
}

// Any value other than XOR_PUT means copy. It affects lines only: text always overwrites, and
// putimage takes its own op.
void setwritemode(int mode) {
    Pc().gfx.write_mode = mode == XOR_PUT ? XOR_PUT : COPY_PUT;
}

void settextstyle(int /*font*/, int /*direction*/, int /*charsize*/) {
    // Only the built-in 8x8 font, horizontal, size 1, exists here.
}

void settextjustify(int horiz, int vert) {
    GraphicsState& g = Pc().gfx;
    g.text_horiz = horiz;
    g.text_vert = vert;
}

// The current position advances by the text's width only for left-justified text, and does so even
// outside graphics.
void outtext(const char* textstring) {
    VirtualPC& pc = Pc();
    if (InGraphics(pc)) {
        int left, top;
        JustifiedCorner(pc, textstring, pc.gfx.cp_x, pc.gfx.cp_y, &left, &top);
        DrawText(pc, textstring, left, top);
    }
    if (pc.gfx.text_horiz == LEFT_TEXT) pc.gfx.cp_x += textwidth(textstring);
}

// Unlike outtext, the current position does not move.
void outtextxy(int x, int y, const char* textstring) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc)) return;
    int left, top;
    JustifiedCorner(pc, textstring, x, y, &left, &top);
    DrawText(pc, textstring, left, top);
}

int textwidth(const char* textstring) {
    return static_cast<int>(std::strlen(textstring)) * kFontWidth;
}

int textheight(const char* /*textstring*/) {
    return kFontHeight;
}

// Corners may come in either order: (0, 0, 9, 9) needs sizeof(ImageHeader) + 100 bytes.
unsigned imagesize(int left, int top, int right, int bottom) {
    unsigned width = std::abs(right - left) + 1;
    unsigned height = std::abs(bottom - top) + 1;
    return sizeof(ImageHeader) + width * height;
}

// The header is written even outside graphics, where every pixel reads as 0; the buffer must hold
// imagesize bytes for the same corners.
void getimage(int left, int top, int right, int bottom, void* bitmap) {
    VirtualPC& pc = Pc();
    if (bitmap == nullptr) return;
    const GraphicsState& g = pc.gfx;
    int x0 = std::min(left, right) + g.view_left;
    int y0 = std::min(top, bottom) + g.view_top;
    ImageHeader header{kImageMagic, static_cast<uint16_t>(std::abs(right - left) + 1),
                       static_cast<uint16_t>(std::abs(bottom - top) + 1)};
    std::memcpy(bitmap, &header, sizeof header);
    uint8_t* out = static_cast<uint8_t*>(bitmap) + sizeof header;
    // Parts beyond the screen read as colour 0.
    const int first = std::clamp(-x0, 0, int{header.width});
    const int end = std::clamp(pc.screen.width - x0, first, int{header.width});
    for (int row = 0; row < header.height; ++row, out += header.width) {
        int y = y0 + row;
        if (!InGraphics(pc) || y < 0 || y >= pc.screen.height) {
            std::memset(out, 0, header.width);
            continue;
        }
        std::memset(out, 0, first);
        if (end > first) std::memcpy(out + first, PixelAt(pc, x0 + first, y), end - first);
        std::memset(out + end, 0, header.width - end);
    }
}

void putimage(int left, int top, const void* bitmap, int op) {
    VirtualPC& pc = Pc();
    if (!InGraphics(pc) || bitmap == nullptr) return;
    ImageHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    // A buffer whose header was never written by getimage is skipped.
    if (header.magic != kImageMagic) return;  // never filled by getimage
    const uint8_t* in = static_cast<const uint8_t*>(bitmap) + sizeof header;
    // The image goes to viewport-relative (left, top) and is clipped to the drawing limits, then
    // to the screen.
    const int x0 = left + pc.gfx.view_left, y0 = top + pc.gfx.view_top;
    Rect area;
    Rect image{x0, y0, x0 + header.width - 1, y0 + header.height - 1};
    if (!Intersect(image, DrawingLimits(pc), &area) || !Intersect(area, ScreenRect(pc), &area))
        return;
    // For NOT_PUT, XOR with max_color inverts within the mode's colours: with max_color 15, source
    // 3 draws 12.
    const uint8_t complement = static_cast<uint8_t>(pc.screen.max_color);
    const int count = area.right - area.left + 1;
    for (int y = area.top; y <= area.bottom; ++y) {
        // Skips the image rows above and the columns left of the clipped area; header.width is the
        // image's stride.
        const uint8_t* source = in + static_cast<size_t>(y - y0) * header.width + (area.left - x0);
        uint8_t* pixel = PixelAt(pc, area.left, y);
        switch (op) {
            case COPY_PUT:
                std::memcpy(pixel, source, count);
                break;
            case XOR_PUT:
                for (int i = 0; i < count; ++i) pixel[i] ^= source[i];
                break;
            case 2:  // OR_PUT
                for (int i = 0; i < count; ++i) pixel[i] |= source[i];
                break;
            case 3:  // AND_PUT
                for (int i = 0; i < count; ++i) pixel[i] &= source[i];
                break;
            case NOT_PUT:
                for (int i = 0; i < count; ++i) pixel[i] = source[i] ^ complement;
                break;
            default:
                std::memcpy(pixel, source, count);
                break;
        }
    }
    PcMarkRows(pc, area.top, area.bottom);
}
