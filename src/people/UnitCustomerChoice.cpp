// What a customer orders from the restaurant's menu: one of its two set menus, or dishes and
// beverages chosen course by course by the time of day, the kind of restaurant, the
// customer's budget, taste and demand, how good each dish promises to be and chance.
#include "people/UnitCustomer.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/PopRank.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "tables/BeverageRes.h"
#include "tables/UnitConstants.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The numbers matter: division 1 owns types 1-5, division 2 owns 6-10 and division 3 owns 11-15,
// and first_type computes these blocks. The two beverage types lie outside them.
constexpr int32_t BREAKFAST = 1, APPETIZER = 2, SOUP = 3, MAIN_COURSE = 4, DESSERT = 5;
constexpr int32_t HOT_COFFEE = 6, ICED_COFFEE = 7, TEA = 8, OTHER_DRINK = 9, SHOP_FOOD = 10;
constexpr int32_t CAKES = 11, PASTRIES = 12, SORBETS = 13, OTHER_DESSERTS = 14, DESSERT_DRINKS = 15;
constexpr int32_t COLD_BEVERAGE = 16, HOT_BEVERAGE = 17;
constexpr int32_t COURSE_SLOTS = 18; // by type, 1-17
constexpr int32_t RANK_PLACES = 10;  // the rankings' places that raise a dish's quality

// The coffee shop and dessert shop use these values as indexes into their ROWS tables, so the
// order here must match the rows there.
enum Meal { AT_BREAKFAST, AT_LUNCH, IN_AFTERNOON, OTHER_TIME };

// The begin belongs to the window and the end does not, so two windows that meet share no minute.
bool in_window(const MealWindow& w, float minute) {
    return minute >= w.begin && minute < w.end;
}

// The first window that matches decides. Dinner has no value of its own and falls under
// OTHER_TIME, although choose_set_menu does test the dinner window.
Meal meal_now() {
    const float now = game_time.minutes;
    if (in_window(GameTime::meal_windows[GameTime::BREAKFAST], now)) return AT_BREAKFAST;
    if (in_window(GameTime::meal_windows[GameTime::LUNCH], now)) return AT_LUNCH;
    if (in_window(GameTime::meal_windows[GameTime::AFTERNOON], now)) return IN_AFTERNOON;
    return OTHER_TIME;
}

// A named chance: a fresh draw below the percent.
bool chance(int16_t percent) {
    return misc.random(100) < percent;
}

// The first and last course types of a division.
int32_t first_type(int32_t division) {
    // Gives 1, 6 and 11 for divisions 1, 2 and 3.
    return (division - 1) * 5 + 1;
}

// The restaurant's chefs, gathered once per choice from its last unit to its first.
std::vector<Unit*>& chef_list() {
    // One list shared by all choices. It holds plain unit pointers, so it is filled just before
    // dishes are evaluated and emptied afterwards, lest a later choice meet a chef who has gone.
    static std::vector<Unit*> chefs;
    return chefs;
}

void gather_chefs(const Firm& f) {
    std::vector<Unit*>& chefs = chef_list();
    chefs.clear();
    for (int32_t n = f.get_unit_count(); n >= 1; --n)
        if (Unit* u = f.get_unit(n); u && u->as_chef()) chefs.push_back(u);
}

// How a dish promises to be for this customer.
struct DishValue {
    float quality = 0;
    // Quality per unit of price, scaled by how the dish compares with the city's average for that
    // recipe; this is the key by which dishes are sorted.
    float value = 0;
    bool too_poor = false; // below the customer's demand (before the class factor)
    bool disliked = false; // outside the customer's cuisine class
};

