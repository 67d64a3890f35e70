// What the registration window's pages say, by their rules: the rounds' classes, ingredients
// and requirements, the status line of the selected chef, the reasons of the requirement
// notice, and the selected chef's recipe-skill rows.
#include "contest/CCRegIn.h"

#include "contest/CCNamRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "people/UnitChef.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>

namespace {
// A unit number without a unit, or a unit without a staff record, yields an empty name, so callers
// may pass a number without checking it first.
std::string reg_page_staff_name(int32_t unit_recno) {
    const Unit* unit = unit_array.get_unit(unit_recno);
    const StaffInfo* info = unit ? staff_res.get_staff(unit->staff_id) : nullptr;
    return info ? info->full_name : "";
}

// The resource ids here start at 1, so 0 and negative values mean nothing is named. These range
// tests are what permits the unchecked pointer use after get_class, get_type, get_recipe and
// get_ingredient further down.
bool reg_valid_class(int32_t n) {
    return n >= 1 && n <= recipe_res.get_class_count();
}
bool reg_valid_type(int32_t n) {
    return n >= 1 && n <= recipe_res.get_type_count();
}
bool reg_valid_recipe(int32_t n) {
    return n >= 1 && n <= recipe_res.get_count();
}
bool reg_valid_ingredient(int32_t n) {
    return n >= 1 && n <= ingred_res.get_count();
}

// The separator goes in front of an item and only once the list has text, so a list of one carries
// none and nothing trails at the end.
void reg_join(std::string& list, const std::string& item, const char* separator) {
    if (!list.empty()) list += separator;
    list += item;
}

std::string reg_contest_name(const CookContDesc* d) {
    const CookContNameInfo* info = d ? cook_cont_name_res.get(d->contest_name) : nullptr;
    return info ? info->name : "";
}

// A chef's value for a skill requirement: its cuisine skill for the class and type, or for a
// recipe the better of its skill at the recipe (when it knows it) and its cuisine skill for the
// recipe's class and type.
float reg_chef_value(UnitChef& chef, const ContestSkillReq& req) {
    // A valid recipe takes precedence; the requirement's own class and type count only when its
    // recipe number is out of range.
    if (!reg_valid_recipe(req.recipe)) return chef.get_cuisine_skill(req.skill_class, req.type);
    const RecipeInfo* r = recipe_res.get_recipe(req.recipe);
    const float cuisine = chef.get_cuisine_skill(r->get_first_class(), r->get_main_type());
    // A null result means the chef does not know the recipe, and the cuisine skill stands alone. A
    // chef with 40 at the recipe and 55 in its cuisine is rated 55.
    const UnitChef::RecipeSkill* known = chef.get_recipe_skill(chef.find_recipe_skill(req.recipe));
    return known ? std::fmax(known->skill, cuisine) : cuisine;
}
} // namespace

// Names each valid class once, in the order the rounds first use it. Rounds of classes 3, 5, 3
// give the names of 3 and 5 and a count of 2. Without a contest description the list is empty and
// the count 0.
std::string CCRegIn::round_classes(const char* separator, int32_t* distinct) const {
    std::string list;
    int32_t n = 0;
    for (size_t r = 0; desc && r < desc->rounds.size(); ++r) {
        const int16_t c = desc->rounds[r].recipe_class;
        if (!reg_valid_class(c)) continue;
        bool earlier = false;
        // Comparing with the raw earlier rounds is enough: an equal earlier class has passed the
        // same validity test and is already listed.
        for (size_t e = 0; e < r && !earlier; ++e)
            earlier = desc->rounds[e].recipe_class == c;
        if (earlier) continue;
        reg_join(list, recipe_res.get_class(c)->name, separator);
        ++n;
    }
    // The count is optional; callers wanting only the text pass null.
    if (distinct) *distinct = n;
    return list;
}

// Duplicates are dropped across all rounds, not just within one. Rounds holding {4, 7} and {7, 2}
// are named in the order 7, 4, 2, since each round is read from its last ingredient to its first.
std::string CCRegIn::round_ingredients(const char* separator) const {
    std::string list;
    std::vector<int16_t> named;
    for (size_t r = 0; desc && r < desc->rounds.size(); ++r) {
        const std::vector<int16_t>& own = desc->rounds[r].ingredients;
        // The index is unsigned, so it is tested before being decremented; an empty ingredient
        // list then skips the body at once.
        for (size_t i = own.size(); i-- > 0;) {
            const int16_t id = own[i];
            if (!reg_valid_ingredient(id) || std::find(named.begin(), named.end(), id) != named.end()) continue;
            named.push_back(id);
            reg_join(list, ingred_res.get_ingredient(id)->name, separator);
        }
    }
    return list;
}

// The round index is 0-based here, and an index out of range gives an empty text. A named recipe
// outranks class and type, and text 34 covers a round that sets none of the three.
RegText CCRegIn::round_requirement(int32_t r) const {
    if (!desc || r < 0 || r >= desc->round_count()) return {};
    const ContestRound& round = desc->rounds[size_t(r)];
    if (reg_valid_recipe(round.recipe)) return {0, {recipe_res.get_recipe(round.recipe)->name}};
    const bool has_class = reg_valid_class(round.recipe_class), has_type = reg_valid_type(round.type);
    if (!has_class && !has_type) return {34, {}};
    // Text 32, the class's name, then the type's name or text 33 (an empty value).
    return {32, {has_class ? recipe_res.get_class(round.recipe_class)->name : "",
                 has_type ? recipe_res.get_type(round.type)->name : ""}};
}

