// The customer's visit record: patience by waiting phase, what its order list says, the food
// orders it places, the bill and the opinions it holds.
#include "people/UnitCustomer.h"

#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "tables/BeverageRes.h"
#include "tables/TuningValue.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"

#include <algorithm>
#include <cstring>

namespace {
// Keeps what one customer goes through in a visit. Patience minutes come from the visitor's class,
// are measured against the start time of each waiting phase, and shrink when an earlier wait
// overran. The order list is the shared state: its items move from chosen to ordered to served or
// gone, and the score and search methods read them. place_food_order links an item to a food order
// record, and pay_bill later follows that link to charge, rate and book it. Item numbers passed in
// or returned are 1-based, while order_items itself is 0-based.
constexpr float MIN_PATIENCE = 5;
constexpr const char* MIXED_CASSEROLE = "MIXEDCAS";

// Popularity a served recipe gains; read on first use.
float recipe_popularity_gain() {
    static float gain = -1;
    // A negative value marks the gain as not read yet, so the tuning table is asked once as long
    // as its value is zero or more.
    if (gain < 0) gain = tuning_real("POPRANK", "RECIPOP");
    return gain;
}
} // namespace

// ---- patience ----

void UnitCustomer::set_patience(int32_t index) {
    // A negative index resets the patience of every phase, any other index just that one. Without
    // a visitor, or with a class beyond its table, the old values stay.
    const Visitor* v = get_visitor();
    if (!v) return;
    const int16_t* row = nullptr;
    if (v->origin == Visitor::LOCAL && v->social_class < UnitConstants::LOCAL_CLASS_COUNT)
        row = unit_constants.local_stage_minutes[v->social_class];
    else if (v->origin == Visitor::TOURIST && v->social_class < UnitConstants::TOURIST_CLASS_COUNT)
        row = unit_constants.tourist_stage_minutes[v->social_class];
    if (!row) return;
    for (int32_t i = 0; i < PATIENCE_COUNT; ++i)
        if (index < 0 || index == i) patience[i] = float(row[i]);
}

// Phases outside 1 to 5 give 0, which is no real start time. Both callers here check the range
// first, so they do not measure a wait from it.
float UnitCustomer::get_phase_start(int32_t phase) const {
    switch (phase) {
    case 1:
        return phase1_start;
    case 2:
        return phase2_start;
    case 3:
        return phase3_start;
    case 4:
        return phase4_start;
    case 5:
        return phase5_start;
    default:
        return 0;
    }
}

// Grades the wait: 0 within patience, 1 beyond it, 2 beyond twice the patience. With a patience of
// 10 minutes, 10 elapsed gives 0, 15 gives 1, exactly 20 still gives 1 and 21 gives 2.
int32_t UnitCustomer::check_patience(int32_t phase) const {
    if (phase < 1 || phase > 5) return 0;
    const float elapsed = game_time.get_elapsed_minutes(get_phase_start(phase));
    return elapsed > 2 * patience[phase] ? 2 : elapsed > patience[phase] ? 1 : 0;
}

// A customer that waited too long in one phase has less patience for the phases after it,
// but never under five minutes.
void UnitCustomer::spread_patience_overrun(int32_t phase) {
    if (phase < 1 || phase >= 5) return;
    const float over = game_time.get_elapsed_minutes(get_phase_start(phase)) - patience[phase];
    if (over <= 0) return;
    // The overrun is split evenly over the phases left. With a patience of 10 in phase 2 and a
    // wait of 16, the 6 minutes over cost phases 3, 4 and 5 two minutes each. The patience of the
    // overrun phase itself is unchanged, so a second call for the same phase takes its overrun off
    // again.
    const float share = over / float(5 - phase);
    for (int32_t i = phase + 1; i <= 5; ++i)
        patience[i] = std::max(patience[i] - share, MIN_PATIENCE);
}

// ---- the order list's answers ----

const Recipe* UnitCustomer::item_recipe(const UnitCustomerOrderItem& item) const {
    // A beverage's item_id is not a recipe number, so it must not reach recipe_array; callers get
    // null for it.
    return item.is_beverage() ? nullptr : recipe_array.get(item.item_id);
}

bool UnitCustomer::is_favourite_item(const UnitCustomerOrderItem& item) const {
    const Recipe* r = item_recipe(item);
    // item_id is a record number in recipe_array, while the favourite is compared with the recipe
    // number inside that record.
    return r && r->recipe == get_favourite_recipe();
}

