/*
 * Lets scripts read and change the state of the running game. The functions take their arguments
 * by position, counted from 1, and those that read any act only if the reads did not set the
 * failed flag. They then work on the game's global objects, such as cur_game, sys and place_view,
 * and questions are answered through set_int. The poll functions return true once a wait is over.
 */
#include "script/ScriptGameStateFamily.h"

#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "screens/hud/BotBar.h"
#include "script/ScriptCallArgs.h"
#include "shell/Sys.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <string>
#include <strings.h>

namespace script_game_state {
namespace {
// What the scripts ask as "started"; the contest's own phases never take it.
constexpr int32_t CONTEST_STATE_STARTED = 1;

// Null both when no place is shown and when the shown place has no contest, so callers test the
// result before reading the phase.
CookCont* shown_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}
} // namespace

// The hour and minute are cut out of the one float in game_time.minutes: 605.5 gives hour 10, and
// the remaining 5.5 gives minute 5. With -1 for year, month and day, the values 10 and 5 then
// match on any date, for as long as the clock stays within that minute.
bool clock_matches(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
    const float m = game_time.minutes;
    const int32_t clock_hour = int32_t(m / 60);
    const int32_t clock_minute = int32_t(m - float(clock_hour * 60));
    const int32_t want[5] = {year, month, day, hour, minute};
    const int32_t have[5] = {game_time.year, game_time.month, game_time.day, clock_hour, clock_minute};
    for (int32_t i = 0; i < 5; ++i)
        if (want[i] != -1 && want[i] != have[i]) return false;
    return true;
}

void is_game_time(ScriptCallArgs& a) {
    const int32_t y = a.get_int(1), mo = a.get_int(2), d = a.get_int(3), h = a.get_int(4), mi = a.get_int(5);
    // After a failed read no answer is set at all, which is not the same as answering 0.
    if (!a.failed) a.set_int(clock_matches(y, mo, d, h, mi) ? 1 : 0);
}

void is_game_event_id(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    if (!a.failed) a.set_int(n == cur_game.game_event_id ? 1 : 0);
}

void set_game_event_id(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    // The ID is stored in 16 bits while is_game_event_id compares the full argument, so IDs have
    // to stay within -32768 to 32767 to be found again.
    if (!a.failed) cur_game.game_event_id = int16_t(n);
}

void get_scenario_id(ScriptCallArgs& a) {
    a.set_int(cur_game.scenario_id);
}

void set_game_speed(ScriptCallArgs& a) {
    const int32_t button = a.get_int(1);
    if (a.failed) return;
    // Every call saves again, so a second call in a row keeps the speed before it.
    bot_menu_bar.saved_speed_button = sys.game_speed ? BotBar::speed_index(sys.game_speed) : 0;
    // The switch comes after the save above, which has to read sys.game_speed while it still holds
    // the old speed.
    bot_menu_bar.set_game_speed(button, 0);
}

// A saved button of 0 means that nothing was saved or that the speed was 0 at the time; the
// current speed then stays. The saved button is not cleared here, so it remains for a later
// restore.
void restore_game_speed(ScriptCallArgs&) {
    if (bot_menu_bar.saved_speed_button) bot_menu_bar.set_game_speed(bot_menu_bar.saved_speed_button, 0);
}

// The mode is matched without regard to case, and any other word changes nothing. The name in
// argument 2 is optional: without it only the view is switched.
void set_view_mode(ScriptCallArgs& a) {
    const std::string mode = a.get_text(1);
    if (a.failed) return;
    const std::string name = a.count() >= 2 ? a.get_text(2) : "";
    if (!strcasecmp(mode.c_str(), "CITY_VIEW")) {
        sys.set_mode(VIEW_MODE_CITY, 1);
        if (a.count() >= 2) city_view.set_city_by_name(name.c_str());
    } else if (!strcasecmp(mode.c_str(), "PLACE_VIEW")) {
        sys.set_mode(VIEW_MODE_PLACE, 1);
        // The mode has been switched by now, so a name that fits no place is reported but does not
        // bring the former view back.
        if (a.count() >= 2 && !place_view.enter_place_by_name(name.c_str(), false)) {
            const std::string what = "names no place: \"" + name + "\"";
            a.report(what.c_str());
        }
    }
}

void set_place_view_mode(ScriptCallArgs&) {}

void exit_place_view(ScriptCallArgs&) {
    place_view.exit_to_city();
}

void set_city_view_camera_control(ScriptCallArgs& a) {
    const int32_t flag = a.get_int(1);
    if (!a.failed) city_view.camera_control = uint8_t(flag);
}

void close_city_view_interfaces(ScriptCallArgs&) {
    city_view.close_all_panels(true, true, false);
}

// The six arguments are all read before the one test of the failed flag, so a bad one anywhere
// adds nothing.
void add_end_condition(ScriptCallArgs& a) {
    const std::string kind = a.get_text(1);
    const int32_t list = a.get_int(2);
    const float target = a.get_float(3);
    const int32_t param = a.get_int(4);
    const float points = a.get_float(5);
    const std::string restaurant = a.get_text(6);
    if (a.failed) return;
    const int32_t cond = end_cond_res.find(kind.c_str());
    // An empty restaurant name skips the lookup and is passed on as 0.
    const int32_t name_id = restaurant.empty() ? 0 : restaurant_name_res.find(restaurant.c_str());
    cur_game.add_end_cond(cond, uint8_t(list), target, param, points, int16_t(name_id));
}

