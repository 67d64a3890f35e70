/*
 * Keeps a restaurant's menu: an owned list of dishes, an owned list of beverages, and two pages
 * whose entries point into those lists. Positions count from 1, and a search answers 0 for no
 * match, which the code expects the get calls to turn into null. Because page entries hold plain
 * pointers, an entry has to go before the dish or beverage it points at. Adding or removing a dish
 * makes the restaurant recompute ratings. Removals and copies can also reach the other menus of
 * the same chain, which chain_menus collects.
 */
#include "food/FoodMenu.h"

#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "food/FoodMenuArray.h"
#include "food/FoodRecordIo.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "tables/BeverageRes.h"
#include "tables/FoodMenuBgRes.h"

#include <algorithm>

void FoodMenu::init(int32_t firm_recno, int32_t firm_kind) {
    firm = int16_t(firm_recno);
    background = 1;
    for (int32_t n = 1; n <= food_menu_bg_res.count; ++n)
        if (food_menu_bg_res.get(n)->is_for_firm_kind(firm_kind)) {
            background = int16_t(n);
            break;
        }
    title_style = 1;
    text_style = 1;
}

void FoodMenu::deinit() {
    // Pages are emptied before the lists because their entries point at the dishes and beverages
    // freed below.
    page1.remove_all_entries();
    page2.remove_all_entries();
    while (!dishes.empty())
        dishes.pop_back();
    while (!beverages.empty())
        beverages.pop_back();
}

Firm* FoodMenu::get_firm() const {
    return firm_of(occupier_array.get(firm));
}

FoodMenuPage* FoodMenu::get_page(int32_t n) {
    return n == 1 ? &page1 : n == 2 ? &page2 : nullptr;
}

// Dishes and beverages draw from one 16-bit counter. After 65535 it wraps to 0, which is skipped,
// so the next number is 1.
uint16_t FoodMenu::next_generation() {
    if (++generation == 0) generation = 1;
    return generation;
}

int32_t FoodMenu::find_dish(int32_t recipe) const {
    for (int32_t n = get_dish_count(); n >= 1; --n)
        if (dishes[size_t(n - 1)]->recipe == recipe) return n;
    return 0;
}

// Compares the id the recipe array gives for each dish's recipe, not the recipe number, so two
// recipes sharing an id both match and the higher position is returned.
int32_t FoodMenu::find_dish_by_recipe_info(int32_t recipe_info) const {
    for (int32_t n = get_dish_count(); n >= 1; --n)
        if (recipe_array.get_recipe_id(dishes[size_t(n - 1)]->recipe) == recipe_info) return n;
    return 0;
}

int32_t FoodMenu::find_beverage(int32_t beverage) const {
    for (int32_t n = get_beverage_count(); n >= 1; --n)
        if (beverages[size_t(n - 1)]->beverage == beverage) return n;
    return 0;
}

// Collects the menus in the chain's member order. A menu that several members return is listed
// once, so callers don't change it twice. Without a chain the result is this menu alone, or
// nothing when include_self is false.
std::vector<FoodMenu*> FoodMenu::chain_menus(bool include_self) const {
    std::vector<FoodMenu*> menus;
    const Firm* f = get_firm();
    const Franchise* chain = f ? f->get_franchise() : nullptr;
    if (!chain) {
        if (include_self) menus.push_back(const_cast<FoodMenu*>(this));
        return menus;
    }
    for (int16_t member : chain->firm_ids) {
        const Firm* other = firm_of(occupier_array.get(member));
        FoodMenu* m = other ? other->get_food_menu() : nullptr;
        if (m && (include_self || m->id != id) && std::find(menus.begin(), menus.end(), m) == menus.end())
            menus.push_back(m);
    }
    return menus;
}

// A recipe already on the menu is updated in place, so page entries pointing at its dish stay
// valid; a new one goes to the end. Its first rank is provisional: the third dish gets 3 whatever
// its score, until update_ranks runs.
void FoodMenu::add_dish(int32_t recipe, float price, int32_t status, const char*, int32_t chef) {
    if (price < 0) price = 0;
    if (FoodMenuDish* dish = get_dish(find_dish(recipe))) {
        dish->status = uint8_t(status);
        dish->price = price;
        dish->chef = int16_t(chef);
        dish->batches.clear();
    } else {
        auto d = std::make_unique<FoodMenuDish>();
        d->status = uint8_t(status);
        d->recipe = int16_t(recipe);
        d->menu = id;
        d->price = price;
        d->chef = int16_t(chef);
        d->rank = int16_t(get_dish_count() + 1);
        d->generation = next_generation();
        dishes.push_back(std::move(d));
    }
    if (Firm* f = get_firm()) {
        f->calc_price_rating();
        if (const Recipe* r = recipe_array.get(recipe))
            f->add_food_sample(float(r->calc_food_rating(nullptr, 0, 0)), true);
        f->calc_exclusivity_rating();
    }
}

