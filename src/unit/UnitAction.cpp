// Unit actions: starting one, the frame's check whether it has finished, and whether it may be
// broken off for a new order. Every action id has one process rule and one stop rule; the
// table below gives both, family by family.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "mesh/AnimDef.h"
#include "mesh/Actor.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitArray.h"

#include <array>

namespace {
constexpr int8_t OWNER_UNIT = 10;     // the world type of a unit's actor owner
constexpr uint8_t ITEM_FLAG_2 = 0x02; // a dining chair still holding a dish to collect

// The rule process_action follows to tell whether the current action has finished. SETTLE,
// TIMED_LOOP and TIMED_MS measure order_timer against order.param, so both must hold the order's
// own values before such an action is checked.
enum class Process : uint8_t {
    NONE, // no rule: the check answers 0
    REST,
    ONCE,
    HELD,
    // process_action answers 0 at each check, so the action ends from outside. The seated rest
    // pose 32, for instance, is left through stop_action's SEATED rule.
    NEVER,
    VARIANT,
    WALK,
    WAIT,
    TURN,
    SETTLE,
    TIMED_LOOP,
    TIMED_MS,
    MEAL,
    SEAT_EXIT,
    COLLECT,
    STAIRS,
};

// The rule stop_action follows when a new order wants to break in. Its answers are 0 for refused,
// 1 when the action or a closing move still has to play out, and 2 when nothing holds the unit
// back.
enum class Stop : uint8_t {
    NONE, // no rule: breaking off gives 0
    DROP,
    IDLE,
    REFUSE,
    CLOSE,          // to `next`
    CLOSE_PUT_DOWN, // to `next`, putting down what the hands hold
    FINISH,         // ends the order's loop; to `next` when it is not -1
    SEATED,
};

// A default rule answers 0 to both checks, so an id that build_rules leaves out neither reports
// its end nor lets itself be broken off.
struct Rule {
    Process process = Process::NONE;
    Stop stop = Stop::NONE;
    // CLOSE and CLOSE_PUT_DOWN start this action without testing it for -1, so a rule with either
    // of them must name a closing action. FINISH may leave it at -1.
    int16_t next = -1;
};

using RuleTable = std::array<Rule, Unit::ACTION_COUNT>;

// Both ends of the range are included. The whole rule is replaced, so a later call also puts
// `next` back to -1 unless it passes one. The array is indexed unchecked: ids must lie within 0 to
// ACTION_COUNT - 1.
void set_rule(RuleTable& t, int32_t from, int32_t to, Process p, Stop s, int32_t next = -1) {
    for (int32_t id = from; id <= to; ++id)
        t[size_t(id)] = Rule{p, s, int16_t(next)};
}

void set_rules(RuleTable& t, std::initializer_list<int32_t> ids, Process p, Stop s, int32_t next = -1) {
    for (int32_t id : ids)
        set_rule(t, id, id, p, s, next);
}

// Later calls overwrite earlier ones, so a wide range comes first and its exceptions after it. Ids
// 95 to 112 all become ONCE, then 96, 99 and the other loops are turned into TIMED_LOOP; with the
// two lines swapped the loops would be lost.
RuleTable build_rules() {
    RuleTable t{};
    using P = Process;
    using S = Stop;
    // Standing rest poses, and the pose variants the roles choose.
    set_rules(t, {0, 9}, P::REST, S::DROP);
    set_rule(t, 1, 8, P::VARIANT, S::REFUSE);
    set_rules(t, {10, 12, 13, 14, 15, 16, 17, 19, 21, 31, 70, 71, 294, 327, 328, 329, 331}, P::VARIANT,
              S::REFUSE);
    // Walking, waiting and turning.
    set_rules(t, {11, 347, 403, 407}, P::WALK, S::IDLE);
    set_rule(t, 18, 18, P::WAIT, S::IDLE);
    set_rule(t, 20, 20, P::TURN, S::IDLE);
    // Taking a seat, seated, standing up.
    set_rule(t, 22, 29, P::ONCE, S::REFUSE);
    set_rule(t, 30, 30, P::SETTLE, S::REFUSE);
    set_rule(t, 32, 32, P::NEVER, S::SEATED);
    set_rule(t, 33, 33, P::ONCE, S::REFUSE);
    set_rule(t, 34, 34, P::SEAT_EXIT, S::REFUSE);
    set_rule(t, 35, 41, P::ONCE, S::REFUSE);
    set_rule(t, 42, 69, P::STAIRS, S::REFUSE);
    // Eating and drinking at the table.
    set_rules(t, {72, 74}, P::ONCE, S::REFUSE);
    set_rule(t, 73, 73, P::MEAL, S::FINISH);
    set_rules(t, {75, 77}, P::ONCE, S::FINISH, 78);
    set_rule(t, 76, 76, P::MEAL, S::FINISH, 78);
    set_rule(t, 78, 78, P::ONCE, S::REFUSE);
    set_rules(t, {79, 81, 82}, P::ONCE, S::FINISH, 83);
    set_rule(t, 80, 80, P::MEAL, S::FINISH, 83);
    set_rule(t, 83, 83, P::ONCE, S::REFUSE);
    set_rule(t, 84, 87, P::ONCE, S::CLOSE, 88);
    set_rule(t, 88, 89, P::ONCE, S::REFUSE);
    set_rule(t, 90, 92, P::ONCE, S::CLOSE, 93);
    set_rule(t, 93, 94, P::ONCE, S::REFUSE);
    // Seated table talk: six open-loop-close triads.
    set_rule(t, 95, 112, P::ONCE, S::REFUSE);
    set_rules(t, {96, 99, 102, 105, 108, 111}, P::TIMED_LOOP, S::REFUSE);
    // Order taking, bills and devices.
    set_rule(t, 113, 113, P::ONCE, S::REFUSE);
    set_rule(t, 114, 114, P::TIMED_LOOP, S::FINISH);
    set_rules(t, {115, 116, 118, 119, 121, 122, 123, 124, 126}, P::ONCE, S::REFUSE);
    set_rules(t, {117, 120, 125}, P::TIMED_LOOP, S::REFUSE);
    // Cooking moves: an opening, a loop and a closing action each.
    set_rule(t, 127, 127, P::ONCE, S::CLOSE, 129);
    set_rule(t, 128, 128, P::TIMED_LOOP, S::CLOSE, 129);
    set_rule(t, 129, 129, P::ONCE, S::REFUSE);
    set_rules(t, {130, 131}, P::ONCE, S::CLOSE_PUT_DOWN, 133);
    set_rule(t, 132, 132, P::TIMED_LOOP, S::CLOSE_PUT_DOWN, 133);
    set_rule(t, 133, 133, P::ONCE, S::REFUSE);
    set_rules(t, {134, 135}, P::ONCE, S::CLOSE_PUT_DOWN, 137);
    set_rule(t, 136, 136, P::TIMED_LOOP, S::CLOSE_PUT_DOWN, 137);
    set_rule(t, 137, 137, P::ONCE, S::REFUSE);
    set_rule(t, 138, 138, P::ONCE, S::CLOSE_PUT_DOWN, 140);
    set_rule(t, 139, 139, P::TIMED_LOOP, S::CLOSE_PUT_DOWN, 140);
    set_rule(t, 140, 140, P::ONCE, S::REFUSE);
    set_rule(t, 141, 183, P::ONCE, S::REFUSE);
    set_rule(t, 184, 185, P::COLLECT, S::REFUSE);
    set_rule(t, 186, 223, P::ONCE, S::REFUSE);
    set_rule(t, 224, 224, P::TIMED_MS, S::REFUSE);
    // Food lift, waving, winning and losing.
    set_rule(t, 225, 241, P::ONCE, S::REFUSE);
    set_rules(t, {235, 237, 239, 241}, P::NEVER, S::REFUSE);
    // Standing talk.
    set_rules(t, {242, 244, 245, 247, 248}, P::ONCE, S::IDLE);
    set_rules(t, {243, 246}, P::TIMED_LOOP, S::IDLE);
    // The story characters' poses: rest poses, talk poses and one meal.
    set_rule(t, 249, 314, P::ONCE, S::IDLE);
    set_rules(t, {249, 250, 254, 260, 264, 271, 275, 279, 283, 284,
                  288, 289, 290, 295, 296, 297, 298, 302, 306, 311},
              P::REST, S::DROP);
    set_rules(t, {268, 270}, P::ONCE, S::REFUSE);
    set_rule(t, 269, 269, P::MEAL, S::FINISH);
    // Set again because the range 249 to 314 above has just replaced the VARIANT rule that 294 got
    // among the role poses.
    set_rule(t, 294, 294, P::VARIANT, S::REFUSE);
    set_rule(t, 315, 326, P::REST, S::DROP);
    set_rule(t, 330, 330, P::ONCE, S::IDLE);
    set_rule(t, 332, 332, P::ONCE, S::FINISH, 334);
    set_rule(t, 333, 333, P::TIMED_LOOP, S::FINISH, 334);
    set_rule(t, 334, 334, P::ONCE, S::FINISH);
    // Cut-scene pairs: the first half plays once, the second holds.
    set_rule(t, 335, 346, P::ONCE, S::DROP);
    set_rules(t, {336, 338, 340, 342, 344, 346, 348, 350}, P::HELD, S::DROP);
    set_rule(t, 349, 349, P::ONCE, S::DROP);
    set_rule(t, 351, 361, P::ONCE, S::REFUSE);
    set_rule(t, 358, 358, P::MEAL, S::FINISH);
    set_rule(t, 362, 381, P::ONCE, S::DROP);
    set_rules(t, {363, 365, 367, 369, 371, 374, 377, 379, 381}, P::HELD, S::DROP);
    set_rules(t, {372, 375}, P::TIMED_LOOP, S::DROP);
    set_rule(t, 382, 414, P::ONCE, S::DROP);
    set_rules(t, {383, 385, 387, 389, 392, 394, 396, 398, 400, 402, 406, 408}, P::HELD, S::DROP);
    // Restores the walking rule of 403 and 407, which the range 382 to 414 has overwritten.
    set_rules(t, {403, 407}, P::WALK, S::IDLE);
    // Drink, dessert and sandwich making: each move's opening and loop actions close with
    // its last, putting down what the hands hold.
    set_rule(t, 415, 465, P::ONCE, S::REFUSE);
    set_rules(t, {416, 419, 422, 438, 441, 444, 449, 460, 461, 465}, P::TIMED_LOOP, S::REFUSE);
    // Each row holds the first id, the last id and the closing action. Row {424, 427, 428} makes
    // 424 to 427 close with 428, which itself keeps REFUSE and so plays to its end.
    const int16_t making[][3] = {{415, 416, 417}, {418, 419, 420}, {421, 422, 423}, {424, 427, 428},
                                 {429, 432, 433}, {434, 435, 436}, {437, 438, 439}, {440, 441, 442},
                                 {443, 444, 445}, {446, 449, 450}, {451, 457, 458}, {459, 461, 462}};
    // Changes stop and next alone. A call to set_rule here would need one process for the whole
    // row and wipe out the mix of ONCE and TIMED_LOOP set just above.
    for (const auto& m : making)
        for (int32_t id = m[0]; id <= m[1]; ++id)
            t[size_t(id)].stop = Stop::CLOSE_PUT_DOWN, t[size_t(id)].next = m[2];
    for (int32_t id : {463, 465})
        t[size_t(id)].stop = Stop::CLOSE_PUT_DOWN, t[size_t(id)].next = 464;
    // Seated drinking of a served drink: six groups of six.
    for (int32_t group = 466; group <= 496; group += 6) {
        // In group 472, actions 472 to 474 finish into 475, while 475 to 477 cannot be broken off.
        set_rule(t, group, group + 2, P::ONCE, S::FINISH, group + 3);
        set_rule(t, group + 3, group + 5, P::ONCE, S::REFUSE);
    }
    set_rule(t, 502, 502, P::ONCE, S::DROP);
    set_rule(t, 503, 503, P::NEVER, S::DROP);
    set_rule(t, 504, 504, P::ONCE, S::REFUSE);
    set_rule(t, 505, 505, P::NEVER, S::REFUSE);
    set_rule(t, 506, 506, P::REST, S::DROP);
    return t;
}

const Rule& rule_of(int32_t id) {
    // The table is built at the first call and shared by all units. An id outside it gets the
    // default rule instead of reading past the array.
    static const RuleTable rules = build_rules();
    static const Rule none{};
    return id >= 0 && id < Unit::ACTION_COUNT ? rules[size_t(id)] : none;
}

float minutes_since(float stamp) {
    return game_time.get_elapsed_minutes(stamp);
}
} // namespace

