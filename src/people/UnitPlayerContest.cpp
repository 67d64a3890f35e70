// The avatar's part in a cooking contest: the steps the contest moves it through (wave at the
// start, cook, bring the dish, win or lose), and the cooking of the contest dish itself, whose
// steps share the contest's cooking time.
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "core/ErrorReport.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "shell/Sys.h"
#include "tables/TuningValue.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int8_t PLAYER_TEAM = -1;
constexpr int32_t NO_FACING = -1;
constexpr int32_t METHOD_WITH_PAN = 25, METHOD_WITH_BOARD = 27;
constexpr int16_t PAN_TYPE = 130, BOARD_TYPE = 128;

// Methods that leave the food in or on the appliance for the step's time and take it out
// with the next method.
bool contest_timed_method(int32_t m) {
    return m == 32 || m == 34 || m == 36 || m == 38 || m == 111 || m == 113;
}

// The contest's whole cooking time in game minutes: the animation budget in milliseconds
// (read on first use) at the clock's speed (game minutes per second).
float contest_cooking_minutes() {
    static const float budget_ms = tuning_real("COOKMETH", "MAXANIM");
    return budget_ms * GameTime::pro_speed / 1000.0f;
}

// The cell beside the appliance where the utensil of method 25 or 27 lies, by the
// appliance's direction.
bool utensil_cell(int32_t method, const Item& a, int32_t& x, int32_t& y) {
    static const int8_t PAN[4][2] = {{6, 0}, {2, 6}, {2, 2}, {0, 2}};
    static const int8_t BOARD[4][2] = {{2, 0}, {2, 2}, {6, 2}, {0, 6}};
    const int8_t(*table)[2] = method == METHOD_WITH_PAN ? PAN : method == METHOD_WITH_BOARD ? BOARD : nullptr;
    if (!table || a.direction > 6 || a.direction % 2) return false;
    x = a.x1 + table[a.direction / 2][0];
    y = a.y1 + table[a.direction / 2][1];
    return true;
}
} // namespace

// ---- the contest's steps ----

void UnitPlayer::cook_cont_begin() {
    task.task_step = task.task_prev_step = STEP_CONT_WAIT;
    cont_act = 0;
}

void UnitPlayer::cook_cont_process() {
    CookCont* contest = get_contest();
    int32_t x = 0, y = 0, facing = 0;
    switch (task.task_step) {
    case STEP_CONT_WAIT:
        if (cont_act) task_event(1);
        return;
    case STEP_CONT_WAVE: {
        if (!contest || !contest->get_cooking_pos(recno, x, y, facing)) return task_event(0);
        if (facing == NO_FACING) {
            // Toward the middle of the floor.
            const Floor* f = get_floor();
            const float dx = f ? f->width / 2.0f - float(cell_x()) : 0.0f;
            const float dy = f ? f->height / 2.0f - float(cell_y()) : 0.0f;
            order_facing.set_vector(dx, dy);
        } else {
            order_facing.set_dir8(facing);
        }
        if (!set_order(UnitOrder(UnitOrder::WAVE, 0, x, y, 0))) task_event(0);
        return;
    }
    case STEP_CONT_COOK:
        push_task(0);
        set_task(TASK_PREPARE_FOOD, 0);
        return;
    case STEP_CONT_SERVE:
        if (!contest || !contest->get_cooking_pos2(recno, x, y, facing)) return task_event(0);
        order_facing.set_dir8(facing);
        if (!set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 1))) task_event(0);
        return;
    case STEP_CONT_WIN:
        if (!contest || !contest->get_finish_pos1(recno, x, y, facing)) return task_event(0);
        order_facing.set_dir8(facing);
        if (!set_order(UnitOrder(UnitOrder::WIN, 0, x, y, 0))) task_event(0);
        return;
    case STEP_CONT_LOSE:
        if (!contest || !contest->get_finish_pos2(recno, x, y, facing)) return task_event(0);
        order_facing.set_dir8(facing);
        // The first losing pose while nobody is presented, the second while a dish is shown.
        if (!set_order(UnitOrder(UnitOrder::LOSE, 0, x, y, contest->presented_unit ? 2 : 1))) task_event(0);
        return;
    case STEP_CONT_DONE:
        return task_event(1);
    default:
        return;
    }
}

