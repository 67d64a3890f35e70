// The step checks of tutorial 3: hiring staff, opening the restaurant, the game speed and the
// reports.
#include "firm/Firm.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "screens/hud/BotBar.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefIn.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstring>

namespace {

using Kit = TutorialStepKit;

// Scratch: the game's running flag recorded at step 12, and whether it changed since.
enum : int32_t { RECORDED_RUNNING = 0, RUNNING_CHANGED = 1 };
// Scratch count: the staff items of the restaurant recorded at step 3.
constexpr int32_t STAFF_ITEMS = 0;
// Steps 3 and 4 must count with this same class and type, since step 4 compares its count with the
// one step 3 stored.
constexpr int32_t STAFF_ITEM_CLASS = 15, STAFF_ITEM_TYPE = 117;
// The same unit type value as PORTER in has_every_role, tested again at step 9.
constexpr int32_t PORTER_KIND = 9;

// The four staff roles besides the chef, each answered by some unit of the restaurant.
bool has_every_role(const Firm& firm) {
    constexpr uint8_t CAPTAIN = 5, SERVER = 7, PORTER = 9, RECEPTIONIST = 11;
    // One bit per role, so several units of the same role count once: two servers and a porter
    // give 2 | 4 = 6, which is not enough.
    uint32_t roles = 0;
    // Units are numbered from 1 up to and including the count; a number that yields no unit is
    // skipped.
    for (int32_t i = 1; i <= firm.get_unit_count(); ++i)
        if (const Unit* unit = firm.get_unit(i)) {
            const uint8_t t = unit->unit_type;
            roles |= (t == CAPTAIN ? 1u : 0u) | (t == SERVER ? 2u : 0u) | (t == PORTER ? 4u : 0u) |
                     (t == RECEPTIONIST ? 8u : 0u);
        }
    return roles == 15;
}

// A result of 0 leaves the input to the game and 1 holds it back. With no box up, input is held
// back unless the panel is always usable.
int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const int32_t s = Kit::step();
    if (s == 0) return Kit::let_through(Kit::over(bar, "BChef"));
    if (s == 11) return Kit::let_through(Kit::over(bar, "BOpen"));
    if (s == 12) return Kit::let_through(Kit::over_speed_buttons());
    // Step 13 and the steps from 23 on pass whatever the mouse is over. The others that reach this
    // line, 1 to 10 and 14 to 22, pass false.
    return Kit::let_through(s == 13 || s > 22);
}

void draw_before(uint8_t) {
    // Each step listed here needs its own case in step_done: the default case waits for Next,
    // which the player could not press. Steps 8 and 12 stay off the list because their checks
    // accept Next.
    Kit::hide_next_on({0, 1, 2, 4, 7, 9, 11, 13, 15, 16, 20, 21});
    // Step 3 offers Next once every staff role is filled.
    const Firm* firm = Kit::selected_firm();
    // Evaluated on each draw, so Next appears as soon as the last role is filled. Having no
    // selected firm counts as unfilled.
    if (Kit::step() == 3 && !(firm && has_every_role(*firm))) Kit::hide_next_on({3});
}

// This tutorial's own pointer table: its rows look like the other tutorials' but each names
// the screen and control of its step, so they stay apart.
void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const ChefIn& chef = chef_panel;
    switch (Kit::step()) {
    case 0:
    case 7:
        if (!chef.is_open) Kit::point_at(bar, "BChef");
        break;
    case 1:
        if (chef.is_open) Kit::point_at(chef.buttons, "HIRE_U");
        break;
    case 2:
        if (chef.is_open) Kit::point_at(chef.buttons, "ApplList");
        break;
    case 3:
        if (chef.is_open) Kit::point_at(chef.buttons, "NAYU");
        break;
    case 8:
        if (chef.is_open) Kit::point_at(chef.buttons, "FIRE_U");
        break;
    case 9:
        if (chef.is_open) Kit::point_at(chef.buttons, "RaiseBut");
        break;
    case 11:
        Kit::point_at(bar, "BOpen");
        break;
    case 12:
        Kit::point_at(Kit::span(bar, "BSp1", "BSp4"));
        break;
    case 13:
        Kit::point_at(bar, "BPlay");
        break;
    case 15:
        Kit::point_at(bar, "BReport");
        break;
    case 16:
        if (report_panel.visible) Kit::point_at(report_panel.buttons, "RepoRepo");
        break;
    case 17:
        if (report_panel.visible) Kit::point_at(Kit::span(report_report_panel.buttons, "ReResRt", "ReComp"));
        break;
    case 20:
        if (report_panel.visible) Kit::point_at(report_panel.buttons, "RepoGoal");
        break;
    case 21:
        if (report_goal_panel.is_visible()) {
            Kit::point_at(report_goal_panel.buttons, "ReScore");
            Kit::point_at(report_goal_panel.buttons, "ReGoal");
        }
        break;
    default:
        break;
    }
}