// The tests run from the most specific case to the least, and the first match decides the text, so
// reordering them changes what the player reads.
RegText CCRegIn::status_line() const {
    const int32_t c = get_candidate_chef(current);
    if (!c || !contest || !desc) return {};
    const std::string name = reg_page_staff_name(c);
    if (candidate_count() == 1) return {contest->check_chef(c) == 2 ? 31 : 35, {name}};
    // The team's single chef, looked up only when the team has one seat and it is filled;
    // otherwise 0. Team entries are 1-based and hold 16-bit unit numbers.
    const int32_t only =
        desc->max_team_size == 1 && contest->team.count == 1 ? *static_cast<const int16_t*>(contest->team.get(1)) : 0;
    // This names the chef who holds the seat, who need not be the one selected.
    if (only && is_player_slot_chef(only)) return {45, {reg_page_staff_name(only)}};
    if (is_player_slot_chef(c)) return {45, {name}};
    if (is_in_team(current)) return {26, {name}};
    switch (contest->check_chef(c)) {
    case 2: return {31, {name}};
    case 1: return {23, {name}};
    default: return {27, {}};
    }
}

// Reasons are appended in a fixed order, 44, 37, 38, 39, 40, and several can apply at once. An
// empty result means no objection was found.
std::vector<RegText> CCRegIn::notice_reasons() const {
    std::vector<RegText> reasons;
    if (!desc) return reasons;
    const std::string contest_name = reg_contest_name(desc);
    if (desc->grade == CookContDesc::GRADE_MASTER && !CookCont::has_national_firsts()) reasons.push_back({44, {}});
    Group* group = group_array.get(1);
    // Cash equal to the fee is enough. A missing group counts as unable to pay, and below it also
    // counts as knowing no ingredient.
    if (!group || group->get_cash() < desc->reg_fee) reasons.push_back({37, {contest_name}});
    std::string missing_recipes, missing_ingredients;
    bool short_of_ingredients = false;
    for (const ContestRound& round : desc->rounds) {
        // Rounds set only by class or type ask for no particular recipe or ingredients, so they
        // add nothing to either list.
        if (!reg_valid_recipe(round.recipe)) continue;
        if (!recipe_array.find_recipe(round.recipe))
            reg_join(missing_recipes, recipe_res.get_recipe(round.recipe)->name, ", ");
        int32_t owned = 0;
        for (int16_t id : round.ingredients) {
            if (group && group->knows_ingredient(id)) {
                ++owned;
            } else if (reg_valid_ingredient(id)) {
                reg_join(missing_ingredients, ingred_res.get_ingredient(id)->name, ", ");
            }
        }
        // One round below its minimum is enough. With three ingredients and a minimum of two,
        // knowing two passes, though the third name still joins the list that text 39 shows if
        // another round falls short.
        short_of_ingredients = short_of_ingredients || owned < round.min_ingredients;
    }
    if (!missing_recipes.empty()) reasons.push_back({38, {missing_recipes}});
    if (short_of_ingredients) reasons.push_back({39, {missing_ingredients}});
    // The skill test: the first candidate (from the last) meeting every requirement ends it.
    int32_t required = 0, value = 0;
    // A contest without skill requirements passes even with no candidates, because the loop is
    // then never entered.
    bool passed = desc->skill_reqs.empty();
    for (int32_t n = candidate_count(); n >= 1 && !passed; --n) {
        Unit* unit = unit_array.get_unit(get_candidate_chef(n));
        UnitChef* chef = unit ? unit->as_chef() : nullptr;
        if (!chef) continue;
        passed = true;
        for (const ContestSkillReq& req : desc->skill_reqs) {
            // The fraction is cut off before comparing, so 49.9 counts as 49 and misses a level of
            // 50.
            const int32_t has = int32_t(reg_chef_value(*chef, req));
            if (has < req.level) {
                // Each failing chef overwrites these, so the notice quotes the first unmet
                // requirement of the chef tested last. Both stay 0 if no candidate was a chef.
                required = req.level;
                value = has;
                passed = false;
                break;
            }
        }
    }
    if (!passed) reasons.push_back({40, {contest_name, std::to_string(required), std::to_string(value)}});
    return reasons;
}

// Groups the chef's recipe skills under their types. Kind 0 is a heading holding the type, kind 1
// a skill holding its 1-based index. If skill 1 is of type 3 and skill 2 of type 1, the rows are
// {0,1}, {1,2}, {0,3}, {1,1}.
void CCRegIn::build_skill_rows(int32_t unit_recno) {
    skill_rows.clear();
    // Reset before the early return, so that a unit that is no chef does not leave the previous
    // chef's range on the bar.
    rows_bar.set_range(1, 1, 1);
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitChef* chef = unit ? unit->as_chef() : nullptr;
    if (!chef) return;
    for (int32_t t = 1; t <= recipe_res.get_type_count(); ++t) {
        skill_rows.push_back({0, int16_t(t)});
        for (int32_t k = 1; k <= chef->get_recipe_skill_count(); ++k) {
            const RecipeInfo* r = recipe_res.get_recipe(chef->get_recipe_skill(k)->recipe_id);
            if (r && r->get_main_type() == t && chef->can_do()) skill_rows.push_back({1, int16_t(k)});
        }
        // A heading still last in the list gained no skills, so it is taken back.
        if (skill_rows.back().kind == 0) skill_rows.pop_back();
    }
    // The bar's range never falls below one row, even when the list is empty.
    rows_bar.set_range(1, skill_rows.empty() ? 1 : int32_t(skill_rows.size()), 1);
}
