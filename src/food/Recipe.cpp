/*
 * Keeps one recipe's list of batches and works out its cost, quality and ratings from them. The
 * recipe holds record numbers, while the batches themselves live in `ingredient_array`, so code
 * here reaches them through get_batch and tests for null. set_ingredient sorts the list again and
 * remove_batch closes the gap, so a position from find_batch holds until the next edit. Quality is
 * a weighted sum over the catalogue recipe's ingredients; the ratings average it with the
 * catalogue's base rating and, when asked, the chef's skill.
 */
#include "food/Recipe.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodRecordIo.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "food/PopRank.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/InventoryArray.h"
#include "people/UnitChef.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "tables/TuningValue.h"
#include "unit/InventoryEntry.h"

#include <algorithm>
#include <cstring>

namespace {
// The sort key of a batch: the supplier offer's name when it is bought from one, else the
// ingredient's own name.
const char* batch_name(const Ingredient& batch) {
    // A supplier that doesn't offer the ingredient falls through to the ingredient's own name
    // below.
    if (batch.supplier_id >= 1 && batch.supplier_id <= supplier_res.rec_count) {
        const SupplierInfo* s = supplier_res[batch.supplier_id];
        if (const int32_t offer = s->find_ingredient(batch.ingredient_id)) return s->get_offer(offer)->name;
    }
    if (batch.ingredient_id >= 1 && batch.ingredient_id <= ingred_res.get_count())
        return ingred_res.get_ingredient(batch.ingredient_id)->name;
    return "";
}

int32_t no_skill_value() {
    // Read on the first call and kept for the rest of the run, so a later change of the tuning
    // isn't seen here.
    static const int32_t value = tuning_whole("FOODRATI", "NOSKILL");
    return value;
}

// The quality that the chef's own stock gives the ingredient: the inventory entry set aside
// for the recipe's dish on the chef's menu, when the chef holds enough of it; -1 when none.
int32_t stock_quality(const Recipe& recipe, const UnitChef& chef, int32_t ingredient, float amount) {
    Firm* firm = const_cast<UnitChef&>(chef).get_firm();
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (!menu) return -1;
    const FoodMenuDish* dish = menu->get_dish(menu->find_dish(recipe.index));
    // The dish must be assigned to this very chef; otherwise -1 tells the caller to keep the
    // batch's own quality.
    if (!dish || dish->chef != chef.recno) return -1;
    const IngredientInfo* info = ingredient >= 1 && ingredient <= ingred_res.get_count()
                                     ? ingred_res.get_ingredient(ingredient)
                                     : nullptr;
    if (!info) return -1;
    for (int32_t n = 1; n <= dish->get_batch_count(); ++n) {
        const InventoryEntry* entry = dish->get_batch(n);
        if (!entry || entry->kind != 1 || entry->ingredient != ingredient || entry->owner != chef.recno)
            continue;
        // The recipe's amount is converted to purchase units before the comparison. One entry must
        // cover it alone: entries are not added up, and the first that is large enough gives the
        // grade.
        if (entry->quantity >= info->to_purchase_amount(amount)) return entry->grade;
    }
    return -1;
}
} // namespace

Ingredient* Recipe::get_batch(int32_t n) const {
    return n >= 1 && n <= get_batch_count() ? ingredient_array.get(batches[size_t(n - 1)]) : nullptr;
}

int32_t Recipe::find_batch(int32_t ingredient) const {
    // With no match the result is 0, which get_batch turns into null, so the two calls can be
    // nested without a check between them.
    for (int32_t n = get_batch_count(); n >= 1; --n)
        if (const Ingredient* b = get_batch(n); b && b->ingredient_id == ingredient) return n;
    return 0;
}

void Recipe::set_ingredient(int32_t ingredient, int32_t quality, float amount, int32_t used,
                            int32_t supplier) {
    if (Ingredient* b = get_batch(find_batch(ingredient))) {
        b->init(int16_t(ingredient), quality, amount, uint8_t(used), int16_t(supplier));
    } else {
        batches.push_back(ingredient_array.add(ingredient, quality, amount, used, supplier));
    }
    // An update is sorted too, since a change of supplier can change the name the batch is sorted
    // by.
    sort_batches();
}

void Recipe::sort_batches() {
    std::stable_sort(batches.begin(), batches.end(), [](int32_t a, int32_t b) {
        const Ingredient* x = ingredient_array.get(a);
        const Ingredient* y = ingredient_array.get(b);
        // Numbers without a record go last, and two of them count as equal, which keeps the strict
        // ordering std::stable_sort requires.
        if (!x || !y) return x != nullptr && y == nullptr;
        return std::strcmp(batch_name(*x), batch_name(*y)) < 0;
    });
}

void Recipe::remove_batch(int32_t n) {
    if (n < 1 || n > get_batch_count()) return;
    // The record goes before its number: once the number is erased, nothing here could find the
    // record to free it. Later batches then move down one position.
    ingredient_array.remove(batches[size_t(n - 1)]);
    batches.erase(batches.begin() + (n - 1));
}

void Recipe::remove_all_batches() {
    // Running from the end keeps the positions still to be visited unchanged by each erase.
    for (int32_t n = get_batch_count(); n >= 1; --n)
        remove_batch(n);
}

bool Recipe::has_special_ingredient() const {
    for (int32_t n = 1; n <= get_batch_count(); ++n) {
        const Ingredient* b = get_batch(n);
        if (b && b->ingredient_id >= 1 && b->ingredient_id <= ingred_res.get_count() &&
            ingred_res.get_ingredient(b->ingredient_id)->special)
            return true;
    }
    return false;
}

int32_t Recipe::find_missing_optional() const {
    return find_missing_ingredient(true);
}