// Whether the current step is done (a step of no action of its own waits for Next).
bool step_done(int32_t step) {
    uint8_t* scratch = tutorial_panel.scratch;
    const Firm* firm = Kit::selected_firm();
    const ChefIn& chef = chef_panel;
    bool done = false;
    switch (step) {
    case 0:
        if (chef.is_open) {
            city_view.select_room(0);
            // Clears the flags left by earlier steps. The size is taken from the member, because
            // sizeof on the local pointer would give only the size of a pointer. The counts in
            // scratch_count are not touched.
            std::memset(tutorial_panel.scratch, 0, sizeof tutorial_panel.scratch);
            done = true;
        }
        break;
    case 1:
        done = chef.action == 1;
        break;
    case 2:
        done = chef.is_open && chef.page == 2;
        break;
    case 3:
        if (firm && has_every_role(*firm) && Kit::next_pressed()) {
            // The baseline for step 4, taken before the step advances: with 3 items stored here,
            // step 4 is done once the count reaches 4.
            tutorial_panel.scratch_count[STAFF_ITEMS] = firm->count_items(STAFF_ITEM_CLASS, STAFF_ITEM_TYPE);
            city_view.select_room(0);
            chef_panel.refresh();
            done = true;
        }
        break;
    case 4:
        done = firm && firm->count_items(STAFF_ITEM_CLASS, STAFF_ITEM_TYPE) >
                           tutorial_panel.scratch_count[STAFF_ITEMS];
        break;
    case 7:
        done = chef.is_open;
        break;
    case 8:
        done = Kit::next_pressed() || (chef.is_open && chef.page == 3);
        break;
    case 9: {
        // The panel's selection is looked up among all units, so it need not be a chef; the step
        // waits until the selected one has the porter's type. No unit found means not done.
        const Unit* unit = unit_array.get_unit(chef.selected_chef);
        done = unit && unit->unit_type == PORTER_KIND;
        break;
    }
    case 11:
        done = firm && firm->open_for_business == 1;
        break;
    case 12:
        if (Kit::next_pressed()) {
            // Step 13 measures against this value, so it is stored and the changed flag cleared in
            // the same call that ends step 12.
            scratch[RECORDED_RUNNING] = sys.running;
            scratch[RUNNING_CHANGED] = 0;
            done = true;
        }
        break;
    case 13:
        // The running flag must leave the recorded value and then return to it. Recorded as 1, a
        // change to 0 sets the flag, and the step ends on a later call that finds 1 again. Without
        // the flag, the step would end at once, as the values start out equal.
        if (sys.running != scratch[RECORDED_RUNNING]) scratch[RUNNING_CHANGED] = 1;
        if (scratch[RUNNING_CHANGED] && sys.running == scratch[RECORDED_RUNNING]) {
            bot_menu_bar.set_game_speed(0, 0);
            done = true;
        }
        break;
    case 15:
        done = report_panel.visible;
        break;
    case 16:
        done = report_panel.visible && report_panel.current_tab == 2;
        break;
    case 20:
        done = report_panel.visible && report_panel.current_tab == 3;
        break;
    case 21:
        // Both the panel being shown and its page are tested, so a page left over from an earlier
        // visit does not finish the step while the panel is hidden.
        done = report_goal_panel.is_visible() && report_goal_panel.page == RepoGoal::PAGE_GOAL;
        break;
    default:
        done = Kit::next_pressed();
        break;
    }
    return done;
}

} // namespace

const TutorialStepSet tutorial_step_set_3 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