// Returns the dish's position on the menu, 1 for a beverage that is listed, or 0 when the item is
// not offered.
int32_t UnitCustomer::find_item_on_menu(int32_t n) const {
    const UnitCustomerOrderItem* item = get_order_item(n);
    const Firm* f = get_firm();
    const FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!item || !menu) return 0;
    // A kind outside the recipe types means a beverage here, so the dish search below sees only
    // valid dish kinds.
    if (item->kind < 1 || item->kind > recipe_res.get_type_count()) return menu->find_beverage(item->item_id) ? 1 : 0;
    for (int32_t p = menu->get_dish_count(); p >= 1; --p) {
        const FoodMenuDish* dish = menu->get_dish(p);
        if (dish->recipe != item->item_id) continue;
        const Recipe* r = recipe_array.get(dish->recipe);
        const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
        // The first match from the end decides: if its type for this firm no longer equals the
        // item's kind, the answer is 0 and no earlier dish is tried.
        return info && info->get_type_for_firm(f) == item->kind ? p : 0;
    }
    return 0;
}

// Returns the first item in the given state, or 0. A search for CHOSEN also changes the list, so
// it is not a plain query.
int32_t UnitCustomer::find_item_by_state(int32_t state) {
    const Firm* f = get_firm();
    for (int32_t n = 1; n <= order_count; ++n) {
        UnitCustomerOrderItem& item = order_items[n - 1];
        if (item.state != state) continue;
        if (state != UnitCustomerOrderItem::CHOSEN) return n;
        if (f && f->opening_state == 0 && find_item_on_menu(n)) return n;
        // A chosen item that the firm cannot offer now is struck off for good in passing: no firm,
        // a nonzero opening_state, or not on the menu. Later searches for CHOSEN then skip it.
        item.state = UnitCustomerOrderItem::GONE;
    }
    return 0;
}

bool UnitCustomer::has_been_served() const {
    for (int32_t n = 0; n < order_count; ++n)
        if (!order_items[n].is_beverage() && order_items[n].state == UnitCustomerOrderItem::SERVED) return true;
    return false;
}

bool UnitCustomer::has_ordered_favourite() const {
    for (int32_t n = 0; n < order_count; ++n)
        if (is_favourite_item(order_items[n])) return true;
    return false;
}

int32_t UnitCustomer::get_favourite_score() const {
    int32_t score = 0;
    for (int32_t n = 0; n < order_count; ++n)
        if (is_favourite_item(order_items[n])) score = order_items[n].score;
    return score;
}

// Beverages have no score of their own and count as 100 when asked for; dishes with a negative
// score are left out. Dishes at 70 and 55 plus one beverage give 225 / 3 = 75 with beverages and
// 125 / 2 = 62 without, as the division drops the fraction.
int32_t UnitCustomer::get_average_score(bool beverages) const {
    int32_t sum = 0, count = 0;
    for (int32_t n = 0; n < order_count; ++n) {
        const UnitCustomerOrderItem& item = order_items[n];
        if (item.is_beverage()) {
            if (beverages) sum += 100, ++count;
        } else if (item.score >= 0) {
            sum += item.score, ++count;
        }
    }
    return count ? sum / count : 0;
}

int32_t UnitCustomer::get_best_scored_dish() const {
    int32_t best = 0, best_id = 0;
    for (int32_t n = order_count - 1; n >= 0; --n) {
        const UnitCustomerOrderItem& item = order_items[n];
        // The strict comparison, walking from the end, lets the later of two equal dishes win, and
        // a dish scoring 0 or less is never returned.
        if (item.is_beverage() || item.state != UnitCustomerOrderItem::SERVED || item.score <= best) continue;
        best = item.score, best_id = item.item_id;
    }
    return best_id;
}

int32_t UnitCustomer::find_dish_missing_ingredient(bool optional) const {
    for (int32_t n = order_count - 1; n >= 0; --n) {
        const UnitCustomerOrderItem& item = order_items[n];
        if (item.state != UnitCustomerOrderItem::SERVED) continue;
        const Recipe* r = item_recipe(item);
        const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
        // strcmp gives 0 on a match, so this skips the MIXEDCAS recipe, whose missing ingredients
        // are not reported.
        if (!info || !std::strcmp(info->code, MIXED_CASSEROLE)) continue;
        if (r->find_missing_ingredient(optional)) return item.item_id;
    }
    return 0;
}

// ---- food orders ----

int32_t UnitCustomer::place_food_order(int32_t n, int32_t course) {
    // Builds a food order from item n and hands it to the firm. Returns the new order's number, or
    // 0 when the item, firm or menu is missing.
    UnitCustomerOrderItem* item = n >= 1 && n <= order_count ? get_order_item(n) : nullptr;
    Firm* f = get_firm();
    const FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!item || !menu) return 0;
    const FoodMenuDish* dish = nullptr;
    const FoodMenuBeverage* beverage = nullptr;
    // Just one of dish and beverage is looked up; the other stays null, which tells fill which
    // sort of order this is.
    if (item->kind > recipe_res.get_type_count())
        beverage = menu->get_beverage(menu->find_beverage(item->item_id));
    else
        dish = menu->get_dish(menu->find_dish(item->item_id));
    FoodOrder order;
    order.fill(recno, game_time.minutes, use_item, f->recno, course, item->price, get_set_menu_kind(), dish,
               beverage);
    // The number is kept in 16 bits and the kept value is returned, so the caller sees what
    // pay_bill will look up later.
    item->food_order_id = int16_t(f->add_food_order(order));
    return item->food_order_id;
}