// The factors are applied in a fixed order: chef's rating, favourite, popularity, the demand test,
// cuisine class, then price and the city's average. gather_chefs must have run, or a dish without
// an assigned chef gets just the rating without one.
DishValue evaluate_dish(const UnitCustomer& c, const Firm& f, const FoodMenuDish& dish, const Recipe& r,
                        const RecipeInfo& info) {
    DishValue out;
    float q = 0;
    const Unit* best_chef = nullptr;
    // An assigned chef settles the rating even if a colleague would do better. best_chef then
    // stays null, so the chef ranking below is not applied.
    if (Unit* assigned = unit_array.get_unit(dish.chef); assigned && assigned->as_chef()) {
        q = r.calc_food_rating(assigned, 0, 1);
    } else {
        for (const Unit* chef : chef_list()) {
            const float rating = r.calc_food_rating(chef, 0, 1);
            // The comparison is strict, so of equal chefs the first gathered, the one with the
            // higher unit number, is kept.
            if (rating > q) best_chef = chef, q = rating;
        }
    }
    // The rating without a chef is the floor, which also serves when no chef was found.
    q = std::max(q, float(r.calc_food_rating(nullptr, 0, 1)));
    if (r.recipe == c.get_favourite_recipe()) q *= unit_constants.favourite_appeal;
    // Place 1 earns ten steps and place 10 earns one, on top of the base. With a step of 0.02 and
    // a base of 1, say, the factors run from 1.2 down to 1.02.
    if (best_chef)
        if (const int32_t p = pop_rank.get_chef_position(best_chef->recno); p >= 1 && p <= RANK_PLACES)
            q *= float(RANK_PLACES + 1 - p) * unit_constants.popular_chef_step + unit_constants.popular_chef_base;
    if (const int32_t p = pop_rank.find_recipe(r.index); p >= 1 && p <= RANK_PLACES)
        q *= float(RANK_PLACES + 1 - p) * unit_constants.popular_recipe_step + unit_constants.popular_recipe_base;
    // Tested before the class factor, so a dish pulled down by its cuisine alone counts as
    // disliked and not as too poor; finish weighs the two counts against each other.
    out.too_poor = q < float(c.get_quality_demand());
    if (!info.find_class(c.get_cuisine_class())) {
        q *= unit_constants.unsuited_dish_appeal;
        out.disliked = true;
    }
    const float price = dish.get_price();
    // A free dish gets a fixed 100, which avoids dividing by zero.
    out.value = price == 0 ? 100 : q / price;
    // Beating the city's average raises the value, falling short lowers it: quality 60 at price 12
    // gives 5, and against an average of 50 that becomes 6. Without a statistic, or with an
    // average of 0, the value stands.
    if (const City* city = city_array.get_city(f.city_recno))
        if (const int32_t i = city->find_food_stat(r.recipe))
            if (const FoodStat* stat = city->get_food_stat(i); stat && stat->average_rating != 0)
                out.value *= q / float(stat->average_rating);
    out.quality = q;
    return out;
}

// The course lists of one choice and what they need to serve a course.
struct Courses {
    // Indexed directly by course type, so slot 0 stays unused.
    bool wanted[COURSE_SLOTS] = {};
    std::vector<UnitCustomer::Candidate> lists[COURSE_SLOTS];
    int32_t too_poor = 0, disliked = 0;
    // What is left to spend; serve_one takes each price off, so courses served earlier have first
    // call on the money.
    float budget = 0;
};

// Sorts the larger keys first, keeping the menu order of keys that compare equal.
void sort_candidates(std::vector<UnitCustomer::Candidate>& list) {
    // A hand-written insertion sort, because compare_candidates is not an ordering std::sort may
    // be given: 3.0 equals 2.4 and 2.4 equals 1.8, yet 3.0 beats 1.8.
    for (size_t i = 1; i < list.size(); ++i) {
        const UnitCustomer::Candidate c = list[i];
        size_t j = i;
        while (j > 0 && UnitCustomer::compare_candidates(c, list[j - 1])) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = c;
    }
}

// The recipe behind a menu dish, null when its records are gone.
const Recipe* dish_recipe(const FoodMenuDish* dish, const RecipeInfo** info) {
    const Recipe* r = dish ? recipe_array.get(dish->recipe) : nullptr;
    *info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
    // Both the recipe and its table record must exist; on failure *info is null as well.
    return *info ? r : nullptr;
}
} // namespace

