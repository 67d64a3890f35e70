// The staging of a contest in its hall, one frame at a time: the camera sweeps in and turns
// round the arena, each team walks to its stations while the camera watches, the cooking
// screen opens, the dishes appear, the camera shows the arena for the score board, and after
// the last round the player's chefs react before the result window opens.
#include "audio/SoundMan.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/CCCoNRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "platform/math/MathLib.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <cmath>

namespace {
constexpr float STAGE_PI = 3.14159265f;
constexpr float STAGE_TWO_PI = 6.28318531f;

constexpr int16_t TASK_COOK_CONT = 23;
// Values of a unit's task_step: the staging writes the first to send a unit walking and waits for
// the second.
constexpr int16_t STATE_WALKING = 94, STATE_AT_REST = 93;
constexpr int16_t ACT_STAND_BY = 96, ACT_REJOICE = 97, ACT_MOURN = 98;
constexpr int8_t MUSIC_WON = 24, MUSIC_LOST = 25;
// The cont_team of the player's units. step_reaction() also compares it with the board's rows, so
// it must stay equal to the player's row number there.
constexpr int32_t PLAYER_TEAM = -1;

// The shots of the hall: target x, y, z, heading, tilt, distance.
struct StagePose {
    float x, y, z, heading, tilt, distance;
};
// Angles are in radians throughout these shots.
constexpr StagePose POSE_ARRIVAL = {1525.17f, 1517.19f, 159.15f, 1.6430f, 0.4819f, 1800.0f};
// The arena's heading 4.7846 brought into (-pi, pi].
constexpr StagePose POSE_ARENA = {1525.17f, 1517.19f, 80.15f, 4.7846f - STAGE_TWO_PI, 0.4819f, 500.0f};
constexpr StagePose POSE_TURN = {1561.21f, 1552.28f, 48.15f, -2.4761f, 0.7873f, 1175.96f};
constexpr StagePose POSE_FIRST_TEAM = {2429.26f, 1438.61f, 79.41f, -0.0001f, 0.0935f, 500.0f};
// Picked by (presented team + 1) % 3, so the player's team at -1 leads to entry 0 for team 0, and
// team 0 leads to entry 1.
constexpr StagePose POSE_TEAM[3] = {
    {1566.39f, 1961.22f, 100.33f, 1.5800f, 0.1800f, 82.84f},
    {1544.29f, 929.23f, 107.66f, -1.5711f, 0.1269f, 82.84f},
    {1994.51f, 1419.35f, 80.0f, -0.0001f, 0.0935f, 80.90f},
};
constexpr StagePose POSE_KITCHEN = {1410.07f, 1436.85f, 123.15f, -3.1397f, 0.1912f, 880.26f};
constexpr StagePose POSE_COOKING = {1410.07f, 1436.85f, 123.15f, -3.1327f, 0.0987f, 934.60f};
// One shot for each of rounds 1 to 4; round 5 uses the first again.
constexpr StagePose POSE_ROUND[4] = {
    {1752.10f, 1417.86f, 123.15f, 2.3360f, 0.7166f, 1497.16f},
    {2495.71f, 1130.60f, 835.15f, 0.5738f, 0.3508f, 1349.21f},
    {2215.02f, 1829.21f, 835.15f, -2.6032f, 0.6398f, 1349.21f},
    {1780.12f, 1892.10f, 587.15f, -2.2634f, 0.3094f, 1349.21f},
};
constexpr StagePose POSE_RESULT = {1526.47f, 1555.10f, 89.0f, 2.7009f, 0.0075f, 466.41f};

// The interior view's camera; without a 3D view the camera manager's record stands for it.
ViewCamera stage_camera() {
    ViewCamera cam;
    if (place_view.view)
        place_view.view->get_camera(&cam);
    else
        cam = place_view.camera_manager.current;
    return cam;
}

void stage_show(const ViewCamera& cam) {
    if (place_view.view)
        place_view.view->set_camera(&cam);
    else
        place_view.camera_manager.current = cam;
}

// Starts from the current camera, so whatever a StagePose does not hold keeps its value.
ViewCamera stage_posed(const StagePose& p) {
    ViewCamera cam = stage_camera();
    cam.target = {p.x, p.y, p.z};
    cam.heading = p.heading;
    cam.tilt = p.tilt;
    cam.distance = p.distance;
    return cam;
}

// Set the camera at once, or move it there through the camera manager.
void stage_set(const StagePose& p) {
    stage_show(stage_posed(p));
}
void stage_move_to(const ViewCamera& target) {
    // The move begins wherever the camera is now. No duration is given here; a caller that wants
    // its own sets it afterwards, as step 2 does.
    const ViewCamera start = stage_camera();
    place_view.camera_manager.set_state(&start, &target);
}

// Tells whether the last move has finished. stage_set() starts no move, so a step that follows it
// waits just for one still under way.
bool stage_at_rest() {
    return place_view.camera_manager.progress >= 1.0f;
}

// Brings a heading back into (-pi, pi] by at most one full turn: 3.2 becomes about -3.083. That
// covers the small steps of stage_orbit(), but not a heading several turns out.
float stage_wrap(float heading) {
    if (heading > STAGE_PI) heading -= STAGE_TWO_PI;
    if (heading <= -STAGE_PI) heading += STAGE_TWO_PI;
    return heading;
}

// The current camera turned by the frame's elapsed ms / k.
void stage_orbit(float k, const float* tilt = nullptr) {
    // The angle grows with elapsed time, so the speed does not depend on the frame rate. A larger
    // k turns slower: a 20 ms frame gives 0.004 at k 5000, a full circle in about 31 seconds,
    // against about 3 seconds at k 500.
    ViewCamera cam = stage_camera();
    if (tilt) cam.tilt = *tilt;
    cam.heading = stage_wrap(cam.heading + float(sys.elapsed_ms) / k);
    stage_show(cam);
}

// The camera's move ends where it is, tilted to 0.4, and turns slowly.
void stage_settle_orbit() {
    // Marks the running move as finished, so stage_at_rest() holds from here on.
    place_view.camera_manager.progress = 1.0f;
    const float tilt = 0.4f;
    stage_orbit(500.0f, &tilt);
}

void stage_stop_following() {
    // Unit number 0 stands for no unit, which ends the following.
    place_view.camera_follow_unit(0, 200.0f, 0.376f);
}

bool stage_clicked() {
    return input_device.is_clicked(0) != 0;
}

UnitPlayer* stage_unit(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitPlayer* player = unit ? unit->as_player() : nullptr;
    return player && player->is_contest_unit ? player : nullptr;
}

// Every contest unit of the place, from the last to the first (of one team, or of all for
// `any_team`); units gone from the array are skipped.
template <class F> void stage_each_unit(Place* place, bool any_team, int32_t team, F&& f) {
    if (!place) return;
    // Runs backwards and checks n against the size again, because f may cancel tasks or otherwise
    // shorten the list while it is walked.
    for (size_t n = place->units.size(); n >= 1; --n) {
        if (n > place->units.size()) continue;
        UnitPlayer* u = stage_unit(place->units[n - 1]);
        if (u && (any_team || u->cont_team == team)) f(u);
    }
}

// True when no unit matches, so an empty team or a missing place does not hold up the staging.
bool stage_all_at_rest(Place* place, bool any_team, int32_t team) {
    bool all = true;
    stage_each_unit(place, any_team, team, [&](UnitPlayer* u) { all = all && u->task.task_step == STATE_AT_REST; });
    return all;
}

// The act must be set before the event, so that it is there when the unit handles it.
void stage_tell(UnitPlayer* u, int16_t act) {
    u->cont_act = act;
    u->task_event(1);
}

bool stage_reacting(const UnitPlayer* u) {
    const int32_t a = u->action.action_id;
    return a == 235 || a == 237 || a == 239 || a == 241 || a == 505;
}

bool stage_mini_game_open() {
    return cc_mini_game1_panel.visible || cc_mini_game2_panel.visible || cc_mini_game3_panel.visible ||
           cc_mini_game4_panel.visible || cc_mini_game5_panel.visible;
}
} // namespace

