// The report's sales page: the figures of a menu item over the period and over the selection,
// the rows gathered from the selection's menus into their groups, the table's bars, stars and
// texts, and the double click that opens the recipe book on a dish.
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodMenuPage.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "tables/BeverageRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {
constexpr uint32_t SALES_BLACK = 0xFF000000;
constexpr uint32_t SALES_WHITE = 0xFFFFFFFF;
constexpr int32_t SALES_TOP = 136; // the first line's y below the frame's top
constexpr int32_t SALES_LINE = 16;

// An item's three monthly histories in one restaurant's menu (a beverage has no quality).
struct SalesItem {
    // The pointers are borrowed from the menu's own record and are good no longer than that
    // record. `quality` may be null in a valid item, so the truth test looks at `servings` alone.
    const int16_t* servings = nullptr;
    const uint8_t* quality = nullptr;
    const float* prices = nullptr;
    explicit operator bool() const { return servings != nullptr; }
};

SalesItem sales_item_of(const FoodMenuDish* d) {
    return d ? SalesItem{d->history_a, d->history_b, d->history_c} : SalesItem{};
}
// A beverage keeps its prices in `history_b`, where dishes and pages keep quality. These overloads
// are the one place that sorts this out, and they turn a null record into an empty item.
SalesItem sales_item_of(const FoodMenuBeverage* b) {
    return b ? SalesItem{b->history_a, nullptr, b->history_b} : SalesItem{};
}
SalesItem sales_item_of(const FoodMenuPage* p) {
    return p ? SalesItem{p->history_a, p->history_b, p->history_c} : SalesItem{};
}

bool is_dish_category(int32_t category) {
    return category >= 1 && category <= RepoRepo::dish_group_count();
}
// Numbers between the last dish group and SALES_BEVERAGE_1, which exist when the catalogue has few
// types, also count as beverages here.
bool is_beverage_category(int32_t category) {
    return category > RepoRepo::dish_group_count() && category <= RepoRepo::SALES_BEVERAGE_2;
}

// The item of that number and category in one restaurant; none when the restaurant's division
// is not the dish category's, or the menu lacks the item.
SalesItem sales_item_in(const Firm& firm, int32_t item, int32_t category) {
    // The division test comes before the menu search, so a restaurant of another division gives
    // nothing for a dish category even if its menu should list the item.
    const bool dish = is_dish_category(category);
    if (dish && RecipeRes::get_type_division(category) != RecipeRes::get_class_division(firm.cuisine_class))
        return {};
    FoodMenu* menu = firm.get_food_menu();
    if (!menu) return {};
    if (dish) return sales_item_of(menu->get_dish(menu->find_dish(item)));
    if (is_beverage_category(category)) return sales_item_of(menu->get_beverage(menu->find_beverage(item)));
    if (item == 1 || item == 2) return sales_item_of(menu->get_page(item));
    return {};
}

// The catalogue record of a menu dish's known recipe.
const RecipeInfo* sales_recipe_info(const FoodMenuDish* dish) {
    // There are two numberings: a dish holds a number in recipe_array, and the recipe found there
    // holds the number in the catalogue, recipe_res. The item numbers passed around on this page
    // are the first kind.
    const Recipe* known = dish ? recipe_array.get(dish->recipe) : nullptr;
    return known ? recipe_res.get_recipe(known->recipe) : nullptr;
}

int32_t sales_beverage_type(const FoodMenuBeverage* b) {
    // An unknown beverage gets type 0, which matches neither beverage group, so it receives no
    // row.
    if (!b || b->beverage < 1 || b->beverage > beverage_res.rec_count) return 0;
    return beverage_res[b->beverage]->recipe_type;
}

// Adds the bytes and counts the months that are not zero, within indexes 0 to 119. Bytes 0, 80 and
// 60 give a sum of 140 and a count of 2; a range that is empty after clamping gives 0 and 0. The
// return value is the constant 1 and says nothing about the data.
uint8_t sales_unsigned_sum(const uint8_t* values, int32_t first, int32_t last, int32_t& sum, int32_t& count) {
    sum = count = 0;
    first = std::max(first, 0), last = std::min(last, 119);
    for (int32_t i = first; i <= last; ++i) {
        sum += values[i];
        if (values[i] != 0) ++count;
    }
    return 1;
}

// One row's numbers. A quantity of 12 at price 9.50 and cost 4.00 gives a profit of 5.50 each and
// a total of 66.00; the one cost is applied to the whole quantity.
struct SalesFigures {
    int32_t quantity = 0;
    float price = 0, cost = 0;
    float profit() const { return price - cost; }
    float total() const { return float(quantity) * profit(); }
};
} // namespace

namespace {
// The period's range, looked up again only when the period or the calendar moves: every figure
// of the page asks for it, for every restaurant of every row.
PeriodRange sales_period_range(int32_t period, int32_t months_elapsed) {
    // These are the inputs the cached range is taken to depend on. If period_range or the calendar
    // comes to use another value, it must join this key, or an outdated range would be returned.
    struct Key {
        int32_t period, months_elapsed, month, year, start_day, start_year;
        bool operator==(const Key&) const = default;
    };
    // Period -1 makes the first lookup for a period of 0 or more miss the cache, so the empty
    // starting range is not handed out.
    static Key key{-1, 0, 0, 0, 0, 0};
    static PeriodRange range;
    const Key now{period,         months_elapsed,         game_time.month,
                  game_time.year, game_time.start_day_no, game_time.start_year};
    if (!(now == key)) {
        range = period_range(period, current_period_calendar(months_elapsed));
        key = now;
    }
    return range;
}
} // namespace

// The cap keeps dish groups below the numbers reserved for beverages, even if the catalogue has
// more types than fit.
int32_t RepoRepo::dish_group_count() {
    return std::min(recipe_res.get_type_count(), int32_t(SALES_BEVERAGE_1 - 1));
}