// ---- starting an action ----

void Unit::set_action(const UnitAction& new_action, int32_t arg) {
    // Kept so that a walk whose target cannot be queued can be undone below. `arg` has two
    // meanings: the duration of a wait, or for a walk a nonzero value asking for its target to be
    // queued.
    const UnitAction before = action;
    action = new_action;
    action_start_time = int32_t(sys.game_time_ms);
    // Moving the start back makes the clip count as partly played, so units of this class without
    // a partner do not all finish in step.
    if (appearance.model_class == 13 && partner_recno == 0) action_start_time -= misc.random(3000);
    // A wait shows the standing animation 0 while action_id stays 18, so the rule table still
    // treats it as a wait.
    anim_id = int16_t(action.action_id == UnitAction::WAIT ? 0 : action.action_id);
    Actor* actor = get_actor();
    anim_frame = 0, anim_flag = 0;
    if (anim_set) {
        int16_t sub_set = 0;
        const char* name = get_action_anim_name(anim_id, OWNER_UNIT, actor);
        // Without a name the frame is 0. get_anim_length then gives 0 while the game runs, and an
        // action with a ONCE rule is finished at its first check.
        anim_frame = int16_t(name ? anim_set->find_animation(name, OWNER_UNIT, actor, sub_set) : 0);
        anim_flag = uint8_t(sub_set);
    }
    if (action.action_id == UnitAction::WAIT) {
        ++wait_count;
        wait_duration = arg;
    }
    // When the waypoint is not accepted, the earlier action comes back, the path state is emptied
    // and the steps below are skipped. A walk with arg 0 queues nothing and goes straight on.
    if (UnitAction::is_walk(action.action_id) && arg && !push_waypoint(action.target_x, action.target_y)) {
        action = before;
        clear_path();
        clear_waypoints();
        walk_retries = 0;
        return;
    }
    // SEATED is excluded, so sitting neither resets walk_allowance nor counts as a pose in which
    // the story character wants her prop.
    const bool rest_pose = is_rest_action(action.action_id) && action.action_id != UnitAction::SEATED;
    if (rest_pose) walk_allowance = 0;
    if (get_character_id() == 1 && !as_player())
        update_story_prop(action.action_id == UnitAction::WAIT || rest_pose);
    // Drops the animation update_pose has set aside; otherwise the previous action's clip could be
    // brought back over the new one.
    pending_anim_id = -1, pending_anim_frame = -1, pending_anim_flag = 255;
}