// Reads the team off the presented unit and remembers it, so the answer still holds after that
// unit is gone.
int32_t CookCont::presented_team() {
    if (const UnitPlayer* u = stage_unit(presented_unit)) presented_team_kept = u->cont_team;
    return presented_team_kept;
}

// Carries the staging on by the current step, once per call. Several steps just wait: 4, 14, 19,
// 21 and 25 do not move on by themselves. Other methods enter the sequence by setting step:
// start_contest() at 5, next_round() at 13 and finish_round() at 20.
void CookCont::process() {
    const int32_t now = int32_t(Misc::get_time());
    switch (step) {
    case 1:
        stage_set(POSE_ARRIVAL);
        step = 2;
        break;
    case 2:
        stage_move_to(stage_posed(POSE_ARENA));
        // Set after the move is started, so it replaces whatever duration the move began with.
        place_view.camera_manager.duration = 1500;
        step = 3;
        break;
    case 3:
        if (stage_at_rest()) step = 4;
        break;
    case 4:
        stage_orbit(5000.0f);
        break;
    case 5:
        stage_move_to(stage_posed(POSE_TURN));
        // The heading the turn starts from; step 6 measures the full circle against it.
        turn_heading = POSE_TURN.heading;
        step = 6;
        break;
    case 6: {
        if (!stage_at_rest()) break;
        if (stage_clicked()) ++step;
        // The angle covered since the turn began, brought into 0 to 2 pi. From -2.4761, a heading
        // of 0.70 gives about 3.18, just over half a circle.
        float turned = stage_camera().heading - turn_heading;
        if (turned < 0) turned += STAGE_TWO_PI;
        // The angle falls back to near 0 after a full circle, so one reading cannot tell the start
        // from the end. Passing pi is noted first; an angle below pi after that means the circle
        // is complete.
        if (!half_turn) {
            if (turned > STAGE_PI) half_turn = 1;
        } else if (turned < STAGE_PI) {
            ++step;
        }
        stage_orbit(2000.0f);
        break;
    }
    case 7:
        if (!stage_at_rest()) break;
        stage_stop_following();
        // No presented unit means that no team has been shown yet, so the player's team comes next
        // with its own shot.
        if (!presented_unit)
            stage_set(POSE_FIRST_TEAM);
        else
            stage_set(POSE_TEAM[(presented_team() + 1) % 3]);
        step = 8;
        break;
    case 8:
        if (!stage_at_rest()) break;
        bring_in_next_team();
        step = 9;
        // Starts the two-second pause that step 9 holds before the team sets off.
        mark_time = now;
        break;
    case 9:
        if (stage_clicked()) {
            skip_walk();
        } else if (now - mark_time > 1999) {
            stage_each_unit(get_place(), false, presented_team(), [](UnitPlayer* u) {
                // The task is set first and its step afterwards, so the walking state is what
                // remains.
                u->set_task(TASK_COOK_CONT, 0);
                u->task.task_step = STATE_WALKING;
            });
            step = 10;
        }
        break;
    case 10:
        if (presented_team() == PLAYER_TEAM) ++step;
        if (stage_clicked())
            skip_walk();
        else
            turn_check();
        break;
    case 11:
        if (stage_clicked())
            skip_walk();
        else
            walk_check();
        break;
    case 12: {
        if (stage_clicked()) {
            skip_walk();
            break;
        }
        const int32_t team_shown = presented_team();
        if (team_shown == PLAYER_TEAM) stage_settle_orbit();
        // The team is shown at its stations for two seconds, counted from the moment walk_check()
        // found it at rest.
        if (now - mark_time < 2000) break;
        stage_stop_following();
        const CookContDesc* d = get_desc();
        const int32_t teams = d ? d->team_count() : 0;
        if (team_shown == PLAYER_TEAM) {
            // After the player's team come the rivals, or the kitchen if there are none. With
            // three rivals, teams 0 and 1 lead back to step 7 and team 2 on to step 13.
            step = teams ? 7 : 13;
        } else if (team_shown < teams - 1) {
            step = 7;
        } else {
            // After the last rival the camera rises by 10 and tilts by 30 degrees more; step 13
            // waits for this before it moves to the kitchen.
            ViewCamera lifted = stage_camera();
            lifted.target.z += 10.0f;
            lifted.tilt += STAGE_PI / 6;
            stage_move_to(lifted);
            step = 13;
        }
        break;
    }
    case 13:
        if (!stage_at_rest()) break;
        stage_move_to(stage_posed(POSE_KITCHEN));
        step = 14;
        break;
    // Where skip_walk() leads after the last team: the kitchen shot is set at once, without the
    // camera move of step 13.
    case 99:
        stage_stop_following();
        stage_set(POSE_KITCHEN);
        step = 14;
        break;
    case 14:
        // This step repeats each frame, so the visible check keeps an open screen from being
        // opened again.
        if (stage_at_rest() && !cook_cont_cs_panel.visible) cook_cont_cs_panel.open();
        break;
    case 15:
        stage_move_to(stage_posed(POSE_COOKING));
        step = 16;
        break;
    case 16:
        if (stage_at_rest()) step = 17;
        break;
    case 17:
        place_dishes();
        break;
    case 18:
        // place_dishes() has just told the units to stand by. Scoring waits until they are at
        // rest, and for as long as a tutorial is running.
        if (!stage_all_at_rest(get_place(), true, 0) || tutorial_state.tutorial_number != 0) break;
        if (!stage_mini_game_open()) {
            finish_round();
        } else {
            // With a mini-game still open the round is not scored yet: the games are closed, the
            // cooking screen is put into confirm mode 2 and the staging waits in step 19.
            cc_mini_game1_panel.close();
            cc_mini_game2_panel.close();
            cc_mini_game3_panel.close();
            cc_mini_game4_panel.close();
            cc_mini_game5_panel.close();
            cook_cont_cs_panel.set_confirm_mode(2);
            step = 19;
        }
        break;
    case 20:
        step_round_camera();
        step = 21;
        break;
    case 21:
        if (stage_at_rest() && !cook_cont_score_broad.visible) cook_cont_score_broad.open();
        break;
    case 22:
        stage_set(POSE_RESULT);
        step = 23;
        break;
    case 23:
        if (stage_at_rest()) step_reaction();
        break;
    case 24: {
        bool all = true;
        // The result window waits until each of the player's units plays one of the actions
        // stage_reacting() knows; with no such units it opens at once.
        stage_each_unit(get_place(), false, PLAYER_TEAM, [&](UnitPlayer* u) { all = all && stage_reacting(u); });
        if (all) {
            cook_cont_win_lose_panel.open();
            step = 25;
        }
        break;
    }
    default: // 0 idle, 19 the cooking screen's notice, 25 the end
        break;
    }
}