// ---- one history over the period

int32_t RepoRepo::period_quantity(const int16_t* servings) const {
    if (!servings) return 0;
    const PeriodRange r = sales_period_range(period, months_elapsed);
    // A one-month period reads its entry directly and without the clamping used below, so it
    // relies on the range naming a valid month.
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH) return servings[r.first];
    // Four running sums: the page adds up a long range for every item of every restaurant.
    const int32_t first = std::max(r.first, 0), last = std::min(r.last, 119);
    int32_t a = 0, b = 0, c = 0, d = 0, i = first;
    // Blocks of four, then the rest one by one: for months 114 to 119 the first loop takes 114 to
    // 117 and the second 118 and 119. Splitting the sum is harmless because these are integers;
    // the float sums on this page must keep their order.
    for (; i + 3 <= last; i += 4)
        a += servings[i], b += servings[i + 1], c += servings[i + 2], d += servings[i + 3];
    for (; i <= last; ++i)
        a += servings[i];
    return a + b + c + d;
}

float RepoRepo::period_average_price(const float* prices) const {
    if (!prices) return 0;
    const PeriodRange r = sales_period_range(period, months_elapsed);
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH) return prices[r.first];
    int32_t count = 0;
    const float sum = sum_floats_counted(prices, r.first, r.last, &count);
    // The test for zero covers a period without prices and avoids dividing by a count of 0.
    return sum == 0 || count == 0 ? 0 : sum / float(count);
}

// The quality bytes are 0 to 100 and read unsigned.
float RepoRepo::period_average_quality(const uint8_t* quality, bool count_flag) const {
    if (!quality) return 0;
    const PeriodRange r = sales_period_range(period, months_elapsed);
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH) return float(quality[r.first]);
    int32_t sum = 0, count = 0;
    sales_unsigned_sum(quality, r.first, r.last, sum, count);
    // The flag chooses the divisor. With quality 80 in two months of a six-month period the sum is
    // 160: dividing by the months with a quality gives 80, dividing by the period's months gives
    // about 26.7.
    const int32_t divisor = count_flag ? count : r.months;
    return sum == 0 || divisor <= 0 ? 0 : float(sum) / float(divisor);
}

// ---- an item over the selection

int32_t RepoRepo::sum_item_quantity(int32_t item, int32_t category) const {
    // With a single restaurant selected this returns 0; sales_row_quantity reads that restaurant's
    // own history instead.
    const int16_t mode = report_panel.select_mode;
    if (mode != ReportIn::SELECT_ALL && mode != ReportIn::SELECT_FRANCHISE) return 0;
    int32_t sum = 0;
    const int32_t n = selection_count();
    for (int32_t k = 1; k <= n; ++k)
        if (const Firm* firm = selection_firm(k))
            if (const SalesItem it = sales_item_in(*firm, item, category))
                sum += period_quantity(it.servings);
    return sum;
}

namespace {
// The mean of one figure over the selection's restaurants that sold the item in the period;
// those that list it without selling add their figure but do not count.
template <class Figure>
float sales_mean_over_sellers(const RepoRepo& r, int32_t item, int32_t category, Figure figure) {
    // With figures 10, 12 and 0, where the third restaurant sold nothing, the result is 22 / 2 =
    // 11. `sold` depends on the servings, not on the figure, and a result of 0 also stands for no
    // sellers.
    float sum = 0;
    int32_t sold = 0;
    const int32_t n = r.selection_count();
    for (int32_t k = 1; k <= n; ++k)
        if (const Firm* firm = r.selection_firm(k))
            if (const SalesItem it = sales_item_in(*firm, item, category)) {
                sum += figure(it);
                if (r.period_quantity(it.servings) != 0) ++sold;
            }
    return sold ? sum / float(sold) : 0;
}
} // namespace

// A mean of the restaurants' means: a place averaging 10 and one averaging 20 give 15, however
// many servings either sold.
float RepoRepo::average_item_price(int32_t item, int32_t category) const {
    return sales_mean_over_sellers(*this, item, category,
                                   [&](const SalesItem& it) { return period_average_price(it.prices); });
}

namespace {
// The average prices of several histories over one range, each summed entry by entry in single
// precision exactly as one history alone; eight sums run side by side so that their additions
// overlap instead of each waiting for the one before.
void sales_average_prices(const float* const* histories, int32_t n, int32_t first, int32_t last, float* out) {
    first = std::max(first, 0), last = std::min(last, 119);
    // Gives 0 for a history without prices instead of dividing by zero.
    auto average = [](float sum, int32_t count) { return sum == 0 || count == 0 ? 0 : sum / float(count); };
    int32_t k = 0;
    // Four histories are taken per pass, each with its own sum and count. With five histories the
    // loop handles four and the fifth falls to the loop below.
    for (; k + 4 <= n; k += 4) {
        const float *a = histories[k], *b = histories[k + 1], *c = histories[k + 2], *d = histories[k + 3];
        float sa = 0, sb = 0, sc = 0, sd = 0;
        int32_t na = 0, nb = 0, nc = 0, nd = 0;
        for (int32_t i = first; i <= last; ++i) {
            sa += a[i], sb += b[i], sc += c[i], sd += d[i];
            // Adds 1 for a price other than zero, without a branch in the inner loop; months at
            // price 0 do not lower the average.
            na += int32_t(a[i] > 0) | int32_t(a[i] < 0);
            nb += int32_t(b[i] > 0) | int32_t(b[i] < 0);
            nc += int32_t(c[i] > 0) | int32_t(c[i] < 0);
            nd += int32_t(d[i] > 0) | int32_t(d[i] < 0);
        }
        out[k] = average(sa, na), out[k + 1] = average(sb, nb), out[k + 2] = average(sc, nc),
        out[k + 3] = average(sd, nd);
    }
    // These leftovers must average exactly as the blocks above do, otherwise a restaurant's price
    // would depend on its place in the selection.
    for (; k < n; ++k) {
        int32_t count = 0;
        const float sum = sum_floats_counted(histories[k], first, last, &count);
        out[k] = average(sum, count);
    }
}
} // namespace

