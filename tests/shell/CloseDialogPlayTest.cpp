// The close, open and reopen dialog as a player reaches it on the whole program over the sample
// data: a sandbox game from the title menu, the player's restaurant chosen with Space, then the
// bottom bar's open, close and reopen buttons; the dialog's frame and stamps are checked in the
// drawn picture and each notice goes by itself on the program's clock; then a sale, cancelled
// once and accepted.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "people/UnitChef.h"
#include "platform/ScanCodes.h"
#include "screens/build/CloseIn.h"
#include "screens/hud/BotBar.h"
#include "tables/StaffRes.h"
#include "ui/PopUpWin.h"
#include "view/CityView.h"

namespace {
class CloseDialogPlay : public PlayerInput {
protected:
    // The program's clock moved on by that many milliseconds over a few drawn frames.
    static void wait_ms(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 250) {
            steady_ms += 250;
            input_frame();
        }
    }
    static bool near_colour(uint32_t a, uint32_t b) { return pixel_gap(a, b) < 24; }
    // The frame's top-left corner piece, drawn in the sample's frame colour.
    static bool frame_drawn() {
        const CloseIn& d = close_firm_panel;
        return near_colour(screen_pixel(d.x1 + 4, d.y1 + 4), 0x5A3A20);
    }
    // The middle of the restaurant picture, where the stamps fall.
    static uint32_t picture_middle() {
        const CloseIn& d = close_firm_panel;
        return screen_pixel(d.x1 + 16 + 50, d.y1 + 16 + 70);
    }
    void press_bar(int32_t id) {
        ASSERT_TRUE(bot_menu_bar.drawn_now[id]) << "the bottom bar offers button " << id;
        click(bot_menu_bar.bar_buttons[id]);
    }
};
} // namespace

TEST_F(CloseDialogPlay, TheBottomBarOpensClosesAndReopensThePlayersRestaurant) {
    play_sandbox_from_title();
    use_steady_clock();
    Firm* own = nullptr;
    for (int32_t i = 0; i < 6 && !own; ++i) {
        key(KEY_SPACE);
        Firm* f = city_view.get_selected_firm();
        if (f && f->group_recno == BotBar::PLAYER_GROUP) own = f;
    }
    ASSERT_NE(own, nullptr) << "Space chooses the player's restaurant";
    for (int32_t i = 0; i < 5; ++i)
        input_frame();

    // Opened: the notice with the stamp after a second, gone after 2.5 seconds.
    if (own->open_for_business != 1) {
        press_bar(own->open_for_business == 0 ? BotBar::REOPEN : BotBar::OPEN);
        ASSERT_TRUE(close_firm_panel.is_visible());
        EXPECT_EQ(own->open_for_business, 1);
        input_frame();
        EXPECT_TRUE(frame_drawn());
        const uint32_t unstamped = picture_middle();
        wait_ms(1250);
        EXPECT_EQ(close_firm_panel.open_stamp | close_firm_panel.reopen_stamp, 1);
        EXPECT_NE(picture_middle(), unstamped) << "the stamp over the picture";
        wait_ms(2500);
        EXPECT_FALSE(close_firm_panel.is_visible()) << "the notice went by itself";
    }

    // Closed from the menu: the restaurant shuts at once, the dialog goes 2.5 seconds later.
    input_frame();
    press_bar(BotBar::CLOSE);
    ASSERT_TRUE(close_firm_panel.is_visible());
    ASSERT_EQ(close_firm_panel.mode, CloseIn::MODE_CLOSE);
    input_frame();
    EXPECT_TRUE(frame_drawn());
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(close_firm_panel.item_box(CloseIn::ITEM_CLOSE, x1, y1, x2, y2));
    click_at((x1 + x2) / 2, (y1 + y2) / 2);
    EXPECT_EQ(own->open_for_business, 0);
    wait_ms(1250);
    EXPECT_EQ(close_firm_panel.close_stamp, 1);
    wait_ms(1500);
    EXPECT_FALSE(close_firm_panel.is_visible());

    // Reopened: the reopen notice with its stamp, gone after 3.5 seconds.
    input_frame();
    press_bar(BotBar::REOPEN);
    ASSERT_TRUE(close_firm_panel.is_visible());
    EXPECT_EQ(close_firm_panel.mode, CloseIn::MODE_REOPEN);
    EXPECT_EQ(own->open_for_business, 1);
    wait_ms(1250);
    EXPECT_EQ(close_firm_panel.reopen_stamp, 1);
    EXPECT_TRUE(frame_drawn());
    wait_ms(1500);
    EXPECT_TRUE(close_firm_panel.is_visible());
    wait_ms(1000);
    EXPECT_FALSE(close_firm_panel.is_visible());

    // Sold from the menu, inside the restaurant where a player mostly is: the question with the
    // land price, a cancel back to the menu, then OK pays the price and the restaurant is gone.
    // The sandbox's own restaurant carries a name of the game's and the player's own chef, and
    // is not for sale; one the player founds is.
    own->name_id = 0;
    for (int32_t i = 1; i <= own->get_unit_count(); ++i)
        if (Unit* u = own->get_unit(i))
            if (UnitChef* chef = u->as_chef()) {
                chef->is_master = 0;
                if (StaffInfo* info = const_cast<StaffInfo*>(chef->get_staff_info())) info->special_mark = 0;
            }
    press_bar(BotBar::INTERIOR);
    for (int32_t i = 0; i < 6; ++i)
        input_frame();
    press_bar(BotBar::CLOSE);
    ASSERT_TRUE(close_firm_panel.is_visible());
    input_frame();
    ASSERT_TRUE(close_firm_panel.item_box(CloseIn::ITEM_SELL, x1, y1, x2, y2)) << "for sale now";
    click_at((x1 + x2) / 2, (y1 + y2) / 2);
    PopUpWin& sale = close_firm_panel.sale_popup;
    ASSERT_TRUE(sale.state & PopUpWin::OPEN) << "the sale question";
    input_frame();
    ASSERT_TRUE(close_firm_panel.is_visible());
    EXPECT_TRUE(sale.state & PopUpWin::OPEN) << "the question waits for its answer";
    EXPECT_FALSE(near_colour(screen_pixel((sale.x1 + sale.x2) / 2, sale.y1 + 8), screen_pixel(2, 500)))
        << "the question is drawn";
    click(sale.cancel_button);
    EXPECT_FALSE(sale.state & PopUpWin::OPEN);
    EXPECT_TRUE(close_firm_panel.is_visible()) << "cancel goes back to the menu";
    EXPECT_EQ(own->open_for_business, 1) << "nothing sold";
    input_frame();
    click_at((x1 + x2) / 2, (y1 + y2) / 2);
    ASSERT_TRUE(sale.state & PopUpWin::OPEN);
    input_frame();
    const Group* player = group_array.get(BotBar::PLAYER_GROUP);
    ASSERT_NE(player, nullptr);
    const int32_t owned = player->firm_count();
    click(sale.ok_button);
    EXPECT_FALSE(close_firm_panel.is_visible());
    EXPECT_EQ(player->firm_count(), owned - 1) << "the restaurant is sold";
}