void Unit::set_wait(int32_t duration) {
    // Param and target cell are carried over into the wait, so the place the unit was heading for
    // is not lost.
    set_action(UnitAction(UnitAction::WAIT, action.param, action.target_x, action.target_y), duration);
}

// ---- the frame's check ----

int32_t Unit::process_action() {
    // Answers 0 while the action goes on and 1 when it is over; walking, waiting and stairs pass
    // on the answer of their own routine. This is more than a query: WALK moves the unit, TURN
    // changes its direction and SEAT_EXIT reserves cells.
    const int32_t id = action.action_id;
    switch (rule_of(id).process) {
    case Process::NONE:
    case Process::NEVER:
    case Process::VARIANT:
        return 0;
    case Process::REST:
        // A move order ends a rest pose at once; any other order waits for the clip to run out.
        return order.order_id == UnitOrder::MOVE || is_action_anim_done() ? 1 : 0;
    case Process::ONCE:
        return is_action_anim_done() ? 1 : 0;
    case Process::HELD:
        return order.order_id == UnitOrder::MOVE ? 1 : 0;
    case Process::WALK: {
        // A nonzero walk_step in unit_array takes the place of the unit's own step, and
        // action_frame_flag is then set if the move answers 0.
        const float shared = unit_array.walk_step;
        const int32_t r = process_move(shared != 0 ? shared : get_walk_step());
        if (shared != 0 && r == 0) action_frame_flag = 1;
        return r;
    }
    case Process::WAIT:
        return process_wait();
    case Process::TURN: {
        const ByteAngle target(action.param);
        const Firm* f = get_firm();
        // At detail level 2 the unit takes the target direction in one go. Otherwise it turns by
        // one get_turn_step per check until turn_to reports success.
        if (f && f->detail_level == 2) {
            dir = target;
            return 1;
        }
        return dir.turn_to(target, get_turn_step().get()) ? 1 : 0;
    }
    case Process::SETTLE:
        // The comparison is strict: with a param of 5, exactly 5 minutes still gives 0.
        return minutes_since(order_timer) > order.param ? 1 : 0;
    case Process::TIMED_LOOP:
        // Both tests must hold. The action's start time stays put while the clip repeats, so in a
        // running game the clip test assures one full run, after which the minutes alone decide.
        return minutes_since(order_timer) > order.param && is_action_anim_done() ? 1 : 0;
    case Process::TIMED_MS:
        // Here order_timer holds game time in milliseconds, unlike the stamp the minute rules
        // read. With a timer of 4000 and a param of 1500 the action ends at 5500.
        return float(sys.game_time_ms) - order_timer >= float(order.param) ? 1 : 0;
    case Process::MEAL:
        // The task step tells eating from drinking; at any other step the meal action is over at
        // once.
        return task.task_step == 11   ? check_eating_progress()
               : task.task_step == 29 ? check_drinking_progress()
                                      : 1;
    case Process::SEAT_EXIT:
        return reserve_seat_cells();
    case Process::COLLECT: {
        // The server ends the collecting early when the chair is gone, is not a dining chair or no
        // longer has its dish flag. Elsewhere the clip alone decides.
        if (as_server()) {
            const Item* at = item_array.get(use_item_3);
            if (!(at && const_cast<Item*>(at)->as_dining_chair() && !(at->state_flags & ITEM_FLAG_2)))
                return 1;
        }
        return is_action_anim_done() ? 1 : 0;
    }
    case Process::STAIRS:
        return process_stairs();
    }
    return 0;
}

