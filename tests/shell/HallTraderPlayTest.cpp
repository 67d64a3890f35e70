// Harbour Hall's market trader on the whole program over the sample data, reached as a player
// reaches him on campaign one's first morning: the title menu's New game, campaign one's book, the
// intro left with Escape, the greeting clicked through, the first lesson skipped from the options
// menu, the bottom bar's adventure panel and a double click on the hall's row, which leads into
// the hall (its contest is not announced before noon). There a click on the trader
// opens the ingredient window on his stock; an ingredient ticked and bought goes into the
// inventory of the player's figure and its price comes off the company's cash. Once it is
// noon the game script announces the contest, and the row opens its registration with
// the contest lesson, whose Forgo takes the player back over the city.
#include "HarbourContest.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "people/UnitPlayer.h"
#include "scene/View3D.h"
#include "screens/build/BIngreIn.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/AdventIn.h"
#include "script/DialogSystem.h"
#include "shell/InputHold.h"
#include "tables/PlaceNameRes.h"
#include "unit/InventoryEntry.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <cmath>
#include <string>

namespace {
class HallTraderPlay : public HarbourContestRoad {
protected:
    void TearDown() override {
        HarbourContestRoad::TearDown();
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    // Frames until the condition holds, for at most `seconds` of the program's clock.
    template <class Cond> static void frames_until(Cond cond, uint32_t seconds) {
        const uint32_t start = Misc::get_time();
        while (!cond() && Misc::get_time() - start < seconds * 1000)
            frame();
    }
    // The adventure panel's row of Harbour Hall, -1 when it is not listed.
    static int32_t hall_row() {
        const int32_t name_no = place_name_res.find("Harbour Hall");
        for (size_t i = 0; i < adventure_panel.places.size(); ++i) {
            const AdventIn::PlaceEntry& e = adventure_panel.places[i];
            const Place* place = city_array.get_city(e.city)->get_place_building(e.place_building)->get_place();
            if (place && place->name_id == name_no) return int32_t(i);
        }
        return -1;
    }
    static Unit* unit_named(const Place& place, const char* name) {
        for (int16_t id : place.units)
            if (Unit* unit = unit_array.get_unit(id); unit && std::string(UnitPlayer::speaker_name(*unit)) == name) return unit;
        return nullptr;
    }
    static float cash() { return group_array.get(BIngreIn::PLAYER_GROUP)->get_cash(); }
    // New game, campaign one's book, the intro left with Escape: Baytown, the first lesson over.
    void into_baytown() {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_NEW]);
        ASSERT_TRUE(select_campaign_panel.is_visible());
        for (int32_t i = 0; i < 30 && (i < 5 || input_hold_frames > 0); ++i)
            input_frame();
        // The campaign starts once its intro is left: the book's click leads into the intro.
        click(select_campaign_panel.campaign_1_button);
        ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE) << "the campaign's intro scene";
        // The intro scene left with Escape, which starts the campaign.
        for (int32_t i = 0; i < 40 && sys.view_mode == VIEW_MODE_PLACE; ++i)
            key(0x01);
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        ASSERT_EQ(int(cur_game.scenario_id), 1);
        past_the_first_lesson();
    }
    // The adventure panel opened by its button, and Harbour Hall's place.
    Place* open_panel_on_hall() {
        click(bot_menu_bar.bar_buttons[BotBar::ADVENTURE]);
        EXPECT_EQ(adventure_panel.visible, 1);
        const int32_t row = hall_row();
        EXPECT_GE(row, 0) << "the game script opened the hall";
        if (row < 0) return nullptr;
        const AdventIn::PlaceEntry& e = adventure_panel.places[size_t(row)];
        return city_array.get_city(e.city)->get_place_building(e.place_building)->get_place();
    }
    void double_click_hall_row() {
        const Button& b = adventure_panel.places[size_t(hall_row())].row;
        double_click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    }
};
} // namespace

