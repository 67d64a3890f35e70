// The adventure panel on the whole program over the sample data: campaign one begun from the
// title's campaign book; once the game script has opened Harbour Hall, the bottom bar's
// adventure button lists it, a click selects it and the fly button sends the camera there; the
// hall holds the chapter's cooking contest, so its registration opens once the camera settles.
#include "WholeGame.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "contest/CCRegIn.h"
#include "screens/hud/AdventIn.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "screens/hud/BotBar.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/PlaceNameRes.h"
#include "view/CityView.h"

#include <cstring>

namespace {
class AdventureRoad : public WholeGame {};
} // namespace

TEST_F(AdventureRoad, TheAdventureButtonListsTheOpenedHallAndGoesToItsContest) {
    start_program();
    enter_campaign_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    for (int32_t i = 0; i < 40 && (input_hold_frames > 0 || sys.view_mode == VIEW_MODE_PLACE); ++i) {
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
    }
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    for (int32_t i = 0; i < 5; ++i)
        frame();
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    tutorial_state.tutorial_number = 0; // the first tutorial's locks are not this road's

    // The greeting waits for a click.
    for (int32_t i = 0; i < 5 && dialog_system.get_dialog_count() > 0; ++i)
        click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
    tutorial_state.tutorial_number = 0; // the first tutorial's locks are not this road's
    frame();
    click(bot_menu_bar.bar_buttons[BotBar::ADVENTURE]);
    ASSERT_EQ(adventure_panel.visible, 1);
    int32_t hall_row = -1;
    for (size_t i = 0; i < adventure_panel.places.size(); ++i) {
        const AdventIn::PlaceEntry& e = adventure_panel.places[i];
        const Place* place = city_array.get_city(e.city)->get_place_building(e.place_building)->get_place();
        const PlaceName* name = place_name_res.get(place->name_id);
        if (name && std::strcmp(name->name, "Harbour Hall") == 0) hall_row = int32_t(i);
    }
    ASSERT_GE(hall_row, 0) << "the script opened the hall";
    ASSERT_FALSE(adventure_panel.chefs.empty()) << "the bistro's chef";
    frame();
    click(adventure_panel.places[size_t(hall_row)].row);
    ASSERT_NE(adventure_panel.selected_place_building, 0);
    const uint32_t closed_before = adventure_panel.close_time;
    click(adventure_panel.fly_button);
    EXPECT_EQ(adventure_panel.visible, 0);
    // The hall holds the chapter's cooking contest: the camera goes there and the registration
    // opens once it has settled, with the panel's chef; the panel's close is not stamped.
    EXPECT_EQ(adventure_panel.close_time, closed_before);
    EXPECT_EQ(city_view.flight_active, 0);
    const uint32_t start = Misc::get_time();
    while (!cook_cont_reg_panel.visible && Misc::get_time() - start < 8000)
        frame();
    ASSERT_TRUE(cook_cont_reg_panel.visible);
    EXPECT_EQ(city_view.contest_pending, 0);
    EXPECT_NE(adventure_panel.chosen_chef, 0);
    // Registration left as the player leaves it, so the games after this one start clean.
    cook_cont_reg_panel.close();
    adventure_panel.chosen_chef = 0;
    cur_game.deinit_game();
    cur_game.campaign_id = cur_game.scenario_id = 0;
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
