// The adventure panel on the whole program over the sample data: campaign one begun from the
// title's campaign book; once the game script has opened Harbour Hall, the bottom bar's
// adventure button lists it, a click selects it and the fly button sends the camera there. Once
// the game script has announced the chapter's cooking contest (at noon of the first day), its
// registration opens once the camera settles; in the morning, without a contest, a double
// click on its row flies there on a controlled clock: one zoom at once, the hall entered three
// seconds later with the bistro's chef standing at the hall's entry cell, where the host waits
// seated with an arrow over her until a click greets her; she offers the way back, and its
// choice leads over the city again, where the contest is announced at noon.
#include "HarbourContest.h"
#include "ScreenPixel.h"
#include "item/ItemArray.h"
#include "view/BaseView.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "contest/CCRegIn.h"
#include "screens/hud/AdventIn.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "screens/hud/BotBar.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/PlaceNameRes.h"
#include "people/UnitPlayer.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t adventure_clock_ms = 0;

class AdventureRoad : public HarbourContestRoad {
protected:
    void TearDown() override {
        HarbourContestRoad::TearDown();
    }
    // Campaign one's intro left with Escape, the greeting read, the harbour's scene played out
    // and the first lesson skipped: Baytown's city view.
    void into_baytown() {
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
        past_the_first_lesson();
    }
    void open_panel() {
        frame();
        click(bot_menu_bar.bar_buttons[BotBar::ADVENTURE]);
        ASSERT_EQ(adventure_panel.visible, 1);
    }
    // The hall's row of the panel's list, -1 when it is not listed.
    static int32_t hall_row() {
        for (size_t i = 0; i < adventure_panel.places.size(); ++i) {
            const AdventIn::PlaceEntry& e = adventure_panel.places[i];
            const Place* place = city_array.get_city(e.city)->get_place_building(e.place_building)->get_place();
            const PlaceName* name = place_name_res.get(place->name_id);
            if (name && std::strcmp(name->name, "Harbour Hall") == 0) return int32_t(i);
        }
        return -1;
    }
    // Two presses and releases 150 ms apart on the button, a tick each; `after` runs after each.
    template <class After> void double_click(const Button& b, After after) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        input_time += 2000;
        input_device.mouse_x = x, input_device.mouse_y = y;
        tick();
        after();
        for (uint32_t at : {0u, 150u})
            for (EventKind kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
                InputEvent e = {};
                e.kind = kind, e.time = input_time + at + (kind == EVENT_LEFT_RELEASE ? 60 : 0), e.x = x, e.y = y;
                input_device.push_event(e);
                tick();
                after();
            }
    }
    static Place* hall() {
        const int32_t row = hall_row();
        if (row < 0) return nullptr;
        const AdventIn::PlaceEntry& e = adventure_panel.places[size_t(row)];
        return city_array.get_city(e.city)->get_place_building(e.place_building)->get_place();
    }
    // From here on the frames' clock is the test's: each `tick` is 100 ms later.
    void take_the_clock() {
        adventure_clock_ms = Misc::get_time();
        Misc::time_source = [] { return adventure_clock_ms; };
    }
    static void tick() {
        adventure_clock_ms += 100;
        frame();
    }
};
} // namespace