void FoodMenu::remove_dish(int32_t n, bool local_only) {
    FoodMenuDish* dish = get_dish(n);
    if (!dish) return;
    const int32_t recipe = dish->recipe;
    // Every entry of the dish goes, not only the first: an entry left behind would point at
    // the freed dish.
    for (FoodMenuPage* page : {&page1, &page2})
        for (int32_t e = page->get_entry_count(); e >= 1; --e)
            if (page->get_entry(e)->dish == dish) page->remove_entry(e);
    // Other menus may hold the dish at another position, so each is searched by recipe. Passing
    // true keeps them from spreading the removal in turn, and a menu without the dish gets
    // position 0 and returns early.
    if (!local_only)
        for (FoodMenu* other : chain_menus(false))
            other->remove_dish(other->find_dish(recipe), true);
    dishes.erase(dishes.begin() + (n - 1));
    update_ranks();
    if (Firm* f = get_firm()) {
        f->calc_price_rating();
        f->calc_exclusivity_rating();
    }
}

void FoodMenu::add_beverage(int32_t beverage, float price) {
    if (FoodMenuBeverage* b = get_beverage(find_beverage(beverage))) {
        b->price = price;
    } else {
        auto nb = std::make_unique<FoodMenuBeverage>();
        nb->beverage = int16_t(beverage);
        nb->menu = id;
        nb->price = price;
        nb->generation = next_generation();
        beverages.push_back(std::move(nb));
    }
    if (Firm* f = get_firm()) f->calc_price_rating();
}

void FoodMenu::remove_beverage(int32_t n, bool local_only) {
    const FoodMenuBeverage* b = get_beverage(n);
    if (!b) return;
    const int32_t beverage = b->beverage;
    // Going backwards keeps a removal from shifting entries still to be visited, and this has to
    // finish before the erase below frees what they point at.
    for (FoodMenuPage* page : {&page1, &page2})
        for (int32_t e = page->get_entry_count(); e >= 1; --e)
            if (page->get_entry(e)->beverage == b) page->remove_entry(e);
    if (!local_only)
        for (FoodMenu* other : chain_menus(false))
            other->remove_beverage(other->find_beverage(beverage), true);
    beverages.erase(beverages.begin() + (n - 1));
}

int32_t FoodMenu::add_to_page(int32_t page_number, int32_t entry_id, bool is_dish) {
    int32_t kind = 0;
    FoodMenuPage* page = get_page(page_number);
    if (!page || !page->can_add(get_firm(), entry_id, is_dish, kind)) return 0;
    auto entry = std::make_unique<FoodMenuPageEntry>();
    entry->id = int16_t(entry_id);
    entry->kind = int16_t(kind);
    FoodMenuPageEntry* placed = entry.get();
    page->entries.push_back(std::move(entry));
    // Entries stay grouped by ascending kind, and the stable sort keeps the order of adding within
    // a kind. placed survives it, because only the owning pointers move.
    std::stable_sort(page->entries.begin(), page->entries.end(),
                     [](const auto& a, const auto& b) { return a->kind < b->kind; });
    if (is_dish) {
        // A dish not yet on the menu is added first, at the recipe's own price with status 2 and
        // chef 0, so that the entry has something to point at.
        if (!find_dish(entry_id)) {
            const Recipe* known = recipe_array.get(entry_id);
            add_dish(entry_id, known->price, 2, known->text, 0);
        }
        placed->dish = get_dish(find_dish(entry_id));
        page->price_total += placed->dish->price;
    } else {
        if (!find_beverage(entry_id)) add_beverage(entry_id, beverage_res[entry_id]->marked_up_value);
        placed->beverage = get_beverage(find_beverage(entry_id));
        page->price_total += placed->beverage->price;
    }
    return 1;
}

void FoodMenu::remove_from_page(int32_t page_number, int32_t entry_id, int32_t kind, bool local_only) {
    FoodMenuPage* page = get_page(page_number);
    // When this page lacks the entry, the other menus are left alone too.
    if (!page || !page->find_entry(entry_id, kind)) return;
    if (!local_only)
        for (FoodMenu* other : chain_menus(false))
            other->remove_from_page(page_number, entry_id, kind, true);
    page->remove_entry(page->find_entry(entry_id, kind));
}

