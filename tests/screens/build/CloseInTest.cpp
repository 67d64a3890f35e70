// The close, open and reopen dialog over the bottom bar's world: its width, the notices' times
// and stamps on a controlled clock, the ordinal codes, the close item, the sale booked once on
// OK and nothing on cancel, and a computer-run restaurant offered leave alone.
#include "../hud/BotBarWorld.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "shell/SysTestReset.h"
#include "tables/T_BOTBAR.h"
#include "ui/Font2D.h"

#include <tuple>

namespace {

class CloseDialog : public BotBarWorld {
protected:
    GroupPlayer player;

    void SetUp() override {
        BotBarWorld::SetUp();
        load_sample_tuning();
        close_panel_res.load("CLOSEIN");
        ASSERT_EQ(close_firm_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        player.firms = {own.recno};
        group_array.groups = {&player};
        city_view.selected_firm = &own;
        sys.frame_time_ms = 1000;
    }
    void TearDown() override {
        close_firm_panel.close();
        close_firm_panel.destroy();
        group_array.groups.clear();
        close_panel_res.free();
        BotBarWorld::TearDown();
    }
    static void draw() {
        view_2d.clear();
        for (uint8_t layer : {1, 2, 4})
            close_firm_panel.disp_if_visible(layer);
        view_2d.clear();
    }
    static void at(uint32_t t) {
        sys.frame_time_ms = t;
        close_firm_panel.update();
    }
    // A left press in the middle of an item's box; false when the item is not offered.
    static bool press_item(int32_t item) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!close_firm_panel.item_box(item, x1, y1, x2, y2)) return false;
        push_left_press((x1 + x2) / 2, (y1 + y2) / 2, sys.frame_time_ms);
        close_firm_panel.detect(0);
        input_device.flush();
        return true;
    }
    // A press on the pop-up button's middle and its release, the dialog asked after each.
    static void click_popup(Button& b) {
        b.disp(7);
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        push_left_press(x, y, sys.frame_time_ms);
        close_firm_panel.detect(0);
        InputEvent e = {};
        e.kind = EVENT_LEFT_RELEASE;
        e.time = sys.frame_time_ms + 100;
        e.x = x, e.y = y;
        input_device.push_event(e);
        input_device.fetch_event();
        close_firm_panel.detect(0);
        input_device.flush();
    }
    static float expense_line_10() { return group_array.get(1)->account.get_this_month_amount(10); }
};

TEST_F(CloseDialog, TheWidthFollowsTheModesTextAndTheDialogIsCentred) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    CloseIn::layout(100, l, t, r, b);
    EXPECT_EQ(std::tuple(l, t, r, b),
              std::tuple((1024 - 290) / 2, (768 - 144) / 2, (1024 - 290) / 2 + 290, (768 - 144) / 2 + 144));
    for (int32_t mode : {CloseIn::MODE_CLOSE, CloseIn::MODE_OPEN, CloseIn::MODE_REOPEN}) {
        close_firm_panel.open(mode);
        draw();
        const std::string text = close_firm_panel.width_text();
        EXPECT_EQ(close_firm_panel.x2 - close_firm_panel.x1,
                  font_verdana_10_bold.text_width(text.c_str(), -1, 0, 0, 1.0f) + 190)
            << mode;
        close_firm_panel.close();
    }
}

// The notices stamp after 1000 ms and close themselves at 2501 and 3501 ms.
TEST_F(CloseDialog, NoticesStampAfterASecondAndCloseThemselves) {
    for (auto [mode, limit] : {std::tuple{CloseIn::MODE_OPEN, 2501u}, {CloseIn::MODE_REOPEN, 3501u}}) {
        SCOPED_TRACE(mode);
        sys.frame_time_ms = 1000;
        close_firm_panel.open(mode);
        at(2000);
        EXPECT_EQ(close_firm_panel.open_stamp | close_firm_panel.reopen_stamp, 0);
        at(2001);
        EXPECT_EQ(mode == CloseIn::MODE_OPEN ? close_firm_panel.open_stamp : close_firm_panel.reopen_stamp,
                  1);
        EXPECT_FALSE(press_item(CloseIn::ITEM_LEAVE) && !close_firm_panel.visible)
            << "a notice takes no input";
        at(1000 + limit - 1);
        EXPECT_TRUE(close_firm_panel.is_visible());
        at(1000 + limit);
        EXPECT_FALSE(close_firm_panel.is_visible());
    }
}