bool UnitCustomer::compare_candidates(const Candidate& a, const Candidate& b) {
    // Differences below one whole point count as equal: 5.9 does not beat 5.0, but 6.0 does.
    return std::trunc(a.value - b.value) > 0;
}

// Returns -1 for a set menu and 0 when dishes were ordered. Otherwise 1 means no course or no
// money to spend, 2 that the food was mostly too poor, and 3 that nothing suitable was found.
// Items of an earlier choice are dropped first.
int16_t UnitCustomer::choose_order(bool count) {
    clear_order_items();
    // An offered dish bypasses the set menus, since it can be ordered only course by course.
    if (offered_recipe == 0) {
        const int32_t kind = choose_set_menu(count);
        // The kind, 1 or 2, is kept in the set menu bits of order_flags; 0 leaves them clear and
        // the choice goes on by courses.
        order_flags = uint8_t((order_flags & ~SET_MENU_BITS) | kind);
        if (kind) return -1;
    }
    order_flags &= uint8_t(~SET_MENU_BITS);
    const Firm* f = get_firm();
    switch (f ? RecipeRes::get_class_division(f->cuisine_class) : 0) {
    case 1:
        return choose_dishes_restaurant(count);
    case 2:
        return choose_dishes_coffee_shop(count);
    case 3:
        return choose_dishes_dessert_shop(count);
    default:
        return 1;
    }
}

// Returns 1 for the first page at lunch, 2 for the second at dinner, or 0 when the customer
// declines. Nothing is ordered until every test has passed.
int32_t UnitCustomer::choose_set_menu(bool count) {
    // The setting is a fraction: with 0.25, draws 0 to 24 go on and 25 or more decline.
    if (float(misc.random(100)) / 100.0f >= firm_tuning.set_menu_choice) return 0;
    Firm* f = get_firm();
    FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!menu) return 0;
    const float now = game_time.minutes;
    int32_t kind = 0;
    if (in_window(GameTime::meal_windows[GameTime::LUNCH], now) && menu->page1.get_entry_count())
        kind = 1;
    else if (in_window(GameTime::meal_windows[GameTime::DINNER], now) && menu->page2.get_entry_count())
        kind = 2;
    if (!kind || get_spending() == 0) return 0;
    const FoodMenuPage* page = menu->get_page(kind);
    const float budget = get_budget();
    // The page's own price must fit the budget; checking it here spares evaluating the dishes of a
    // set the customer cannot pay for.
    if (page->price_total > budget) return 0;
    gather_chefs(*f);
    float price_sum = 0, quality_sum = 0, value_sum = 0;
    const int32_t entries = page->get_entry_count();
    for (int32_t n = 1; n <= entries; ++n) {
        const FoodMenuPageEntry* e = page->get_entry(n);
        if (e->is_beverage()) {
            const FoodMenuBeverage* b = menu->get_beverage(menu->find_beverage(e->id));
            price_sum += b ? b->get_price() : 0;
            // Beverages are not evaluated; random figures stand for them, so two customers may
            // judge the same set differently.
            quality_sum += misc.random_float(40, 60);
            value_sum += misc.random_float(1, 4);
            continue;
        }
        const FoodMenuDish* dish = menu->get_dish(menu->find_dish(e->id));
        const RecipeInfo* info = nullptr;
        const Recipe* r = dish_recipe(dish, &info);
        // A dish whose records are gone adds nothing but still counts in the averages: two dishes
        // of quality 60 and one missing give 40.
        if (!r) continue;
        const DishValue v = evaluate_dish(*this, *f, *dish, *r, *info);
        price_sum += dish->get_price();
        quality_sum += v.quality;
        value_sum += v.value;
    }
    chef_list().clear();
    if (entries) quality_sum /= float(entries), value_sum /= float(entries);
    // The set must cost no more than its parts, reach the minimum average value, and meet the
    // customer's demand on average. A set at 20 passes the first test if its parts come to 21, and
    // fails if they come to 19.
    if (page->price_total > price_sum || value_sum < firm_tuning.min_set_rating ||
        float(get_quality_demand()) > quality_sum)
        return 0;
    // The customer owes the price of the page, not the sum of its items.
    paid_amount = page->price_total;
    if (budget > 0)
        for (int32_t n = 1; n <= entries; ++n) {
            const FoodMenuPageEntry* e = page->get_entry(n);
            if (e->is_beverage()) {
                // Order items are positions on the menu, so each entry's id is looked up again,
                // and an entry no longer on the menu is left out.
                if (const int32_t p = menu->find_beverage(e->id)) add_order_item(p, false, count);
            } else if (const int32_t p = menu->find_dish(e->id)) {
                add_order_item(p, true, count);
            }
        }
    return kind;
}

