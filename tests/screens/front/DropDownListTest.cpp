// The options drop-down list: the open column's geometry and hover row, the list and box
// passes across two lists, a disabled list, a pick of the entry already selected, an empty
// list, and in pixels the veil of a disabled box and the yellow hover row.
#include "OptionsFixture.h"
#include "screens/front/DropDownList.h"

namespace {
const char* const DDL_TEXTS[4] = {"Low", "Medium", "High", "Very high"};

class DropDown : public OptionsFixture {
protected:
    DropDownList lists[2];

    void SetUp() override {
        OptionsFixture::SetUp();
        for (int32_t k = 0; k < 2; ++k) {
            DropDownList& l = lists[k];
            l.set_items(4);
            for (int32_t i = 0; i < 4; ++i) {
                l.set_item_text(i, DDL_TEXTS[i]);
                l.set_item_value(i, int16_t(10 * i));
            }
            l.list_width = 126;
            l.row_height = 14;
            l.selected = 0;
            const int16_t x = int16_t(100 + 200 * k), y = 100;
            l.place(x, y, int16_t(x + DropDownList::BOX_W - 1), int16_t(y + DropDownList::BOX_H - 1));
        }
    }
    // Both lists asked as a page asks them.
    int32_t ask(int32_t* which, int16_t* choice, int16_t* before) {
        return DropDownList::detect_all(lists, 2, 0, which, choice, before);
    }
    void draw_lists() {
        GfxViewport all = {0, 0, 1024, 768, 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        game_option_ex.textures.take(1, "GAMEOPEX");
        DropDownList::disp_all(lists, 2);
        view_2d.render();
        view_2d.clear();
    }
};

TEST_F(DropDown, ItemsValuesAndSelection) {
    DropDownList& l = lists[0];
    EXPECT_EQ(l.find_value(20), 2);
    EXPECT_EQ(l.find_value(5), -1);
    for (int16_t s : {int16_t(-1), int16_t(4), int16_t(99)}) {
        l.selected = s;
        EXPECT_EQ(l.selected_item(), nullptr) << s;
    }
    l.selected = 3;
    EXPECT_STREQ(l.selected_item()->text, "Very high");
    l.destroy();
    EXPECT_EQ(l.item_count, 0);
    EXPECT_EQ(l.selected, -1);
    DropDownList fresh;
    EXPECT_EQ(fresh.enabled, 0) << "a new list takes no input until it has entries";
    fresh.set_items(0);
    EXPECT_EQ(fresh.enabled, 1);
    EXPECT_EQ(fresh.item_count, 0);
}

// A press on the box opens the list; the column's top is y1 + row height + 6; the hover row
// is (mouse y - top) / row height; a press on a row picks it and closes the list; a press
// below the last row is no pick and leaves it open; a second press on the box closes it.
TEST_F(DropDown, OpenHoverPickAndClose) {
    DropDownList& l = lists[0];
    int32_t which = -1;
    int16_t choice = -1, before = -1;
    left_press(110, 110);
    ASSERT_EQ(ask(&which, &choice, &before), 1);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(l.open, 1);
    EXPECT_EQ(choice, -1);
    EXPECT_EQ(l.list_top(), 100 + 14 + 6);
    const struct {
        int32_t y;
        int16_t hover;
    } rows[] = {{120, 0}, {133, 0}, {134, 1}, {160, 2}, {175, 3}, {176, -1}, {119, -1}};
    for (const auto& r : rows) {
        idle(110, r.y);
        EXPECT_EQ(ask(&which, &choice, &before), 0);
        EXPECT_EQ(l.hover, r.hover) << r.y;
    }
    left_press(110, 180); // under the last row
    EXPECT_EQ(ask(&which, &choice, &before), 0);
    EXPECT_EQ(l.open, 1);
    left_press(110, 150);
    ASSERT_EQ(ask(&which, &choice, &before), 1);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(l.selected, 2);
    EXPECT_EQ(l.open, 0);
    left_press(110, 110);
    ask(&which, &choice, &before);
    left_press(110, 110);
    ASSERT_EQ(ask(&which, &choice, &before), 1);
    EXPECT_EQ(l.open, 0);
    EXPECT_EQ(choice, -1);
}

// With both lists open, a press on the second list's column picks there (the list pass runs
// before any box) and closes the first; a pick of the entry already selected is reported with
// the same selection before, which a page takes as no change.
TEST_F(DropDown, TheFirstListThatTakesTheInputClosesTheOthers) {
    lists[0].open = lists[1].open = 1;
    lists[1].selected = 1;
    int32_t which = -1;
    int16_t choice = -1, before = -1;
    left_press(310, lists[1].list_top() + 14 + 3);
    ASSERT_EQ(ask(&which, &choice, &before), 1);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(before, 1) << "the same entry: no reaction";
    EXPECT_EQ(lists[0].open, 0);
    EXPECT_EQ(lists[1].open, 0);
}

// A disabled list takes no input, even a press on its box; an empty list opens into nothing
// and closes again by its box.
TEST_F(DropDown, DisabledAndEmptyLists) {
    int32_t which = -1;
    int16_t choice = 5, before = -1;
    lists[0].enabled = 0;
    left_press(110, 110);
    EXPECT_EQ(ask(&which, &choice, &before), 0);
    EXPECT_EQ(lists[0].open, 0);
    lists[0].open = 1;
    left_press(110, lists[0].list_top() + 3);
    EXPECT_EQ(lists[0].detect(0, &choice, DropDownList::PASS_LIST), 0);
    EXPECT_EQ(lists[0].selected, 0);

    lists[1].set_items(0);
    left_press(310, 110);
    EXPECT_EQ(lists[1].detect(0, &choice, DropDownList::PASS_BOX), 1);
    EXPECT_EQ(lists[1].open, 1);
    left_press(310, lists[1].list_top());
    EXPECT_EQ(lists[1].detect(0, &choice, DropDownList::PASS_LIST), 0);
    left_press(310, 110);
    EXPECT_EQ(lists[1].detect(0, &choice, DropDownList::PASS_BOX), 1);
    EXPECT_EQ(lists[1].open, 0);
}

// In pixels: a disabled box under its white veil (lighter than the enabled one) with its text
// still there; an open column over the other box, its hover row's text yellow.
TEST_F(DropDown, TheVeilAndTheYellowHoverRow) {
    draw_lists();
    const uint32_t plain = rgb(105, 115);
    lists[0].enabled = 0;
    draw_lists();
    const uint32_t veiled = rgb(105, 115);
    for (int shift : {0, 8, 16})
        EXPECT_GT(veiled >> shift & 0xFF, plain >> shift & 0xFF) << std::hex << plain << " -> " << veiled;
    EXPECT_NEAR(int(veiled >> 16 & 0xFF), (int(plain >> 16 & 0xFF) + 255) / 2, 3) << "half white";

    lists[0].enabled = 1;
    lists[1].open = 1;
    lists[1].hover = 2;
    idle(0, 0);
    draw_lists();
    auto count = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool (*is)(uint32_t)) {
        int32_t n = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                n += is(rgb(x, y));
        return n;
    };
    auto yellow = [](uint32_t p) { return (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x60; };
    const int32_t top = lists[1].list_top();
    EXPECT_GT(count(303, top + 28, 429, top + 41, yellow), 10) << "the hover row";
    EXPECT_EQ(count(303, top, 429, top + 27, yellow), 0) << "the other rows";
    EXPECT_EQ(count(303, top + 42, 429, top + 55, yellow), 0);
}
} // namespace
