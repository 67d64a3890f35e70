// The staff screen's mysterious-item window over the sample world and the sample MYSITEM table
// (SPICEBOX for one chef, TEAPOT for the whole staff): its rows and their scroll range, the
// picture frame, the rows' look by state, the rows a member cannot take, and the choice reaching
// the command.
#include "../SampleWorld.h"
#include "StaffBitmaps.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "screens/staff/ChefIn.h"
#include "ui/BmpRes.h"

#include <cstdio>
#include <vector>

namespace {
// Colours of the sample pieces (0xRRGGBB): the rows' pieces by state (b_w, b_m, b_y, b_g, which the
// performer screens share), the picture frame.
constexpr uint32_t PLAIN_EDGE = 0xF4ECD8, HOVER_EDGE = 0xFFF6E0, CHOSEN_EDGE = 0xFFE08A, GREY_EDGE = 0xB0A890;
constexpr uint32_t FRAME_RIM = 0x3A2A1A, FRAME_MIDDLE = 0xF8F0E0;
constexpr int16_t SAM = 1, MAE = 3; // a chef and a server of the Corner Bistro

class MysteryWindow : public SampleWorld {
protected:
    int32_t spicebox = 0, teapot = 0;

    void SetUp() override {
        SampleWorld::SetUp();
        load_staff_bitmaps();
        mysterious_item_preview_res.free();
        mysterious_item_preview_res.load("ITEMPREV");
        mysterious_item_res.init();
        spicebox = mysterious_item_res.find("SPICEBOX");
        teapot = mysterious_item_res.find("TEAPOT");
        ASSERT_NE(spicebox, 0);
        ASSERT_NE(teapot, 0);
        mysterious_item_array.clear();
        chef_panel.reset();
        chef_panel.init();
        chef_panel.load_textures();
        chef_panel.open();
    }
    void TearDown() override {
        chef_panel.reset();
        mysterious_item_array.clear();
        mysterious_item_res.deinit();
        mysterious_item_preview_res.free();
        free_staff_bitmaps();
        restore_screen();
        SampleWorld::TearDown();
    }
    // The page of the member with the command open, as its button opens it.
    static void open_command(int16_t page, int16_t member) {
        ChefIn& s = chef_panel;
        const bool chefs = page == ChefIn::CHEFS_PAGE;
        s.page = page;
        (chefs ? s.selected_chef : s.selected_staff) = member;
        (chefs ? s.chef_choice_valid : s.staff_choice_valid) = 1;
        s.action = ChefIn::MYSTERY_ACTION;
        s.build_mystery_rows();
    }
    void draw_frame() {
        render([](uint8_t layer) { chef_panel.disp(layer); });
    }
    uint32_t input_time = 100000;
    int32_t click_at(int32_t x, int32_t y) {
        input_time += 1000;
        draw_frame();
        scripted::mouse(EVENT_LEFT_PRESS, x, y, input_time);
        int32_t used = chef_panel.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y, input_time + 50);
        used |= chef_panel.detect(0);
        scripted::idle();
        return used;
    }
    static Button& row(int32_t n) { return chef_panel.mystery_rows[size_t(n - 1)]; }
    // Extra kinds of item, copies of the sample's spice box under codes of their own.
    void add_item_kinds(int32_t n) {
        for (int32_t k = 1; k <= n; ++k) {
            MysteriousItem copy = *mysterious_item_res.get(spicebox);
            std::snprintf(copy.code, sizeof copy.code, "EXTRA%d", k);
            copy.recno = mysterious_item_res.item_count() + 1;
            mysterious_item_res.items.push_back(copy);
            mysterious_item_array.add(copy.recno, 1);
        }
    }
};
} // namespace

TEST_F(MysteryWindow, RowsSixtyPixelsApartFiveShownAndTheScrollRangeFromSix) {
    // Without items the window is not drawn at all.
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = SAM, chef_panel.chef_choice_valid = 1;
    draw_frame();
    const Capture bare = capture(216, 32, 610, 391);
    open_command(ChefIn::CHEFS_PAGE, SAM);
    draw_frame();
    EXPECT_EQ(capture(216, 32, 610, 391).rgb, bare.rgb);

    struct Case {
        int32_t items;
        int32_t scroll_max;
    };
    for (const Case c : {Case{5, 0}, Case{6, 2}}) {
        SCOPED_TRACE(c.items);
        mysterious_item_array.clear();
        mysterious_item_res.items.resize(2);
        add_item_kinds(c.items);
        open_command(ChefIn::CHEFS_PAGE, SAM);
        ASSERT_EQ(chef_panel.mystery_row_count, c.items);
        EXPECT_EQ(chef_panel.mystery_scroll.maximum, c.scroll_max);
        draw_frame();
        std::vector<int32_t> tops, drawn;
        for (int32_t n = 1; n <= c.items; ++n) {
            tops.push_back(row(n).y1);
            drawn.push_back(row(n).drawn);
        }
        std::vector<int32_t> want_tops, want_drawn;
        for (int32_t n = 1; n <= c.items; ++n) {
            want_tops.push_back(67 + 60 * (n - 1));
            want_drawn.push_back(n <= 5 ? 1 : 0);
        }
        EXPECT_EQ(tops, want_tops);
        EXPECT_EQ(drawn, want_drawn);
    }
    // Scrolled by one, the sixth row comes into view and the first leaves it.
    chef_panel.mystery_scroll.set_position(1);
    draw_frame();
    EXPECT_EQ(row(6).y1, 67 + 60 * 4);
    EXPECT_EQ(row(6).drawn, 1);
    EXPECT_EQ(row(1).drawn, 0);
}