namespace {
// What the three kinds of restaurant share: the checks before the courses, the candidates of
// the wanted courses, and serving a course.
class ALaCarte {
public:
    // A reference, so the object must not outlive the customer; each choose_dishes function makes
    // one for a single choice.
    UnitCustomer& c;
    // This and menu may be used only after start() has returned 0.
    Firm* f = nullptr;
    FoodMenu* menu = nullptr;
    Courses courses;
    int32_t favourite_type = 0;
    // For a customer with a character id the quality and value limits, and the budget check on a
    // price, do not apply.
    bool story = false;
    bool count = false;

    // The steps must follow in order: start, marking the wanted courses, trim_courses, gathering,
    // sort_lists, serving, then finish. Gathering reads the wanted flags, and serving expects
    // sorted lists.
    ALaCarte(UnitCustomer& customer, bool count_items) : c(customer), count(count_items) {}

    // 0 to go on, else the result.
    int16_t start() {
        f = c.get_firm();
        menu = f ? f->get_food_menu() : nullptr;
        const RecipeInfo* fav = recipe_res.get_recipe(c.get_favourite_recipe());
        favourite_type = fav ? fav->get_type_for_firm(f) : 0;
        // favourite_type later indexes the wanted flags, so a favourite without a valid course
        // type ends the choice here.
        if (favourite_type < 1 || favourite_type > recipe_res.get_type_count()) return 3;
        if (c.get_spending() == 0) return 1;
        if (!menu || (!menu->get_dish_count() && !menu->get_beverage_count())) return 3;
        story = c.get_character_id() != 0;
        courses.budget = c.get_budget();
        return 0;
    }

    // The favourite's course, and again for an offered dish.
    void favourite_overrides(bool favourite_counts) {
        // The caller says whether the favourite's course suits the time of day; an offered recipe
        // that still exists adds that course at whatever hour.
        if (favourite_counts) courses.wanted[favourite_type] = true;
        if (c.offered_recipe && recipe_array.get(c.offered_recipe)) courses.wanted[favourite_type] = true;
    }

    // 0 to go on, 1 when no course is left.
    int16_t trim_courses(int32_t division) {
        // Without dishes the division's five courses fall away, without beverages the two beverage
        // types; the choice goes on if a single course remains.
        if (!menu->get_dish_count())
            for (int32_t t = first_type(division); t < first_type(division) + 5; ++t)
                courses.wanted[t] = false;
        if (!menu->get_beverage_count()) courses.wanted[COLD_BEVERAGE] = courses.wanted[HOT_BEVERAGE] = false;
        for (bool w : courses.wanted)
            if (w) return 0;
        return 1;
    }