TEST_F(AdventureRoad, TheAdventureButtonListsTheOpenedHallAndGoesToItsContest) {
    into_baytown();
    if (HasFatalFailure()) return;
    announce_harbour_contest();
    if (HasFatalFailure()) return;
    open_panel();
    const int32_t row = hall_row();
    ASSERT_GE(row, 0) << "the script opened the hall";
    ASSERT_FALSE(adventure_panel.chefs.empty()) << "the bistro's chef";
    frame();
    click(adventure_panel.places[size_t(row)].row);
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

TEST_F(AdventureRoad, FlyingToAPlaceWithoutAContestEntersItWithTheChefAtItsEntry) {
    into_baytown();
    if (HasFatalFailure()) return;
    open_panel();
    const int32_t row = hall_row();
    ASSERT_GE(row, 0) << "the script opened the hall";
    Place* place = hall();
    // The first morning: the hall is a plain place to visit.
    ASSERT_FALSE(place->is_contest_active());
    ASSERT_FALSE(adventure_panel.chefs.empty()) << "the bistro's chef";
    frame();
    game_option.camera_transition_switch = 0; // the game's default: camera moves are instant
    take_the_clock();
    // A double click on the hall's row goes at once, without the fly button. Every camera move
    // the flight starts after its first frame is counted, with the time it started.
    uint32_t move_started = city_view.camera_manager.start_time, entered_at = 0, first_zoom_at = 0;
    int32_t zooms = 0;
    auto watch = [&] {
        // The framing jump that starts the flight is not counted.
        if (city_view.camera_manager.start_time != move_started && city_view.flight_active &&
            city_view.camera_manager.start_time != city_view.flight_start) {
            if (zooms++ == 0) {
                first_zoom_at = city_view.camera_manager.start_time;
                EXPECT_FLOAT_EQ(city_view.camera_manager.target.distance,
                                city_view.camera_manager.start.distance - 300.0f);
            }
        }
        move_started = city_view.camera_manager.start_time;
        if (sys.view_mode == VIEW_MODE_PLACE && !entered_at) entered_at = sys.frame_time_ms;
    };
    double_click(adventure_panel.places[size_t(row)].row, watch);
    ASSERT_EQ(city_view.flight_active, 1);
    EXPECT_EQ(adventure_panel.visible, 0);
    const uint32_t flight_start = city_view.flight_start;

    // The first update after the framing zooms in by 300, once; the camera stays there until
    // three seconds have passed, and the next tick enters the hall.
    for (int32_t i = 0; i < 60 && sys.view_mode == VIEW_MODE_CITY; ++i) {
        tick();
        watch();
    }
    // The framing move (instant) lands in the go's next frame; the tick after it zooms.
    EXPECT_GT(first_zoom_at, flight_start);
    EXPECT_LE(first_zoom_at - flight_start, 200u) << "zoomed at the first update after the framing";
    EXPECT_EQ(zooms, 1) << "the shell's step and the panel's update zoom once between them";
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_GT(entered_at - flight_start, 3000u);
    EXPECT_LE(entered_at - flight_start, 3100u) << "entered on the first tick after three seconds";
    EXPECT_EQ(city_view.flight_active, 0);
    EXPECT_EQ(place_view.get_place(), place);
    Unit* avatar = unit_array.get_unit(place->player_unit_id);
    ASSERT_NE(avatar, nullptr) << "the chef's figure in the hall";
    ASSERT_NE(avatar->as_player(), nullptr);
    EXPECT_EQ(avatar->as_player()->look_source_id, adventure_unit_id) << "the panel's chef";
    EXPECT_NE(adventure_unit_id, 0);
    const PlaceName* name = place_name_res.get(place->name_id);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(int32_t(avatar->x) / 16, name->entry_x) << "at the entry cell";
    EXPECT_EQ(int32_t(avatar->y) / 16, name->entry_y) << "at the entry cell";
    for (int32_t i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);

    // The hall's host sits down to greet, the arrow over her; a click on her figure greets her
    // and the arrow goes. The frames run on the program's own clock again.
    Misc::time_source = nullptr;
    Unit* host = nullptr;
    for (int16_t id : place->units)
        if (Unit* u = unit_array.get_unit(id); u && std::strcmp(UnitPlayer::speaker_name(*u), "Norah Quill") == 0)
            host = u;
    ASSERT_NE(host, nullptr);
    for (int32_t i = 0; i < 200 && !(host->is_seated_idle() && host->get_actor()); ++i)
        tick();
    ASSERT_TRUE(host->is_seated_idle()) << "the host sits at her desk";
    int32_t arrow = 0;
    char hand = 0;
    for (int32_t i = 0; i < 50 && !host->find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand); ++i)
        tick();
    ASSERT_TRUE(host->find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand)) << "her arrow stays while she waits";
    // The arrow shows in its colour (green while she may be spoken to, blue while she is busy),
    // dimmed by the hall's light, not in its model's white.
    tick();
    Actor* marker = BaseView::get_actor(item_array.get(arrow)->actor_id);
    ASSERT_NE(marker, nullptr) << "the arrow is drawn";
    D3DVECTOR mark{};
    float mark_radius = 0;
    marker->get_bound_sphere(&mark, &mark_radius, 1);
    int32_t mx = 0, my = 0;
    float mark_depth = 0;
    ASSERT_TRUE(place_view.view3d->project(mark, &mx, &my, &mark_depth)) << "the arrow is in sight";
    int32_t coloured = 0, white = 0;
    for (int32_t y = std::max(0, my - 40); y <= std::min(cur_display_mode.height - 1, my + 40); ++y)
        for (int32_t x = std::max(0, mx - 40); x <= std::min(cur_display_mode.width - 1, mx + 40); ++x) {
            const uint32_t c = read_screen_pixel(x, y);
            const int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            coloured += r <= 20 && ((g >= 60 && b <= 20) || (b >= 60 && g <= 20));
            // The model's white is brighter than the hall's lit stone floor around the arrow.
            white += r > 180 && g > 180 && b > 180;
        }
    EXPECT_GT(coloured, 100) << "about the arrow at (" << mx << ", " << my << ")";
    EXPECT_EQ(white, 0);
    D3DVECTOR chest{};
    float radius = 0;
    host->get_actor()->get_bound_sphere(&chest, &radius, 1);
    int32_t sx = 0, sy = 0;
    float depth = 0;
    ASSERT_TRUE(place_view.view3d->project(chest, &sx, &sy, &depth)) << "the host is in sight";
    click_at(sx, sy);
    tick();
    EXPECT_FALSE(host->find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand)) << "greeted: the arrow taken";

    // Without its contest the hall has no bar: the host offers the way back, and its choice,
    // clicked where the box draws it, leads back over the city.
    const DialogEntry* offer = nullptr;
    for (int32_t i = 0; i < 100 && !offer; ++i) {
        tick();
        if (dialog_system.get_dialog_count() > 0) offer = dialog_system.get_dialog(1);
        if (offer && !(offer->choice_count() >= 2 && offer->get_choice(1)->visible)) offer = nullptr;
    }
    ASSERT_NE(offer, nullptr) << "the host's offer, with its choices";
    EXPECT_NE(std::string(offer->text.text).find("Harbour Hall"), std::string::npos) << offer->text.text;
    EXPECT_EQ(std::string(offer->get_choice(1)->text.text), "Back to the city");
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    dialog_system.choice_hover_rect(*offer->get_choice(1), &x1, &y1, &x2, &y2);
    click_at((x1 + x2) / 2, (y1 + y2) / 2);
    for (int32_t i = 0; i < 20 && sys.view_mode == VIEW_MODE_PLACE; ++i)
        tick();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "back over the city";
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    EXPECT_EQ(bot_menu_bar.shown, 1) << "the bottom bar again";
    // Play goes on over the city: at noon the game script announces the contest.
    announce_harbour_contest();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(place->is_contest_active());
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
    cur_game.deinit_game();
    cur_game.campaign_id = cur_game.scenario_id = 0;
}
