// SPDX-License-Identifier: GPL-2.0-or-later
// The command menus as tables of entries: each row's text with what it needs
// before it may run, so the menu, its row numbers and its checks come from one
// list and every menu checks and reports the same way.
#pragma once

#include <cstddef>

#include "base/datamodel.h"
#include "ui/menu.h"

// What an entry needs before it may run.
enum class Guard { kActiveObjects, kErasedOrEmptySlots, kAnySlot, kNone };

struct EntryRule {
    const char* text;  // the row as the menu shows it
    Guard guard;
    const char* word;               // completes "NO OBJECTS FOUND "
    void (*run)(SYSINFO_TYPE* si);  // null: the entry ends the menu ("Done")
    bool closesMenu = false;        // the menu ends once the entry has run
};

// The pop-up of a table of entries: every row selectable.
template <size_t N>
constexpr MenuTable<N> MenuOfEntries(const EntryRule (&entries)[N]) {
    MENU_ROW_TYPE rows[N]{};
    for (size_t i = 0; i < N; ++i) rows[i] = {entries[i].text, 'S'};
    return MenuTable<N>(rows);
}

bool GuardHolds(const SYSINFO_TYPE* si, Guard guard);
// Runs the entry when its guard holds; otherwise reports what is missing.
void RunGuarded(SYSINFO_TYPE* si, const EntryRule& rule);

// The entry of a menu answer; null for a dismissal or "Done", which end the menu.
template <size_t N>
const EntryRule* EntryOf(const EntryRule (&entries)[N], int answer) {
    if (answer < 0 || answer >= static_cast<int>(N)) return nullptr;
    return entries[answer].run != nullptr ? &entries[answer] : nullptr;
}