FoodOrder* UnitCustomer::get_food_order() const {
    FoodOrder* order = food_order_array.get(food_order_id);
    // The customer check keeps a record that now belongs to someone else from being taken for this
    // customer's order.
    return order && order->check() == FoodOrder::CHECK_OK && order->customer == recno ? order : nullptr;
}

float UnitCustomer::get_food_order_price() const {
    const FoodOrder* order = get_food_order();
    return order ? order->price : 0;
}

// Only what was served and still stands is charged; a set menu's price shrinks in proportion
// to the share of its items that were.
void UnitCustomer::pay_bill() {
    Firm* f = get_firm();
    FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!f) return;
    const int32_t kind = get_set_menu_kind();
    // Without a set menu the amount is summed from zero below. With one, paid_amount must already
    // hold the menu's price on entry.
    if (kind == 0) paid_amount = 0;
    float menu_total = 0, paid_total = 0, income = 0, food_cost = 0, beverage_cost = 0;
    for (int32_t n = 0; n < order_count; ++n) {
        const UnitCustomerOrderItem& item = order_items[n];
        // Added before the filter, so items that were never served still count in the set menu's
        // total.
        menu_total += item.price;
        FoodOrder* order = food_order_array.get(item.food_order_id);
        if (item.state != UnitCustomerOrderItem::SERVED || !order || !order->in_use || order->customer != recno ||
            order->state != FoodOrder::STATE_AT_TABLE)
            continue;
        // Leaving STATE_AT_TABLE keeps a later call from charging the order again.
        order->state = FoodOrder::STATE_SERVED;
        if (order->is_beverage())
            f->rate_beverage(order->get_beverage(), order->price, kind != 0);
        else
            f->rate_dish(order->get_dish(), order->rating, order->price, kind != 0, true);
        // An order whose dish or beverage is gone has been rated and marked served by now, but
        // adds neither income nor cost.
        const int32_t check = order->check();
        if (!order->is_beverage() && check != FoodOrder::CHECK_DISH_GONE) {
            paid_total += order->price;
            if (kind == 0) income += order->price, paid_amount += order->price;
            if (Recipe* r = recipe_array.get(order->recipe)) {
                food_cost += r->get_ingredient_cost();
                if (pop_rank.find_recipe(order->recipe)) r->add_popularity(recipe_popularity_gain());
            }
        } else if (order->is_beverage() && check != FoodOrder::CHECK_BEVERAGE_GONE) {
            paid_total += order->price;
            if (kind == 0) income += order->price, paid_amount += order->price;
            if (order->beverage_id >= 1 && order->beverage_id <= beverage_res.rec_count)
                beverage_cost += beverage_res[order->beverage_id]->cost;
        }
    }
    // A zero total would divide by zero; the price then stays as it is and no income is booked.
    if (kind != 0 && menu_total != 0) {
        if (FoodMenuPage* page = menu ? menu->get_page(kind) : nullptr)
            page->record_sale(paid_amount, firm_tuning.max_sample_count);
        // With a menu price of 60, item prices of 20, 30 and 50, and the 30 never served, the
        // customer pays 70 / 100 * 60 = 42.
        paid_amount = paid_total / menu_total * paid_amount;
        income = paid_amount;
    }
    f->add_income(0, income);
    f->add_expense(1, food_cost);
    f->add_expense(2, beverage_cost);
    f->month_spending += income;
    f->update_spending_stats();
}

// ---- opinions ----

int16_t UnitCustomer::get_opinion_recno(int32_t n) const {
    const void* p = opinions.get(n);
    int16_t recno_value = 0;
    // The record is an untyped pointer to a 16-bit number; copying the bytes needs no assumption
    // about alignment. A missing entry gives 0.
    if (p) std::memcpy(&recno_value, p, sizeof recno_value);
    return recno_value;
}

void UnitCustomer::add_opinion(int32_t opinion_recno) {
    const int16_t value = int16_t(opinion_recno);
    opinions.add(&value);
}

int32_t UnitCustomer::get_opinion_seriousness() const {
    int32_t sum = 0;
    for (int32_t n = 1; n <= opinions.count; ++n)
        sum += opinion_array.get_seriousness(get_opinion_recno(n));
    // Clamped once after the whole sum: 60 and 70 give 100, not 130.
    return std::clamp(sum, 0, 100);
}
