// The chef at work: picking the restaurant's next food order, rating it, preparing it step by
// step on free kitchen appliances and handing it over ready.
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "interior/Floor.h"
#include "interior/OccupierArray.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "people/UnitCustomer.h"
#include "tables/BeverageRes.h"
#include "tables/TuningValue.h"
#include "tables/UnitConstants.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// The record is a function-local static, so it is built on the first call and everyone shares that
// one copy. It comes back as it stands; only get() reads the tuning values into it.
CookMethodTuning& CookMethodTuning::values() {
    static CookMethodTuning t;
    return t;
}

// Reads the seven factors on the first call and sets the loaded flag last. Later calls return the
// same numbers, so a tuning value changed after that is not picked up here.
CookMethodTuning& CookMethodTuning::get() {
    CookMethodTuning& v = values();
    if (!v.loaded) {
        v.chop = tuning_real("COOKMETH", "CMCHOP");
        v.fry = tuning_real("COOKMETH", "CMFRY");
        v.boil = tuning_real("COOKMETH", "CMBOIL");
        v.grill = tuning_real("COOKMETH", "CMGRILL");
        v.micro = tuning_real("COOKMETH", "CMMICRO");
        v.mix = tuning_real("COOKMETH", "CMMIX");
        v.bake = tuning_real("COOKMETH", "CMBAKE");
        v.loaded = true;
    }
    return v;
}

namespace {
// The cast is unchecked. It holds because these handlers are listed in the chef's own task table,
// so they must not be put in the table of another kind of unit.
UnitChef& chef(Unit& u) {
    return static_cast<UnitChef&>(u);
}
void on_cook_begin(Unit& u) {
    chef(u).cook_begin();
}
void on_cook_process(Unit& u) {
    chef(u).cook_process();
}
void on_cook_event(Unit& u, int16_t ok) {
    chef(u).cook_event(ok);
}
// Ending the cook task gives the order back, however far the task had got. After STEP_RELEASE the
// order number is already 0 and the second call changes nothing.
void on_cook_end(Unit& u) {
    chef(u).release_order();
}
void on_prepare_begin(Unit& u) {
    chef(u).prepare_begin();
}
void on_prepare_process(Unit& u) {
    chef(u).prepare_process();
}
void on_prepare_event(Unit& u, int16_t ok) {
    chef(u).prepare_event(ok);
}
void on_prepare_end(Unit& u) {
    chef(u).prepare_end();
}

// Methods whose step ends as soon as its order ended.
bool is_immediate_method(int32_t m) {
    // Used only to tell known methods from unknown ones when a step is set up. STEP_WAIT treats
    // both alike and passes them at once.
    return (m >= 25 && m <= 31) || (m >= 99 && m <= 110);
}
// Methods that leave the food in or on the appliance for the step's time, then take it out.
bool is_timed_method(int32_t m) {
    // Each method here needs a partner in follow_up_method, which takes the food out again; keep
    // the two lists in step.
    return m == 32 || m == 34 || m == 36 || m == 38 || m == 111 || m == 113;
}
// The order that ends a timed method, such as 33 after 32. With 0, STEP_FINISH issues no second
// order and the step counts as finished.
int32_t follow_up_method(int32_t m) {
    switch (m) {
    case 32:
        return 33;
    case 34:
        return 35;
    case 36:
        return 37;
    case 38:
        return 39;
    case 111:
        return 112;
    case 113:
        return 114;
    default:
        return 0;
    }
}
// The utensil a method puts beside the appliance, 0 none.
int16_t utensil_of(int32_t m) {
    switch (m) {
    case 25:
        return 130;
    case 27:
        return 128;
    case 104:
        return 179;
    case 106:
        return 165;
    case 107:
        return 167;
    case 108:
        return 174;
    case 109:
        return 176;
    default:
        return 0;
    }
}

// A counter (type 12) is cooked at from its first user slot; other appliances from any.
int32_t cooking_slot(int32_t appliance_type) {
    return appliance_type == 12 ? 0 : -1;
}

// The recipes and methods already reported as unknown, so each is reported once.
std::set<std::pair<int32_t, int32_t>>& reported_methods() {
    static std::set<std::pair<int32_t, int32_t>> s;
    return s;
}

// Gives an empty text instead of null for an unknown dish or beverage, so the result can go
// straight into a "%s" message.
const char* order_name(const FoodOrder& o) {
    if (o.is_beverage()) {
        const int32_t n = o.beverage_id;
        return n >= 1 && n <= beverage_res.rec_count ? beverage_res[n]->name : "";
    }
    const Recipe* fr = recipe_array.get(o.recipe);
    return fr ? fr->name : "";
}

// Posts a message about the chef's cooking and records the chef on it.
void post_about_chef(int32_t type, const UnitChef& c, const char* text) {
    // The cast only serves to call get_firm(), which is not const. A chef without a firm posts
    // under firm number 0, and when no message was made (0) there is nothing to record the chef
    // on.
    Firm* f = const_cast<UnitChef&>(c).get_firm();
    const int16_t n = message_res.post_firm_message(type, f ? f->recno : 0, text);
    if (Message* m = n ? message_array[n] : nullptr) m->unit = int16_t(c.recno);
}
} // namespace