void UnitPlayer::cook_cont_event(int32_t ok) {
    int32_t& step = task.task_step;
    CookCont* contest = get_contest();
    if (!ok) {
        step = contest && contest->round_over ? int32_t(STEP_CONT_WAIT) : int32_t(STEP_CONT_DONE);
        return;
    }
    switch (step) {
    case STEP_CONT_WAIT:
        if (!cont_act) {
            msg_box.show("Cooking Contest Unknown NextTaskState??");
            return;
        }
        step = cont_act;
        cont_act = 0;
        return;
    case STEP_CONT_COOK: {
        // The dishes are done: when this was the player's cooking chef, the round is over and
        // the rivals still cooking put their work down.
        const UnitChef* cook = contest ? contest->get_team_chef(contest->chef) : nullptr;
        Place* place = get_place();
        if (cook && cook->recno == cont_chef && place) {
            contest->round_over = 1;
            for (int32_t id : place->units) {
                Unit* u = unit_array.get_unit(id);
                UnitPlayer* rival = u ? u->as_player() : nullptr;
                if (rival && rival->cont_team != PLAYER_TEAM && rival->task.task_step == STEP_CONT_COOK)
                    rival->order.param = 0;
            }
        }
        step = STEP_CONT_WAIT;
        return;
    }
    case STEP_CONT_DONE:
        return finish_task(1);
    default:
        step = STEP_CONT_WAIT;
        return;
    }
}

