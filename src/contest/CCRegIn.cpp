// The contest registration window: opening on a place's contest with its list of candidate
// chefs, the two steps' buttons and what they do to the player's team, and the close.
#include "contest/CCRegIn.h"

#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/FloorArray.h"
#include "city/PlaceBuilding.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "scene/View3D.h"
#include "screens/TutorialGate.h"
#include "screens/hud/AdventIn.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t CONTEST_TUTORIAL = 5;
constexpr int32_t REG_KEPT_ANIM_KIND = 1;
constexpr const char* REG_ANIM_SETS[] = {"SandBox", "SandBox2"};
constexpr float REG_PI = 3.14159265f, REG_TWO_PI = 6.28318531f;
constexpr int32_t REG_ESCAPE = 0x01;
constexpr int32_t CURSOR_NORMAL = 1, CURSOR_PREVIEW = 7;

// Brings an angle into the range above -pi up to and including pi. Three halves of pi, for
// example, becomes minus half of pi.
float reg_wrap(float a) {
    while (a > REG_PI) a -= REG_TWO_PI;
    while (a <= -REG_PI) a += REG_TWO_PI;
    return a;
}

UnitChef* reg_chef(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    return unit ? unit->as_chef() : nullptr;
}

// Gives an empty string instead of null when the unit or its staff record is missing, because the
// sort of the candidates passes the result straight to strcmp.
const char* reg_staff_name(int32_t unit_recno) {
    const Unit* unit = unit_array.get_unit(unit_recno);
    const StaffInfo* info = unit ? staff_res.get_staff(unit->staff_id) : nullptr;
    return info ? info->full_name : "";
}

bool reg_escape_pressed() {
    return input_device.event_kind == EVENT_KEY_PRESS && input_device.event_key == REG_ESCAPE;
}

// A null rectangle counts as not clicked. The input steps can therefore ask for every button by
// key, and one that layout_buttons left out simply never reacts.
bool reg_clicked(const ScreenRect* r) {
    return r && input_device.is_clicked_in_area(r->x1, r->y1, r->x2, r->y2, 0);
}
} // namespace

