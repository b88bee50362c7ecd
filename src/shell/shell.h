// The program's entry, its Exit command, the menu colour sets and the reports
// that the other modules raise.
#pragma once

#include "shell/datamodel.h"

extern const char* const programName;
extern int normalMenuSpeedFlag;  // 1 normal (pretty) menus, 0 fast menus

extern const char* const description[];
extern const char* const mainMenu[];
extern const char* const doneMenu[];
extern const char* const doneMenuSel;
extern const char* const keyMouseMsg[];
extern const char* const keyMouseMsg1[];
extern const char* const noMemoryError[];
extern const char* const tooBig[];

// The whole program; the front end returns its result as the exit code.
int KorvelMain();
// Exit: 1 when confirmed and every object released, else 0.
int DoneHandler();
void SetErrorColors();
void SetStdMenuColors();
void SetNormalMenu(int tf_flag);
void ReportNoMemory();
void ReportNoUndo();
void ObjectTooLarge();
// "NO OBJECTS FOUND " plus as much of msg (may be null) as fits 80 characters.
void noObjects(const char* msg, int color);