int32_t Recipe::find_missing_ingredient(bool optional) const {
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    // An unknown catalogue number also gives 0, so 0 alone doesn't prove that every ingredient has
    // a batch.
    if (!info) return 0;
    for (int32_t n = info->ingredient_count(); n >= 1; --n) {
        const RecipeIngredient* e = info->get_ingredient(n);
        if ((e->optional != 0) == optional && !find_batch(e->ingredient)) return e->ingredient;
    }
    return 0;
}

void Recipe::list_missing_optional(std::string& text, int32_t max) const {
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    if (!info) return;
    int32_t written = 0;
    // Where the latest ", " starts, counted from the beginning of `text`, which may already hold
    // other words. Which joint is the last is known only after the loop, so it is replaced then:
    // "_A_, _B_, _C_" has its second comma exchanged.
    size_t last_joint = std::string::npos;
    for (int32_t n = 1; n <= info->ingredient_count() && written < max; ++n) {
        const RecipeIngredient* e = info->get_ingredient(n);
        if (!e->optional || find_batch(e->ingredient)) continue;
        if (e->ingredient < 1 || e->ingredient > ingred_res.get_count()) continue;
        if (written) {
            last_joint = text.size();
            text += ", ";
        }
        text += "_";
        text += ingred_res.get_ingredient(e->ingredient)->name;
        text += "_";
        ++written;
    }
    if (written >= 2 && last_joint != std::string::npos)
        text.replace(last_joint, 2, std::string(" ") + t_basic.misc_1() + " ");
}

float Recipe::get_ingredient_cost() const {
    float sum = 0;
    // Batches with flag 0 cost nothing, just as they add nothing to the quality.
    for (int32_t n = 1; n <= get_batch_count(); ++n)
        if (const Ingredient* b = get_batch(n); b && b->flag) sum += b->get_total_value(2);
    return sum;
}

float Recipe::ingredient_quality(const Unit* chef, bool in_place) const {
    RecipeInfo* info = recipe_res.get_recipe(recipe);
    if (!info) return 0;
    const UnitChef* as_chef = chef ? const_cast<Unit*>(chef)->as_chef() : nullptr;
    // The sum isn't divided by the weights, so an absent or unflagged batch lowers the result.
    // Weights 0.6 and 0.4 with qualities 50 and 80 give 30 + 32 = 62; without the second batch it
    // is 30. Batches of ingredients outside the catalogue recipe add nothing.
    float sum = 0;
    for (int32_t n = 1; n <= info->ingredient_count(); ++n) {
        RecipeIngredient* e = info->get_ingredient(n);
        const float weight = e->get_weight();
        if (weight == 0) continue;
        const Ingredient* batch = get_batch(find_batch(e->ingredient));
        if (!batch || !batch->flag) continue;
        int32_t q = batch->get_quality();
        // A contest kitchen cooks from the place's own stock, which keeps no entries of its
        // own here, so the batch's quality stands there.
        if (as_chef && !in_place)
            if (const int32_t stock = stock_quality(*this, *as_chef, e->ingredient, batch->amount);
                stock >= 0)
                q = stock;
        sum += weight * float(q);
    }
    return sum;
}

float Recipe::get_ingredient_quality(const Unit* chef) const {
    return ingredient_quality(chef, false);
}

float Recipe::get_ingredient_quality_in_place(const Unit* chef) const {
    return ingredient_quality(chef, true);
}

int16_t Recipe::calc_food_rating(const Unit* chef, int32_t mode, int32_t flag_value) const {
    if (mode != 0 && mode != 1) return 0;
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    const int32_t base = info ? info->base_rating : 0;
    UnitChef* as_chef = chef ? const_cast<Unit*>(chef)->as_chef() : nullptr;
    // No chef, or a unit that isn't one, is rated with the tuned NOSKILL value.
    const int32_t skill = as_chef ? as_chef->get_skill_for_recipe(index, flag_value) : no_skill_value();
    const float quality = mode == 0 ? get_ingredient_quality(chef) : get_ingredient_quality_in_place(chef);
    // The three parts count equally and the fraction is cut off: quality 62, base 50 and skill 45
    // make 157 / 3, stored as 52.
    return int16_t((quality + float(base) + float(skill)) / 3);
}

float Recipe::get_food_rating(const Unit* chef, bool with_chef, bool in_place) const {
    float v;
    if (with_chef) {
        v = calc_food_rating(chef, 0, 1);
    } else {
        const RecipeInfo* info = recipe_res.get_recipe(recipe);
        const float base = info ? float(info->base_rating) : 0.0f;
        // Without the chef there are two parts and the fraction is kept: base 50 and quality 62
        // give 56.
        v = (base + (in_place ? get_ingredient_quality_in_place(chef) : get_ingredient_quality(chef))) / 2;
    }
    bool half = false;
    return Game::get_star_rating(v, half);
}

void Recipe::add_popularity(float delta) {
    popularity = std::clamp(popularity + delta, 0.0f, 100.0f);
    // The ranking is just marked as unsorted here, and left alone when it doesn't hold this
    // recipe.
    if (pop_rank.find_recipe(index)) pop_rank.recipes_unsorted = 1;
}

void Recipe::add_note(const char* note) {
    // Copies from the oldest end, so no note is overwritten before it has moved; with all slots
    // full the oldest drops out.
    for (int32_t n = MAX_NOTES - 1; n >= 1; --n)
        notes[n] = notes[n - 1];
    notes[0] = note ? note : "";
    note_count = int16_t(std::min<int32_t>(note_count + 1, MAX_NOTES));
}

const char* Recipe::get_note(int32_t n) const {
    return n >= 1 && n <= note_count ? notes[n - 1].c_str() : nullptr;
}

