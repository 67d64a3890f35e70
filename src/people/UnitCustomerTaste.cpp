// A customer's taste: the cuisine class it wants today, a special visitor's spending and
// demand, its favourite recipe, and its answer when the player offers it a dish.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// What a special visitor spends and demands, whatever its record said.
constexpr int32_t SPECIAL_SPENDING = 100;
constexpr int32_t SPECIAL_DEMAND = 0;
// What the visitor record keeps of a demand.
constexpr int32_t MAX_DEMAND = 100;

// The first minute belongs to the window and the end minute does not, so two windows that meet
// never both match.
bool in_meal_window(const MealWindow& w, float minute) {
    return minute >= w.begin && minute < w.end;
}
} // namespace

// Locals want what the restaurant serves. Tourists from countries 1 to 3 draw evenly between two
// classes, and those from elsewhere follow the restaurant. Any other origin keeps the class its
// record already has.
void UnitCustomer::choose_cuisine_class() {
    Visitor* v = get_visitor();
    const Firm* f = get_firm();
    if (!v) return;
    const int32_t firm_class = f ? f->cuisine_class : 0;
    if (v->origin == Visitor::LOCAL) {
        v->menu_byte = uint8_t(firm_class);
    } else if (v->origin == Visitor::TOURIST) {
        const int32_t r = misc.random(2);
        switch (get_country()) {
        case 1:
            v->menu_byte = uint8_t(r == 1 ? 1 : 3);
            break;
        case 2:
            v->menu_byte = uint8_t(r == 1 ? 1 : 2);
            break;
        case 3:
            v->menu_byte = uint8_t(r == 1 ? 2 : 3);
            break;
        default:
            v->menu_byte = uint8_t(firm_class);
        }
    }
    if (v->scripted) {
        set_spending(SPECIAL_SPENDING);
        set_quality_demand(SPECIAL_DEMAND);
    }
}

void UnitCustomer::set_quality_demand(int32_t demand) {
    // The clamp comes before the narrowing to a byte: 130 is kept as 100 and -5 as 0, where an
    // unclamped -5 would turn into 251.
    if (Visitor* v = get_visitor()) v->food_expectation = uint8_t(std::clamp(demand, 0, MAX_DEMAND));
}

void UnitCustomer::set_spending(int32_t spending) {
    // Held within 16 bits for the same reason: 40000 is stored as 32767 instead of wrapping to a
    // negative number.
    if (Visitor* v = get_visitor())
        v->price_expectation = int16_t(std::clamp<int32_t>(spending, INT16_MIN, INT16_MAX));
}

// The favourite is drawn once, and later calls return the stored one. The restaurant's division
// decides how class and type are picked, then one recipe that has both is drawn. The result is 0
// only when there are no recipes at all.
int32_t UnitCustomer::choose_favourite_recipe() {
    if (const int16_t fav = get_favourite_recipe()) return fav;
    const Firm* f = get_firm();
    int32_t cuisine_class = get_cuisine_class(), type = 0;
    switch (f ? RecipeRes::get_class_division(f->cuisine_class) : 0) {
    case 1:
        pick_favourite_kind_restaurant(cuisine_class, type);
        break;
    case 2:
        pick_favourite_kind_coffee_shop(cuisine_class, type);
        break;
    case 3:
        pick_favourite_kind_dessert_shop(cuisine_class, type);
        break;
    default:
        break;
    }
    const int32_t count = recipe_res.get_count();
    if (count == 0) return 0;
    std::vector<int32_t> candidates;
    for (int32_t id = 1; id <= count; ++id) {
        const RecipeInfo* info = recipe_res.get_recipe(id);
        if (info->find_class(cuisine_class) && info->find_type(type)) candidates.push_back(id);
    }
    // If no recipe has both the class and the type, any recipe may become the favourite. Recipe
    // ids start at 1, hence the + 1.
    const int32_t fav = candidates.empty() ? misc.random(count) + 1
                                           : candidates[size_t(misc.random(int32_t(candidates.size())))];
    set_favourite_recipe(fav);
    return fav;
}

// Half of the time the class changes to another one of the restaurant's division. Otherwise, or
// when the division has no other class, the class passed in stays.
void UnitCustomer::pick_favourite_kind_restaurant(int32_t& cuisine_class, int32_t& type) {
    const Firm* f = get_firm();
    const int32_t firm_class = f ? f->cuisine_class : 0;
    if (misc.random(2) == 1) {
        std::vector<int32_t> others;
        for (int32_t c = 1; c <= recipe_res.get_class_count(); ++c)
            if (RecipeRes::get_class_division(c) == RecipeRes::get_class_division(firm_class) && c != firm_class)
                others.push_back(c);
        if (!others.empty()) cuisine_class = others[size_t(misc.random(int32_t(others.size())))];
    }
    // Placed after the draw, so that in a restaurant of class 4 it overrides whatever class was
    // drawn.
    if (firm_class == 4) cuisine_class = 4;
    // The type follows the time of day: 1 at breakfast, 2 or 5 in the afternoon, and one from 2 to
    // 5 at lunch or outside the three windows.
    const float now = game_time.minutes;
    if (in_meal_window(GameTime::meal_windows[GameTime::BREAKFAST], now))
        type = 1;
    else if (in_meal_window(GameTime::meal_windows[GameTime::LUNCH], now))
        type = misc.random_range(2, 5);
    else if (in_meal_window(GameTime::meal_windows[GameTime::AFTERNOON], now))
        type = misc.random(2) == 1 ? 2 : 5;
    else
        type = misc.random_range(2, 5);
}