// ---- breaking off ----

int32_t Unit::stop_action(int32_t new_order_id, bool test_only) {
    // With test_only set the answer is the same but nothing is changed, so a caller can ask before
    // committing.
    const Rule& r = rule_of(action.action_id);
    switch (r.stop) {
    case Stop::NONE:
    case Stop::REFUSE:
        return 0;
    case Stop::DROP:
        return 2;
    case Stop::IDLE:
        if (!test_only) set_action(UnitAction(), 0);
        return 2;
    case Stop::CLOSE:
        if (!test_only) set_action(UnitAction(r.next, 0, 0, 0), 0);
        return 1;
    case Stop::CLOSE_PUT_DOWN:
        if (!test_only) {
            release_all_held_items(-10, false);
            set_action(UnitAction(r.next, 0, 0, 0), 0);
        }
        return 1;
    case Stop::FINISH:
        if (!test_only) {
            // A zero param lets the time test of TIMED_LOOP pass as soon as any time has gone by.
            // Where next is -1, as for 114, the action stays and ends through process_action after
            // its clip has run once.
            order.param = 0;
            if (r.next >= 0) set_action(UnitAction(r.next, 0, 0, 0), 0);
        }
        return 1;
    case Stop::SEATED: {
        // Order -1 is refused. An in-place order, or a seat_method outside 1 to 3, gives 2 without
        // standing up; for the rest the unit starts to rise and the answer is 1.
        if (new_order_id == -1) return 0;
        if (UnitOrder::is_in_place(new_order_id)) return 2;
        if (seat_method < 1 || seat_method > 3) return 2;
        if (!test_only) {
            ItemRef seat;
            get_order_item_ref(seat);
            begin_stand_up(seat);
        }
        return 1;
    }
    }
    return 0;
}

