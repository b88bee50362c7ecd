// SPDX-License-Identifier: GPL-2.0-or-later
#include "commands/guards.h"

#include "shell/drawing.h"

bool GuardHolds(const SYSINFO_TYPE* si, Guard guard) {
    switch (guard) {
        case Guard::kActiveObjects:
            return si->TotalActiveObjects != 0;
        case Guard::kErasedOrEmptySlots:
            // This holds when some counted slot is not active, e.g. 5 slots with 3 active.
            return si->TotalActiveObjects != si->TotalObjects;
        case Guard::kAnySlot:
            return si->TotalObjects != 0;
        case Guard::kNone:
            return true;
    }
    return false;
}

void RunGuarded(SYSINFO_TYPE* si, const EntryRule& rule) {
    if (GuardHolds(si, rule.guard)) {
        rule.run(si);
    } else {
        // A failing guard shows the entry's word through noObjects instead of running the entry.
        noObjects(rule.word, si->ErrorColor);
    }
}
