/*
 * Carries out the built-ins that read or change the player's company, its restaurants, recipes and
 * places. Each function reads its arguments through ScriptCallArgs, turns names into record
 * numbers with the resource tables, and then changes the shared game arrays or stores a result in
 * the call. A lookup result of 0 means nothing was found. Since a missing argument reads as zero
 * or empty text, functions that change something test failed after their reads and before the
 * change.
 */
#include "script/ScriptCompanyBuiltins.h"

#include "audio/SoundMan.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/FixedStr.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmFileArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/FoodMenu.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/AwardArray.h"
#include "city/PlaceBuilding.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "item/FSuppRes.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/MysItemArray.h"
#include "item/PerfGRes.h"
#include "script/ScriptCallArgs.h"
#include "tables/BuildingRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_RECIPE.h"
#include "traffic/RoadNameRes.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <numbers>
#include <string>
#include <strings.h>

namespace {
constexpr int8_t CASH_CUE = 18;
constexpr int32_t PLACE_SIZE = 150; // cells a side of a new place

// The player's company is record 1 of the group array; callers allow for it being absent.
Group* player_group() {
    return group_array.get(1);
}

// The city of the array whose table record has that name, searched from the last; 0 none.
int32_t city_number(const char* name) {
    // Two numberings meet here: city_id is the table record, while the function returns the city's
    // position in city_array.
    const int32_t city_id = city_res.find(name);
    if (!city_id) return 0;
    for (int32_t i = city_array.size(); i >= 1; --i)
        if (const City* city = city_array.get_city(i); city && city->city_res_id == city_id) return i;
    return 0;
}

float radians_of_degrees(int32_t degrees) {
    // Angles are rounded down to 256 steps a turn and wrapped by the mask: 90 degrees gives 64, or
    // a quarter turn, 450 gives 320 and wraps to 64 as well, and 1 degree gives 0.
    const int32_t byte_angle = (degrees * 256 / 360) & 0xFF;
    return float(byte_angle) * 2 * std::numbers::pi_v<float> / 256;
}

// Any text other than the two words, an empty one included, gives the middle level 1.
int32_t price_level(const char* text) {
    if (!strcasecmp(text, "HIGH")) return 0;
    if (!strcasecmp(text, "LOW")) return 2;
    return 1;
}

// The highest position of a known recipe whose record has that English name, case ignored.
int32_t position_of_eng_name(const char* name) {
    for (int32_t p = recipe_array.size(); p >= 1; --p)
        if (const RecipeInfo* info = recipe_res.get_recipe(recipe_array.get_recipe_id(p));
            info && !strcasecmp(info->name, name))
            return p;
    return 0;
}

// Argument i as a recipe: an integer position or a text English name; 0 for anything else.
int32_t recipe_position(ScriptCallArgs& a, int32_t i) {
    // Asking for the type first keeps a missing argument from being reported: it has type 0 and
    // yields position 0. An integer is passed on without a range check.
    switch (a.type(i)) {
    case 1:
        return a.get_int(i);
    case 3:
        return position_of_eng_name(a.get_text(i));
    default:
        return 0;
    }
}

// Goes from a position among the known recipes to the table record behind it; callers test the
// result for null.
const RecipeInfo* record_at(int32_t position) {
    return recipe_res.get_recipe(recipe_array.get_recipe_id(position));
}

// Argument 1 as a record number of a table of `count` records: an integer as it is, a text
// through the table's find; 0 for any other argument and for a number outside the table.
template <class Find> int32_t record_argument(ScriptCallArgs& a, int32_t count, Find find) {
    int32_t n = 0;
    if (a.type(1) == 1)
        n = a.get_int(1);
    else if (a.type(1) == 3)
        n = find(a.get_text(1));
    // The range check covers both forms, so callers need only test for nonzero before using the
    // number with the table.
    return n >= 1 && n <= count ? n : 0;
}

// The slot counts from 0, whereas find_ingredient answers from 1 with 0 for none, so callers
// subtract 1. A position without a known recipe is ignored.
void set_slot(int32_t position, const RecipeInfo& info, size_t slot, int32_t amount) {
    if (Recipe* known = recipe_array.get(position))
        known->set_ingredient(info.ingredients[slot].ingredient, script_company::recipe_quantity(amount),
                              info.ingredients[slot].amount, 1, 0);
}
} // namespace