TEST_F(CloseDialog, OrdinalCodesAndPositions) {
    for (auto [n, code] : {std::pair{1, 1},
                           {2, 2},
                           {3, 3},
                           {4, 4},
                           {11, 4},
                           {12, 4},
                           {13, 4},
                           {20, 0},
                           {21, 1},
                           {111, 4},
                           {122, 2}})
        EXPECT_EQ(CloseIn::ordinal_code(n), code) << n;
    EXPECT_EQ(CloseIn::position_of(&own), 1);
    EXPECT_EQ(CloseIn::position_of(&rival), 2) << "not in the player's list: count + 1";
    EXPECT_EQ(CloseIn::picture_name(0, true), "_STEA_O");
    EXPECT_EQ(CloseIn::picture_name(2, false), "_MUS");
    EXPECT_EQ(CloseIn::picture_name(16, false), "");
    EXPECT_EQ(CloseIn::picture_name(16, true), "_O");
}

// Close: the restaurant shuts at once, the items grey, the stamp from 1000 ms on, the dialog
// gone 2501 ms after the click; clicks meanwhile do nothing.
TEST_F(CloseDialog, TheCloseItemShutsTheRestaurantWithItsAnimation) {
    close_firm_panel.open(CloseIn::MODE_CLOSE);
    draw();
    ASSERT_TRUE(press_item(CloseIn::ITEM_CLOSE));
    EXPECT_EQ(own.open_for_business, 0);
    EXPECT_EQ(close_firm_panel.closing, 1);
    at(1500);
    for (uint32_t c : close_firm_panel.item_colours)
        EXPECT_EQ(c, 0xFF808080u);
    EXPECT_EQ(close_firm_panel.close_stamp, 0);
    at(2001);
    EXPECT_EQ(close_firm_panel.close_stamp, 1);
    press_item(CloseIn::ITEM_LEAVE);
    EXPECT_TRUE(close_firm_panel.is_visible()) << "the animation ignores clicks";
    at(3500);
    EXPECT_TRUE(close_firm_panel.is_visible());
    at(3501);
    EXPECT_FALSE(close_firm_panel.is_visible());
}

// The sale books the construction cost and pays the land price once, on OK; a cancel books
// nothing and shows the menu again.
TEST_F(CloseDialog, TheSaleIsBookedOnceOnOkAndNotOnCancel) {
    auto* sold = new Firm;
    enter(*sold, "Harbour Grill", 1, 1);
    player.firms = {own.recno, sold->recno};
    city_view.selected_firm = sold;
    ASSERT_TRUE(CloseIn::may_sell());
    player.cash = 1000;
    const float before = expense_line_10();

    close_firm_panel.open(CloseIn::MODE_CLOSE);
    draw();
    ASSERT_TRUE(press_item(CloseIn::ITEM_SELL));
    ASSERT_TRUE(close_firm_panel.sale_popup.state & PopUpWin::OPEN);
    const float price = close_firm_panel.sale_price;
    EXPECT_FLOAT_EQ(expense_line_10(), before) << "nothing booked while asking";
    click_popup(close_firm_panel.sale_popup.cancel_button);
    EXPECT_FALSE(close_firm_panel.sale_popup.state & PopUpWin::OPEN);
    EXPECT_TRUE(close_firm_panel.is_visible()) << "the menu again";
    EXPECT_FLOAT_EQ(expense_line_10(), before) << "a cancelled sale costs nothing";
    EXPECT_FLOAT_EQ(player.cash, 1000);

    city_view.selected_firm = sold;
    draw();
    ASSERT_TRUE(press_item(CloseIn::ITEM_SELL));
    const float cost = sold->get_build_cost(sold->floors.count, sold->get_width(), sold->get_height() - 1, 0);
    const int16_t recno = sold->recno;
    click_popup(close_firm_panel.sale_popup.ok_button);
    EXPECT_FLOAT_EQ(player.cash, 1000 + price);
    EXPECT_FLOAT_EQ(expense_line_10(), before + cost) << "booked once";
    EXPECT_EQ(firm_of(occupier_array.get(recno)), nullptr) << "the restaurant made way for a plot";
    EXPECT_FALSE(close_firm_panel.is_visible());
    player.firms = {own.recno};
}

