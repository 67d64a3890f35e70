/*
 * Keeps two growable lists of 16-bit numbers in ranking order and answers lookups by position and
 * by entry. Both lists grow through one shared append, which leaves them unsorted, and the lookups
 * sort on demand before they read. The lists hold no sort keys: the comparisons fetch reputation
 * and popularity live from the staff records, hired units and recipes. An order is therefore only
 * as fresh as its last sort, and code that changes a key must set that list's unsorted flag.
 */
#include "food/PopRank.h"

#include "core/Mem.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "people/UnitChef.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <strings.h>

void PopRank::init() {
    deinit();
    build_chef_ranking();
}

void PopRank::deinit() {
    mem_del(chefs);
    mem_del(recipes);
    chef_count = 0;
    recipe_count = 0;
    chefs_unsorted = 0;
    recipes_unsorted = 0;
}

// Takes the list and count by reference because the resize may move the block. With a count of 2
// it resizes to 6 bytes, writes index 2 and returns 3.
int32_t PopRank::append(int16_t*& list, int16_t& count, int32_t value) {
    list = static_cast<int16_t*>(mem_resize(list, size_t(count + 1) * sizeof(int16_t)));
    list[count++] = int16_t(value);
    return count;
}

void PopRank::build_chef_ranking() {
    for (int32_t id = 1; id <= staff_res.get_count(); ++id) {
        const StaffInfo* s = staff_res.get_staff(id);
        if (s->unit_id == StaffRes::CHEF && s->head_model == 0) append(chefs, chef_count, id);
    }
    // sort_chefs sorts whatever the flag says and then clears it, so the ranking is in order
    // before its first read.
    chefs_unsorted = 1;
    sort_chefs();
}

int32_t PopRank::add_chef(int32_t staff_id) {
    chefs_unsorted = 1;
    return append(chefs, chef_count, staff_id);
}

int32_t PopRank::add_recipe(int32_t recipe) {
    recipes_unsorted = 1;
    return append(recipes, recipe_count, recipe);
}

UnitChef* PopRank::get_chef_unit(int32_t staff_id) {
    const StaffInfo* s = staff_res.get_staff(staff_id);
    if (!s || !s->hired_unit) return nullptr;
    Unit* u = unit_array.get_unit(s->hired_unit);
    return u ? u->as_chef() : nullptr;
}

int32_t PopRank::get_chef_reputation(int32_t staff_id) {
    // A hired chef ranks by its unit's current popularity; the staff record counts only while no
    // chef unit is found.
    if (const UnitChef* chef = get_chef_unit(staff_id)) return chef->popularity;
    const StaffInfo* s = staff_res.get_staff(staff_id);
    return s ? s->reputation : 0;
}

// On false, `recipe` and `skill` keep the values the caller gave them.
bool PopRank::get_chef_recipe_skill(int32_t staff_id, int32_t n, int32_t& recipe, float& skill) {
    const UnitChef* chef = get_chef_unit(staff_id);
    if (!chef || n < 1 || n > chef->get_recipe_skill_count()) return false;
    const UnitChef::RecipeSkill* entry = chef->get_recipe_skill(n);
    recipe = entry->recipe_id;
    skill = entry->skill;
    return true;
}

Recipe* PopRank::get_known_recipe(int32_t recipe) {
    return recipe >= 1 && recipe <= recipe_array.size() ? recipe_array.get(recipe) : nullptr;
}

int32_t PopRank::get_recipe_popularity(int32_t recipe) {
    const Recipe* r = get_known_recipe(recipe);
    return r ? int32_t(r->popularity) : 0;
}

const char* PopRank::get_recipe_note(int32_t recipe, int32_t n) {
    const Recipe* r = get_known_recipe(recipe);
    return r ? r->get_note(n) : nullptr;
}

void PopRank::sort_chefs() {
    if (chef_count > 0) {
        // Higher reputation comes first and equal ones go by name without regard to case: Bo 70,
        // al 70 and Cy 85 become Cy, al, Bo. A missing staff record compares as an empty name.
        std::sort(chefs, chefs + chef_count, [](int16_t a, int16_t b) {
            const int32_t ra = get_chef_reputation(a), rb = get_chef_reputation(b);
            if (ra != rb) return ra > rb;
            const StaffInfo* sa = staff_res.get_staff(a);
            const StaffInfo* sb = staff_res.get_staff(b);
            return strcasecmp(sa ? sa->full_name : "", sb ? sb->full_name : "") < 0;
        });
    }
    chefs_unsorted = 0;
}

// Equal popularity has no second key, so the order among such recipes is not fixed. A number
// without a recipe counts as 0.
void PopRank::sort_recipes() {
    if (recipe_count > 0)
        std::sort(recipes, recipes + recipe_count,
                  [](int16_t a, int16_t b) { return get_recipe_popularity(a) > get_recipe_popularity(b); });
    recipes_unsorted = 0;
}

int16_t PopRank::get_chef(int32_t position) {
    if (chefs_unsorted) sort_chefs();
    return position >= 1 && position <= chef_count ? chefs[position - 1] : 0;
}

int16_t PopRank::get_recipe(int32_t position) {
    if (recipes_unsorted) sort_recipes();
    return position >= 1 && position <= recipe_count ? recipes[position - 1] : 0;
}

int16_t PopRank::get_chef_position(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    if (!unit || !unit->as_chef()) return 0;
    if (chefs_unsorted) sort_chefs();
    // The list holds staff ids, not unit numbers, so each entry's record is asked which unit it is
    // hired as.
    for (int32_t i = 0; i < chef_count; ++i) {
        const StaffInfo* s = staff_res.get_staff(chefs[i]);
        if (s && s->hired_unit == unit_recno) return int16_t(i + 1);
    }
    return 0;
}

int16_t PopRank::find_recipe(int32_t recipe) {
    if (recipes_unsorted) sort_recipes();
    for (int32_t i = 0; i < recipe_count; ++i)
        if (recipes[i] == recipe) return int16_t(i + 1);
    return 0;
}
