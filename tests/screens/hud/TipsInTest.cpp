// The tips window over the offscreen device with the sample TIPSIN set and the sample tips
// (kinds 1 General: tips 1, 2; 2 Scenarios: tips 3, 4, 5; 3 Free play: tips 6, 7): the
// categories and their stepping, the jump to the newest unread tip, the read second, the
// drop-down list, and the window in pixels.
#include "../ScreenFixture.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "screens/hud/TipsIn.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"

#include <vector>

namespace {
class TipsWindow : public ScreenFixture {
protected:
    TipsIn& t = tips_panel;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        tips_panel_res.load("TIPSIN");
        tips_res.init();
        ASSERT_EQ(tips_res.tip_count(), 7);
        tips_array.clear();
        sys.frame_time_ms = 1000;
        ASSERT_EQ(t.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        t.close();
        t.destroy();
        tips_array.clear();
        tips_res.deinit();
        tips_panel_res.free();
        game_play_res.free();
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }
    // Releases the tips of those table numbers, in order, each shown unless listed as unread.
    void release(std::vector<int32_t> tips, std::vector<int32_t> unread = {}) {
        for (int32_t tip : tips) {
            Tip* added = tips_array[tips_array.add_tip(tip)];
            added->shown = 1;
            for (int32_t u : unread)
                if (u == tip) added->shown = 0;
        }
    }
    int32_t shown_table_tip() const {
        const int32_t n = t.shown_tip();
        return n && tips_array[n] ? tips_array[n]->tip : 0;
    }
    void tick_at(uint32_t ms) {
        sys.frame_time_ms = ms;
        t.update();
    }
    void frame() {
        render([&](uint8_t layer) {
            t.disp_if_visible(layer);
            t.disp_category_list(layer);
        });
    }
    void press(int32_t x, int32_t y) {
        frame();
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        t.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        t.detect(0);
    }
};
} // namespace

TEST_F(TipsWindow, NoTipsShowNothingAndTheArrowsChangeNothing) {
    t.open();
    tick_at(1500);
    EXPECT_EQ(t.category, -1);
    EXPECT_EQ(t.shown_tip(), 0);
    t.next_category();
    t.prev_category();
    t.next_tip();
    EXPECT_EQ(t.category, -1);
    EXPECT_EQ(t.list_entries, -1);
    press(TipsIn::origin_x() + 200, TipsIn::origin_y() + 28);
    EXPECT_EQ(t.list_open, 0);
    EXPECT_EQ(t.visible, 1);
}

TEST_F(TipsWindow, OneCategoryKeepsItsCategoryAndOpensNoList) {
    release({1, 2});
    t.open();
    tick_at(1500);
    EXPECT_EQ(t.category, 1);
    EXPECT_EQ(t.list_entries, 0);
    t.next_category();
    EXPECT_EQ(t.category, 1);
    t.prev_category();
    EXPECT_EQ(t.category, 1);
    press(TipsIn::origin_x() + 200, TipsIn::origin_y() + 28);
    EXPECT_EQ(t.list_open, 0);
    // The tips wrap both ways.
    EXPECT_EQ(shown_table_tip(), 1);
    t.next_tip();
    EXPECT_EQ(shown_table_tip(), 2);
    t.next_tip();
    EXPECT_EQ(shown_table_tip(), 1);
    t.prev_tip();
    EXPECT_EQ(shown_table_tip(), 2);
}

