// The new-restaurant wizard started on the player's own restaurant from the bottom bar's
// building-action menu, on the whole program over the sample data: a sandbox game from the
// title menu, the restaurant chosen with Space, the menu's second button clicked as a player
// clicks it. The steps that work on that restaurant's building stay open while it is selected,
// and the franchise step's floor and size buttons choose the site it prices.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "platform/ScanCodes.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/hud/BotBar.h"
#include "ui/PopUpWin.h"
#include "view/CityView.h"

namespace {
class WizardFranchisePlay : public PlayerInput {
protected:
    // Space until the player's own restaurant is the selected one.
    Firm* select_own() {
        for (int32_t i = 0; i < 6; ++i) {
            key(KEY_SPACE);
            Firm* f = city_view.get_selected_firm();
            if (f && f->group_recno == BotBar::PLAYER_GROUP) return f;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(WizardFranchisePlay, TheStepsOnTheSelectedRestaurantStayOpenAndChooseItsSite) {
    play_sandbox_from_title();
    use_steady_clock();
    Firm* own = select_own();
    ASSERT_NE(own, nullptr) << "Space chooses the player's restaurant";
    const int32_t own_recno = own->recno;

    // The menu shows only after a cancelled purchase question, which the menu itself asks:
    // nothing else in the game shows it, so the test brings it up; its button is clicked.
    BotBar& bar = bot_menu_bar;
    bar.action_menu.state |= PopUpWin::OPEN;
    input_frame();
    click(bar.menu_buttons[1]);
    EXPECT_FALSE(bar.action_menu.state & PopUpWin::OPEN);
    BuilIpIn& independent = building_resturant_independent_panel;
    BuilFcIn& franchise = building_resturant_franchise_panel;
    ASSERT_TRUE(independent.is_visible()) << "the independent step on the restaurant's building";
    EXPECT_EQ(independent.reopen_firm, own_recno);
    EXPECT_EQ(franchise.reopen_firm, own_recno);
    EXPECT_EQ(franchise.reopening, 1);

    // The player chooses the restaurant again: the step that works on it stays.
    for (int32_t i = 0; i < 5; ++i)
        input_frame();
    if (city_view.get_selected_firm() == nullptr) ASSERT_EQ(select_own(), own);
    for (int32_t i = 0; i < 10; ++i)
        input_frame();
    EXPECT_TRUE(independent.is_visible()) << "kept open with its own restaurant selected";

    // The franchise step, as the independent step's franchise toggle opens it (the step keeps
    // that toggle hidden), stays open over the selected restaurant too.
    independent.close();
    franchise.open();
    for (int32_t i = 0; i < 10; ++i)
        input_frame();
    ASSERT_EQ(city_view.get_selected_firm(), own);
    ASSERT_TRUE(franchise.is_visible()) << "kept open with its own restaurant selected";

    // Its floor and size buttons choose the site, and the next draw prices it.
    click(franchise.floor_buttons[1]);
    EXPECT_EQ(franchise.floor_choice, 1);
    const float two_floors = franchise.build_cost;
    click(franchise.floor_buttons[0]);
    EXPECT_EQ(franchise.floor_choice, 0);
    input_frame();
    EXPECT_LT(franchise.build_cost, two_floors) << "one floor costs less to build";
    static constexpr uint8_t SIZES[3][2] = {{3, 3}, {3, 2}, {4, 3}};
    int32_t chosen = 0;
    for (int32_t s = 0; s < 3; ++s) {
        if (!franchise.size_buttons[s].head.enabled) continue;
        click(franchise.size_buttons[s]);
        EXPECT_EQ(franchise.size_choice, s);
        EXPECT_EQ(franchise.site_width, SIZES[s][0]);
        EXPECT_EQ(franchise.site_height, SIZES[s][1]);
        EXPECT_TRUE(franchise.size_buttons[s].pressed);
        ++chosen;
    }
    EXPECT_GE(chosen, 1) << "the restaurant's building allows a size";
    EXPECT_TRUE(franchise.is_visible());

    // Its close button ends the wizard.
    click(franchise.close_button);
    EXPECT_FALSE(franchise.is_visible());
}