// Works out an item's quantity and price in one walk over the selection, where sum_item_quantity
// and average_item_price would need one each. The price is again the mean of the sellers'
// averages. It covers the modes with several restaurants; for a single one `n` is 0 and both
// results stay 0.
void RepoRepo::sum_item_sales(int32_t item, int32_t category, int32_t* quantity, float* price) const {
    int32_t sum = 0;
    const int16_t mode = report_panel.select_mode;
    const int32_t n =
        mode == ReportIn::SELECT_ALL || mode == ReportIn::SELECT_FRANCHISE ? selection_count() : 0;
    // The price histories of the restaurants that sold the item, in the selection's order. A
    // restaurant that sold nothing in the period holds price 0 for each of its months and adds
    // nothing, so its prices are not summed.
    static thread_local std::vector<const float*> sellers;
    // The vector keeps its memory between calls to save allocations, so it must be emptied first:
    // it still holds the pointers of the previous item.
    sellers.clear();
    *quantity = 0, *price = 0;
    // Only pages 1 and 2 exist; no restaurant has another.
    if (category >= SALES_PAGES && item != 1 && item != 2) return;
    // Takes a null restaurant as one that lacks the item. The price history is kept when something
    // was sold, so the size of `sellers` is also the divisor of the final mean.
    auto add = [&](const Firm* firm) {
        if (const SalesItem it = firm ? sales_item_in(*firm, item, category) : SalesItem{}) {
            const int32_t q = period_quantity(it.servings);
            sum += q;
            if (q != 0) sellers.push_back(it.prices);
        }
    };
    // The bitmap pass lists the selection once for all its rows.
    if (sales_frame != 0 && !sales_firms.empty() && sales_firms[0] == nullptr && n > 0)
        for (size_t k = 1; k < sales_firms.size(); ++k)
            add(sales_firms[k]);
    else
        for (int32_t k = 1; k <= n; ++k)
            add(selection_firm(k));
    *quantity = sum;
    // The price was already set to 0 above, and returning here avoids dividing by zero sellers.
    if (sellers.empty()) return;
    static thread_local std::vector<float> averages;
    averages.resize(sellers.size());
    // A one-month period needs no summing, so each price is read directly; longer ones go through
    // the side-by-side sums.
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH) {
        for (size_t i = 0; i < sellers.size(); ++i)
            averages[i] = period_average_price(sellers[i]);
    } else {
        const PeriodRange r = sales_period_range(period, months_elapsed);
        sales_average_prices(sellers.data(), int32_t(sellers.size()), r.first, r.last, averages.data());
    }
    float prices = 0;
    for (float a : averages)
        prices += a;
    *price = prices / float(sellers.size());
}

float RepoRepo::average_item_quality(int32_t item, int32_t category) const {
    // A beverage carries no quality history, so the walk is skipped.
    if (is_beverage_category(category)) return 0;
    return sales_mean_over_sellers(*this, item, category, [&](const SalesItem& it) {
        return period_average_quality(it.quality, false);
    });
}

// ---- rows

namespace {
// The restaurant behind a row: by its chain and position (one chain), its position in the
// player's group (all), or the selected restaurant (one restaurant).
Firm* sales_row_firm(const RepoRepo& r, const RepoRepo::SalesRow& row) {
    // A row stores positions and no pointers, and this turns them back into a restaurant on each
    // use. The same numbers mean different things in different modes: `row.firm` counts within the
    // group, within the chain, or is ignored. Rows are therefore meaningful only under the
    // selection mode they were built for.
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        return r.player_group ? r.player_group->get_firm(row.firm) : nullptr;
    case ReportIn::SELECT_FRANCHISE: {
        const Franchise* chain = franchise_array.get(row.chain);
        return chain ? chain->get_firm(row.firm) : nullptr;
    }
    case ReportIn::SELECT_FIRM:
        return r.player_group && r.player_group->firm_count() >= 1
                   ? r.player_group->get_firm(report_panel.select_firm)
                   : nullptr;
    }
    return nullptr;
}

// Reads whatever dish now stands at the row's menu position, or null if the restaurant, its menu
// or the dish is gone.
const FoodMenuDish* sales_row_dish(const RepoRepo& r, const RepoRepo::SalesRow& row) {
    const Firm* firm = sales_row_firm(r, row);
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    return menu ? menu->get_dish(row.menu_pos) : nullptr;
}

const FoodMenuBeverage* sales_row_beverage(const RepoRepo& r, const RepoRepo::SalesRow& row) {
    const Firm* firm = sales_row_firm(r, row);
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    return menu ? menu->get_beverage(row.menu_pos) : nullptr;
}

// The quantity the row shows; -1 when its restaurant or item is gone.
int32_t sales_row_quantity(const RepoRepo& r, const RepoRepo::SalesRow& row, int32_t group) {
    const bool one = report_panel.select_mode == ReportIn::SELECT_FIRM;
    if (report_panel.select_mode > ReportIn::SELECT_FIRM || report_panel.select_mode < 0) return -1;
    // Any group above the dish groups is read as beverages, so the page group must not be passed
    // in; build_sales_rows leaves it out of its sort.
    if (group <= RepoRepo::dish_group_count()) {
        const FoodMenuDish* d = sales_row_dish(r, row);
        if (!d) return -1;
        return one ? r.period_quantity(d->history_a) : r.sum_item_quantity(d->recipe, group);
    }
    const FoodMenuBeverage* b = sales_row_beverage(r, row);
    if (!b) return -1;
    return one ? r.period_quantity(b->history_a) : r.sum_item_quantity(b->beverage, group);
}