// Brings in one team per call, the player's first and then the rivals from 0 up, and leaves
// presented_unit on the last unit made, from which the next call works out whose turn it is.
void CookCont::bring_in_next_team() {
    const CookContDesc* d = get_desc();
    if (!d) return;
    const int32_t t = presented_unit ? presented_team() + 1 : PLAYER_TEAM;
    if (t == PLAYER_TEAM) {
        // Chefs count from 1 and take slot k - 1; a chef beyond the slots is not brought in. Going
        // down to 1 makes the first chef's copy the last one made, the one the camera follows.
        for (int32_t k = team.count; k >= 1; --k) {
            const UnitChef* chef = get_team_chef(k);
            if (!chef || k > d->player_slot_count()) continue;
            const ContestCell& entry = d->player_slots[size_t(k - 1)].entry;
            const int32_t id = place_view.clone_unit(chef->recno, entry.x, entry.y, entry.facing, chef->name.c_str());
            Unit* made = unit_array.get_unit(id);
            UnitPlayer* u = made ? made->as_player() : nullptr;
            if (!u) continue;
            u->is_contest_unit = 1;
            u->cont_team = PLAYER_TEAM;
            u->cont_member = int8_t(k);
            // Ties the copy to the real chef; start_cooking() and place_dishes() find the cook's
            // copy through it.
            u->cont_chef = int16_t(chef->recno);
            presented_unit = int16_t(id);
            presented_team_kept = PLAYER_TEAM;
            if (k == 1) place_view.camera_follow_unit(id, 500.0f, 0.2f);
        }
        return;
    }
    stage_stop_following();
    if (t >= d->team_count()) return;
    const ContestTeam& shown = d->teams[size_t(t)];
    for (size_t j = 0; j < shown.competitors.size(); ++j) {
        const ContestCompetitor& c = shown.competitors[j];
        UnitAppearance look;
        // The class comes from the model's own record; without one, look keeps its default class.
        look.unique_model = c.model;
        if (const UniqueModel* m = model_res.get_unique(c.model)) look.model_class = m->model_class;
        const CookContCompInfo* info = cook_cont_comp_name_res.get(c.name);
        const int32_t id = place_view.add_unit_by_ids(look, c.entry.x, c.entry.y, c.entry.facing, nullptr,
                                                      info ? info->name : "", Unit::TYPE_PLAYER);
        Unit* made = unit_array.get_unit(id);
        UnitPlayer* u = made ? made->as_player() : nullptr;
        if (!u) continue;
        u->is_contest_unit = 1;
        u->cont_team = int8_t(t);
        // Counted from 0, unlike the player's units, as unit_cell() and get_contestant_recipe()
        // expect.
        u->cont_member = int8_t(j);
        presented_unit = int16_t(id);
        presented_team_kept = int8_t(t);
    }
}