// The entries stand in the order of the task numbers: cook (9), then prepare food (10).
const UnitTaskHandlers UnitChef::TASKS[2] = {
    {&on_cook_begin, &on_cook_process, &on_cook_event, &on_cook_end, nullptr, nullptr},
    {&on_prepare_begin, &on_prepare_process, &on_prepare_event, &on_prepare_end, nullptr, nullptr},
};
const UnitTaskTable UnitChef::TASK_TABLE{TASK_COOK, 2, TASKS, TASK_COOK};

// The whole record is reset first, so that no step or state of an earlier task carries over into
// the cook task.
void UnitChef::role_hook_b() {
    if (task.task_id) return;
    task = UnitTaskRecord{};
    task.task_id = TASK_COOK;
}

// ---- the order machinery

float UnitChef::get_method_time(int32_t method, float minutes) {
    // The factor multiplies the recipe's minutes: with a chop factor of 0.5, a step of 6 minutes
    // by method 25 takes 3. Methods 101, 102, 103 and 105 take no time, and a method not listed
    // keeps its minutes unchanged.
    const CookMethodTuning& t = CookMethodTuning::get();
    switch (method) {
    case 25:
        return minutes * t.chop;
    case 26:
        return minutes * t.fry;
    case 27:
        return minutes * t.boil;
    case 31:
        return minutes * t.grill;
    case 34:
        return minutes * t.micro;
    case 36:
        return minutes * t.mix;
    case 38:
    case 111:
    case 113:
        return minutes * t.bake;
    case 101:
    case 102:
    case 103:
    case 105:
        return 0;
    default:
        return minutes;
    }
}

int32_t UnitChef::appliance_slot(int32_t appliance_type) {
    // Types outside the four named ones share slot 4, so working at one of them replaces the
    // preference held for another.
    switch (appliance_type) {
    case 20:
        return 0;
    case 14:
        return 1;
    case 17:
        return 2;
    case 16:
        return 3;
    default:
        return 4;
    }
}

// A number found in a slot clears that slot alone. With 0, or a number no slot holds, all the
// preferences are cleared.
void UnitChef::forget_appliance(int32_t item_recno) {
    if (item_recno)
        for (int32_t& slot : preferred_appliance)
            if (slot == item_recno) {
                slot = 0;
                return;
            }
    for (int32_t& slot : preferred_appliance) slot = 0;
}

// The number alone does not identify the order, since its place may have gone to a later one. The
// stamp copied when cooking began must match exactly; otherwise the chef counts as having no
// order.
FoodOrder* UnitChef::get_station(bool check) const {
    if (!cooking_order_id) return nullptr;
    FoodOrder* o = food_order_array.get(cooking_order_id);
    if (!o || !o->in_use || o->ordered_at != order_stamp) return nullptr;
    if (check && o->check() != FoodOrder::CHECK_OK) return nullptr;
    return o;
}