// Orders the larger quantity first: 30 against 12 gives -1. A missing item, marked by a negative
// quantity, compares as equal.
int32_t sales_compare_quantities(int32_t qa, int32_t qb) {
    if (qa < 0 || qb < 0) return 0;
    return qa > qb ? -1 : qa < qb ? 1 : 0;
}

// The block comes from mem_alloc and is given back with mem_del in free_sales_rows; the two must
// stay paired. Constructing in place sets the row's other fields to their defaults before the
// three positions are filled in.
RepoRepo::SalesRow* new_sales_row(int32_t menu_pos, int32_t chain, int32_t firm) {
    void* block = mem_alloc(sizeof(RepoRepo::SalesRow));
    auto* row = new (block) RepoRepo::SalesRow();
    row->menu_pos = int16_t(menu_pos);
    row->chain = int16_t(chain);
    row->firm = int16_t(firm);
    return row;
}
} // namespace

int32_t RepoRepo::compare_dish_rows(const SalesRow* a, const SalesRow* b, int32_t group) const {
    return sales_compare_quantities(sales_row_quantity(*this, *a, group),
                                    sales_row_quantity(*this, *b, group));
}

int32_t RepoRepo::compare_beverage_rows(const SalesRow* a, const SalesRow* b) const {
    // One beverage group number serves for both, because the lookup only needs a number that
    // is_beverage_category accepts.
    const int32_t g = dish_group_count() + 1;
    return sales_compare_quantities(sales_row_quantity(*this, *a, g), sales_row_quantity(*this, *b, g));
}

void RepoRepo::build_sales_rows() {
    // sales_figures_key does not return 0, so clearing the key makes the next draw_sales work the
    // figures out anew.
    sales_key = 0;
    free_sales_rows();
    const int16_t mode = report_panel.select_mode;
    const int32_t types = dish_group_count();
    // Gathers one restaurant's menu; with the duplicate test an item already held by a row of
    // the same group (looked up through that row's own restaurant) gets no second row.
    auto gather = [&](const Firm& firm, int32_t chain, int32_t number, bool dedupe) {
        FoodMenu* menu = firm.get_food_menu();
        if (!menu) return;
        const int32_t division = RecipeRes::get_class_division(firm.cuisine_class);
        // Adds one row to group `g`. The duplicate scan compares item numbers and not menu
        // positions, since the same dish can stand at different places in two menus. The first
        // restaurant listing the item thus supplies its row, and the figures are later gathered
        // from the whole selection.
        auto add_row = [&](int32_t g, int32_t pos, int32_t item) {
            DynArray& rows = sales_groups[g].rows;
            if (dedupe)
                for (int32_t i = 1; i <= rows.count; ++i) {
                    const SalesRow& other = *sales_groups[g].row(i);
                    // No item is expected to carry -1, so a row whose dish or beverage can no
                    // longer be found does not block a new one.
                    int32_t other_item = -1;
                    if (g <= types) {
                        if (const FoodMenuDish* d = sales_row_dish(*this, other)) other_item = d->recipe;
                    } else if (const FoodMenuBeverage* b = sales_row_beverage(*this, other)) {
                        other_item = b->beverage;
                    }
                    if (other_item == item) return;
                }
            SalesRow* row = new_sales_row(pos, chain, number);
            // The array's elements are the row pointers themselves, hence the address of the
            // pointer. free_sales_rows and the sort below read the slots the same way.
            rows.add(&row);
        };
        for (int32_t j = 1; j <= menu->get_dish_count(); ++j) {
            const FoodMenuDish* dish = menu->get_dish(j);
            const RecipeInfo* info = sales_recipe_info(dish);
            if (!info) continue;
            // A dish gets a row for each type of the restaurant's division that its recipe
            // carries, so it can appear in several groups.
            for (int32_t t = 1; t <= types; ++t)
                if (RecipeRes::get_type_division(t) == division && info->find_type(t))
                    add_row(t, j, dish->recipe);
        }
        for (int32_t g : {int32_t(SALES_BEVERAGE_1), int32_t(SALES_BEVERAGE_2)})
            for (int32_t j = 1; j <= menu->get_beverage_count(); ++j) {
                const FoodMenuBeverage* b = menu->get_beverage(j);
                if (sales_beverage_type(b) == g) add_row(g, j, b->beverage);
            }
        // A page row is told by its place in the group, not by a menu position: rows 1 and 2 are
        // pages 1 and 2. Three restaurants leave six rows here, and rows 3 to 6 come out with
        // quantity 0 and are not drawn.
        for (int32_t page = 1; page <= 2; ++page) {
            SalesRow* row = new_sales_row(0, chain, number);
            sales_groups[SALES_PAGES].rows.add(&row);
        }
    };

    if (mode == ReportIn::SELECT_FIRM) {
        if (player_group && player_group->firm_count() >= 1) {
            // Pulls a selection past the end back to the last restaurant and stores it for the
            // whole report: with 5 selected and 4 left, it becomes 4.
            if (report_panel.select_firm > player_group->firm_count())
                report_panel.select_firm = int16_t(player_group->firm_count());
            if (const Firm* firm = player_group->get_firm(report_panel.select_firm))
                gather(*firm, 0, report_panel.select_firm, false);
        }
    } else if (mode == ReportIn::SELECT_FRANCHISE) {
        // Here the row keeps the chain and the position within it, which sales_row_firm needs in
        // this mode; the other two modes store chain 0.
        if (const Franchise* chain = franchise_array.get(report_panel.select_franchise))
            for (int32_t l = 1; l <= chain->firm_count(); ++l)
                if (const Firm* firm = chain->get_firm(l))
                    gather(*firm, report_panel.select_franchise, l, true);
    } else if (mode == ReportIn::SELECT_ALL && player_group) {
        for (int32_t l = 1; l <= player_group->firm_count(); ++l)
            if (const Firm* firm = player_group->get_firm(l)) gather(*firm, 0, l, true);
    }

    // Layout: the groups' first lines, the best sellers first, the rows' buttons. Each row's
    // quantity is taken once, so the sort costs no more than the comparators' lookups.
    const int32_t x0 = ReportIn::origin_x();
    // Provisional positions that count a heading and all of a group's rows; draw_sales sets
    // `first_line` again from the rows that sold something.
    int32_t line = 0;
    std::vector<std::pair<int32_t, SalesRow*>> keyed;
    for (int32_t g = 1; g <= SALES_GROUP_COUNT; ++g) {
        SalesGroup& group = sales_groups[g];
        if (group.rows.count == 0) continue;
        group.first_line = int16_t(line);
        line += 1 + group.rows.count;
        // The page group must keep its order, because a row's place there says which page it is.
        if (g < SALES_PAGES) {
            keyed.clear();
            for (int32_t i = 1; i <= group.rows.count; ++i) {
                SalesRow* row = group.row(i);
                keyed.emplace_back(sales_row_quantity(*this, *row, g), row);
            }
            // Stability keeps the gathering order among equals: quantities 12, 30, 12 become 30,
            // then the first 12, then the second. Rows without an item carry -1 and end up last.
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            // Only the pointers in the slots change places; the rows stay where they were
            // allocated.
            for (int32_t i = 1; i <= group.rows.count; ++i)
                *static_cast<SalesRow**>(group.rows.get(i)) = keyed[size_t(i - 1)].second;
        }
        for (int32_t i = 1; i <= group.rows.count; ++i) {
            Button& b = group.row(i)->button;
            // Buttons are prepared after the sort because the stripe follows the final place. The
            // y of 0 is a placeholder, which draw_sales replaces when it moves the button.
            b = Button();
            const char* stripe = i % 2 ? "srepoDa" : "srepoLi";
            b.init(int16_t(x0 + 80), 0, &report_report_res, stripe, stripe, stripe, nullptr, 1, 0, 0, 1, 1, 0,
                   0, 0);
        }
    }
    // No real line count is -1, so the next text pass is sure to set the scroll range.
    sales_line_count = -1;
}