// Rebuild: the dialog closes and the wizard opens at the independent step on the restaurant's
// own site, every step told which restaurant it rebuilds.
TEST_F(CloseDialog, RebuildEntersTheWizardAtTheIndependentStep) {
    close_firm_panel.open(CloseIn::MODE_CLOSE);
    draw();
    ASSERT_TRUE(press_item(CloseIn::ITEM_REBUILD));
    EXPECT_FALSE(close_firm_panel.is_visible());
    const BuilIpIn& ip = building_resturant_independent_panel;
    EXPECT_EQ(ip.visible, 1);
    EXPECT_EQ(ip.reopening, 1);
    EXPECT_EQ(ip.reopen_firm, own.recno);
    EXPECT_EQ(building_resturant_franchise_panel.reopening, 1);
    EXPECT_EQ(building_resturant_franchise_panel.reopen_firm, own.recno);
    EXPECT_EQ(building_resturant_rename_panel.reopen_firm, own.recno);
    EXPECT_EQ(building_resturant_building_detail_panel.site_kind, 2);
    building_resturant_independent_panel.visible = 0;
    building_resturant_independent_panel.reopen_firm = building_resturant_franchise_panel.reopen_firm = 0;
    building_resturant_rename_panel.reopen_firm = 0;
    building_resturant_independent_panel.reopening = building_resturant_franchise_panel.reopening = 0;
    building_resturant_building_detail_panel.site_kind = 0;
}

// The texture goes ten seconds after the close.
TEST_F(CloseDialog, TheTextureIsReleasedTenSecondsAfterTheClose) {
    close_firm_panel.open(CloseIn::MODE_CLOSE);
    EXPECT_NE(close_firm_panel.panel_texture.get(0), nullptr);
    sys.frame_time_ms = 50000;
    close_firm_panel.close();
    at(60000);
    EXPECT_NE(close_firm_panel.panel_texture.get(0), nullptr);
    at(60001);
    EXPECT_EQ(close_firm_panel.panel_texture.get(0), nullptr);
}

// A computer-run restaurant: leave alone; the close and sell places do nothing.
TEST_F(CloseDialog, AComputerRunRestaurantIsOfferedLeaveOnly) {
    city_view.selected_firm = &rival;
    close_firm_panel.open(CloseIn::MODE_CLOSE);
    draw();
    EXPECT_FALSE(CloseIn::item_offered(CloseIn::ITEM_CLOSE));
    EXPECT_FALSE(CloseIn::item_offered(CloseIn::ITEM_SELL));
    EXPECT_FALSE(CloseIn::item_offered(CloseIn::ITEM_REBUILD));
    EXPECT_FALSE(press_item(CloseIn::ITEM_CLOSE));
    push_left_press(close_firm_panel.x1 + 160, close_firm_panel.y1 + 25, sys.frame_time_ms);
    close_firm_panel.detect(0);
    input_device.flush();
    EXPECT_EQ(rival.open_for_business, 1);
    EXPECT_TRUE(press_item(CloseIn::ITEM_LEAVE));
    EXPECT_FALSE(close_firm_panel.is_visible());
}

} // namespace