TEST_F(MysteryWindow, ThePictureFrameStretchesItsMiddleAndSkipsASmallRectangle) {
    const auto frame = [this](int32_t w, int32_t h) {
        render([&](uint8_t layer) {
            if (layer & 1) chef_panel.draw_nine_frame(100, 100, w, h);
        });
        return capture(90, 90, 200, 200);
    };
    const Capture f = frame(64, 48);
    EXPECT_EQ(f.at(100, 100), FRAME_RIM);
    EXPECT_EQ(f.at(163, 147), FRAME_RIM);
    // The middle piece covers 48 x 32 pixels.
    EXPECT_EQ(f.at(108, 108), FRAME_MIDDLE);
    EXPECT_EQ(f.at(155, 139), FRAME_MIDDLE);
    EXPECT_EQ(f.at(156, 139), FRAME_RIM);
    EXPECT_EQ(f.at(155, 140), FRAME_RIM);
    EXPECT_EQ(f.at(164, 120), 0x000000u);
    for (auto [w, h] : {std::pair{15, 48}, std::pair{64, 15}})
        EXPECT_EQ(frame(w, h).at(100, 100), 0x000000u) << w << " x " << h;
    EXPECT_EQ(frame(16, 16).at(100, 100), FRAME_RIM) << "no middle, but the corners";
}

TEST_F(MysteryWindow, ARowsLookFollowsItsState) {
    mysterious_item_array.add(teapot, 2);
    open_command(ChefIn::CHEFS_PAGE, SAM);
    Button& r = row(1);
    struct Case {
        const char* what;
        uint8_t enabled, pressed;
        bool hovered;
        uint32_t edge;
    };
    const Case cases[] = {
        {"plain", 1, 0, false, PLAIN_EDGE},   {"hovered", 1, 0, true, HOVER_EDGE},
        {"chosen", 1, 1, true, CHOSEN_EDGE},  {"greyed", 0, 1, true, GREY_EDGE},
    };
    for (const Case& c : cases) {
        r.head.enabled = c.enabled;
        r.pressed = c.pressed;
        input_device.mouse_x = c.hovered ? r.x1 + 200 : 5;
        input_device.mouse_y = c.hovered ? r.y1 + 30 : 5;
        render([&](uint8_t layer) {
            if (layer & 1) ChefIn::draw_mystery_row(&r, layer);
        });
        EXPECT_EQ(capture(r.x1 + 77, r.y1 + 30, r.x1 + 77, r.y1 + 30).at(r.x1 + 77, r.y1 + 30), c.edge) << c.what;
    }
}

TEST_F(MysteryWindow, AMemberChoosesOnlyWhatHeCanTakeAndTheCommandGivesIt) {
    mysterious_item_array.add(spicebox, 1);
    mysterious_item_array.add(teapot, 1);
    const int32_t spice_row = mysterious_item_array.get_item_id(1) == spicebox ? 1 : 2;
    const int32_t tea_row = 3 - spice_row;
    // The server may not take the chefs' spice box: its row is greyed and takes no click.
    open_command(ChefIn::STAFF_PAGE, MAE);
    EXPECT_EQ(row(spice_row).head.enabled, 0);
    EXPECT_EQ(row(tea_row).head.enabled, 1) << "the tea set is for anyone in the restaurant";
    click_at(row(spice_row).x1 + 200, row(spice_row).y1 + 30);
    EXPECT_EQ(chef_panel.mystery_choice, 0);
    draw_frame();
    EXPECT_EQ(capture(row(spice_row).x1 + 77, row(spice_row).y1 + 30, row(spice_row).x1 + 77, row(spice_row).y1 + 30)
                  .at(row(spice_row).x1 + 77, row(spice_row).y1 + 30),
              GREY_EDGE);
    click_at(row(tea_row).x1 + 200, row(tea_row).y1 + 30);
    EXPECT_EQ(chef_panel.mystery_choice, tea_row);
    EXPECT_EQ(row(tea_row).pressed, 1);

    // On the chefs page the spice box can be chosen, and the ok button gives it.
    open_command(ChefIn::CHEFS_PAGE, SAM);
    EXPECT_EQ(chef_panel.mystery_choice, 0) << "a build forgets the choice";
    EXPECT_EQ(row(spice_row).head.enabled, 1);
    click_at(row(spice_row).x1 + 200, row(spice_row).y1 + 30);
    ASSERT_EQ(chef_panel.mystery_choice, spice_row);
    draw_frame();
    ASSERT_EQ(chef_panel.mystery_ok_button.drawn, 1);
    const Button& ok = chef_panel.mystery_ok_button;
    click_at((ok.x1 + ok.x2) / 2, (ok.y1 + ok.y2) / 2);
    EXPECT_EQ(mysterious_item_array.count(), 1) << "the spice box was given";
    EXPECT_EQ(mysterious_item_array.get_item_id(1), teapot);
    EXPECT_EQ(chef_panel.mystery_row_count, 1) << "the rows follow the stock";
}