void UnitCustomer::pick_favourite_kind_coffee_shop(int32_t& cuisine_class, int32_t& type) {
    // The class passed in is overwritten whatever it was; only the type is left to chance.
    cuisine_class = 5;
    type = misc.random_range(6, 10);
}

void UnitCustomer::pick_favourite_kind_dessert_shop(int32_t& cuisine_class, int32_t& type) {
    cuisine_class = 6;
    type = misc.random_range(11, 15);
}

// With find false this only tells whether an offer is still possible, as 1 or 0. With find true it
// returns the number of the best rated recipe of the favourite dish, or 0 if there is none. An
// earlier accepted offer or a finished meal rules out both.
int32_t UnitCustomer::find_offer_recipe(bool find) {
    const int32_t fav = get_favourite_recipe();
    if (offered_recipe || script_state >= EATEN || fav < 1 || fav > recipe_res.get_count()) return 0;
    if (!find) return 1;
    int32_t best = 0;
    float best_rating = 0;
    for (int32_t n = recipe_array.size(); n >= 1; --n) {
        const Recipe* r = recipe_array.get(n);
        if (!r || r->recipe != fav) continue;
        const float rating = r->calc_food_rating(nullptr, 0, 1);
        // A recipe rated 0 is never proposed. The scan runs downwards and accepts equal ratings,
        // so a tie goes to the lower number: with 7 and 3 both rated 80, 3 wins.
        if (rating > 0 && rating >= best_rating) best = n, best_rating = rating;
    }
    return best;
}

// The answer to a first offer of a course the customer already ordered is drawn once and
// kept for the rest of the visit.
int32_t UnitCustomer::offer_dish(int32_t recipe, float price, Unit* chef) {
    // Returns 0 if the customer accepts, else the reason: 1 no valid offer, 2 order full, 3
    // favourite already ordered, 4 refused because of the same course, 5 too little quality for
    // the price. The checks run in this order, so an answer is drawn only for an offer that got
    // past the first three.
    const Recipe* offered = recipe_array.get(recipe);
    if (!offered || price < 0 || !find_offer_recipe(false)) return 1;
    if (order_count >= MAX_ORDER_ITEMS) return 2;
    Firm* f = get_firm();
    const RecipeInfo* info = recipe_res.get_recipe(offered->recipe);
    const int32_t course = info ? info->get_type_for_firm(f) : 0;
    int32_t same_course = 0, same_dish = 0;
    for (int32_t n = 0; n < order_count; ++n) {
        const UnitCustomerOrderItem& item = order_items[n];
        if (item.is_beverage()) continue;
        if (is_favourite_item(item)) return 3;
        if (item.kind == course) ++same_course;
        if (item.item_id == recipe) ++same_dish;
    }
    if (same_course) {
        if (get_offer_answer() == OFFER_UNDECIDED) {
            // Another dish of a course already ordered is always refused; a second helping of the
            // same dish has an even chance.
            const int32_t answer =
                !same_dish ? OFFER_REFUSE : misc.random_float(0, 1) > 0.5f ? OFFER_ACCEPT : OFFER_REFUSE;
            // The two answer bits are cleared before the new answer is put in. The other bits of
            // order_flags, such as the one show_payment() sets, stay as they are.
            order_flags = uint8_t((order_flags & ~(3 << OFFER_ANSWER_SHIFT)) | answer << OFFER_ANSWER_SHIFT);
        }
        if (get_offer_answer() == OFFER_REFUSE) return 4;
    }
    // Rating points per unit of price: a rating of 60 at a price of 12 gives 5. A free dish gets a
    // fixed 100, which avoids dividing by zero.
    const float value = price == 0 ? 100 : float(offered->calc_food_rating(chef, 0, 1)) / price;
    if (value < unit_constants.min_quality_per_price) return 5;
    // Remembered even if nothing is added to the order below. It blocks further offers through
    // find_offer_recipe() and counts in get_satisfaction().
    offered_recipe = int16_t(recipe);
    offered_price = price;
    // Only a waiting or eating customer gets the dish added to its order here. The check against
    // MAX_ORDER_ITEMS above guarantees the free slot.
    if (script_state == WAITING || script_state == EATING) {
        UnitCustomerOrderItem item{};
        item.item_id = int16_t(recipe);
        item.price = price;
        item.kind = int8_t(course);
        // A negative score means not rated yet; get_satisfaction() then uses the recipe's own
        // rating for a favourite dish.
        item.score = -1;
        order_items[order_count++] = item;
        if (f) f->count_offered_dish();
    }
    return 0;
}