// The steps are not copied: the list points into the beverage or recipe tables. An unknown dish or
// beverage gives a count of 0 and a null pointer, so callers must test before indexing.
CookingStepList UnitChef::get_prep_steps(const FoodOrder& order) const {
    if (order.is_beverage()) {
        const int32_t n = order.beverage_id;
        if (n < 1 || n > beverage_res.rec_count) return {0, nullptr};
        const BeverageCooking& c = beverage_res[n]->get_cooking_steps();
        return {c.count, &c.step};
    }
    const Recipe* fr = recipe_array.get(order.recipe);
    const RecipeInfo* r = fr ? recipe_res.get_recipe(fr->recipe) : nullptr;
    return r ? r->get_steps() : CookingStepList{0, nullptr};
}

// Returns 0 for a missing order and for a beverage, which has its own lookup below.
int32_t UnitChef::get_dish_serving_item(int16_t order_id, int8_t column) const {
    const FoodOrder* o = food_order_array.get(order_id);
    if (!o || o->is_beverage()) return 0;
    const Recipe* fr = recipe_array.get(o->recipe);
    if (!fr) return 0;
    return item_res.get_dish_item(fr->recipe, column);
}

int32_t UnitChef::get_beverage_serving_item(int16_t order_id) const {
    const FoodOrder* o = food_order_array.get(order_id);
    if (!o || !o->is_beverage()) return 0;
    const int32_t n = o->beverage_id;
    return n >= 1 && n <= beverage_res.rec_count ? beverage_res[n]->get_item(beverage_res[n]->serve_kind) : 0;
}

// ---- picking, finishing, releasing

FoodOrder* UnitChef::pick_order() {
    Firm* f = get_firm();
    if (!f) return nullptr;
    const Floor* outdoor = f->get_outdoor_floor();
    FoodOrder* candidate = nullptr;
    for (int32_t i = 1; i <= f->food_orders.count; ++i) {
        FoodOrder* o = f->get_food_order(i);
        if (!o) continue;
        // A failed order is cancelled unless its food is already at the table or served; those two
        // states are left alone.
        if (o->check() != FoodOrder::CHECK_OK) {
            if (o->state != FoodOrder::STATE_AT_TABLE && o->state != FoodOrder::STATE_SERVED)
                o->state = FoodOrder::STATE_CANCELLED;
            continue;
        }
        if (o->state != FoodOrder::STATE_WAITING) continue;
        // A beverage needs no cooking: it becomes ready at once under this chef's name and the
        // walk goes on, so one call can finish several.
        if (o->is_beverage()) {
            o->chef = int16_t(recno);
            finish_order(o->id);
            continue;
        }
        // Only a strictly lower course replaces the candidate, so the earlier order wins a tie. If
        // this chef may cook all of them, courses 2, 1, 1 give the second order.
        if (candidate && o->course >= candidate->course) continue;
        const FoodMenuDish* dish = o->get_dish();
        Unit* assigned = dish && dish->chef ? unit_array.get_unit(dish->chef) : nullptr;
        // A dish with its own chef on the menu waits for that chef, even a busy one, and others
        // pass it by. If the recorded unit is gone or is no chef, the open choice below applies.
        if (assigned && assigned->as_chef()) {
            if (assigned->recno == recno) candidate = o;
            continue;
        }
        if (!can_cook_order(o->id, false)) continue;
        const Recipe* fr = recipe_array.get(o->recipe);
        const int32_t record = fr ? fr->recipe : 0;
        const float mine = get_recipe_cuisine_skill(record);
        bool left_to_other = false;
        // Leaves the dish to a colleague who is free, not hidden, not on the outdoor floor, able
        // to cook it and strictly better at its cuisine. With 60 against 70 this chef holds back;
        // with 60 against 60 it may take the dish itself.
        for (int32_t u = f->get_unit_count(); u >= 1 && !left_to_other; --u) {
            Unit* unit = f->get_unit(u);
            UnitChef* other = unit ? unit->as_chef() : nullptr;
            if (!other || other == this || other->cooking_order_id || (other->flags & FLAG_HIDDEN)) continue;
            if (outdoor && other->floor_recno == outdoor->recno) continue;
            if (!other->can_cook_order(o->id, false)) continue;
            if (other->get_recipe_cuisine_skill(record) > mine) left_to_other = true;
        }
        if (!left_to_other) candidate = o;
    }
    return candidate;
}