// Opening jumps to the newest unread tip across the categories, every position back at 1 first;
// the tip becomes read after more than a second, and stepping restarts the second.
TEST_F(TipsWindow, OpenJumpsToTheNewestUnreadAndASecondReadsIt) {
    release({1, 3, 6, 4, 7, 2}, {4});
    t.open();
    EXPECT_EQ(t.category, 2);
    EXPECT_EQ(shown_table_tip(), 4);
    EXPECT_EQ(t.slots[1].position, 2);
    EXPECT_EQ(t.slots[0].position, 1);
    EXPECT_EQ(t.slots[2].position, 1);
    const int32_t shown = t.shown_tip();
    tick_at(1000 + 1000);
    EXPECT_EQ(tips_array[shown]->shown, 0);
    tick_at(1000 + 1001);
    EXPECT_EQ(tips_array[shown]->shown, 1);
    EXPECT_EQ(t.shown_since, 0u);
    // Stepping categories: 2 -> 3 -> 1 (wrapping) and back.
    t.next_category();
    EXPECT_EQ(t.category, 3);
    EXPECT_EQ(t.shown_since, 2001u);
    t.next_category();
    EXPECT_EQ(t.category, 1);
    t.prev_category();
    EXPECT_EQ(t.category, 3);
    // A later open without unread tips keeps the category and position.
    t.close();
    t.open();
    EXPECT_EQ(t.category, 3);
}

// A tip whose kind is beyond the nine slots is left out.
TEST_F(TipsWindow, ATipOfCategoryTenHasNoSlot) {
    const_cast<TipInfo*>(tips_res.get_tip(6))->kind = 10;
    release({6, 7});
    t.open();
    EXPECT_EQ(t.category, 3);
    EXPECT_EQ(t.slots[2].tips.size(), 1u);
    EXPECT_EQ(shown_table_tip(), 7);
}

// With three categories the list shows the other two at y1 + 41 and + 57 with its bottom at + 73;
// a press in it picks, a press outside closes it.
TEST_F(TipsWindow, TheListOfTheOtherCategories) {
    release({1, 3, 6});
    t.open();
    t.category = 1;
    tick_at(1100);
    EXPECT_EQ(t.list_entries, 2);
    const int32_t x0 = TipsIn::origin_x(), y0 = TipsIn::origin_y();
    press(x0 + 200, y0 + 28);
    ASSERT_EQ(t.list_open, 1);
    frame();
    const Capture c = capture(x0, y0, x0 + 311, y0 + 199);
    EXPECT_EQ(t.slots[1].entry.y1, y0 + 41);
    EXPECT_EQ(t.slots[2].entry.y1, y0 + 57);
    EXPECT_EQ(t.slots[0].entry.head.enabled, 0);
    EXPECT_TRUE(near(c.at(x0 + 140, y0 + 74), 0xC8C8B0)) << std::hex << c.at(x0 + 140, y0 + 74);
    EXPECT_TRUE(near(c.at(x0 + 140, y0 + 31), 0xC8C8B0)) << "the list's top";

    press(x0 + 200, y0 + 90); // below the list
    EXPECT_EQ(t.list_open, 0);
    EXPECT_EQ(t.category, 1);
    press(x0 + 200, y0 + 28);
    press(x0 + 200, y0 + 60); // the second entry: Free play
    EXPECT_EQ(t.list_open, 0);
    EXPECT_EQ(t.category, 3);
}

// Centred at 1024 x 768 with the lamp lit, then unlit after the read second.
TEST_F(TipsWindow, TheWindowInPixels) {
    release({3}, {3});
    t.open();
    const int32_t x0 = TipsIn::origin_x(), y0 = TipsIn::origin_y();
    EXPECT_EQ(x0, 356);
    EXPECT_EQ(y0, 284);
    frame();
    Capture c = capture(x0 - 1, y0 - 1, x0 + 312, y0 + 200);
    EXPECT_TRUE(near(c.at(x0 + 100, y0 + 80), 0x3A5A8A)) << std::hex << c.at(x0 + 100, y0 + 80);
    EXPECT_TRUE(near(c.at(x0 - 1, y0 - 1), 0x000000));
    EXPECT_TRUE(near(c.at(x0 + 280, y0 + 126), 0xFFE040)) << "lit";
    tick_at(1000 + 1001);
    frame();
    c = capture(x0 - 1, y0 - 1, x0 + 312, y0 + 200);
    EXPECT_TRUE(near(c.at(x0 + 280, y0 + 131), 0x606060)) << "unlit";
    EXPECT_FALSE(near(c.at(x0 + 280, y0 + 124), 0xFFE040));
}