    void gather_dishes(int32_t division) {
        gather_chefs(*f);
        const int32_t first = first_type(division), last = first + 4;
        for (int32_t p = menu->get_dish_count(); p >= 1; --p) {
            const FoodMenuDish* dish = menu->get_dish(p);
            const RecipeInfo* info = nullptr;
            const Recipe* r = dish_recipe(dish, &info);
            if (!r) continue;
            const int32_t type = info->get_type_for_firm(f);
            // A dish of another division is still evaluated and counted, so it can sway the result
            // of finish, but it is not listed.
            const bool own = type >= first && type <= last;
            if (own && !courses.wanted[type]) continue;
            const DishValue v = evaluate_dish(c, *f, *dish, *r, *info);
            if (!story && v.too_poor) ++courses.too_poor;
            if (v.disliked) ++courses.disliked;
            // Quality here includes the class factor: 60 against a demand of 50 is not too poor,
            // but a factor of 0.7 makes it 42 and the dish is dropped.
            if (!story && (v.quality < float(c.get_quality_demand()) ||
                           v.value < unit_constants.min_quality_per_price))
                continue;
            if (own) courses.lists[type].push_back({int16_t(p), v.value});
        }
    }

    void gather_beverages() {
        const int32_t count_on_menu = menu->get_beverage_count();
        for (int32_t p = count_on_menu; p >= 1; --p) {
            const FoodMenuBeverage* b = menu->get_beverage(p);
            // Checked before the number is used to index beverage_res.
            if (b->beverage < 1 || b->beverage > beverage_res.rec_count) continue;
            const BeverageInfo* info = beverage_res[b->beverage];
            const int32_t kind = info->recipe_type;
            if ((kind != COLD_BEVERAGE && kind != HOT_BEVERAGE) || !courses.wanted[kind]) continue;
            const float price = b->get_price();
            // The house's food rating stands for quality: rating 50, marked-up value 8 and price 5
            // give 0.8. A free beverage gets 100.
            const float value = price == 0 ? 100 : f->food_rating * info->marked_up_value / 100 / price;
            if (!story && value < unit_constants.min_quality_per_price_beverage) continue;
            // The sort key is random, so beverages that pass the value test are offered in a
            // chance order and not best value first.
            courses.lists[kind].push_back({int16_t(p), float(misc.random(count_on_menu))});
        }
    }

    void sort_lists() {
        for (auto& list : courses.lists)
            sort_candidates(list);
    }

    bool is_favourite_dish(int32_t position) const {
        const RecipeInfo* info = nullptr;
        const Recipe* r = dish_recipe(menu->get_dish(position), &info);
        return r && r->recipe == c.get_favourite_recipe();
    }

    // Picks a candidate of the list and orders it when the budget allows; the candidate's
    // index, -1 when the list is empty.
    int32_t serve_one(int32_t type) {
        std::vector<UnitCustomer::Candidate>& list = courses.lists[type];
        // Also -1 once the budget is used up, which stops serve_repeated.
        if (list.empty() || courses.budget <= 0) return -1;
        const bool is_dish = type != COLD_BEVERAGE && type != HOT_BEVERAGE;
        const int32_t n = int32_t(list.size());
        // Walks from the best candidate, taking each with the chance food_randomness and the last
        // one regardless. At 0.5 three dishes get 50, 25 and 25 percent.
        int32_t taken = n - 1;
        for (int32_t i = 0; i < n; ++i) {
            // The favourite is certain once the walk reaches it, but a better-placed dish may be
            // drawn first.
            if (is_dish && is_favourite_dish(list[size_t(i)].position)) {
                taken = i;
                break;
            }
            if (i == n - 1 || float(misc.random(100)) / 100.0f < firm_tuning.food_randomness) {
                taken = i;
                break;
            }
        }
        const int32_t position = list[size_t(taken)].position;
        const float price =
            is_dish ? menu->get_dish(position)->get_price() : menu->get_beverage(position)->get_price();
        // A dish that is too dear is not ordered, yet its index is returned so that serve_repeated
        // can strike it off. A story customer orders it anyway: 12 out of 10 leaves -2, and the
        // next course is then refused.
        if (price <= courses.budget || story) {
            c.add_order_item(position, is_dish, count);
            courses.budget -= price;
        }
        return taken;
    }

