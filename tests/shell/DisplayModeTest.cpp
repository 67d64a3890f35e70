/*
 * Checks the table of six display modes, numbered from 0 to 5. A row can be looked up in place,
 * copied into a caller's struct, or selected, which copies it into the global cur_display_mode. A
 * number outside the table gives null or leaves the target as it was. The global outlives each
 * test, so a test selects a row before it reads it.
 */
#include "shell/DisplayMode.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DisplayMode, RowsOutsideTheTableAreRefused) {
    EXPECT_EQ(get_display_mode(-1), nullptr);
    EXPECT_EQ(get_display_mode(6), nullptr);

    select_display_mode(2);
    DisplayMode before = cur_display_mode;
    select_display_mode(6);
    select_display_mode(-1);
    EXPECT_EQ(std::memcmp(&before, &cur_display_mode, sizeof before), 0);

    // Starts zeroed, so a width still 0 shows that nothing was copied for row 7.
    DisplayMode dest{};
    copy_display_mode(&dest, 7);
    EXPECT_EQ(dest.width, 0);
}

TEST(DisplayMode, SelectCopiesTheRow) {
    select_display_mode(4);
    EXPECT_EQ(cur_display_mode.mode_id, 4);
    EXPECT_EQ(cur_display_mode.width, 1280);
    EXPECT_EQ(cur_display_mode.height, 1024);
    EXPECT_EQ(cur_display_mode.interior_x1, 8);
    EXPECT_EQ(cur_display_mode.interior_y1, 800);
    EXPECT_EQ(cur_display_mode.interior_w, 1271);
    EXPECT_EQ(cur_display_mode.interior_h, 183);
    EXPECT_EQ(cur_display_mode.catalogue_columns, 14);
    // This is not the selected row's number: with row 4 selected it reads 2.
    EXPECT_EQ(current_display_mode, 2);
}

TEST(DisplayMode, EveryRowFollowsTheLayoutRules) {
    struct Expect {
        int w, h, interior_x1, interior_x2, columns;
    };
    // The 800 by 600 row is the odd one, with its interior bar from 24 to 782; the others run from
    // 8 to the width less 2.
    const Expect rows[DISPLAY_MODE_COUNT] = {{640, 480, 8, 638, 4},     {800, 600, 24, 782, 6},
                                             {1024, 768, 8, 1022, 10},  {1280, 960, 8, 1278, 14},
                                             {1280, 1024, 8, 1278, 14}, {1600, 1200, 8, 1598, 19}};
    for (int row = 0; row < DISPLAY_MODE_COUNT; ++row) {
        SCOPED_TRACE(row);
        const DisplayMode& m = *get_display_mode(row);
        const Expect& e = rows[row];
        EXPECT_EQ(m.mode_id, row);
        EXPECT_EQ(m.width, e.w);
        EXPECT_EQ(m.height, e.h);
        EXPECT_EQ(m.bits, 16);
        EXPECT_EQ(m.mouse_x2, e.w - 1);
        EXPECT_EQ(m.mouse_y2, e.h - 1);
        EXPECT_EQ(m.wheel_max, 100);
        EXPECT_EQ(m.view_x2, e.w - 1);
        EXPECT_EQ(m.view_y2, e.h - 1);
        EXPECT_EQ(m.box_x1, e.w - 210);
        EXPECT_EQ(m.box_y2, e.h - 7);
        EXPECT_EQ(m.interior_x1, e.interior_x1);
        EXPECT_EQ(m.interior_x2, e.interior_x2);
        // Both edges are inclusive, hence the + 1: 8 to 638 is 631 wide.
        EXPECT_EQ(m.interior_w, e.interior_x2 - e.interior_x1 + 1);
        EXPECT_EQ(m.interior_y2, e.h - 42); // the bar ends 41 pixels above the bottom edge
        EXPECT_EQ(m.interior_y2 - m.interior_y1 + 1, 183);
        EXPECT_EQ(m.catalogue_rows, 2);
        EXPECT_EQ(m.catalogue_columns, e.columns);
        EXPECT_EQ(m.result_x1, 0);
        EXPECT_EQ(m.result_w, e.w);
        EXPECT_EQ(m.result_h, e.h);
    }
}