// Puts the presented team straight at its cooking cells and goes on to the next team, or to step
// 99 after the last one.
void CookCont::skip_walk() {
    const int32_t t = presented_team();
    Place* place = get_place();
    stage_each_unit(place, false, t, [&](UnitPlayer* u) {
        // The old task is cancelled before the unit is moved, and the contest task is given anew
        // once it stands in its cell. A unit without a cooking cell stays where it is.
        u->cancel_task(false);
        int32_t x = 0, y = 0, facing = 0;
        if (get_cooking_pos(u->recno, x, y, facing)) {
            u->set_location(place->recno, x, y);
            u->dir.set_dir8(facing);
        }
        u->set_task(TASK_COOK_CONT, 0);
    });
    stage_stop_following();
    const CookContDesc* d = get_desc();
    const int32_t teams = d ? d->team_count() : 0;
    if (t == PLAYER_TEAM)
        step = teams ? 7 : 99;
    else
        step = t < teams - 1 ? 7 : 99;
}

// Watches the presented unit pass the camera, turns the camera after it and moves to the next
// step. While the unit is in front, or gone, nothing changes.
void CookCont::turn_check() {
    const UnitPlayer* u = stage_unit(presented_unit);
    if (!u) return;
    const ViewCamera cam = stage_camera();
    CameraPose pose;
    pose.set_from_orbit(cam);
    // Height is left out, so this is a test on the floor plan: a negative dot product means
    // behind. Looking along (1, 0), a unit at (-5, 3) from the eye gives -5 and has passed.
    const D3DVECTOR ahead = {pose.target.x - pose.eye.x, pose.target.y - pose.eye.y, 0.0f};
    const D3DVECTOR to_unit = {u->x - pose.eye.x, u->y - pose.eye.y, 0.0f};
    if (dot_product(ahead, to_unit) >= 0) return;
    // The unit has passed behind the camera: the camera turns round on the spot.
    pose.target = {2 * pose.eye.x - pose.target.x, 2 * pose.eye.y - pose.target.y, 2 * pose.eye.z - pose.target.z};
    // Copied from the present camera first, so fields that get_orbit() does not set keep their
    // values.
    ViewCamera turned = cam;
    pose.get_orbit(&turned);
    place_view.camera_manager.set_state(&cam, &turned);
    place_view.camera_manager.duration = 1000;
    ++step;
}

