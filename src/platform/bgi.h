// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics operations of the virtual PC, by their classic graphics-library
// names. They act on the screen of the current virtual PC (see pc.h). Coordinates
// are relative to the current viewport; colours are palette numbers.
#pragma once

#include <cstddef>

// Driver and mode numbers.
enum { DETECT = 0, CGA = 1, MCGA = 2, EGA = 3, VGA = 9 };
enum { CGAHI = 4, MCGAHI = 5, EGAHI = 1, VGAHI = 2 };

// Built-in drivers that registerbgidriver accepts.
enum { EGAVGA_driver = 1, CGA_driver = 2 };

enum { COPY_PUT = 0, XOR_PUT = 1, NOT_PUT = 4 };
enum { SOLID_LINE = 0, NORM_WIDTH = 1 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DEFAULT_FONT = 0, HORIZ_DIR = 0 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };
enum { grOk = 0, grNotDetected = -2, grInvalidDriver = -4, grInvalidMode = -10 };

struct viewporttype {
    int left, top, right, bottom;
    int clip;
};

// Mode set-up.
int registerbgidriver(int builtin_driver);  // negative on failure
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();  // result of the last initgraph; reading it resets it to grOk
void closegraph();
void cleardevice();
int getmaxx();
int getmaxy();
int getmaxcolor();

// Viewport.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* vp);
void clearviewport();

// Drawing.
void setcolor(int color);
int getcolor();
int getbkcolor();
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
int getx();
int gety();
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void setwritemode(int mode);

// Text (built-in 8x8 font, code page 437).
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtext(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);

// Images. The buffer layout is private to the platform; imagesize tells how big.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