bool Unit::is_busy_in_place() const {
    if (action.action_id == 0) return false;
    // A stair order counts as busy in any action other than 0 and its first stair action, 42 for
    // going up and 49 for going down.
    return in_seat_action() || (order.order_id == UnitOrder::USE_STAIR_UP && action.action_id != 42) ||
           (order.order_id == UnitOrder::USE_STAIR_DOWN && action.action_id != 49);
}

// ---- the story character's prop and the seat's standing place ----

bool Unit::holds_item_type(int32_t item_type) const {
    // A zero entry is an empty place in the hands, and a number that no longer leads to an item is
    // passed over.
    for (int32_t item : hand_items)
        if (const Item* it = item ? item_array.get(item) : nullptr; it && it->item_type == item_type)
            return true;
    return false;
}

void Unit::update_story_prop(bool wants_prop) {
    // Acts on a difference alone, so repeated calls with the same wish neither take a second prop
    // nor release one twice.
    const bool holds = holds_item_type(STORY_PROP_ITEM_TYPE);
    if (wants_prop && !holds)
        hold_item(STORY_PROP_ITEM_TYPE, 'l', 10);
    else if (!wants_prop && holds)
        release_held_kind(STORY_PROP_ITEM_TYPE, 'l', 10, false);
}

int32_t Unit::reserve_seat_cells() {
    ItemRef seat;
    // With no seat, or no standing place below, there is nothing to wait for and the action may
    // end.
    if (!get_order_item_ref(seat) || !seat.item || !seat.item->as_seat()) return 1;
    // The place this unit stands up to for its stand-up order: behind a chair for one seated
    // from behind (its front spot lies over the table and never comes free).
    int32_t sx = 0, sy = 0, sdir = 0;
    // A negative slot, when the unit is not found among the seat's users, falls back to the first.
    const int32_t slot = std::max(seat.item->find_user_slot(recno), 0);
    if (!seat.get_use_location(1, sx, sy, sdir, order.order_id, this, slot)) return 1;
    // The unit needs a block of two by two cells inside the floor. On a floor 10 wide, sx 8 fits
    // and sx 9 does not. An answer of 0 keeps SEAT_EXIT running, so the test is repeated at the
    // next check.
    const Floor* f = get_floor();
    if (!f || sx < 0 || sy < 0 || sx + 1 >= f->width || sy + 1 >= f->height ||
        !f->is_rect_open(sx, sy, sx + 1, sy + 1, false))
        return 0;
    // Claimed in the same call that found the cells open, leaving no gap between test and
    // reservation.
    reserve_cells_at(sx, sy);
    return 1;
}