// For the player's team the camera keeps up with the followed chef until the whole team rests. A
// rival team must be at rest too, but so must the camera, as the turn begun by turn_check() may
// still be running.
void CookCont::walk_check() {
    Place* place = get_place();
    const int32_t t = presented_team();
    if (t == PLAYER_TEAM) {
        UnitPlayer* followed = stage_unit(place_view.follow_unit);
        if (followed && followed->cont_team == PLAYER_TEAM) {
            int32_t x = 0, y = 0, facing = 0;
            // The position is turned into a cell number by dropping the fraction, to compare it
            // with the chef's cooking cell.
            const int32_t cx = int32_t(followed->x / Unit::CELL_SIZE), cy = int32_t(followed->y / Unit::CELL_SIZE);
            // Once in its cell the chef is circled instead of followed; until then it is followed
            // more closely, as long as there is floor to walk on near it.
            if (get_cooking_pos(followed->recno, x, y, facing) && cx == x && cy == y)
                stage_settle_orbit();
            else if (place && place->get_unit_walk_z(followed->x + 16, followed->y + 16) > 0)
                place_view.camera_follow_unit(followed->recno, 150.0f, 0.1f);
        }
        if (stage_all_at_rest(place, false, PLAYER_TEAM)) {
            mark_time = int32_t(Misc::get_time());
            step = 12;
        }
        return;
    }
    if (stage_all_at_rest(place, false, t) && stage_at_rest()) {
        mark_time = int32_t(Misc::get_time());
        step = 12;
    }
}