void RepoRepo::free_sales_rows() {
    for (int32_t g = 1; g <= SALES_GROUP_COUNT; ++g) {
        DynArray& rows = sales_groups[g].rows;
        // Running from the last row to the first keeps the remaining indexes valid while rows are
        // removed. The block address is read before its slot goes.
        for (int32_t n = rows.count; n >= 1; --n) {
            void* block = *static_cast<void**>(rows.get(n));
            mem_del(block);
            rows.remove_at(n);
        }
        rows.clear(0);
        sales_groups[g].first_line = 0;
    }
}

// ---- the table's bitmap pass

namespace {
bool sales_line_visible(const RepoRepo& r, int32_t line) {
    const int32_t at = line - r.sales_scroll.bar.position;
    return at >= 0 && at < r.sales_scroll.visible_lines;
}
int32_t sales_line_y(const RepoRepo& r, int32_t line) {
    return ReportIn::origin_y() + SALES_TOP + SALES_LINE * (line - r.sales_scroll.bar.position);
}

// What a row stands for in this frame: its item's figures and histories, or nothing when the
// row's restaurant is gone (`firm_missing`) or its menu position names nothing any more.
struct SalesLine {
    bool firm_missing = false;
    bool found = false;
    int32_t item = 0; // recipe, beverage or page number
    const char* name = "";
    SalesItem histories;
    float cost = 0;
    bool beverage = false;
};

SalesLine sales_line_of(const RepoRepo& r, const RepoRepo::SalesRow& row, int32_t g, int32_t index) {
    SalesLine l;
    const Firm* firm = sales_row_firm(r, row);
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    // A restaurant without a menu is reported the same way as a missing one. draw_sales ends its
    // pass on this flag, while the text pass skips the row.
    if (!menu) {
        l.firm_missing = true;
        return l;
    }
    if (g <= RepoRepo::dish_group_count()) {
        const FoodMenuDish* d = menu->get_dish(row.menu_pos);
        if (!d) return l;
        const Recipe* known = recipe_array.get(d->recipe);
        const RecipeInfo* info = known ? recipe_res.get_recipe(known->recipe) : nullptr;
        l.item = d->recipe;
        l.name = info ? info->display_name : "";
        l.histories = sales_item_of(d);
        l.cost = known ? known->get_ingredient_cost() : 0;
    } else if (g < RepoRepo::SALES_PAGES) {
        const FoodMenuBeverage* b = menu->get_beverage(row.menu_pos);
        if (!b) return l;
        l.item = b->beverage;
        const BeverageInfo* info =
            b->beverage >= 1 && b->beverage <= beverage_res.rec_count ? beverage_res[b->beverage] : nullptr;
        l.name = info ? info->name : "";
        l.cost = info ? info->cost : 0;
        l.histories = sales_item_of(b);
        l.beverage = true;
    } else {
        // Pages take their number from the row's place in the group. Places above 2 keep empty
        // histories yet still count as found; their quantity of 0 is what hides them.
        l.item = index;
        if (index == 1 || index == 2) {
            const FoodMenuPage* p = menu->get_page(index);
            l.histories = sales_item_of(p);
            l.cost = p ? p->get_ingredient_cost() : 0;
            l.name = index == 1 ? t_basic.report_178() : t_basic.report_179();
        }
    }
    l.found = true;
    return l;
}

// One restaurant is read from the row's own histories; several are summed by item number, so the
// row then merely names the item and supplies its cost.
SalesFigures sales_figures_of(const RepoRepo& r, const SalesLine& l, int32_t g) {
    SalesFigures f;
    if (report_panel.select_mode == ReportIn::SELECT_FIRM) {
        f.quantity = r.period_quantity(l.histories.servings);
        f.price = r.period_average_price(l.histories.prices);
    } else {
        r.sum_item_sales(l.item, g, &f.quantity, &f.price);
    }
    f.cost = l.cost;
    return f;
}

// Both passes ask this before touching the rows, so bitmaps and texts appear or stay away
// together. A selected chain passes without a check; if it cannot be found, its selection is
// simply empty.
bool sales_mode_shown(const RepoRepo& r) {
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        return r.player_group != nullptr;
    case ReportIn::SELECT_FRANCHISE:
        return true;
    case ReportIn::SELECT_FIRM:
        return r.player_group && r.player_group->firm_count() >= 1 &&
               r.player_group->get_firm(report_panel.select_firm);
    }
    return false;
}
} // namespace