    // Serves the course as often as `times` says, taking each choice off the list.
    void serve_repeated(int32_t type, int32_t times) {
        // A choice that proved too dear uses up one of the times as well, so fewer dishes may be
        // ordered than asked for.
        for (; times > 0; --times) {
            const int32_t taken = serve_one(type);
            if (taken < 0) return;
            // Removing the candidate prevents ordering the same menu position twice; erase keeps
            // the rest sorted.
            courses.lists[type].erase(courses.lists[type].begin() + taken);
        }
    }

    int16_t finish() const {
        chef_list().clear();
        if (c.order_count) return 0;
        // The food is blamed when poor dishes are at least as many as disliked ones: 3 against 2
        // gives 2, 1 against 2 gives 3, and none at all gives 3.
        return courses.too_poor != 0 && courses.too_poor >= courses.disliked ? 2 : 3;
    }
};
} // namespace

int16_t UnitCustomer::choose_dishes_restaurant(bool count) {
    ALaCarte a(*this, count);
    if (const int16_t r = a.start()) return r;
    const FirmTuning& t = firm_tuning;
    // Points into the courses of `a`, so favourite_overrides and trim_courses change what is read
    // through w below.
    bool* w = a.courses.wanted;
    const int32_t fav = a.favourite_type;
    switch (meal_now()) {
    case AT_BREAKFAST:
        w[BREAKFAST] = chance(t.course_choice[0]);
        w[HOT_BEVERAGE] = chance(t.course_choice[1]);
        a.favourite_overrides(fav == BREAKFAST);
        break;
    case AT_LUNCH: {
        // One draw shapes the lunch. If it fails, soup and main course are certain; if it
        // succeeds, an appetizer may replace the soup and the main course is left to chance.
        const bool s = chance(t.course_choice[2]);
        w[APPETIZER] = s && chance(t.course_choice[3]);
        w[SOUP] = !w[APPETIZER];
        w[MAIN_COURSE] = s ? chance(t.course_choice[4]) : true;
        w[DESSERT] = chance(t.course_choice[5]);
        w[COLD_BEVERAGE] = chance(t.course_choice[6]);
        a.favourite_overrides(fav >= APPETIZER && fav <= DESSERT);
        break;
    }
    case IN_AFTERNOON:
        w[APPETIZER] = chance(t.course_choice[7]);
        w[DESSERT] = chance(t.course_choice[8]);
        w[HOT_BEVERAGE] = chance(t.course_choice[9]);
        a.favourite_overrides(fav == APPETIZER || fav == DESSERT);
        break;
    // Dinner lands here too; the six draws are independent, so a customer may want everything or
    // nothing.
    case OTHER_TIME:
        w[APPETIZER] = chance(t.course_choice[10]);
        w[SOUP] = chance(t.course_choice[11]);
        w[MAIN_COURSE] = chance(t.course_choice[12]);
        w[DESSERT] = chance(t.course_choice[13]);
        w[COLD_BEVERAGE] = chance(t.course_choice[14]);
        w[HOT_BEVERAGE] = chance(t.course_choice[15]);
        a.favourite_overrides(fav >= APPETIZER && fav <= DESSERT);
        break;
    }
    if (a.trim_courses(1)) return 1;
    a.gather_dishes(1);
    a.gather_beverages();
    a.sort_lists();
    // The order sets who gets the money: beverages come last and are paid from what the dishes
    // leave.
    for (int32_t type : {BREAKFAST, APPETIZER, SOUP, MAIN_COURSE, DESSERT, COLD_BEVERAGE, HOT_BEVERAGE})
        if (w[type]) a.serve_one(type);
    return a.finish();
}

