// Puts the program back to the state a fresh process starts in, so that several
// whole runs of the program can follow one another in one test process and each
// behaves exactly as `korvel-replay` would on its own.
#pragma once

// Destroys every object with its history, releases the object list and gives
// Si its zero-filled start. Only the program's own heap blocks are touched.
void ReleaseDrawing();

// ReleaseDrawing, then every module's state to its start value:
// - shell: Si, graf, normalMenuSpeedFlag;
// - toolkit (ui/menu.h): the menu colours and style, pointer hiding, the
//   status-line places, MenuInfo, the work-area corners, the last coordinates
//   shown, the menu-bar rectangles and the saved menu images (released);
// - pointer (ui/mouse.h): the driver flag and the keyboard pointer's position,
//   steps, limits, buttons and soft cursor (released);
// - drawing files: no object announced by SetObjectFileOverride.
// The file picker keeps its listing array between runs as it does between two
// listings of one run; it holds no names outside a listing.
void ResetProgramModules();