// A hash of everything the figures read that play changes: the period and selection, the
// restaurants of `sales_firms`, and for each menu item its place, price and this month's
// servings (every sale counts one, a new month moves the period's months).
uint64_t RepoRepo::sales_figures_key() const {
    uint64_t h = 1469598103934665603ull;
    // Each step depends on the result so far, so the order of the values matters: two dishes
    // changing places give a different key.
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // Copies the float's bits, so that a price change too small to alter a whole number still
    // changes the key.
    const auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    mix(uint64_t(uint32_t(period)));
    mix(uint64_t(uint32_t(months_elapsed)));
    mix(uint64_t(uint32_t(report_panel.select_mode)));
    mix(uint64_t(uint32_t(report_panel.select_franchise)));
    mix(uint64_t(uint32_t(report_panel.select_firm)));
    mix(uint64_t(reinterpret_cast<uintptr_t>(player_group)));
    // Starts at 1 because entry 0 is the marker. The list must be filled before this is called, or
    // the restaurants are missing from the key.
    for (size_t k = 1; k < sales_firms.size(); ++k) {
        const Firm* firm = sales_firms[k];
        mix(uint64_t(reinterpret_cast<uintptr_t>(firm)));
        const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
        if (!menu) continue;
        for (int32_t n = 1; n <= menu->get_dish_count(); ++n) {
            const FoodMenuDish* d = menu->get_dish(n);
            // The item takes the upper half and the price bits the lower 32, so the two do not
            // overlap.
            mix(uint64_t(uint16_t(d->recipe)) << 32 | bits(d->price));
            mix(uint64_t(uint16_t(d->history_a[FoodMenuDish::HISTORY_MONTHS - 1])));
        }
        for (int32_t n = 1; n <= menu->get_beverage_count(); ++n) {
            const FoodMenuBeverage* b = menu->get_beverage(n);
            mix(uint64_t(uint16_t(b->beverage)) << 32 | bits(b->price));
            mix(uint64_t(uint16_t(b->history_a[FoodMenuBeverage::HISTORY_MONTHS - 1])));
        }
        for (int32_t n = 1; n <= 2; ++n)
            if (const FoodMenuPage* p = const_cast<FoodMenu*>(menu)->get_page(n))
                mix(uint64_t(uint16_t(p->history_a[FoodMenuPage::HISTORY_MONTHS - 1])));
    }
    return h | 1; // never 0, which stands for rows built anew
}