void UnitPlayer::cook_cont_end() {
    if (item_array.get(use_item_3)) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

// ---- cooking the contest dish ----

float UnitPlayer::contest_step_minutes(const CookingStepList& steps, int32_t k) {
    if (!steps.steps || k < 0 || k >= steps.count) return 0.0f;
    float total = 0.0f;
    for (int32_t i = 0; i < steps.count; ++i)
        total += float(steps.steps[i].time);
    return total > 0.0f ? contest_cooking_minutes() * float(steps.steps[k].time) / total : 0.0f;
}

namespace {
// A step's share in minutes of the clock at the time of day now: the round's cooking lasts its
// game time at every hour, also between midnight and 06:00, when the clock runs faster.
float contest_step_clock_minutes(const CookingStepList& steps, int32_t k) {
    return UnitPlayer::contest_step_minutes(steps, k) * game_time.clock_factor();
}

// The contest step list of the dish this avatar cooks: the recipe the player entered for the
// player's team, the competitor's recipe of the round for a rival team.
CookingStepList contest_steps(UnitPlayer& u) {
    CookCont* contest = u.get_contest();
    int32_t recipe_id = 0;
    if (contest && u.cont_team == PLAYER_TEAM) {
        const Recipe* r = recipe_array.get(contest->recipe);
        recipe_id = r ? r->recipe : 0;
    } else if (contest) {
        recipe_id = contest->get_contestant_recipe(u.recno);
    }
    const RecipeInfo* info = recipe_res.get_recipe(recipe_id);
    return info ? info->get_steps() : CookingStepList{0, nullptr};
}

// A rival that is still cooking once the player's chef has finished the round stops.
bool round_taken_over(UnitPlayer& u) {
    const CookCont* contest = u.get_contest();
    const UnitChef* cook = contest ? contest->get_team_chef(contest->chef) : nullptr;
    return contest && contest->round_over && (!cook || cook->recno != u.cont_chef);
}
} // namespace

void UnitPlayer::prepare_food_begin() {
    task.task_step = task.task_prev_step = STEP_PREP_SET_UP;
    task.task_state = 0;
}

void UnitPlayer::prepare_food_process() {
    const int32_t step = task.task_step;
    if (step >= STEP_PREP_SET_UP && step <= STEP_PREP_FINISH && round_taken_over(*this)) return task_event(0);
    // Every cooking contestant adds the frame's game time: the cooking screen's progress bar.
    if (step >= STEP_PREP_SET_UP && step <= STEP_PREP_DONE)
        cook_cont_cs_panel.cook_time += float(std::min<uint32_t>(sys.elapsed_ms, 1000)) * float(sys.game_speed);
    const CookingStepList steps = contest_steps(*this);
    const int32_t k = task.task_state;
    const bool has_step = steps.steps && k >= 0 && k < steps.count;
    const int32_t method = has_step ? steps.steps[k].action : 0;
    switch (step) {
    case STEP_PREP_SET_UP: {
        if (!has_step) return task_event(0);
        const int16_t type = steps.steps[k].appliance;
        const Item* held = item_array.get(use_item_3);
        if (!held || held->item_type != type) {
            cook_cont_end();
            CookCont* contest = get_contest();
            const int32_t found = contest ? contest->find_area_item(recno, type) : 0;
            // The hall has none: the step goes on as if its order had ended well.
            if (!found) return task_event(1);
            use_item_3 = found;
            set_item_user(found, true, -1);
        }
        Item* appliance = item_array.get(use_item_3);
        if (!appliance) return task_event(0);
        const int32_t minutes = int32_t(contest_step_clock_minutes(steps, k));
        if (!set_order(UnitOrder(method, use_item_3, appliance->x1, appliance->y1, minutes))) return task_event(0);
        int32_t ux = 0, uy = 0;
        if (utensil_cell(method, *appliance, ux, uy)) {
            release_item(&use_item_4, true);
            const int32_t record =
                item_res.pick_random_item(method == METHOD_WITH_PAN ? PAN_TYPE : BOARD_TYPE, nullptr, nullptr);
            Floor* f = get_floor();
            if (record && f) use_item_4 = f->add_item(record, appliance->direction, ux, uy, 0, 0);
        }
        return;
    }
    case STEP_PREP_WAIT:
        if (!has_step) return task_event(0);
        if (!contest_timed_method(method) ||
            game_time.get_elapsed_minutes(order_timer) > contest_step_clock_minutes(steps, k))
            task_event(1);
        return;
    case STEP_PREP_FINISH: {
        if (!has_step) return task_event(0);
        if (!contest_timed_method(method)) return task_event(1);
        // Taking the food out is the method after the timed one.
        const Item* appliance = item_array.get(use_item_3);
        if (!appliance) return task_event(1); // the hall had none: nothing to take out
        if (!set_order(UnitOrder(method + 1, use_item_3, appliance->x1, appliance->y1, 0))) task_event(0);
        return;
    }
    case STEP_PREP_DONE: {
        const int32_t result = task.task_state;
        prepare_food_end();
        return task_event(result);
    }
    default:
        return;
    }
}

void UnitPlayer::prepare_food_event(int32_t ok) {
    int32_t& step = task.task_step;
    if (step == STEP_PREP_DONE) return finish_task(int8_t(ok));
    if (!ok) {
        task.task_state = 0;
        step = STEP_PREP_DONE;
        return;
    }
    switch (step) {
    case STEP_PREP_SET_UP:
        release_item(&use_item_4, true);
        order_timer = game_time.minutes;
        step = STEP_PREP_WAIT;
        return;
    case STEP_PREP_WAIT:
        step = STEP_PREP_FINISH;
        return;
    default: {
        const int32_t next = task.task_state + 1;
        if (next < contest_steps(*this).count) {
            task.task_state = int16_t(next);
            step = STEP_PREP_SET_UP;
        } else {
            task.task_state = 1;
            step = STEP_PREP_DONE;
        }
        return;
    }
    }
}

void UnitPlayer::prepare_food_end() {
    cook_cont_end();
    release_item(&use_item_4, true);
}
