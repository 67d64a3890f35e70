/*
 * Runs the script built-ins that work on campaign variables and on the record of a random
 * customer. execute() offers the name to one handler after another: campaign variables, plain
 * record fields, the mysterious item price, then the built-ins that need the unit itself or change
 * its record. A handler that knows the name ends the search even when its arguments fail, and a
 * name none of them knows is passed over without a report. A recipe chosen for a customer is kept
 * in the record, so later calls work on the same one.
 */
#include "script/ScriptParaFamily.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/IngreRes.h"
#include "food/RandCust.h"
#include "food/FoodMenu.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "item/MysItRes.h"
#include "item/UnitNameRes.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptCompanyBuiltins.h"
#include "script/ScriptFuncNode.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {
// The menu gives at most half of these, rounded down: 5 / 2 = 2, which leaves at least three for
// the ingredient table.
constexpr int32_t PICKS = 5;
// Random draws from the whole ingredient table before the qualifying ones are taken in order.
constexpr int32_t MAX_DRAWS = 200;

// Built-in names match in any letter case.
bool is(const char* name, const char* builtin) {
    return strcasecmp(name, builtin) == 0;
}

// The value is narrowed to the 16 bits of the list elements before the comparison, so ids must fit
// that range.
bool contains(const std::vector<int16_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), int16_t(v)) != list.end();
}

// The customer of argument 1 and its random-customer record; a unit that is no customer with
// a record is a script error.
RandCustEvent* customer_record(ScriptCallArgs& a, Unit** unit_out = nullptr) {
    Unit* unit = a.unit(1, true, false);
    // The argument itself failed. The report below is for a unit argument that was read but leads
    // to no record.
    if (a.failed) return nullptr;
    RandCustEvent* info = unit ? rand_cust.get_event(unit->get_visitor_link()) : nullptr;
    if (!info) {
        a.report("needs a customer with a random-customer record");
        return nullptr;
    }
    // Written on success only, so a caller starts its pointer at null and tests the returned
    // record before using the unit.
    if (unit_out) *unit_out = unit;
    return info;
}

const char* unit_name(int32_t n) {
    return unit_name_res.name_of(n);
}

// Draws among the recipes that are not marked graded, are not yet in recipe_array and fit the
// class, type and grade of the record. A zero in one of these three fields lets any value pass.
// Returns 0 when nothing fits.
int32_t choose_recipe(const RandCustEvent& r) {
    std::vector<int32_t> candidates;
    for (int32_t id = recipe_res.get_count(); id >= 1; --id) {
        const RecipeInfo* info = recipe_res.get_recipe(id);
        if (info->graded || recipe_array.find_recipe(id)) continue;
        if (r.recipe_class && !info->find_class(r.recipe_class)) continue;
        if (r.recipe_type && !info->find_type(r.recipe_type)) continue;
        if (r.recipe_grade && info->grade != r.recipe_grade) continue;
        candidates.push_back(id);
    }
    return candidates.empty() ? 0 : candidates[size_t(misc.random(int32_t(candidates.size())))];
}

// Adds the recipe of the record and sets its ingredients: the fixed ones, and an optional one only
// if the record lists it. The level decides one quantity for them all through recipe_quantity().
// The position is returned even if the look-ups fail and no ingredient is set here.
int32_t add_recipe_from_para(const RandCustEvent& r, int32_t level) {
    const int32_t position = recipe_array.add_recipe(r.recipe, false, 0);
    const RecipeInfo* info = recipe_res.get_recipe(r.recipe);
    Recipe* known = recipe_array.get(position);
    if (!info || !known) return position;
    // The test runs before the decrement, so the unsigned index goes from size - 1 down to 0 and
    // an empty list is skipped.
    for (size_t slot = info->ingredients.size(); slot-- > 0;) {
        const int32_t ingredient = info->ingredients[slot].ingredient;
        if (info->ingredients[slot].optional && !contains(r.ingredients, ingredient)) continue;
        known->set_ingredient(ingredient, script_company::recipe_quantity(level),
                              info->ingredients[slot].amount, 1, 0);
    }
    return position;
}