int16_t UnitCustomer::choose_dishes_coffee_shop(bool count) {
    ALaCarte a(*this, count);
    if (const int16_t r = a.start()) return r;
    // Percentages, one row for each Meal value. At breakfast 80 and 60 give hot coffee 48 percent
    // and tea 32, while the other 20 split by 70 into iced coffee 14 and other drinks 6.
    static constexpr struct {
        int16_t drink, hot, iced;
        bool two_foods;
    } ROWS[] = {{80, 60, 70, false}, {60, 40, 30, true}, {40, 60, 30, false}, {30, 40, 70, true}};
    const auto& row = ROWS[meal_now()];
    bool* w = a.courses.wanted;
    if (chance(row.drink))
        w[chance(row.hot) ? HOT_COFFEE : TEA] = true;
    else
        w[chance(row.iced) ? ICED_COFFEE : OTHER_DRINK] = true;
    int32_t food_count = row.two_foods ? misc.random_range(1, 2) : 1;
    const int32_t fav = a.favourite_type;
    // Added to the drink already drawn, so such a customer may want two drinks.
    if (fav >= HOT_COFFEE && fav <= OTHER_DRINK) w[fav] = true;
    if (fav == SHOP_FOOD && food_count == 0) food_count = 1;
    if (fav == SHOP_FOOD && offered_recipe && recipe_array.get(offered_recipe)) food_count = 1;
    a.favourite_overrides(false);
    // Set from the count last, replacing whatever favourite_overrides marked; that is why the
    // lines above adjust food_count and not the flag.
    w[SHOP_FOOD] = food_count > 0;
    if (a.trim_courses(2)) return 1;
    // Drinks in this division are dishes with types of their own, so gather_beverages is not
    // called.
    a.gather_dishes(2);
    a.sort_lists();
    for (int32_t type : {HOT_COFFEE, ICED_COFFEE, TEA, OTHER_DRINK})
        if (w[type]) a.serve_one(type);
    if (w[SHOP_FOOD]) a.serve_repeated(SHOP_FOOD, food_count);
    return a.finish();
}

int16_t UnitCustomer::choose_dishes_dessert_shop(bool count) {
    ALaCarte a(*this, count);
    if (const int16_t r = a.start()) return r;
    static constexpr struct {
        int16_t cake, cake_one, pastry, sorbet;
        bool second_draw; // sorbets and other desserts both drawn
    } ROWS[] = {{20, 50, 50, 20, false}, {40, 70, 70, 50, true}, {60, 50, 50, 80, false}, {80, 70, 70, 50, true}};
    const auto& row = ROWS[meal_now()];
    bool* w = a.courses.wanted;
    // A failed second draw leaves neither cake nor pastry. At lunch that means cake 28 percent,
    // pastry 42 and neither 30, before the favourite is considered.
    int32_t cake_count = 0;
    if (chance(row.cake))
        cake_count = chance(row.cake_one) ? 1 : 0;
    else
        w[PASTRIES] = chance(row.pastry);
    const bool sorbet_first = chance(row.sorbet);
    // With a second draw at least one of the two is wanted, and both in 70 percent of cases;
    // without it exactly one is.
    if (row.second_draw) {
        const bool second = chance(70);
        w[SORBETS] = sorbet_first || second;
        w[OTHER_DESSERTS] = !sorbet_first || second;
    } else {
        w[SORBETS] = sorbet_first;
        w[OTHER_DESSERTS] = !sorbet_first;
    }
    w[DESSERT_DRINKS] = chance(95);
    const int32_t fav = a.favourite_type;
    if (fav == CAKES) cake_count = 1;
    if (fav >= PASTRIES && fav <= DESSERT_DRINKS) w[fav] = true;
    if (offered_recipe && recipe_array.get(offered_recipe)) {
        // The flag that favourite_overrides sets for cakes is overwritten from cake_count below,
        // so the count has to be raised here.
        if (fav == CAKES) cake_count = 1;
        a.favourite_overrides(false);
    }
    w[CAKES] = cake_count > 0;
    if (a.trim_courses(3)) return 1;
    a.gather_dishes(3);
    a.sort_lists();
    if (w[CAKES]) a.serve_repeated(CAKES, cake_count);
    for (int32_t type : {PASTRIES, SORBETS, OTHER_DESSERTS, DESSERT_DRINKS})
        if (w[type]) a.serve_one(type);
    return a.finish();
}
