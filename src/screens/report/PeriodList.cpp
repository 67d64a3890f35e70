/*
 * Draws and hit-tests the report's period entries over an inclusive range, passing over those not
 * shown. The index is both the place in the array and the period whose label is drawn.
 */
#include "screens/report/PeriodList.h"

#include "screens/report/PeriodSums.h"
#include "ui/Font2D.h"

void disp_period_entry_buttons(PeriodListEntry* entries, int32_t first, int32_t last) {
    for (int32_t p = first; p <= last; ++p)
        if (entries[p].shown) entries[p].button.disp(7);
}

void disp_period_entry_labels(const PeriodListEntry* entries, int32_t first, int32_t last) {
    for (int32_t p = first; p <= last; ++p) {
        const PeriodListEntry& e = entries[p];
        if (!e.shown) continue;
        // The label is looked up for each entry: text look-ups share a few rotating buffers.
        font_verdana_10_bold.put_centre(e.button.x1, e.button.y1, e.button.x2, e.button.y2,
                                        report_period_label(p), 0xFFFFFFFF, 0, 1, 2, 0, 1.0f, 1.0f);
    }
}

// Gives the index of the first entry hit, or -1; later buttons are not asked after a hit.
int32_t detect_period_entry(PeriodListEntry* entries, int32_t first, int32_t last) {
    for (int32_t p = first; p <= last; ++p)
        if (entries[p].shown && entries[p].button.detect()) return p;
    return -1;
}