void RepoRepo::draw_sales() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    BmpRes* set = &report_report_res;
    view_2d.draw_bitmap(x0 + 80, y0 + 112, "srepoTi", set, SALES_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                        0.0f);
    view_2d.draw_panel(x0 + 80, y0 + 344, x0 + 600, y0 + 368, "srepoTo", set, SALES_WHITE, 0, 0, 0, 0.0f);
    // The frame and the scroll bar are drawn even when the selection has nothing to show.
    sales_scroll.bar.head.enabled = 1;
    sales_scroll.bar.disp(7);
    if (!sales_mode_shown(*this)) return;
    const bool one = report_panel.select_mode == ReportIn::SELECT_FIRM;
    // Stamps this frame's rows, so that draw_sales_texts can tell figures just worked out from
    // older ones. It therefore has to run after this pass to profit from them.
    ++sales_frame;
    // Entry 0 marks the list as this frame's; the restaurants follow from 1.
    sales_firms.assign(1, nullptr);
    for (int32_t k = 1, n = selection_count(); k <= n; ++k)
        sales_firms.push_back(selection_firm(k));
    // Empties the list on every way out, including the early return in the loop. While it is
    // filled, sum_item_sales walks it instead of looking the selection up again for each row;
    // afterwards it goes back to selection_firm.
    struct ListDone {
        std::vector<Firm*>& list;
        ~ListDone() { list.clear(); }
    } list_done{sales_firms};
    // An unchanged key means the quantities and prices stored in the rows can be used again, which
    // saves summing the histories on each frame.
    const uint64_t key = sales_figures_key();
    const bool reuse = key == sales_key;
    sales_key = key;
    int32_t used_lines = 0, used_groups = 0;
    for (int32_t g = 1; g <= SALES_GROUP_COUNT; ++g) {
        SalesGroup& group = sales_groups[g];
        // `used_groups` counts the headings and `used_lines` the rows and total lines. A first
        // group with three sold rows takes heading 0, rows 1 to 3 and total 4, leaving 4 + 1 = 5
        // as the next group's start.
        const int32_t first = used_lines + used_groups;
        group.first_line = int16_t(first);
        int32_t k = 1;
        bool shown = false;
        for (int32_t i = 1; i <= group.rows.count; ++i) {
            SalesRow& row = *group.row(i);
            const SalesLine l = sales_line_of(*this, row, g, i);
            if (l.firm_missing) return;
            // Switched off first, so a row that is skipped or scrolled out does not stay enabled
            // from an earlier frame.
            row.button.head.enabled = 0;
            if (!l.found) continue;
            SalesFigures f;
            // The cost is not part of the key, so it is taken fresh even when quantity and price
            // are reused.
            if (reuse && row.frame != 0) {
                f.quantity = row.quantity, f.price = row.price, f.cost = l.cost;
            } else {
                f = sales_figures_of(*this, l, g);
            }
            // Stored before the zero test, so the text pass also finds the unsold rows' figures
            // and skips them without summing again.
            row.frame = sales_frame, row.quantity = f.quantity, row.price = f.price;
            // An unsold row takes no line: `k` does not advance, so the rows below close up and
            // the stripes keep alternating.
            if (f.quantity == 0) continue;
            const int32_t top = sales_line_y(*this, first + k);
            const char* stripe = k % 2 ? "srepoDa" : "srepoLi";
            // Moves the button to its line and keeps its x. The text pass places its columns by
            // these y values.
            row.button.move(row.button.x1, int16_t(top), row.button.x2, int16_t(top + SALES_LINE), 0);
            for (int32_t s = 0; s < 3; ++s)
                row.button.set_state_bitmap(s, stripe, row.button.states[s].colour,
                                            row.button.states[s].stage_a, row.button.states[s].stage_b,
                                            row.button.states[s].filter);
            if (sales_line_visible(*this, first + k)) {
                row.button.head.enabled = 1;
                row.button.disp(7);
                if (!l.beverage) {
                    // Quality is worked out when a row is first visible under the current key and
                    // then kept, so rows out of view cost nothing. It has a key of its own because
                    // `frame` is stamped for hidden rows too.
                    if (row.quality_key != key) {
                        row.quality = one ? period_average_quality(l.histories.quality, g <= dish_group_count())
                                          : average_item_quality(l.item, g);
                        row.quality_key = key;
                    }
                    const float q = row.quality;
                    bool half = false;
                    const float stars = Game::get_star_rating(q, half);
                    draw_icon_row(int16_t(top), ICON_STAR, stars, half ? 1 : 0, int16_t(x0 + 253));
                }
            }
            // Hidden rows count as well, so line numbers do not depend on the scroll position.
            ++k;
            ++used_lines;
            shown = true;
        }
        // A group that sold nothing takes no lines at all, neither heading nor total.
        if (!shown) continue;
        if (sales_line_visible(*this, first + k))
            view_2d.draw_bitmap(x0 + 80, sales_line_y(*this, first + k), k % 2 ? "srepoDa" : "srepoLi", set,
                                SALES_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        ++used_lines;
        if (sales_line_visible(*this, first)) {
            const int32_t y = sales_line_y(*this, first);
            view_2d.draw_panel(x0 + 80, y, x0 + 592, y + 15, "srepoHe", set, SALES_WHITE, 0, 0, 0, 0.0f);
        }
        ++used_groups;
    }
}

// ---- the table's text pass