// Applies to picks from the table. Menu picks need only the weighted flag, so a special ingredient
// can still come from the menu.
bool qualifies(int32_t ingredient) {
    const IngredientInfo* info = ingred_res.get_ingredient(ingredient);
    return !info->special && info->weighted;
}

// Collects up to PICKS different ingredients in three passes: from the dishes on the firm's menu,
// by random draws from the table, then through the table in order. A null firm or one without a
// menu skips the first pass. Fewer come back only when the menu picks and the qualifying
// ingredients together are fewer.
std::vector<int32_t> random_picks(const Firm* firm) {
    std::vector<int32_t> menu, picks;
    auto add_once = [](std::vector<int32_t>& list, int32_t v) {
        if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    };
    if (const FoodMenu* food_menu = firm ? firm->get_food_menu() : nullptr)
        for (int32_t d = food_menu->get_dish_count(); d >= 1; --d)
            if (const RecipeInfo* recipe =
                    recipe_res.get_recipe(recipe_array.get_recipe_id(food_menu->get_dish(d)->recipe)))
                for (size_t s = recipe->ingredients.size(); s-- > 0;) {
                    const int32_t id = recipe->ingredients[s].ingredient;
                    // The id is compared with the table's range before the look-up, so a slot with
                    // an id such as 0 is skipped.
                    if (id >= 1 && id <= ingred_res.get_count() && ingred_res.get_ingredient(id)->weighted)
                        add_once(menu, id);
                }
    for (int32_t i = 0; i < PICKS / 2 && !menu.empty(); ++i) {
        // The draw counts from 1, hence the - 1 for the vector index. Erasing the pick keeps the
        // next round from drawing it again.
        const int32_t at = misc.random_range(1, int32_t(menu.size()));
        add_once(picks, menu[size_t(at - 1)]);
        menu.erase(menu.begin() + (at - 1));
    }
    const int32_t count = ingred_res.get_count();
    // Duplicates and ingredients that do not qualify use up a draw too, so the loop ends even when
    // no pick is left to find. An empty table makes no draw.
    for (int32_t draw = 0; draw < MAX_DRAWS && int32_t(picks.size()) < PICKS && count >= 1; ++draw) {
        const int32_t id = misc.random_range(1, count);
        if (qualifies(id)) add_once(picks, id);
    }
    // Too few qualify for random draws to find: take them in table order, and no more than there are.
    for (int32_t id = 1; id <= count && int32_t(picks.size()) < PICKS; ++id)
        if (qualifies(id)) add_once(picks, id);
    return picks;
}

void add_inventory_randomly(Unit* unit) {
    const std::vector<int32_t> picks = random_picks(unit->get_firm());
    for (size_t p = picks.size(); p-- > 0;) {
        const int32_t id = picks[p];
        const int32_t quality = misc.random_range(80, 100);
        // The price is 1.2 to 2.0 times the purchase price: 12 to 20 for an ingredient bought at
        // 10.
        const float price = misc.random_float(1.2f, 2.0f) * ingred_res.get_ingredient(id)->purchase_price;
        // The amount follows the average usage in recipes, in steps: a usage of 45 gives 100.
        const int32_t quantity = ScriptParaFamily::quantity_of_usage(ScriptParaFamily::ingredient_usage(id));
        unit->add_inventory_item(1, int16_t(id), float(quantity), int16_t(quality), price);
    }
}

