// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry and main loop, its Exit command, and the start of every
// module's state.
#pragma once

#include <string>

extern const char* const programName;
extern const char* const description[];
extern const char* const mainMenu[];
extern const char* const keyMouseMsg[];
extern const char* const keyMouseMsg1[];

// The whole program; the front end returns its result as the exit code.
int KorvelMain();
// Exit: true when confirmed and every object released.
bool DoneHandler();
// The line the program ends with on the text console; a front end that stops
// the program from outside prints it in the program's place.
std::string ExitLine();

// Every module back to the state a fresh program starts in; the drawing and
// everything the modules hold is released.
void ResetProgram();
// The program as its main loop first finds it, for the tools and tests that
// skip the title page: every module at its start, graphics started in the
// given mode and a drawing session in it (no pointer, no greeting). False when
// the mode cannot be started.
bool StartProgramInMode(int driver, int mode);