TEST_F(HallTraderPlay, AnIngredientBoughtFromTheTraderGoesToThePlayersFigure) {
    into_baytown();
    if (HasFatalFailure()) return;

    // The first morning: the hall holds no contest yet, and its row leads into it.
    Place* hall = open_panel_on_hall();
    ASSERT_NE(hall, nullptr);
    ASSERT_FALSE(hall->is_contest_active()) << "the contest is announced at noon";
    double_click_hall_row();
    frames_until([] { return sys.view_mode == VIEW_MODE_PLACE; }, 10);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_EQ(place_view.get_place(), hall);
    frames_until([&] { return unit_named(*hall, "Jonas Pike") != nullptr; }, 3);
    Unit* trader = unit_named(*hall, "Jonas Pike");
    ASSERT_NE(trader, nullptr) << "the hall's script placed the trader";
    Unit* avatar = unit_array.get_unit(hall->player_unit_id);
    ASSERT_NE(avatar, nullptr) << "the chef's figure in the hall";
    ASSERT_NE(avatar->as_player(), nullptr);
    EXPECT_NE(avatar->as_player()->look_source_id, 0) << "a copy of the chef the panel sent";
    const int32_t held_before = avatar->inventory_count();

    // A click on the trader's figure opens the window on his stock, once he sits on his chair
    // (only a seated figure can be talked to).
    frames_until([&] { return trader->get_actor() != nullptr && trader->is_seated_idle(); }, 10);
    ASSERT_TRUE(trader->is_seated_idle()) << "the trader sits on his chair";
    ASSERT_NE(trader->get_actor(), nullptr);
    D3DVECTOR chest{};
    float radius = 0;
    trader->get_actor()->get_bound_sphere(&chest, &radius, 1);
    int32_t sx = 0, sy = 0;
    float depth = 0;
    ASSERT_TRUE(place_view.view3d->project(chest, &sx, &sy, &depth)) << "the trader is in sight";
    click_at(sx, sy);
    ASSERT_TRUE(buy_ingredients_panel.is_open());
    EXPECT_FALSE(rt_popup_window.state & PopUpWin::OPEN) << "he could be talked to";
    EXPECT_EQ(buy_ingredients_panel.seller, trader->recno);
    EXPECT_EQ(buy_ingredients_panel.buyer_unit, avatar->recno);
    input_frame();
    ASSERT_EQ(buy_ingredients_panel.row_count, 5) << "the trader's five lots";
    EXPECT_EQ(buy_ingredients_panel.row_name(buy_ingredients_panel.rows[0]), "Tomato");
    EXPECT_EQ(buy_ingredients_panel.row_name(buy_ingredients_panel.rows[1]), "Sun-ripened tomato")
        << "the premium offer's name at quality 100";
    // The window is drawn: its title and rows read on its panel.
    const ScreenRect title = screen_rect(buy_ingredients_panel.x1 + 16, buy_ingredients_panel.y1 + 2,
                                         buy_ingredients_panel.x1 + 200, buy_ingredients_panel.y1 + 20);
    EXPECT_GT(standing_out(title), 20);
    EXPECT_FALSE(buy_ingredients_panel.buy_button.head.visible) << "nothing chosen, nothing to buy";

    // The first row's tick takes all five kilograms of tomato; Buy.
    const float cash_before = cash();
    BIngreIn::IngredientRow& tomatoes = buy_ingredients_panel.rows[0];
    click(tomatoes.check);
    EXPECT_EQ(tomatoes.amount, 5);
    input_frame();
    ASSERT_TRUE(buy_ingredients_panel.buy_button.head.visible);
    click(buy_ingredients_panel.buy_button);
    EXPECT_NEAR(cash(), cash_before - 11.0f, 0.01f) << "5 x 2.20";
    ASSERT_EQ(avatar->inventory_count(), held_before + 1);
    const InventoryEntry* bought = avatar->get_inventory_item(avatar->inventory_count());
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->ingredient, ingred_res.find_code("TOMATO"));
    EXPECT_EQ(bought->grade, 80);
    EXPECT_FLOAT_EQ(bought->quantity, 5.0f);

    // The purchase's message, then the window closes; the trader's stock goes with it.
    ASSERT_TRUE(buy_ingredients_panel.done_popup.state & PopUpWin::OPEN);
    click(buy_ingredients_panel.done_popup.ok_button);
    EXPECT_FALSE(buy_ingredients_panel.is_open());
    for (int32_t i = 0; i < 3; ++i)
        input_frame();
    EXPECT_EQ(trader->inventory_count(), 0);
    EXPECT_EQ(avatar->inventory_count(), held_before + 1) << "the bought tomatoes stay with the figure";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

TEST_F(HallTraderPlay, OnceTheContestIsAnnouncedTheHallsRowOpensItsRegistration) {
    into_baytown();
    if (HasFatalFailure()) return;
    announce_harbour_contest();
    if (HasFatalFailure()) return;

    // The camera flies to the hall and the registration opens over the city, with the contest
    // lesson.
    Place* hall = open_panel_on_hall();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(hall->is_contest_active());
    double_click_hall_row();
    frames_until([] { return cook_cont_reg_panel.visible != 0; }, 10);
    ASSERT_EQ(cook_cont_reg_panel.visible, 1);
    EXPECT_EQ(cook_cont_reg_panel.contest, hall->cook_contest);
    EXPECT_EQ(tutorial_state.tutorial_number, 5) << "the contest lesson";
    // Forgo, on the lesson's first box: the window goes, the lesson with it (its steps would
    // wait for the window), and the player is back over the city.
    input_frame();
    const ::ScreenRect* forgo = cook_cont_reg_panel.buttons.find("CCS1Forg");
    ASSERT_NE(forgo, nullptr);
    click_at((forgo->x1 + forgo->x2) / 2, (forgo->y1 + forgo->y2) / 2);
    EXPECT_EQ(cook_cont_reg_panel.visible, 0) << "Forgo took its click";
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_LT(int(cur_game.tutorial_id), 5) << "the next registration teaches the contest again";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_TRUE(hall->is_contest_active()) << "forgone, the contest is still to come";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