// The text of argument 2 as the campaign variable stores it, and its type.
int value_text(ScriptCallArgs& a, char* out, size_t size) {
    switch (a.type(2)) {
    case 1:
        std::snprintf(out, size, "%d", a.get_int(2));
        return CampaignVar::INTEGER;
    case 2:
        // Six decimals are written, so 0.5 is stored as 0.500000 and finer digits are lost.
        std::snprintf(out, size, "%f", double(a.get_float(2)));
        return CampaignVar::REAL;
    case 3:
        std::snprintf(out, size, "%s", a.get_text(2));
        return CampaignVar::TEXT;
    default:
        // The value is dropped, so this read can matter only through the reader's own check of the
        // argument. The type 0 returned below makes the caller stop either way.
        a.get_int(2);
        out[0] = 0;
        return 0;
    }
}

// Returns whether the name belongs to this group, not whether the call worked: a failed argument
// also gives true, so that execute() looks no further.
bool campaign_variable(ScriptCallArgs& a, const char* name) {
    if (is(name, "add_campaign_variable") || is(name, "set_campaign_variable")) {
        // A longer text is cut by snprintf to 399 characters and the closing zero.
        char text[400];
        const int type = value_text(a, text, sizeof text);
        FixedStr var(a.get_text(1));
        if (a.failed || !type) return true;
        if (is(name, "add_campaign_variable"))
            campaign_var_array.add_value(var.text, type, text);
        else
            campaign_var_array.set_text(var.text, type, text);
    } else if (is(name, "get_campaign_variable_int")) {
        FixedStr var(a.get_text(1));
        if (!a.failed) a.set_int(campaign_var_array.get_int(var.text));
    } else if (is(name, "get_campaign_variable_float")) {
        FixedStr var(a.get_text(1));
        // The number at the start of the stored text counts: "12abc" gives 12, and a text that
        // starts with no number gives 0.
        if (!a.failed) a.set_float(float(std::strtod(campaign_var_array.get_text(var.text), nullptr)));
    } else if (is(name, "get_campaign_variable_str")) {
        FixedStr var(a.get_text(1));
        if (!a.failed) a.set_text(campaign_var_array.get_text(var.text));
    } else if (is(name, "has_campaign_variable")) {
        FixedStr var(a.get_text(1));
        // The script gets the number find_var() returns, which is not reduced to 0 or 1 here.
        if (!a.failed) a.set_int(campaign_var_array.find_var(var.text));
    } else if (is(name, "del_campaign_variable")) {
        FixedStr var(a.get_text(1));
        if (!a.failed) campaign_var_array.remove(var.text);
    } else {
        return false;
    }
    return true;
}

// The built-ins that read one customer's record: a result of the record's own.
bool customer_field(ScriptCallArgs& a, const char* name) {
    // One row pairs a built-in with the reader of its field, so another plain integer field needs
    // a new row and no new branch.
    struct IntField {
        const char* name;
        int32_t (*read)(const RandCustEvent&);
    };
    static const IntField FIELDS[] = {
        {"get_supplier_id", [](const RandCustEvent& r) { return int32_t(r.supplier); }},
        {"get_perform_group_id", [](const RandCustEvent& r) { return int32_t(r.perform_group); }},
        {"get_furni_supplier_id", [](const RandCustEvent& r) { return int32_t(r.furni_supplier); }},
        {"get_chef_expected_salary", [](const RandCustEvent& r) { return r.salary; }},
        {"get_optional_ingredient_count",
         [](const RandCustEvent& r) { return int32_t(r.ingredient_count); }},
        {"get_skill", [](const RandCustEvent& r) { return int32_t(r.skill); }},
    };
    for (const auto& f : FIELDS)
        if (is(name, f.name)) {
            const RandCustEvent* r = customer_record(a);
            // The result is set to 0 when there is no record, after customer_record() has dealt
            // with the error.
            a.set_int(r ? f.read(*r) : 0);
            return true;
        }
    return false;
}
} // namespace