// Brings the chain's other menus up to this one without removing anything from them: shared dishes
// and beverages take only the new price, while missing ones and missing page entries are added.
// This menu is in the list too, but only for its price rating.
void FoodMenu::copy_to_chain() {
    for (FoodMenu* t : chain_menus(true)) {
        if (t != this) {
            t->discount = discount;
            t->background = background;
            t->title_style = title_style;
            t->text_style = text_style;
            for (const auto& d : dishes) {
                if (FoodMenuDish* own = t->get_dish(t->find_dish(d->recipe)))
                    own->price = d->price;
                else
                    t->add_dish(d->recipe, d->price, d->status, d->text, 0);
            }
            for (const auto& b : beverages) {
                if (FoodMenuBeverage* own = t->get_beverage(t->find_beverage(b->beverage)))
                    own->price = b->price;
                else
                    t->add_beverage(b->beverage, b->price);
            }
            for (int32_t p = 1; p <= 2; ++p) {
                const FoodMenuPage* from = get_page(p);
                FoodMenuPage* to = t->get_page(p);
                for (const auto& e : from->entries)
                    if (!to->find_entry(e->id, e->kind)) t->add_to_page(p, e->id, !e->is_beverage());
                // add_to_page has raised this total entry by entry; the source page's figure
                // replaces the sum.
                to->price_total = from->price_total;
            }
        }
        if (Firm* f = t->get_firm()) f->calc_price_rating();
    }
}

void FoodMenu::copy_from(int32_t menu_number) {
    const FoodMenu* from = food_menu_array.get(menu_number);
    // Copying a menu onto itself stops here, since the loop below would empty the source.
    if (!from || from == this) return;
    while (get_dish_count())
        remove_dish(get_dish_count(), false);
    page1.remove_all_entries();
    page2.remove_all_entries();
    background = from->background;
    title_style = from->title_style;
    text_style = from->text_style;
    for (const auto& d : from->dishes) {
        const Recipe* known = recipe_array.get(d->recipe);
        if (!known) continue;
        add_dish(d->recipe, d->price, d->status, d->text, 0);
        get_dish(find_dish(d->recipe))->text[0] = known->text[0];
    }
    for (const auto& b : from->beverages)
        add_beverage(b->beverage, b->price);
    for (int32_t p = 1; p <= 2; ++p) {
        const FoodMenuPage* src = const_cast<FoodMenu*>(from)->get_page(p);
        for (const auto& e : src->entries)
            add_to_page(p, e->id, !e->is_beverage());
        get_page(p)->price_total = src->price_total;
    }
}

int32_t FoodMenu::count_dishes_of_type(int32_t type) const {
    const Firm* f = get_firm();
    int32_t count = 0;
    // Each comparison adds 1 or 0, and a dish whose recipe has no info is not counted.
    for (const auto& d : dishes)
        if (const RecipeInfo* info = recipe_res.get_recipe(recipe_array.get_recipe_id(d->recipe)))
            count += info->get_type_for_firm(f) == type;
    return count;
}

int32_t FoodMenu::count_dishes_of_origin(int32_t value) const {
    int32_t count = 0;
    for (const auto& d : dishes)
        if (const Recipe* r = recipe_array.get(d->recipe)) count += r->origin == value;
    return count;
}

bool FoodMenu::is_empty() const {
    return dishes.empty() && beverages.empty() && page1.entries.empty() && page2.entries.empty();
}

namespace {
// Drops the entry at index 0, moves the others one place towards it and clears the last: 4, 7, 9
// becomes 7, 9, 0. The overlap does no harm because the target starts before the source.
template <class T, size_t N> void shift_history(T (&history)[N]) {
    std::move(history + 1, history + N, history);
    history[N - 1] = T{};
}
} // namespace

void FoodMenu::shift_month() {
    for (const auto& d : dishes) {
        shift_history(d->history_a);
        shift_history(d->history_b);
        shift_history(d->history_c);
    }
    for (const auto& b : beverages) {
        shift_history(b->history_a);
        shift_history(b->history_b);
    }
    page1.shift_month();
    page2.shift_month();
}

void FoodMenuPage::shift_month() {
    shift_history(history_a);
    shift_history(history_b);
    shift_history(history_c);
}

// A rank is 1 plus the number of dishes with a greater score, so ties share a rank and leave a gap
// after it: scores 8, 5, 5, 2 give 1, 2, 2, 4.
void FoodMenu::update_ranks() {
    for (const auto& d : dishes) {
        int32_t greater = 0;
        for (const auto& other : dishes)
            greater += other->score > d->score;
        d->rank = int16_t(1 + greater);
    }
}