// Serves beverages and dishes alike. A beverage stops after the times and states are set, so it
// brings no learning and draws no ingredients. A dish does both even when its customer can no
// longer be found.
void UnitChef::finish_order(int16_t order_id) {
    FoodOrder* o = food_order_array.get(order_id);
    if (!o) return;
    o->state = FoodOrder::STATE_READY;
    o->ready_at = game_time.minutes;
    o->kitchen_room = int16_t(get_work_room());
    Unit* cu = unit_array.get_unit(o->customer);
    UnitCustomer* customer = cu ? cu->as_customer() : nullptr;
    if (customer) customer->food_ready_time = game_time.minutes;
    if (o->is_beverage()) return;
    finish_dish(o->recipe, false);
    if (!customer) return;
    // Searches from the last item backwards and stops at the first match, so of two equal dishes
    // on the guest's list the later one receives the score.
    for (int32_t i = UnitCustomer::MAX_ORDER_ITEMS - 1; i >= 0; --i) {
        UnitCustomerOrderItem& item = customer->order_items[i];
        if (item.is_beverage() || item.item_id != o->recipe) continue;
        item.score = int8_t(o->rating & 0xFF);
        break;
    }
}

// Only an order still being cooked goes back to waiting, where any chef may pick it again. One
// that is ready or cancelled keeps its state. The chef forgets the order in every case.
void UnitChef::release_order() {
    if (FoodOrder* o = get_station(true); o && o->state == FoodOrder::STATE_COOKING) {
        o->state = FoodOrder::STATE_WAITING;
        o->chef = 0;
    }
    cooking_order_id = 0;
    order_stamp = 0;
}

// ---- the cook task

void UnitChef::set_cook_step(int32_t step) {
    task.task_step = step;
    if (step == STEP_LOOK) order_timer = game_time.minutes;
}

void UnitChef::cook_begin() {
    task.task_step = task.task_prev_step = STEP_LOOK;
    order_timer = game_time.minutes;
}

