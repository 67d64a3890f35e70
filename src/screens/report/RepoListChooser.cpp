// The column chooser over the lists tab's restaurant list: 26 check boxes, one per optional
// column, in 27 lines (line 16 a heading between the current and the last-month figures).
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
constexpr int32_t HEADING_LINE = 16;

// The chooser's line of a column: columns 1 to 15 on lines 1 to 15, 16 to 26 below the heading.
int32_t chooser_line(int32_t column) {
    return column < HEADING_LINE ? column : column + 1;
}

void chooser_bitmap(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, &report_list_res, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}
} // namespace

void RepoList::update_columns() {
    // Clears the whole array first, so unchecking a box leaves no old id behind the shorter list.
    for (int16_t& id : column_ids)
        id = 0;
    int16_t n = 0;
    // Ids are stored from index 1 in rising order; index 0 stays 0. Boxes 2, 5 and 9 give entries
    // 1 to 3 the values 2, 5 and 9 and a count of 3.
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j)
        if (column_buttons[j].pressed) column_ids[++n] = int16_t(j);
    column_count = n;
    // With 10 columns chosen the range ends at 8. Three or fewer keep the end at 1, so it never
    // drops to 0 or below.
    column_bar.set_range(0, column_count < 4 ? 1 : column_count - 2, 0);
}

void RepoList::disp_chooser() {
    if (!customise_open) return;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    view_2d.draw_panel(x + 176, y + 72, x + 544, y + 416, "rtCusPa", bitmap_set, 0xFFFFFFFF, 0, 0, 0, 0.0f);
    chooser_close_button.disp(7);
    chooser_bar.disp(7);
    const int32_t b = chooser_bar.position;
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j) {
        const int32_t line = chooser_line(j);
        Button& box = column_buttons[j];
        // The window shows lines b + 1 to b + 17: 1 to 17 at position 0, and 11 to 27 at position
        // 10.
        if (line - b < 1 || line - b > 17) {
            box.head.enabled = 0; // out of view: it takes no input where it last stood
            continue;
        }
        chooser_bitmap(x + 192, y + 96 + 16 * (line - b), line % 2 ? "rtCusDa" : "rtCusLi");
        // Only y changes. The box is 9 px high and sits 3 px below the top of its 16 px line.
        box.move(box.x1, int16_t(y + 99 + 16 * (line - b)), box.x2, int16_t(y + 108 + 16 * (line - b)), 0);
        box.head.enabled = 1;
        box.disp(7);
    }
    if (HEADING_LINE - b >= 1 && HEADING_LINE - b <= 17)
        chooser_bitmap(x + 192, y + 96 + 16 * (HEADING_LINE - b), "rtCusHe");
}

void RepoList::disp_chooser_texts() {
    if (!customise_open) return;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x + 192), int16_t(y + 92), t_basic.report_137(), 0xFF000000, -1, 0, 1, 2,
                             0, 1.0f, 1.0f);
    const int32_t b = chooser_bar.position;
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j) {
        const int32_t line = chooser_line(j);
        // Has to match the window in disp_chooser, or names would appear without their lines.
        if (line - b < 1 || line - b > 17) continue;
        font_verdana_10_bold.put(int16_t(x + 200), int16_t(y + 98 + 16 * (line - b)), get_column_name(j, 1),
                                 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    }
    if (HEADING_LINE - b >= 1 && HEADING_LINE - b <= 17)
        font_verdana_10_bold.put(int16_t(x + 200), int16_t(y + 97 + 16 * (HEADING_LINE - b)),
                                 t_basic.report_138(), 0xFF000000, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}

int32_t RepoList::detect_chooser() {
    if (!customise_open) return 0;
    if (chooser_close_button.detect()) {
        customise_open = 0;
        // The button has to be released along with the flag, or it would still look pressed over a
        // closed chooser.
        customise_button.pressed = 0;
        return 1;
    }
    if (chooser_bar.detect()) return 1;
    // Boxes out of view were disabled by the last disp_chooser, so only those on screen should
    // respond. A change rebuilds the column list at once.
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j) {
        if (!column_buttons[j].detect()) continue;
        update_columns();
        return 1;
    }
    return 0;
}