// Runs every frame in step 17, and each cook's dish appears as soon as that cook is at rest. Step
// 18 follows when every contest unit rests.
void CookCont::place_dishes() {
    CookContDesc* d = get_desc();
    Place* place = get_place();
    if (!d || !place) return;
    const UnitChef* cook = get_team_chef(chef);
    bool all_at_rest = true;
    stage_each_unit(place, true, 0, [&](UnitPlayer* u) {
        if (u->task.task_step != STATE_AT_REST) {
            all_at_rest = false;
            return;
        }
        if (u->cont_team == PLAYER_TEAM) {
            const Recipe* r = recipe_array.get(recipe);
            // The recorded dish number keeps a later frame from placing the dish a second time
            // while others are still walking.
            if (cook && u->cont_chef == cook->recno && r && !d->player_dish_item)
                d->player_dish_item = int16_t(place->add_item(item_res.get_layout_value(r->recipe, -1), 0,
                                                              d->player_dish_x, d->player_dish_y, 0, 0));
        } else if (u->cont_team < d->team_count()) {
            ContestTeam& t = d->teams[size_t(u->cont_team)];
            // Just the team member cooking this round gets a dish, and one at most, as for the
            // player.
            if (u->cont_member == rival_cook(u->cont_team) && !t.dish_item)
                t.dish_item = int16_t(place->add_item(
                    item_res.get_layout_value(get_contestant_recipe(u->recno), -1), 0, t.dish_x, t.dish_y, 0, 0));
        }
    });
    if (!all_at_rest) return;
    stage_each_unit(place, true, 0, [](UnitPlayer* u) { stage_tell(u, ACT_STAND_BY); });
    step = 18;
}

// Moves the camera from where it is to the round's shot for the score board.
void CookCont::step_round_camera() {
    stage_stop_following();
    ViewCamera start = stage_camera();
    // Round 5 gives (5 - 1) % 4 = 0, the first shot again. Outside rounds 1 to 5 the target is the
    // present camera, copied before the limits below are applied to start.
    const ViewCamera target = round >= 1 && round <= 5 ? stage_posed(POSE_ROUND[(round - 1) % 4]) : start;
    if (!place_view.follow_unit) {
        // With no unit followed, the start is held within limits: a heading of 0.5 becomes 1.51
        // and one of -0.3 becomes -1.51, while tilt stays between 0.2 and 0.65 and distance
        // between 200 and 750.
        if (start.heading > 0 && start.heading < 1.51f) start.heading = 1.51f;
        if (start.heading < 0 && start.heading > -1.51f) start.heading = -1.51f;
        start.tilt = std::fmin(std::fmax(start.tilt, 0.2f), 0.65f);
        start.distance = std::fmin(std::fmax(start.distance, 200.0f), 750.0f);
    }
    place_view.camera_manager.set_state(&start, &target);
}

// The board is sorted after each round, so its first row names the winner. The player's units
// rejoice or mourn accordingly, and step 24 waits for them before the result window opens.
void CookCont::step_reaction() {
    const bool won = score_board.count > 0 && score_board.entries[0].row == PLAYER_TEAM;
    stage_each_unit(get_place(), false, PLAYER_TEAM,
                    [won](UnitPlayer* u) { stage_tell(u, won ? ACT_REJOICE : ACT_MOURN); });
    sound_man.play_music(won ? MUSIC_WON : MUSIC_LOST);
    step = 24;
}