void set_end_condition_para(ScriptCallArgs& a) {
    const std::string kind = a.get_text(1);
    const float target = a.get_float(2);
    if (a.failed) return;
    const int32_t cond = end_cond_res.find(kind.c_str());
    // A result of 0 stands for an unknown kind, and the call then changes nothing.
    if (!cond) return;
    // List 0 first; the target is taken as it stands, without the difficulty's scaling.
    for (auto& list : cur_game.end_conds)
        for (EndCond& c : list)
            if (c.cond_id == cond) {
                // Only the first match is changed: if the same condition stands in lists 0 and 1,
                // the one in list 1 keeps its target.
                c.target = target;
                return;
            }
}

void del_end_condition(ScriptCallArgs& a) {
    const std::string kind = a.get_text(1);
    const int32_t list = a.get_int(2);
    if (a.failed) return;
    // The lookup's 0 for an unknown kind ends the call here, so cur_game is never asked to delete
    // condition 0.
    if (const int32_t cond = end_cond_res.find(kind.c_str())) cur_game.del_end_cond(cond, list);
}

void move_end_condition(ScriptCallArgs& a) {
    const std::string kind = a.get_text(1);
    const int32_t list = a.get_int(2);
    if (a.failed) return;
    if (const int32_t cond = end_cond_res.find(kind.c_str())) cur_game.move_end_cond(cond, list);
}

void run_tutorial(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    if (a.failed) return;
    run_recorded_tutorial(int8_t(n));
}

void set_cook_cont_file_name(ScriptCallArgs& a) {
    // Scripts give the name without its extension: "FINAL" becomes "FINAL.TXT".
    const std::string name = std::string(a.get_text(1)) + ".TXT";
    if (a.failed) return;
    Place* place = place_view.get_place();
    // The name goes to the place shown at this moment; with none shown the call has no effect.
    if (place) place->set_contest_name(name.c_str());
}

void cook_cont_has_started(ScriptCallArgs& a) {
    const CookCont* contest = shown_contest();
    a.set_int(contest && contest->phase == CONTEST_STATE_STARTED ? 1 : 0);
}

// An answer of 0 does not prove that a contest is still going on, as it is also given when no
// contest is shown.
void cook_cont_has_ended(ScriptCallArgs& a) {
    const CookCont* contest = shown_contest();
    a.set_int(contest && contest->phase == CookCont::PHASE_ENDED ? 1 : 0);
}

void show_cook_cont_register_interface(ScriptCallArgs&) {
    if (Place* place = place_view.get_place()) cook_cont_reg_panel.open(place->recno);
}

void is_cooking_contest_recipe(ScriptCallArgs& a) {
    Place* place = a.place(1);
    const std::string recipe_name = a.get_text(2);
    if (a.failed) return;
    // Set before the lookups so that each return below leaves a definite "no"; only a matching
    // slot turns it into 1.
    a.set_int(0);
    const int32_t position = recipe_array.find_by_name(recipe_name.c_str());
    // Position 0 means that no recipe has the name. It must not reach the loop, where it would
    // match any slot holding 0.
    if (!position || !place) return;
    CookCont& contest = *place->cook_contest;
    contest.get_desc();
    for (int16_t slot : contest.round_recipes)
        if (slot == position) {
            a.set_int(1);
            return;
        }
}

void clear_all_tile_game(ScriptCallArgs&) {
    cur_game.clear_tile_games();
}

// Scripts pass the level first and the slot second, while cur_game takes the slot first.
void set_tile_game(ScriptCallArgs& a) {
    const std::string level = a.get_text(1);
    const int32_t slot = a.get_int(2);
    const int32_t tutorial_first = a.get_int(3);
    if (!a.failed) cur_game.set_tile_game(slot, level.c_str(), 0, uint8_t(tutorial_first));
}

void start_tile_game(ScriptCallArgs& a) {
    const int32_t slot = a.get_int(1);
    if (!a.failed) cur_game.start_tile_game(slot);
}

void is_tile_game_finished(ScriptCallArgs& a) {
    const int32_t slot = a.get_int(1);
    if (!a.failed) a.set_int(cur_game.is_tile_game_done(slot) ? 1 : 0);
}

bool poll_tile_game_finished(ScriptCallArgs& a) {
    const int32_t slot = a.get_int(1);
    // A failed argument ends the wait at once; otherwise the script would be held on a slot that
    // it never named.
    return a.failed || cur_game.is_tile_game_done(slot);
}

// A chapter's script that goes on after its tutorial waits here: a player who hides the
// tutorial's panel plays on with the clock running, the tutorial still current.
void is_tutorial_finished(ScriptCallArgs& a) {
    a.set_int(poll_tutorial_finished(a) ? 1 : 0);
}

// Tutorial number 0 means that none is running, so a wait begun with no tutorial current ends at
// its first poll.
bool poll_tutorial_finished(ScriptCallArgs&) {
    return tutorial_state.tutorial_number == 0;
}
} // namespace script_game_state