int32_t CCRegIn::origin_x() {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t CCRegIn::origin_y() {
    return (cur_display_mode.height - HEIGHT) / 2;
}

// Textures outlive the window for TEXTURE_HOLD_MS, so reopening it soon can use them again. A
// close_time of 0 means there is nothing left to release.
void CCRegIn::update() {
    if (visible || !close_time) return;
    if (Misc::get_time() - close_time > TEXTURE_HOLD_MS) {
        textures.release_all();
        close_time = 0;
    }
}

void CCRegIn::open(int32_t place_recno) {
    Floor* floor = floor_array.get_floor(place_recno);
    Place* place = floor ? floor->as_place() : nullptr;
    // A floor that is no place, or a place without an active contest, leaves the window's state
    // untouched.
    if (!place || !place->is_contest_active()) return;
    city_view.close_all_panels(true, true, false);
    visible = 1;
    contest = place->cook_contest;
    desc = contest->get_desc();
    step = 1;
    open_time = Misc::get_time();
    ViewCamera city_cam = {};
    if (city_view.view3d) city_view.view3d->get_camera(&city_cam);
    // The heading at opening is the starting angle of the orbit in step1_input, so the city camera
    // begins to circle from where it stands and does not jump.
    open_heading = city_cam.heading;
    notice_shown = zoomed = 0;
    reset_preview();
    join_shown = forgo_shown = 1;
    enter_shown = drop_shown = ok_shown = 0;
    // The list reads contest and desc, so both must be set before it. The buttons come last
    // because their layout depends on the step and the shown flags.
    build_candidate_list();
    layout_buttons();
    // The first contest of the story campaign is where the contest tutorial starts.
    tutorial_before = -1;
    if (cur_game.campaign_id == 1 && cur_game.tutorial_id < CONTEST_TUTORIAL) {
        tutorial_before = cur_game.tutorial_id;
        run_recorded_tutorial(CONTEST_TUTORIAL);
    }
    // The chefs' poses on the preview stay loaded while the window is open.
    const int32_t sets = game_option.completed_campaigns > 0 ? 2 : 1;
    for (int32_t i = 0; i < sets; ++i) {
        int32_t set = 0, index = 0;
        if (animation_res.find_anim(REG_ANIM_SETS[i], &set, &index, true))
            cur_game.lock_actor_anims(REG_KEPT_ANIM_KIND, set, index);
    }
}

void CCRegIn::close() {
    close_time = Misc::get_time();
    // Zero is reserved for "nothing to release", so a clock reading of 0 is stored as 1; otherwise
    // update() would never free the textures.
    if (!close_time) close_time = 1;
    step = 1;
    contest = nullptr;
    desc = nullptr;
    current = -1;
    notice_shown = zoomed = 0;
    candidates.clear();
    skill_rows.clear();
    ok_shown = 0;
    remove_preview_actors();
    // The animations are given back only if the window was really open, so a second close does not
    // unlock them again. For this reason visible is cleared after the loop.
    if (visible)
        for (const char* name : REG_ANIM_SETS) {
            int32_t set = 0, index = 0;
            if (!animation_res.find_anim(name, &set, &index, false)) continue;
            cur_game.unlock_actor_anims(REG_KEPT_ANIM_KIND, set, index);
            if (AnimationSet* s = animation_res.get_set(set)) s->release_anim(index);
        }
    visible = 0;
}

bool CCRegIn::is_player_slot_chef(int32_t unit_recno) const {
    const Unit* unit = unit_array.get_unit(unit_recno);
    return unit && contest && !contest->is_not_named_player(unit->staff_id);
}

// n is a candidate's position counted from 1, while the team holds unit numbers; the candidate is
// translated first and then compared with each member. No selection or no contest gives false.
bool CCRegIn::is_in_team(int32_t n) const {
    const int32_t chef = get_candidate_chef(n);
    if (!chef || !contest) return false;
    for (int32_t k = contest->team.count; k >= 1; --k)
        if (*static_cast<const int16_t*>(contest->team.get(k)) == chef) return true;
    return false;
}

// Goes by the place on view, not by the window's own contest field, so it can answer while the
// window is closed.
CookCont* CCRegIn::current_contest() const {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

CookContDesc* CCRegIn::current_desc() const {
    CookCont* c = current_contest();
    return c ? c->get_desc() : nullptr;
}

// Rebuilds the list, the selection, the skill rows and the preview actors together, since all of
// them depend on the same order of chefs. The contest's team is trimmed to match on the way.
void CCRegIn::build_candidate_list() {
    candidates.clear();
    current = -1;
    if (!contest) return;
    const bool final_contest = desc && desc->is_final_contest();
    const int32_t preferred = adventure_panel.chosen_chef;
    // The chef chosen in the adventure panel skips the firm, city and hidden tests below and only
    // has to be a special chef for a final contest. The later sort still places this chef by name.
    if (const UnitChef* chef = reg_chef(preferred); chef && (!final_contest || chef->is_special_chef()))
        candidates.push_back(int16_t(preferred));
    const Place* place = contest->get_place();
    const Occupier* hall_building = place ? place->get_place_building() : nullptr;
    const int32_t hall_city = hall_building ? hall_building->city_recno : 0;
    for (int32_t f = firm_array.size(); f >= 1; --f) {
        const Firm* firm = firm_array.get_firm(f);
        if (!firm || firm->group_recno != 1) continue;
        for (int32_t u = firm->get_unit_count(); u >= 1; --u) {
            Unit* unit = firm->get_unit(u);
            UnitChef* chef = unit ? unit->as_chef() : nullptr;
            // The preferred chef was dealt with above, and skipping the number here keeps it from
            // being listed twice.
            if (!chef || !chef->uses_unique_model() || chef->recno == preferred) continue;
            if (final_contest && !chef->is_special_chef()) continue;
            if (chef->flags & Unit::FLAG_HIDDEN) continue;
            // An ordinary chef must work for a firm in the hall's own city. Special chefs and
            // those in the player's slots may come from anywhere.
            if (!chef->is_special_chef() && firm->city_recno != hall_city && !is_player_slot_chef(chef->recno))
                continue;
            candidates.push_back(int16_t(chef->recno));
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](int16_t a, int16_t b) {
        return std::strcmp(reg_staff_name(a), reg_staff_name(b)) < 0;
    });
    // A chef who is no longer offered (dismissed, moved away) leaves the team too.
    for (int32_t k = contest->team.count; k >= 1; --k) {
        const int16_t member = *static_cast<const int16_t*>(contest->team.get(k));
        if (std::find(candidates.begin(), candidates.end(), member) == candidates.end()) contest->team.remove_at(k);
    }
    if (!candidates.empty()) {
        // The selection counts from 1 while the vector counts from 0, so 1 stands for
        // candidates[0]. With an empty list it stays at -1.
        current = 1;
        build_skill_rows(candidates[0]);
    }
    build_preview_actors();
}

// Starts from an empty set and adds only what the current step and flags show, so it must run
// again after any change to the step, the flags or the team size. Button positions are relative to
// the window's corner.
void CCRegIn::layout_buttons() {
    const int32_t x = origin_x(), y = origin_y();
    buttons.clear();
    auto place = [&](const char* key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        buttons.set(key, x + x1, y + y1, x + x2, y + y2);
    };
    place("CloseInt", 608, 1, 631, 24);
    if (step == 1) {
        if (join_shown) place("CCS1Join", 488, 360, 608, 385);
        if (forgo_shown) place("CCS1Forg", 360, 360, 480, 385);
        return;
    }
    const bool several = contest && contest->team.count > 1;
    // Join and Drop share one rectangle in the second step. show_join_or_drop keeps exactly one of
    // their flags set, so they do not overlap.
    if (join_shown) place("CCS2JOIN", 360, 360, 480, 385);
    if (drop_shown) place(several ? "CCS2DRO2" : "CCS2DRO1", 360, 360, 480, 385);
    if (enter_shown) place(several ? "CCS2ENT2" : "CCS2ENT1", 488, 360, 608, 385);
    if (candidate_count() > 1) {
        place("ArrowRight", 203, 316, 227, 340);
        place("ArrowLeft", 139, 316, 163, 340);
    }
}

void CCRegIn::add_to_team(int32_t unit_recno) {
    int16_t n = int16_t(unit_recno);
    contest->team.add(&n);
}

// Removes at most one entry, and returns false when the unit is not in the team.
bool CCRegIn::remove_from_team(int32_t unit_recno) {
    for (int32_t k = contest->team.count; k >= 1; --k)
        if (*static_cast<const int16_t*>(contest->team.get(k)) == unit_recno) {
            contest->team.remove_at(k);
            return true;
        }
    return false;
}

void CCRegIn::empty_team() {
    if (contest) contest->team.clear(0);
}

// Only sets the flags; the caller has to run layout_buttons afterwards for the change to reach the
// buttons.
void CCRegIn::show_join_or_drop() {
    const bool in = is_in_team(current);
    join_shown = !in;
    drop_shown = in;
}

// Gives up the registration. The team is emptied first because close() drops the contest pointer,
// after which empty_team would do nothing.
void CCRegIn::leave() {
    empty_team();
    // The contest tutorial only teaches a registration that goes on: once the player leaves,
    // its steps would wait for a window that is gone and hold every other click back.
    if (tutorial_before >= 0 && tutorial_state.tutorial_number == CONTEST_TUTORIAL) {
        tutorial_panel.complete();
        cur_game.tutorial_id = int16_t(tutorial_before);
    }
    tutorial_before = -1;
    if (sys.view_mode == VIEW_MODE_PLACE)
        place_view.exit_to_city();
    else
        place_view.close_panels();
    close();
}

void CCRegIn::confirm_notice() {
    notice_shown = 0;
    ok_shown = 0;
    leave();
}

// Moves from the first step to the second, or puts up the notice when the contest refuses
// registration. While the notice is up, step1_input takes nothing but its OK button.
void CCRegIn::join_registration() {
    if (!contest) return;
    if (!contest->can_register()) {
        notice_shown = 1;
        ok_shown = 1;
        return;
    }
    // Marks the city camera's move as finished, since step1_input has been starting a new one on
    // every pass.
    city_view.camera_manager.progress = 1.0f;
    if (sys.view_mode != VIEW_MODE_PLACE) {
        contest->step = 1;
        place_view.set_place(contest->place);
        sys.set_mode(VIEW_MODE_PLACE, 1);
    }
    // With several candidates, the player's own slot chefs enter the team at once and the others
    // are left to the player. A single candidate is added directly if the contest accepts the
    // chef.
    if (candidate_count() > 1 || current < 1) {
        for (int32_t n = 1; n <= candidate_count(); ++n)
            if (is_player_slot_chef(get_candidate_chef(n)) && !is_in_team(n)) add_to_team(get_candidate_chef(n));
    } else if (!is_in_team(current) && contest->check_chef(get_candidate_chef(current)) == 1) {
        // Back from the team choice with the team kept, the chef is in it already.
        add_to_team(get_candidate_chef(current));
    }
    show_join_or_drop();
    forgo_shown = 0;
    enter_shown = 1;
    // The step is changed before the layout, which chooses its set of buttons by it.
    step = 2;
    layout_buttons();
}

// The team is left as it is, so going on again from the first step finds the earlier choice;
// join_registration therefore checks membership before adding.
void CCRegIn::back_to_first_step() {
    step = 1;
    join_shown = forgo_shown = 1;
    enter_shown = drop_shown = 0;
    layout_buttons();
}

void CCRegIn::join_selected() {
    const int32_t chef = get_candidate_chef(current);
    if (!contest || !desc || !chef) return;
    int32_t taken = 0;
    // In a contest for one chef, joining means replacing. The old member is taken out before
    // check_chef runs and is put back if the new chef is refused or the old one holds a player
    // slot. With 12 in the team and 20 selected, the team ends as 20 if accepted and as 12 if not.
    if (desc->max_team_size == 1)
        while (contest->team.count > 0) {
            taken = *static_cast<const int16_t*>(contest->team.get(contest->team.count));
            contest->team.remove_at(contest->team.count);
        }
    if ((!taken || !is_player_slot_chef(taken)) && contest->check_chef(chef) == 1) {
        add_to_team(chef);
        join_shown = 0;
        drop_shown = 1;
    } else if (taken) {
        add_to_team(taken);
    }
    layout_buttons();
}

void CCRegIn::drop_selected() {
    if (!contest) return;
    // With a sole candidate there is nobody else to choose, so dropping that chef clears the team
    // and returns to the first step.
    if (candidate_count() < 2) {
        empty_team();
        back_to_first_step();
        return;
    }
    const int32_t chef = get_candidate_chef(current);
    // A chef in a player slot cannot be dropped here. The button then stays on Drop, because the
    // flags are read from the team again.
    if (chef && !is_player_slot_chef(chef)) remove_from_team(chef);
    show_join_or_drop();
    layout_buttons();
}

void CCRegIn::enter_contest() {
    if (!contest || contest->team.count < 1) return;
    // The contest must start before close(), which sets the contest pointer to null.
    contest->start_contest();
    close();
}

void CCRegIn::turn_preview(bool at_once) {
    const int32_t n = candidate_count();
    if (n < 1 || current < 1) return;
    ViewCamera target = preview_camera;
    // Each candidate has an equal share of a full circle, and the camera turns to the selected
    // one. With four candidates and the first selected, the sum is one and a half pi, wrapped to
    // minus half of pi.
    target.heading = reg_wrap(REG_TWO_PI * float(current) / float(n) + REG_PI);
    if (at_once) {
        preview_camera = target;
        // The camera manager gets the same position and a finished progress, so step2_input does
        // not go on with an older move and accepts clicks at once.
        preview_camera_man.current = target;
        preview_camera_man.progress = 1.0f;
        if (preview_view) preview_view->set_camera(&preview_camera);
        return;
    }
    preview_camera_man.set_state(&preview_camera, &target);
    preview_camera_man.duration = TURN_MS;
}

void CCRegIn::select_next(int32_t delta) {
    const int32_t n = candidate_count();
    if (n < 1) return;
    // Steps round the list in either direction. The remainder of a negative delta is negative in
    // C++, so n is added before the last remainder. With n = 3, current = 1 and delta = -1 this
    // gives 3.
    current = int16_t((current - 1 + delta % n + n) % n + 1);
    build_skill_rows(get_candidate_chef(current));
    turn_preview(false);
    show_join_or_drop();
    layout_buttons();
}

// The distance changes by 25 relative to where the camera is, so zooming in and out cancel only if
// each move starts from rest. step2_input ensures this by taking no clicks during a move.
void CCRegIn::toggle_zoom() {
    ViewCamera target = preview_camera;
    zoomed = !zoomed;
    target.distance += zoomed ? -25.0f : 25.0f;
    target.tilt = zoomed ? 0.1775f : 0.0f;
    preview_camera_man.set_state(&preview_camera, &target);
    preview_camera_man.duration = TURN_MS;
}

void CCRegIn::step1_input() {
    // The city camera circles slowly round the hall.
    ViewCamera cam = city_view.camera_manager.current;
    if (city_view.view3d) city_view.view3d->get_camera(&cam);
    ViewCamera orbit = cam;
    // The orbit turns 0.0002 radians per millisecond, a full circle in about 31 seconds. It is
    // computed from the opening time, so its pace does not depend on the frame rate.
    orbit.heading = reg_wrap(float(Misc::get_time() - open_time) * 0.0002f + open_heading);
    orbit.tilt = 0.78f;
    city_view.camera_manager.set_state(&cam, &orbit);
    if (notice_shown) {
        if (ok_shown && input_device.is_clicked_in_area(ok_x1, ok_y1, ok_x2, ok_y2, 0)) confirm_notice();
        return;
    }
    if (reg_clicked(buttons.find("CCS1Join")))
        join_registration();
    else if (reg_clicked(buttons.find("CCS1Forg")) || reg_clicked(buttons.find("CloseInt")) || reg_escape_pressed())
        leave();
}

void CCRegIn::step2_input() {
    if (preview_camera_man.process()) {
        preview_camera = preview_camera_man.current;
        if (preview_view) preview_view->set_camera(&preview_camera);
    }
    // Clicks wait until the preview camera has arrived, so no turn or zoom starts from a
    // half-finished position. The copy above comes first so that the view still follows the move.
    if (preview_camera_man.progress < 1.0f) return;
    const int32_t x = origin_x(), y = origin_y();
    const bool over_preview = input_device.mouse_x >= x + PREVIEW_X1 && input_device.mouse_x <= x + PREVIEW_X2 &&
                              input_device.mouse_y >= y + PREVIEW_Y1 && input_device.mouse_y <= y + PREVIEW_Y2;
    mouse_cursor.set_cursor(over_preview ? CURSOR_PREVIEW : CURSOR_NORMAL);
    if (reg_clicked(buttons.find("CloseInt")) || reg_escape_pressed()) {
        // Also while the contest tutorial runs: a close button that takes no click holds the
        // player in the window; from the first step Join goes on again, Forgo leaves.
        back_to_first_step();
    } else if (reg_clicked(buttons.find("CCS2JOIN"))) {
        join_selected();
    } else if (reg_clicked(buttons.find("CCS2DRO1")) || reg_clicked(buttons.find("CCS2DRO2"))) {
        drop_selected();
    } else if (reg_clicked(buttons.find("CCS2ENT1")) || reg_clicked(buttons.find("CCS2ENT2"))) {
        enter_contest();
    } else if (reg_clicked(buttons.find("ArrowLeft"))) {
        // The left arrow goes forward in the name order and the right arrow goes back.
        select_next(1);
    } else if (reg_clicked(buttons.find("ArrowRight"))) {
        select_next(-1);
    } else if (rows_bar.head.visible && rows_bar.detect()) {
        // the skill list's bar took it
    } else if (over_preview && (input_device.is_clicked(0) || input_device.is_clicked(1))) {
        toggle_zoom();
    }
}

int32_t CCRegIn::detect() {
    if (!visible || tutorial_gate_closed()) return 0;
    // After the change to the place view, the second step takes no input until the contest's own
    // step reaches 4. Until then 0 is returned, and the input is not claimed.
    if (step == 2 && (!contest || contest->step != 4)) return 0;
    if (step == 1) {
        step1_input();
        return 1; // over the city nothing else takes the input while it is open
    }
    step2_input();
    return 1;
}
