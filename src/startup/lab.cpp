// SPDX-License-Identifier: GPL-2.0-or-later
// The title page and the choice of graphics mode on the text screen.
#include "startup/lab.h"

#include <cctype>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "startup/videoid.h"

namespace {

// One row of the mode menu: the letter to press, the texts printed for it, and the driver and mode
// handed to initgraph.
struct GraphicsModeChoice {
    char letter;
    const char* offer;
    const char* confirmation;  // null: none is printed
    const char* unavailable;
    int driver;
    int mode;
};

// In the order they are offered.
constexpr GraphicsModeChoice kModes[] = {
    {'V', "(V)GA graphics mode 640x480, 16 color", "Use VGA graphics mode", "VGA not available",
     VGA, VGAHI},
    {'M', "(M)CGA graphics mode 640x480, 2 color", "Use MCGA graphics mode", "MCGA not available",
     MCGA, MCGAHI},
    {'E', "(E)GA graphics mode 640x350, 16 color", "Use EGA graphics mode", "EGA not available",
     EGA, EGAHI},
    {'C', "(C)GA graphics mode 640x200, 2 color", nullptr, "CGA not available", CGA, CGAHI},
};
// Sizes the Availability flags so they index like kModes.
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];

// any is true once at least one mode can be offered.
struct Availability {
    bool mode[kModeCount];  // indexed like kModes
    bool any;
};

// Which of V, M, E, C one subsystem provides.
void AddSubsystem(Availability& av, uint8_t subsystem) {
    // VGA offers V, E and C; MCGA offers M and C; EGA offers E and C; CGA offers C; no subsystem
    // and any other code offer nothing.
    bool v = false, m = false, e = false, c = false;
    switch (subsystem) {
        case VID_CGA:
            c = true;
            break;
        case VID_EGA:
            e = c = true;
            break;
        case VID_MCGA:
            m = c = true;
            break;
        case VID_VGA:
            v = e = c = true;
            break;
        default:
            break;
    }
    // OR-ed in so both records add up, e.g. a VGA record and a CGA record give V, E and C; indices
    // 0 to 3 follow kModes' order V, M, E, C and must change with it.
    av.mode[0] = av.mode[0] || v;
    av.mode[1] = av.mode[1] || m;
    av.mode[2] = av.mode[2] || e;
    av.mode[3] = av.mode[3] || c;
    av.any = av.any || v || m || e || c;
}

// Reads a whole line and throws it away, so only Enter ends the wait.
void WaitForEnter() {
    char line[80];
    con_gets(line, sizeof line);
}

// -1 for any character that is not a mode letter.
int ModeIndexOf(int letter) {
    for (int i = 0; i < kModeCount; ++i) {
        if (kModes[i].letter == letter) return i;
    }
    return -1;
}

// Keys without echo until one is a mode letter; extended keys are skipped whole
// so that their scan codes are not taken for letters.
int ReadModeLetter() {
    for (;;) {
        int key = con_getch();
        if (key == 0) {
            con_getch();
            continue;
        }
        // Upper-casing lets lower-case letters choose too.
        int letter = std::toupper(key);
        if (ModeIndexOf(letter) >= 0) return letter;
    }
}

void PrintModeMenu(const char* prompt, const Availability& av) {
    con_clrscr();
    con_printf("\n%s\n\n", prompt);
    con_printf("\n*** Select Graphics Mode ***\n");
    con_printf("\nThe following modes are available in your computer:\n\n");
    for (int i = 0; i < kModeCount; ++i) {
        if (av.mode[i]) con_printf("%s\n", kModes[i].offer);
    }
    con_printf("\nPress appropriate letter ? ");
}

}  // namespace

// Prints the fixed heading, the program name and each description line, then waits for Enter.
void PresentTitle(const char* problemName, const char* const* description) {
    con_clrscr();
    con_printf("The Korvel Project, by Velloran\n");
    con_printf("Program: %s\n", problemName);
    for (int i = 0; description[i] != nullptr; ++i) con_printf("%s\n", description[i]);
    con_printf("Press [ENTER] to continue ?");
    WaitForEnter();
}

STATUS_TYPE SelectGraphicsMode(GRAPH_DESCR_TYPE* gdesPtr, const char* prompt) {
    VID_TYPE found[2];
    VideoIdRecords(VideoID(), found);
    *gdesPtr = {{1, 1}, 1, 0, 0};

    // Both drivers are registered before detection; if either fails the user is told and the mode
    // choice never appears.
    if (registerbgidriver(EGAVGA_driver) < 0 || registerbgidriver(CGA_driver) < 0) {
        con_printf("BGI driver driver startup error\n");
        con_printf("Press [ENTER] to continue ?");
        WaitForEnter();
        return FAILED;
    }

    Availability av{};
    AddSubsystem(av, found[0].VideoSubsystem);
    AddSubsystem(av, found[1].VideoSubsystem);
    // No detected subsystem offers any of the four modes.
    if (!av.any) {
        con_printf("\nNo graphics capabilities detected for this system!");
        con_printf("Press [ENTER] to continue ? ");
        WaitForEnter();
        return FAILED;
    }

    closegraph();
    int chosen = -1;
    // Repeats until an offered mode is chosen; an unoffered letter prints its message and the menu
    // comes back after Enter.
    while (chosen < 0) {
        PrintModeMenu(prompt, av);
        int letter = ReadModeLetter();
        con_printf("%c\n\n", letter);
        // Never -1, because ReadModeLetter returns only letters found in kModes.
        int i = ModeIndexOf(letter);
        if (av.mode[i]) {
            // The CGA row has no confirmation, so nothing is printed for it.
            if (kModes[i].confirmation != nullptr) con_printf("%s\n", kModes[i].confirmation);
            chosen = i;
        } else {
            con_printf("%s\n", kModes[i].unavailable);
        }
        con_printf("Press [ENTER] to continue\n");
        WaitForEnter();
    }

    int driver = kModes[chosen].driver;
    int mode = kModes[chosen].mode;
    // Starts the chosen mode; on failure graphics are closed and *gdesPtr keeps the defaults set
    // above.
    if (!testGraphics(&driver, &mode)) {
        closegraph();
        return FAILED;
    }
    // Described with kModes' own driver and mode, not the values testGraphics may have written
    // back.
    DescribeGraphicsMode(gdesPtr, kModes[chosen].driver, kModes[chosen].mode);
    return SUCCEEDED;
}

// Reads the running mode's limits, so it must be called only after the mode has started.
void DescribeGraphicsMode(GRAPH_DESCR_TYPE* gdesPtr, int driver, int mode) {
    gdesPtr->Max = {static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy())};
    gdesPtr->MaxColor = static_cast<int16_t>(getmaxcolor());
    gdesPtr->Driver = static_cast<int16_t>(driver);
    gdesPtr->Mode = static_cast<int16_t>(mode);
}

bool testGraphics(int* driver, int* mode) {
    initgraph(driver, mode, "");
    // BGI reports errors as negative graphresult values; zero or more means the mode started.
    return graphresult() >= 0;
}