// Runs the current step and reports its outcome through task_event; cook_event then chooses the
// next. With an order the path is look, prepare, release; without one it is look, stroll, release.
void UnitChef::cook_process() {
    switch (task.task_step) {
    case STEP_LOOK: {
        FoodOrder* o = pick_order();
        if (!o) {
            // A chef asked to step aside strolls at once; otherwise it must have looked for more
            // than IDLE_MINUTES.
            if ((flags & FLAG_STEP_ASIDE) || game_time.get_elapsed_minutes(order_timer) > IDLE_MINUTES) task_event(0);
            break;
        }
        if (const Recipe* fr = recipe_array.get(o->recipe)) {
            // The dish is rated before it is cooked, so what the chef learns from it in
            // finish_dish counts only for later dishes.
            o->rating = fr->calc_food_rating(this, 0, 1);
            const MessageInfo* low = message_res[LOW_QUALITY_MESSAGE];
            if (low && o->rating < low->value1)
                post_about_chef(LOW_QUALITY_MESSAGE, *this, message_res.format(LOW_QUALITY_MESSAGE, fr->name));
        }
        o->clear_cooks();
        o->state = FoodOrder::STATE_COOKING;
        o->chef = int16_t(recno);
        // The number and the stamp must be set together: get_station needs both to recognise the
        // order.
        cooking_order_id = o->id;
        order_stamp = o->ordered_at;
        task_event(1);
        break;
    }
    case STEP_STROLL: {
        // The work room is used only if it lies on the storey where the chef now stands; otherwise
        // -1 is passed on.
        int32_t room = get_work_room();
        const Room* r = room_array.get(room);
        if (!r || r->floor_recno != floor_recno) room = -1;
        Floor* floor = get_floor();
        int32_t x = 0, y = 0;
        int32_t floor_room = room;
        if (room > 0 && floor) {
            // The search wants the room's 1-based place on this storey, not its record number.
            // With rooms 7 and 12 listed, work room 12 becomes 2; a room that is not listed
            // becomes -1.
            floor_room = 0;
            for (int32_t n = 1; n <= floor->room_count(); ++n)
                if (floor->rooms[size_t(n - 1)] == room) floor_room = n;
            if (!floor_room) floor_room = -1;
        }
        if (floor && floor->find_random_free_location(x, y, floor_room) &&
            set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            break;
        task_event(0);
        break;
    }
    case STEP_PREPARE:
        // The cook task is pushed first, still at STEP_PREPARE, so the result of the preparation
        // reaches cook_event under that step.
        push_task(0);
        set_task(TASK_PREPARE_FOOD, 0);
        break;
    case STEP_RELEASE:
        release_order();
        task_event(1);
        break;
    default:
        break;
    }
}

void UnitChef::cook_event(int16_t ok) {
    const int32_t step = task.task_step;
    if (ok) {
        switch (step) {
        case STEP_LOOK:
            set_cook_step(STEP_PREPARE);
            break;
        case STEP_STROLL:
            set_cook_step(STEP_RELEASE);
            break;
        case STEP_PREPARE:
            // The order is looked up again because it may have lapsed during the preparation; then
            // nothing is handed over. Finishing must come before STEP_RELEASE, which would
            // otherwise put the order back to waiting.
            if (FoodOrder* o = get_station(true)) finish_order(o->id);
            set_cook_step(STEP_RELEASE);
            break;
        case STEP_RELEASE:
            finish_task(1);
            break;
        default:
            finish_task(1);
            break;
        }
        return;
    }
    switch (step) {
    case STEP_LOOK:
        set_cook_step(STEP_STROLL);
        break;
    case STEP_STROLL:
        set_cook_step(STEP_RELEASE);
        break;
    case STEP_PREPARE:
        // After a failed preparation the chef strolls before it releases, so it holds the order
        // until then. An order cancelled for want of an appliance stays cancelled.
        set_cook_step(STEP_STROLL);
        break;
    case STEP_RELEASE:
        break;
    default:
        finish_task(0);
        break;
    }
}

// ---- the prepare-food task

bool UnitChef::current_prep_step(int16_t& method, int16_t& appliance, int16_t& duration) const {
    const FoodOrder* o = get_station(true);
    if (!o) return false;
    const CookingStepList steps = get_prep_steps(*o);
    const int32_t k = task.task_state;
    if (!steps.steps || steps.count <= 0 || k < 0 || k >= steps.count) return false;
    method = steps.steps[k].action;
    appliance = steps.steps[k].appliance;
    duration = steps.steps[k].time;
    return true;
}

// The number is cleared even when the item itself no longer exists, so no later step relies on it.
void UnitChef::release_appliance() {
    if (Item* it = item_array.get(use_item_3)) it->free_user_slot(recno);
    use_item_3 = 0;
}

// Collects the free appliances of the type, those in the chef's own work room apart from the rest,
// and uses the others only when its own room has none. On success the user slot is taken and
// use_item_3 set; on failure the order is cancelled and nothing is taken.
bool UnitChef::choose_appliance(int16_t method, int16_t appliance_type, FoodOrder& order, ItemRef& chosen) {
    const int32_t slot = appliance_slot(appliance_type);
    Floor* floor = get_floor();
    std::vector<ItemRef> list_a, list_b;
    bool exists = false;
    const int32_t own_room = get_work_room();
    if (floor) {
        for (int32_t n = floor->room_count(); n >= 1; --n) {
            const Room* room = floor->get_room(n);
            if (!room || (room->kind != 1 && room->kind != 4)) continue;
            for (int32_t i = room->item_count(); i >= 1; --i) {
                ItemRef ref;
                if (!room->get_item_ref(i, ref)) continue;
                Item* it = ref.item ? ref.item : item_array.get(ref.recno);
                if (!it || it->item_type != appliance_type) continue;
                // The item is stored in the reference because the chosen one is used through this
                // pointer when its slot is taken.
                ref.item = it;
                // Set before the occupancy test, so that the message is posted only when the
                // storey has no such appliance at all. If all are merely occupied, the order is
                // cancelled without one.
                exists = true;
                if (it->is_occupied(cooking_slot(appliance_type))) continue;
                (room->recno == own_room ? list_a : list_b).push_back(ref);
            }
            if (!list_a.empty()) break;
        }
    }
    const std::vector<ItemRef>& list = list_a.empty() ? list_b : list_a;
    if (list.empty()) {
        order.state = FoodOrder::STATE_CANCELLED;
        if (!exists) {
            const ItemType* type = appliance_type >= 1 && appliance_type <= item_res.type_count
                                       ? item_res.get_item_type(appliance_type)
                                       : nullptr;
            post_about_chef(NO_APPLIANCE_MESSAGE, *this,
                            message_res.format(NO_APPLIANCE_MESSAGE, order_name(order), type ? type->name : ""));
        }
        return false;
    }
    const ItemRef* pick = nullptr;
    if (preferred_appliance[slot])
        for (const ItemRef& r : list)
            if (r.recno == preferred_appliance[slot]) pick = &r;
    // The preferred appliance is not among the free ones, so one is drawn at random. With three in
    // the list the draw gives 1 to 3, hence index 0 to 2.
    if (!pick) {
        if (preferred_appliance[slot]) forget_appliance(preferred_appliance[slot]);
        pick = &list[size_t(misc.random_range(1, int32_t(list.size())) - 1)];
    }
    chosen = *pick;
    preferred_appliance[slot] = chosen.recno;
    use_item_3 = chosen.recno;
    chosen.item->take_user_slot(recno, cooking_slot(appliance_type));
    (void)method;
    return true;
}

void UnitChef::prepare_begin() {
    task.task_step = task.task_prev_step = STEP_SET_UP;
    // During the steps this is the index of the cooking step; once STEP_DONE is set it holds the
    // result instead, 1 for success and 0 for failure.
    task.task_state = 0;
}

// Each cooking step passes through set up, wait and finish, and prepare_event then returns to set
// up for the next one. A failure anywhere leads to STEP_DONE, which clears up and reports the
// result.
void UnitChef::prepare_process() {
    int16_t m = 0, a = 0, d = 0;
    switch (task.task_step) {
    case STEP_SET_UP: {
        FoodOrder* o = get_station(true);
        if (!o || !current_prep_step(m, a, d)) {
            task_event(0);
            break;
        }
        ItemRef appliance;
        Item* in_use = item_array.get(use_item_3);
        // An appliance of the right type is kept from one step to the next, so that no other chef
        // can take it in between.
        if (in_use && in_use->item_type == a) {
            in_use->get_ref(appliance);
        } else {
            // The old slot must be freed first, because use_item_3 remembers a single appliance
            // and choosing overwrites it.
            release_appliance();
            if (!choose_appliance(m, a, *o, appliance)) {
                task_event(0);
                break;
            }
        }
        // The order takes whole minutes, rounded down: 7.5 becomes 7. The wait of a timed method
        // compares with the unrounded value.
        const int32_t minutes = int32_t(get_method_time(m, float(d) * unit_constants.preparation_step_minutes));
        if (!set_order(UnitOrder(m, appliance.recno, appliance.x1, appliance.y1, minutes))) {
            task_event(0);
            break;
        }
        o->add_cook(recno);
        if (const int16_t utensil = utensil_of(m)) {
            // The previous utensil goes first, since its number is about to be overwritten and
            // could not be released afterwards.
            release_item(&use_item_4, true);
            use_item_4 = place_work_item(appliance, utensil, 0, 0, 0);
            if (Item* u = item_array.get(use_item_4)) u->take_user_slot(recno, -1);
        }
        if (!is_immediate_method(m) && !is_timed_method(m)) {
            const Recipe* fr = recipe_array.get(o->recipe);
            // Beverages are entered with a negative number, so beverage 5 and recipe 5 are
            // reported separately.
            const int32_t record = o->is_beverage() ? -o->beverage_id : (fr ? fr->recipe : 0);
            if (reported_methods().insert({record, m}).second)
                error_report.show("The recipe \"%s\" names cooking method %d, which no preparation step waits "
                                  "for; it is treated as done at once.",
                                  order_name(*o), int(m));
        }
        break;
    }
    case STEP_WAIT:
        if (!current_prep_step(m, a, d)) {
            task_event(0);
        } else if (is_timed_method(m)) {
            const float minutes = get_method_time(m, float(d) * unit_constants.preparation_step_minutes);
            // The time runs from the end of the set-up order, when prepare_event restarted the
            // timer, so the walk to the appliance does not count.
            if (game_time.get_elapsed_minutes(order_timer) > minutes) task_event(1);
        } else {
            task_event(1);
        }
        break;
    case STEP_FINISH:
        if (!current_prep_step(m, a, d)) {
            task_event(0);
        } else if (const int32_t next = follow_up_method(m)) {
            const Item* in_use = item_array.get(use_item_3);
            ItemRef ref;
            if (in_use) const_cast<Item*>(in_use)->get_ref(ref);
            if (!set_order(UnitOrder(next, use_item_3, ref.x1, ref.y1, 0))) task_event(0);
        } else {
            task_event(1);
        }
        break;
    case STEP_DONE: {
        // The result is read before clearing up. Reporting it while still at STEP_DONE makes
        // prepare_event finish the task with it.
        const int16_t result = task.task_state;
        prepare_end();
        task_event(result);
        break;
    }
    default:
        break;
    }
}

void UnitChef::prepare_event(int16_t ok) {
    switch (task.task_step) {
    case STEP_SET_UP:
        if (ok) {
            // The utensil is needed only while the set-up order runs, so it goes before the
            // waiting starts.
            release_item(&use_item_4, true);
            order_timer = game_time.minutes;
            task.task_step = STEP_WAIT;
        } else {
            // After a failed set-up the chef drops its preference for this appliance. If none was
            // taken the number is 0, and all its preferences are cleared.
            forget_appliance(use_item_3);
            task.task_state = 0;
            task.task_step = STEP_DONE;
        }
        break;
    case STEP_WAIT:
        if (ok) {
            task.task_step = STEP_FINISH;
        } else {
            task.task_state = 0;
            task.task_step = STEP_DONE;
        }
        break;
    case STEP_FINISH: {
        if (!ok) {
            task.task_state = 0;
            task.task_step = STEP_DONE;
            break;
        }
        const FoodOrder* o = get_station(true);
        const CookingStepList steps = o ? get_prep_steps(*o) : CookingStepList{0, nullptr};
        if (!o || !steps.steps) {
            task.task_state = 0;
            task.task_step = STEP_DONE;
            break;
        }
        // With three steps, indexes 0 and 1 lead to 1 and 2, each set up in turn; after index 2
        // the next would be 3, so the preparation is done with result 1.
        const int32_t k = task.task_state + 1;
        if (k < steps.count) {
            task.task_state = int16_t(k);
            task.task_step = STEP_SET_UP;
        } else {
            task.task_state = 1;
            task.task_step = STEP_DONE;
        }
        break;
    }
    case STEP_DONE:
    default:
        finish_task(int8_t(ok));
        break;
    }
}

// Gives back everything the preparation may hold: the appliance's slot, the utensil and the
// carried items. It runs at STEP_DONE and also as the task's end handler, so it must bear being
// called with nothing left to release.
void UnitChef::prepare_end() {
    release_appliance();
    release_item(&use_item_4, true);
    release_item(&carried_item_1, true);
    release_item(&carried_item_2, true);
    clear_item_anims();
    release_all_held_items(-10, false);
}

// ---- the utensil beside the appliance

int32_t UnitChef::place_work_item(const ItemRef& appliance, int16_t item_type, int32_t side, int32_t forward,
                                  uint8_t flag) {
    // Without a matching item record or a storey nothing is placed, and the caller gets 0.
    const int32_t record = item_res.pick_random_item(item_type, nullptr, nullptr);
    Floor* floor = get_floor();
    if (!record || !floor) return 0;
    int32_t x = appliance.x1, y = appliance.y1, dir = 0;
    // The place is worked out from the order the chef now has, which is why the set-up step issues
    // its order before it places the utensil.
    appliance.get_use_location(1, x, y, dir, order.order_id, this, 0);
    int32_t cx = 0, cy = 0;
    // The utensil goes two cells from the place of use, on the side the direction gives. With side
    // and forward 0 and the place at 10, 10, direction 0 gives 10, 8; 2 gives 12, 10; 4 gives 10,
    // 12; and 6 gives 8, 10. Another direction leaves it at the place itself.
    switch (dir) {
    case 0:
        cx = x - side, cy = y - forward - 2;
        break;
    case 2:
        cx = x - forward + 2, cy = y + side;
        break;
    case 4:
        cx = x + side, cy = y + forward + 2;
        break;
    case 6:
        cx = x + forward - 2, cy = y - side;
        break;
    default:
        cx = x, cy = y;
        break;
    }
    return floor->add_item(record, dir, cx, cy, 0, flag);
}
