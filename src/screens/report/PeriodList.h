#pragma once
// The drop-down period list of the report and goal tabs: one entry per period, each a button in
// the list's slot under the period label, shown for every period but the current one.
#include "ui/Button.h"

#include <cstdint>

struct PeriodListEntry {
    Button button;
    int16_t row = 0; // the entry's slot in the list
    uint8_t shown = 0;
};

// Over the entries of the periods first..last of `entries` (indexed by period), while the list
// is open: the shown entries' buttons; their labels ("REPORT" 44 to 48) centred in white; the
// period whose entry reports a click, or -1.
void disp_period_entry_buttons(PeriodListEntry* entries, int32_t first, int32_t last);
void disp_period_entry_labels(const PeriodListEntry* entries, int32_t first, int32_t last);
int32_t detect_period_entry(PeriodListEntry* entries, int32_t first, int32_t last);