namespace script_company {
int32_t recipe_quantity(int32_t amount) {
    // In 64 bits: a large amount would overflow before the clamp.
    const int64_t q = int64_t(amount) * 20;
    // Keeps the result within 0 to 255: 12 gives 240, 13 gives 260 and is held at 255, and -1
    // gives 0.
    return q < 0 ? 0 : q > 255 ? 255 : int32_t(q);
}

void add_cash(ScriptCallArgs& a) {
    const float amount = a.get_float(1);
    Group* group = player_group();
    if (!group || a.failed) return;
    group->add_cash(amount);
    // Plays whatever the sign of the amount, unlike set_cash, which plays it only for a rise.
    sound_man.play_music(CASH_CUE);
}

void set_cash(ScriptCallArgs& a) {
    const float amount = a.get_float(1);
    Group* group = player_group();
    if (!group || a.failed) return;
    // Compared before set_cash, because afterwards the old balance is no longer there to compare
    // with.
    const bool more = amount > group->cash;
    group->set_cash(amount);
    if (more) sound_man.play_music(CASH_CUE);
}

void get_cash(ScriptCallArgs& a) {
    const Group* group = player_group();
    a.set_float(group ? group->cash : 0);
}

void set_credit_limit(ScriptCallArgs& a) {
    // Read before the group is looked up, so a missing argument is reported even when there is no
    // group.
    const float amount = a.get_float(1);
    if (Group* group = player_group(); group && !a.failed) group->scenario_credit = amount;
}

void set_interest_rate(ScriptCallArgs& a) {
    const float rate = a.get_float(1);
    if (Group* group = player_group(); group && !a.failed) group->interest_rate = rate;
}

void set_company_name(ScriptCallArgs& a) {
    const int32_t n = firm_name_res.find(a.get_text(1));
    Group* group = player_group();
    // A name that is not in the table leaves the company's present name untouched.
    if (!n || !group || a.failed) return;
    std::strncpy(group->name, firm_name_res[n]->name, Group::NAME_LEN);
    // strncpy writes no terminator when the source fills all NAME_LEN characters, so it is set
    // here; the buffer must hold NAME_LEN + 1.
    group->name[Group::NAME_LEN] = 0;
}

void set_training_multiplier(ScriptCallArgs& a) {
    // The script has to pass an integer: get_int does not convert, so a float cell would arrive as
    // its bit pattern and then be turned into a large number.
    const int32_t value = a.get_int(1);
    if (GroupPlayer* group = player_group() ? player_group()->as_player_group() : nullptr; group && !a.failed)
        group->training_multiplier = float(value);
}

void set_enable_all_upgrade_item_flag(ScriptCallArgs& a) {
    const int32_t flag = a.get_int(1);
    // Only the low 8 bits are kept, so 256 would store 0.
    if (GroupPlayer* group = player_group() ? player_group()->as_player_group() : nullptr; group && !a.failed)
        group->enable_all_upgrade_items = uint8_t(flag);
}

// Only the first place building found, from the last city, is deleted.
void del_place(ScriptCallArgs& a) {
    const int32_t name_id = place_name_res.find(a.get_text(1));
    if (!name_id || a.failed) return;
    for (int32_t c = city_array.size(); c >= 1; --c)
        if (const City* city = city_array.get_city(c))
            if (const int32_t occupier = city->find_place_occupier(name_id)) {
                occupier_array.del_occupier(occupier);
                return;
            }
}

void add_firm(ScriptCallArgs& a) {
    // Argument 7 is read ahead of the others because it decides whether anything happens: for
    // group 2 the call ends with no firm added and no result stored.
    const int32_t group = a.get_int(7);
    if (a.failed || group == 2) return;
    const int32_t city = city_number(a.get_text(1));
    if (!city) return;
    float position[3];
    a.get_vector(2, position);
    const float radians = radians_of_degrees(a.get_int(3));
    const int32_t building_kind = building_res.find(a.get_text(4));
    const int32_t storey_count = int16_t(a.get_int(5));
    const int32_t first_storey = int16_t(a.get_int(6));
    const int32_t cuisine_class = recipe_res.find_class(a.get_text(8));
    const int32_t market_group = price_level(a.get_text(9));
    const int32_t firm_kind = firm_res.find_code(a.get_text(10));
    const int32_t restaurant_name = restaurant_name_res.find(a.get_text(11));
    const int32_t road = road_name_res.find(a.get_text(12));
    const int32_t franchise = a.get_int(13);
    const int32_t layout = firm_file_array.find(a.get_text(14));
    int32_t view_rating = a.get_int(15);
    // Catches an argument missing among those read since the first test, before anything is built.
    if (a.failed) return;
    // A rating of 0 in the script stands for the default of 50.
    if (view_rating == 0) view_rating = 50;
    const int32_t occupier = occupier_array.add_firm(
        city, position[0], position[1], position[2], radians, building_kind, storey_count, first_storey,
        group, cuisine_class, market_group, firm_kind, "", franchise, layout, view_rating);
    // Stored before the firm is looked up, so the script gets the occupier number even if no firm
    // is found behind it.
    a.set_int(int16_t(occupier));
    if (Firm* firm = firm_of(occupier_array.get(occupier))) {
        // The firm is created with an empty name, and its name and road are filled in only here.
        firm->set_name_from_list(restaurant_name);
        firm->road_name_id = int16_t(road);
    }
}

// Works in two passes: the first collects the upgrades that fit this firm and level, the second
// adds those that no other collected upgrade replaces. Nothing is added during the first pass, so
// the installed list it searches stays the same throughout.
void upgrade_firm(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    const int32_t level = a.get_int(2);
    if (!firm || a.failed) return;
    // The building's two class digits are its width and height on the city grid.
    const int32_t class_a = firm->get_width(), class_b = firm->get_height();
    std::vector<int32_t> candidates;
    for (int32_t n = 1; n <= firm_upgrade_item_res.upgrade_count(); ++n) {
        const UpgradeItem& r = *firm_upgrade_item_res.get(n);
        // An upgrade must match the building's size and the firm's kind. A required level of 0
        // excludes it, and PLACE_FIRST needs a firm with more than one floor.
        if (r.building_class_a != class_a || r.building_class_b != class_b || r.firm_kind != firm->firm_kind ||
            r.required_level == 0 || (firm->get_floor_count() <= 1 && r.placement == UpgradeItem::PLACE_FIRST))
            continue;
        // The last installed upgrade that is this one, replaced it, or is the upgrade it needs
        // first decides.
        const int32_t required = r.related[0];
        bool dropped = false, requirement_met = false;
        for (int32_t k = firm->upgrade_ids.count; k >= 1; --k) {
            const FirmUpgrade* installed = firm->get_upgrade_item(k);
            if (!installed) continue;
            const UpgradeItem* info = firm_upgrade_item_res.get(installed->upgrade_id);
            if (installed->upgrade_id == n || (info && info->replaces == n)) {
                dropped = true;
                break;
            }
            if (required && installed->upgrade_id == required) {
                requirement_met = true;
                break;
            }
        }
        // The requirement must already be installed. If B needs A and A is only collected in this
        // call, B is left out and can qualify no sooner than a later call.
        if (dropped || (required && !requirement_met)) continue;
        if (r.required_level <= level) candidates.push_back(n);
    }
    for (int32_t c : candidates) {
        bool replaced = false;
        for (int32_t other : candidates)
            replaced = replaced || (other != c && firm_upgrade_item_res.get(other)->replaces == c);
        if (!replaced) upgrade_item_array.add_upgrade(c, firm->recno);
    }
}

void get_firm_rating_in_star_level(ScriptCallArgs& a) {
    const Firm* firm = a.restaurant(1);
    a.set_float(firm ? firm->get_star_rating(0) : 0);
}

void add_supplier(ScriptCallArgs& a) {
    // Supplier names are compared exactly, case included, unlike the recipe names above.
    const int32_t n = record_argument(a, supplier_res.rec_count, [](const char* name) {
        for (int32_t i = 1; i <= supplier_res.rec_count; ++i)
            if (!std::strcmp(supplier_res[i]->name, name)) return i;
        return 0;
    });
    if (Group* group = player_group(); group && n && !a.failed) group->add_known_supplier(n);
}

void get_supplier_name(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    // The range is checked here because the table is indexed directly; a number outside it gives
    // an empty text.
    a.set_text(n >= 1 && n <= supplier_res.rec_count ? supplier_res[n]->name : "");
}

void add_perform_group(ScriptCallArgs& a) {
    const int32_t n = record_argument(a, perform_group_res.size(),
                                      [](const char* name) { return perform_group_res.find(name); });
    if (Group* group = player_group(); group && n && !a.failed) group->add_known_perform_group(n);
}

void get_perform_group_name(ScriptCallArgs& a) {
    const PerformGroupType* info = perform_group_res.get(a.get_int(1));
    a.set_text(info ? info->name : "");
}

void add_furni_supplier(ScriptCallArgs& a) {
    const int32_t n = record_argument(a, furni_supplier_res.size(),
                                      [](const char* name) { return furni_supplier_res.find(name); });
    if (Group* group = player_group(); group && n && !a.failed) group->add_known_furni_supplier(n);
}

void get_furni_supplier_name(ScriptCallArgs& a) {
    const FurniSupplier* info = furni_supplier_res.get(a.get_int(1));
    a.set_text(info ? info->name : "");
}

// Argument 1, a unit number, is read by nobody.
void add_mysterious_item(ScriptCallArgs& a) {
    FixedStr code(a.get_text(2));
    // The code comes from argument 2 and is the only one read, so a call with a single argument is
    // reported and adds nothing.
    if (!a.failed) mysterious_item_array.add_by_code(code.text, 1);
}

// A place building of the kind at the position; a building without a place gets an empty one
// of 150 x 150 cells, and its place carries the place name.
void add_place(ScriptCallArgs& a) {
    const int32_t city = city_number(a.get_text(1));
    float position[3];
    a.get_vector(2, position);
    const float radians = radians_of_degrees(a.get_int(3));
    const int32_t place_kind = place_res.find(a.get_text(4));
    const int32_t name_id = place_name_res.find(a.get_text(5));
    // Only the city is required. The place name is not tested, so one that is not found still gets
    // a building, whose place then carries name id 0.
    if (!city || a.failed) return;
    const int32_t occupier =
        occupier_array.add_place_building(city, position[0], position[1], position[2], radians, place_kind);
    // Stored before the checks below, so the script receives the number even when the occupier
    // turns out not to be a place building.
    a.set_int(int16_t(occupier));
    Occupier* site = occupier_array.get(occupier);
    PlaceBuilding* building = site ? site->as_place_building() : nullptr;
    if (!building) return;
    if (!building->get_place()) building->create_place(PLACE_SIZE, PLACE_SIZE);
    if (Place* place = building->get_place()) place->name_id = int16_t(name_id);
}

void add_award(ScriptCallArgs& a) {
    FixedStr code(a.get_text(1));
    if (!a.failed) a.set_int(int16_t(award_array.add_award_by_code(code.text)));
}

void has_award(ScriptCallArgs& a) {
    FixedStr code(a.get_text(1));
    // The script receives the number find_by_code returned, not a plain 0 or 1.
    a.set_int(a.failed ? 0 : award_array.find_by_code(code.text));
}

void get_firm_recipe_id(ScriptCallArgs& a) {
    const Firm* firm = a.restaurant(1);
    std::vector<int32_t> ids;
    if (const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr)
        for (int32_t d = menu->get_dish_count(); d >= 1; --d)
            if (const int32_t id = recipe_array.get_recipe_id(menu->get_dish(d)->recipe);
                id && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    // The draw runs from 1 to the list's size, hence the subtraction for the index. An empty list
    // gives 0 and makes no draw.
    a.set_int(ids.empty() ? 0 : ids[size_t(misc.random_range(1, int32_t(ids.size())) - 1)]);
}

void set_place_script(ScriptCallArgs& a) {
    Place* place = a.place(1);
    FixedStr script(a.get_text(2)), contest(a.get_text(3));
    if (!place || a.failed) return;
    // Comes before the two setters, so that clearing cannot undo the script and contest name they
    // store.
    place->clear();
    place->set_script(script.text);
    place->set_contest_name(contest.text);
}

void set_place_access(ScriptCallArgs& a) {
    Place* place = a.place(1);
    const int32_t flag = a.get_int(2);
    if (place && !a.failed) place->access = uint8_t(flag);
}

void get_recipe_quality(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    const Recipe* recipe = recipe_array.get(position);
    // The rating is scaled by 20, so 4 becomes 80. An unknown position, or an entry whose recipe
    // number is 0, gives 0.
    a.set_float(recipe && recipe->recipe ? 20 * recipe->get_food_rating(nullptr, false, false) : 0);
}

void add_recipe(ScriptCallArgs& a) {
    const int32_t recipe_id = recipe_res.find_recipe(a.get_text(1));
    if (a.failed || !recipe_id) return;
    // For a recipe already known the call only returns its position; the ingredient pairs that
    // follow are ignored.
    if (const int32_t known = recipe_array.find_recipe(recipe_id)) {
        a.set_int(known);
        return;
    }
    const int32_t position = recipe_array.add_recipe(recipe_id, false, 0);
    a.set_int(position);
    const RecipeInfo* info = recipe_res.get_recipe(recipe_id);
    // Arguments from 2 on are pairs of ingredient code and amount. The test on i + 1 drops a code
    // without an amount: of 4 arguments, only 2 and 3 are used.
    for (int32_t i = 2; i + 1 <= a.count(); i += 2) {
        const int32_t ingredient = ingred_res.find_code(a.get_text(i));
        const int32_t amount = a.get_int(i + 1);
        // An ingredient that is unknown, or that the recipe's record does not list, is skipped and
        // the next pair is still handled.
        if (const int32_t slot = ingredient ? info->find_ingredient(ingredient) : 0)
            set_slot(position, *info, size_t(slot - 1), amount);
    }
}

void get_recipe_recno(ScriptCallArgs& a) {
    const char* name = a.get_text(1);
    a.set_int(a.failed ? 0 : position_of_eng_name(name));
}

void get_recipe_id_name(ScriptCallArgs& a) {
    // Takes a number of the recipe table, not a position among the known recipes as
    // get_recipe_name does.
    const RecipeInfo* info = recipe_res.get_recipe(a.get_int(1));
    a.set_text(info ? info->display_name : "");
}

void get_recipe_id_eng_name(ScriptCallArgs& a) {
    const RecipeInfo* info = recipe_res.get_recipe(a.get_int(1));
    a.set_text(info ? info->name : "");
}

void get_ingredient_name(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    a.set_text(n >= 1 && n <= ingred_res.get_count() ? ingred_res.get_ingredient(n)->name : "");
}

void get_missing_optional_ingredient_from_recipe(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    const RecipeInfo* info = record_at(position);
    // Slots are tried from last to first. The loop compares before it decrements, so an empty list
    // ends at once and the unsigned slot is never used after wrapping.
    if (info)
        for (size_t slot = info->ingredients.size(); slot-- > 0;)
            if (info->ingredients[slot].optional &&
                !recipe_array.has_ingredient(position, info->ingredients[slot].ingredient)) {
                a.set_int(info->ingredients[slot].ingredient);
                return;
            }
    // Reached when there is no record or no optional ingredient is missing; 0 tells the script
    // there is nothing to add.
    a.set_int(0);
}

// Fills up to count missing optional ingredients, last slot first. The two getters for missing
// ingredients walk in the same order, so a list of names fetched beforehand with the same limit
// matches what is added here. A count of 0 or less adds nothing.
void add_missing_optional_ingredient_to_recipe(ScriptCallArgs& a) {
    const int32_t position = recipe_position(a, 1);
    const int32_t count = a.get_int(2);
    const int32_t amount = a.get_int(3);
    const RecipeInfo* info = record_at(position);
    if (!info || a.failed) return;
    int32_t added = 0;
    for (size_t slot = info->ingredients.size(); slot-- > 0 && added < count;)
        if (info->ingredients[slot].optional &&
            !recipe_array.has_ingredient(position, info->ingredients[slot].ingredient)) {
            set_slot(position, *info, slot, amount);
            ++added;
        }
}

// "_A_, _B_ and _C_": the names wrapped in "_", the last two joined by the basic text's
// conjunction; at most 400 characters.
void get_missing_optional_ingredient_names_from_recipe(ScriptCallArgs& a) {
    const int32_t position = recipe_position(a, 1);
    const int32_t most = a.get_int(2);
    const RecipeInfo* info = record_at(position);
    std::string text;
    int32_t names = 0;
    if (info && !a.failed)
        for (size_t slot = info->ingredients.size(); slot-- > 0 && names < most;) {
            const int32_t id = info->ingredients[slot].ingredient;
            if (!info->ingredients[slot].optional || recipe_array.has_ingredient(position, id)) continue;
            // The counter is tested before it is raised, so the first name gets no separator.
            if (names++) text += ", ";
            // An id outside the ingredient table contributes "__" and still counts towards the
            // limit.
            text += "_" +
                    std::string(id >= 1 && id <= ingred_res.get_count() ? ingred_res.get_ingredient(id)->name
                                                                        : "") +
                    "_";
        }
    if (names >= 2) {
        // The last comma is swapped for a space and the conjunction, while the space after it is
        // kept: "_A_, _B_, _C_" splits into "_A_, _B_" and " _C_".
        const size_t comma = text.rfind(',');
        text = text.substr(0, comma) + " " + t_basic.misc_1() + text.substr(comma + 1);
    }
    // Cut after joining, so the limit covers the whole sentence; the cut may fall inside a name.
    if (text.size() > 400) text.resize(400);
    a.set_text(text.c_str());
}

void add_ingredient_to_recipe(ScriptCallArgs& a) {
    const int32_t position = recipe_position(a, 1);
    // A text is looked up as an ingredient code; anything else is read as an ingredient number.
    const int32_t ingredient = a.type(2) == 3 ? ingred_res.find_code(a.get_text(2)) : a.get_int(2);
    const int32_t amount = a.get_int(3);
    const RecipeInfo* info = record_at(position);
    if (!info || a.failed) return;
    // An ingredient that the recipe's record does not list leaves the recipe unchanged.
    if (const int32_t slot = ingredient ? info->find_ingredient(ingredient) : 0)
        set_slot(position, *info, size_t(slot - 1), amount);
}

void add_all_ingredients_to_recipe(ScriptCallArgs& a) {
    const int32_t position = recipe_position(a, 1);
    const int32_t amount = a.get_int(2);
    const RecipeInfo* info = record_at(position);
    if (!info || a.failed) return;
    // Covers each slot of the record, optional or not, and also ingredients the recipe already
    // has; all are set from the same amount.
    for (size_t slot = info->ingredients.size(); slot-- > 0;)
        set_slot(position, *info, slot, amount);
}
void del_recipe(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    if (!a.failed) recipe_array.remove(position);
}

// The story character's name stands for the recipe text of her dish; a name longer than 60
// characters changes nothing.
void set_recipe_name(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    FixedStr name(a.get_text(2));
    Recipe* recipe = recipe_array.get(position);
    if (!recipe || a.failed) return;
    const char* text = strcasecmp(name.text, "Norah Castlemoor") == 0 ? t_recipe.recipe_1() : name.text;
    if (std::strlen(text) <= size_t(Recipe::NAME_LEN))
        std::snprintf(recipe->name, sizeof recipe->name, "%s", text);
}

void get_recipe_name(ScriptCallArgs& a) {
    const Recipe* recipe = recipe_array.get(a.get_int(1));
    a.set_text(recipe ? recipe->name : "");
}

} // namespace script_company