namespace {
// Column edges relative to the frame's left. The same edges place the help areas over the headings
// and centre the figures beneath them.
struct SalesColumn {
    int16_t x1, x2;
    const char* help;
};
constexpr SalesColumn SALES_COLUMNS[6] = {{80, 248, "RSRName"},  {248, 336, "RSRQual"},
                                          {336, 383, "RSRQuan"}, {383, 457, "RSRPrice"},
                                          {457, 519, "RSRPro"},  {519, 592, "RSRTPro"}};
// These are indexes into SALES_COLUMNS, so both must keep the same order.
enum { COL_NAME, COL_QUALITY, COL_QUANTITY, COL_PRICE, COL_PROFIT, COL_TOTAL };

void sales_put_in_column(int32_t column, int32_t y1, int32_t y2, const char* text) {
    const int32_t x0 = ReportIn::origin_x();
    const SalesColumn& c = SALES_COLUMNS[column];
    font_verdana_10_bold.put_centre(int16_t(x0 + c.x1), int16_t(y1), int16_t(x0 + c.x2), int16_t(y2), text,
                                    SALES_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
}

const char* sales_group_heading(int32_t g) {
    if (g == RepoRepo::SALES_PAGES) return t_basic.report_177();
    // Beverage groups take their heading from the recipe types too; a number beyond the table
    // gives an empty heading.
    if (g >= 1 && g <= int32_t(recipe_res.types.size())) return recipe_res.get_type(g)->name;
    return "";
}
} // namespace

void RepoRepo::draw_sales_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x0 + 72), int16_t(y0 + 74), t_basic.report_76(), SALES_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    font_verdana_12_bold.put(int16_t(x0 + 88), int16_t(y0 + 347), t_basic.report_84(), SALES_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    // Help areas are set before the test below, so the column headings keep their help when there
    // is nothing to list.
    for (const SalesColumn& c : SALES_COLUMNS)
        help.set_help_area(x0 + c.x1, y0 + 112, x0 + c.x2, y0 + 136, c.help);
    if (!sales_mode_shown(*this)) return;

    const int32_t types = dish_group_count();
    float grand = 0;
    int32_t lines = 0;
    // The groups must come in the same rising order as in draw_sales, or texts and bitmaps would
    // land on different lines. Numbers skipped between the last dish group and the beverages hold
    // no rows.
    std::vector<int32_t> order;
    for (int32_t g = 1; g <= types; ++g)
        order.push_back(g);
    for (int32_t g : {int32_t(SALES_BEVERAGE_1), int32_t(SALES_BEVERAGE_2), int32_t(SALES_PAGES)})
        order.push_back(g);
    int32_t first = 0; // each group's first line follows the lines the earlier groups took
    // A dish of several categories has a row in each of their groups; the table's total counts
    // what it earned once.
    std::vector<int32_t> totalled_recipes;
    for (int32_t g : order) {
        const SalesGroup& group = sales_groups[g];
        int32_t group_quantity = 0, k = 0;
        float group_total = 0;
        for (int32_t i = 1; i <= group.rows.count; ++i) {
            const SalesRow& row = *group.row(i);
            const SalesLine l = sales_line_of(*this, row, g, i);
            if (l.firm_missing || !l.found) continue;
            SalesFigures f;
            // Uses the figures of this frame's bitmap pass when the row carries its stamp,
            // otherwise works them out here.
            if (sales_frame != 0 && row.frame == sales_frame)
                f.quantity = row.quantity, f.price = row.price, f.cost = l.cost;
            else
                f = sales_figures_of(*this, l, g);
            if (f.quantity == 0) continue;
            group_quantity += f.quantity;
            group_total += f.total();
            // Beverages and pages each belong to one group and are added straight away; a dish is
            // added the first time its recipe number turns up. With 66.00 in two groups, both
            // group totals include it and the grand total rises by 66.00 once.
            if (g > types || std::find(totalled_recipes.begin(), totalled_recipes.end(), l.item) ==
                                 totalled_recipes.end()) {
                grand += f.total();
                if (g <= types) totalled_recipes.push_back(l.item);
            }
            ++k;
            // The sums come before this test because totals must include rows that are scrolled
            // out of view.
            if (!sales_line_visible(*this, first + k)) continue;
            const int32_t top = row.button.y1, bottom = row.button.y2;
            font_verdana_10_bold.put(int16_t(x0 + 88), int16_t(top + 2), l.name, SALES_WHITE,
                                     int16_t(x0 + 238), 0, 1, 2, 0, 1.0f, 1.0f);
            if (l.beverage) sales_put_in_column(COL_QUALITY, top, bottom, "N/A");
            sales_put_in_column(COL_QUANTITY, top, bottom, misc.format_number(f.quantity, 1));
            sales_put_in_column(COL_PRICE, top, bottom, misc.format_float(f.price, 2));
            sales_put_in_column(COL_PROFIT, top, bottom, misc.format_float(f.profit(), 2));
            sales_put_in_column(COL_TOTAL, top, bottom, misc.format_float(f.total(), 2));
        }
        if (k == 0) continue;
        // Here `k` is the number of rows, so the total is line `first + k + 1`. In draw_sales `k`
        // already points one past the last row, and its `first + k` is the same line.
        if (sales_line_visible(*this, first + k + 1)) {
            const int32_t y = sales_line_y(*this, first + k + 1);
            font_verdana_10_bold.put(int16_t(x0 + 88), int16_t(y + 2), t_basic.report_140(), SALES_WHITE, -1,
                                     0, 1, 2, 0, 1.0f, 1.0f);
            sales_put_in_column(COL_QUANTITY, y, y + SALES_LINE, misc.format_number(group_quantity, 1));
            sales_put_in_column(COL_TOTAL, y, y + SALES_LINE, misc.format_float(group_total, 2));
        }
        if (sales_line_visible(*this, first)) {
            const int32_t y = sales_line_y(*this, first);
            font_verdana_10_bold.put(int16_t(x0 + 88), int16_t(y + 2), sales_group_heading(g), SALES_BLACK,
                                     -1, 0, 1, 2, 0, 1.0f, 1.0f);
        }
        // The two extra lines are the group's heading and its total.
        first += k + 2;
        lines += k + 2;
    }
    font_verdana_12_bold.put_right(int16_t(x0 + 590), int16_t(y0 + 347), misc.format_float(grand, 2),
                                   SALES_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    // Touches the scroll bar only when the line count changes. Up to 12 lines give an upper bound
    // of 0; 20 lines give 9.
    if (lines != sales_line_count) {
        sales_scroll.bar.set_range(0, lines > 12 ? lines - 11 : 0, 0);
        sales_line_count = lines;
    }
}

// ---- input

int32_t RepoRepo::detect_sales() {
    if (page != PAGE_SALES) return 0;
    // The scroll bar comes first; input it handles does not reach the rows.
    if (sales_scroll.bar.detect() != 0) return 1;
    // Only dish groups are searched, because beverages and pages have no recipe to open.
    for (int32_t g = 1; g <= dish_group_count(); ++g) {
        const SalesGroup& group = sales_groups[g];
        for (int32_t i = 1; i <= group.rows.count; ++i) {
            SalesRow& row = *group.row(i);
            const Firm* firm = sales_row_firm(*this, row);
            if (!firm) return 0;
            const FoodMenu* menu = firm->get_food_menu();
            const FoodMenuDish* dish = menu ? menu->get_dish(row.menu_pos) : nullptr;
            if (!dish) continue;
            if (row.button.detect_double_click(0)) {
                // The report closes before the recipe book opens and the dish is chosen in it. The
                // function then returns at once, instead of walking on through rows of a report
                // that has been closed.
                report_panel.close();
                recipe_menu_interface.open_for_current_firm();
                recipe_menu_interface.is_open = 1;
                recipe_menu_interface.show_recipe(dish->recipe);
                return 0;
            }
        }
    }
    return 0;
}

void RepoRepo::reset_stat_scroll() {
    // The upper bound is 2 for several restaurants and 1 for a single one; another mode leaves the
    // range as it was.
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
    case ReportIn::SELECT_FRANCHISE:
        stat_scroll.bar.set_range(0, 2, 0);
        break;
    case ReportIn::SELECT_FIRM:
        stat_scroll.bar.set_range(0, 1, 0);
        break;
    }
}