// Chooses one of four steps: 9 gives 10, 10 and 99 give 100, 100 and 500 give 500, and 501 gives
// 999. The first two bounds belong to the next step, the third to its own.
int32_t ScriptParaFamily::quantity_of_usage(int32_t usage) {
    if (usage < 10) return 10;
    if (usage < 100) return 100;
    if (usage <= 500) return 500;
    return 999;
}

int32_t ScriptParaFamily::ingredient_usage(int32_t ingredient_id) {
    const IngredientInfo* ingredient = ingred_res.get_ingredient(ingredient_id);
    // An ingredient without a purchase price has no usage to scale.
    if (ingredient->purchase_price == 0) return 0;
    double sum = 0;
    int32_t recipes = 0;
    for (int32_t id = recipe_res.get_count(); id >= 1; --id) {
        const RecipeInfo* recipe = recipe_res.get_recipe(id);
        const int32_t slot = recipe->find_ingredient(ingredient_id);
        if (!slot) continue;
        // With a recipe price of 2 and a purchase price of 4, amounts of 30 and 20 in two recipes
        // add 15 and 10. The average of 12.5 is returned as 12.
        sum += double(recipe->get_ingredient(slot)->amount) * ingredient->recipe_price /
               ingredient->purchase_price;
        ++recipes;
    }
    return recipes ? int32_t(sum / recipes) : 0;
}

void ScriptParaFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    ScriptCallArgs a(call, owner_kind, owner);
    const char* name = call.name.text;
    if (campaign_variable(a, name) || customer_field(a, name)) return;
    if (is(name, "get_mysterious_item_price")) {
        FixedStr item(a.get_text(1));
        const MysteriousItem* info =
            a.failed ? nullptr : mysterious_item_res.get(mysterious_item_res.find(item.text));
        a.set_float(info ? info->price : 0);
        return;
    }
    // The name is checked before customer_record() runs, so an unknown name causes no report about
    // a missing customer. A new branch below needs its name in this list too, or it is never
    // reached.
    static const char* const CUSTOMER[] = {"get_recipe_id",          "get_price",
                                           "get_chef_first_name",    "get_chef_last_name",
                                           "add_recipe_from_para",   "add_inventory_from_para",
                                           "add_inventory_randomly", "mark_script_used"};
    bool known = false;
    for (const char* c : CUSTOMER)
        known = known || is(name, c);
    if (!known) return;
    Unit* unit = nullptr;
    RandCustEvent* r = customer_record(a, &unit);
    if (is(name, "get_recipe_id")) {
        // The choice is made once and stored, so asking again gives the same recipe. If nothing
        // fitted, the record still holds 0 and the next call tries again.
        if (r && !r->recipe) r->recipe = int16_t(choose_recipe(*r));
        a.set_int(r ? r->recipe : 0);
    } else if (is(name, "get_price")) {
        a.set_float(r ? r->price : 0);
    } else if (is(name, "get_chef_first_name")) {
        a.set_text(r ? unit_name(r->chef_first_name) : "");
    } else if (is(name, "get_chef_last_name")) {
        a.set_text(r ? unit_name(r->chef_last_name) : "");
    } else if (is(name, "add_recipe_from_para")) {
        // Read before failed is tested, so that a bad level also gives 0 and adds no recipe.
        const int32_t level = a.get_int(2);
        a.set_int(r && !a.failed ? add_recipe_from_para(*r, level) : 0);
    } else if (!r) {
        // The branches above set a default result when there is no record. Those below have no
        // result to set and use the record or the unit, which is set whenever the record is.
        return;
    } else if (is(name, "add_inventory_from_para")) {
        for (auto it = r->batches.rbegin(); it != r->batches.rend(); ++it)
            unit->add_inventory_item(1, it->ingredient, float(it->quantity), it->quality, it->price);
    } else if (is(name, "add_inventory_randomly")) {
        add_inventory_randomly(unit);
    } else if (is(name, "mark_script_used")) {
        if (r) r->state = RandCustEvent::USED; // without a record the call was reported above
    }
}
