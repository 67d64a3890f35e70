/*
 * Carries out the script calls that hire, move, hide and rate staff, question customers, change
 * inventories and set up visitors. A call reads its arguments by 1-based position from
 * ScriptCallArgs, finds its unit, firm or visitor through the global arrays, and hands back any
 * result with set_int, set_float or set_text. Small lookup helpers turn an argument into a typed
 * object or null, and their callers take null as nothing to do or as a result of 0. Reading an
 * argument can set a.failed, so it is tested after the reads and before game state changes.
 * Searches mostly run from the highest number down, so the last match wins.
 */
#include "script/ScriptStaffBuiltins.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/FixedStr.h"
#include "core/Misc.h"
#include "core/Saturate.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/MessageRes.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "audio/SoundMan.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPlayer.h"
#include "people/UnitStaff.h"
#include "script/ScriptCallArgs.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitAppearance.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

namespace {
// The staff member of the unit number in argument 1 (no owner or place shorthand).
Unit* staff_member(ScriptCallArgs& a) {
    Unit* unit = unit_array.get_unit(a.get_int(1));
    // The failed flag is tested only after get_int has run, since that read can set it. A staff_id
    // of 0 marks a unit that is not staff.
    return !a.failed && unit && unit->staff_id ? unit : nullptr;
}

// Its staff figures: null for a unit that is not staff, which then changes nothing and reads 0.
UnitStaff* staff_figures(ScriptCallArgs& a) {
    Unit* unit = staff_member(a);
    return unit ? unit->as_staff() : nullptr;
}

// Null in gives null out, so a caller can wrap a unit lookup directly and test just the final chef
// pointer.
UnitChef* chef_of(Unit* unit) {
    return unit ? unit->as_chef() : nullptr;
}

// The customer of the unit reference in argument 1 (0 the owner's own unit, no -1).
UnitCustomer* customer_of(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, true, false);
    return !a.failed && unit ? unit->as_customer() : nullptr;
}
} // namespace

namespace script_staff {
// The model class follows job and sex: a chef gets 1 for 'M' and 6 for anything else, while other
// staff get 5 for 'M', 10 for 'F' and 0 for any other letter.
UnitAppearance staff_appearance(const StaffInfo& info) {
    UnitAppearance look;
    look.clear();
    const bool man = info.sex == 'M';
    if (info.unit_id == Unit::TYPE_CHEF)
        look.model_class = man ? 1 : 6;
    else
        look.model_class = man ? 5 : info.sex == 'F' ? 10 : 0;
    // A record with a head model is put together from head and body. Without one, its model goes
    // to unique_model instead, and head and body stay as clear() left them.
    if (info.head_model) {
        look.head = info.head_model;
        look.body = info.model;
    } else {
        look.unique_model = info.model;
    }
    return look;
}
} // namespace script_staff

namespace {
constexpr int8_t HIRE_CUE = 18;
constexpr int32_t HIRED_RECIPE_QUANTITY = 60;

// The recipes a hired chef brings that the player does not know yet become known, with every
// required ingredient of the recipe's record set.
void learn_staff_recipes(const StaffInfo& info) {
    for (int32_t k = StaffInfo::RECIPE_COUNT - 1; k >= 0; --k) {
        const int32_t id = info.recipes[size_t(k)].recipe_id;
        // An id below 1 is an unused slot. A recipe already known is passed over so that the
        // ingredients set for it are not overwritten.
        if (id < 1 || recipe_array.find_recipe(id)) continue;
        // add_recipe gives a position, which get turns into the recipe. The adding comes before
        // the record check, so a recipe without a record still becomes known, just with no
        // ingredients set here.
        Recipe* known = recipe_array.get(recipe_array.add_recipe(id, false, 0));
        const RecipeInfo* recipe = recipe_res.get_recipe(id);
        if (!recipe || !known) continue;
        // The index is unsigned, so it is tested before it is lowered: three ingredients are
        // visited as slots 2, 1, 0, and an empty list is not entered at all.
        for (size_t slot = recipe->ingredients.size(); slot-- > 0;)
            if (!recipe->ingredients[slot].optional)
                known->set_ingredient(recipe->ingredients[slot].ingredient, HIRED_RECIPE_QUANTITY,
                                      recipe->ingredients[slot].amount, 1, 0);
    }
}

// The unit of argument 1 when it holds an inventory (the player view or a chef).
Unit* inventory_unit(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    return !a.failed && unit && unit->has_inventory() ? unit : nullptr;
}

// The record a kind and a name or code give: 0 an item by name, 1 an ingredient by code.
int32_t record_of(int32_t kind, const char* name) {
    // Any kind other than 0 or 1 gives record 0, which find_entry treats as no match.
    if (kind == 0) return item_res.find_item(name);
    if (kind == 1) return ingred_res.find_code(name);
    return 0;
}

// The entry of argument 2 (an entry number), or of arguments 2 and 3 (a kind and a name),
// scanning from the last.
InventoryEntry* find_entry(ScriptCallArgs& a, Unit* unit, bool by_number) {
    if (by_number) {
        const int32_t n = a.get_int(2);
        // The number is compared with each entry's recno and is not used as a position, so the two
        // need not agree.
        for (int32_t i = unit->inventory_count(); i >= 1; --i)
            if (InventoryEntry* e = unit->get_inventory_item(i); e && e->recno == n) return e;
        return nullptr;
    }
    const int32_t kind = a.get_int(2);
    const int32_t record = record_of(kind, a.get_text(3));
    // Record 0 means the name was not found. It must stop here, because the scan below would
    // otherwise match entries whose stock_id or ingredient is 0.
    if (a.failed || !record) return nullptr;
    for (int32_t i = unit->inventory_count(); i >= 1; --i)
        if (InventoryEntry* e = unit->get_inventory_item(i);
            e && ((kind == 0 && e->stock_id == record) || (kind == 1 && e->ingredient == record)))
            return e;
    return nullptr;
}
} // namespace

namespace script_staff {
// Names that name no staff record change nothing, the result included.
void add_staff(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    const int32_t first_id = unit_name_res.find(a.get_text(2));
    const int32_t last_id = unit_name_res.find(a.get_text(3));
    const int32_t main_character = a.get_int(4);
    // Both name parts must be known before the staff table is searched; otherwise the id is 0.
    const int32_t staff_id = first_id && last_id ? staff_res.find_by_name_ids(first_id, last_id) : 0;
    const StaffInfo* info = staff_res.get_staff(staff_id);
    if (!firm || !info || a.failed) return;
    const UnitAppearance look = staff_appearance(*info);
    int16_t x = -1, y = -1, floor_recno = 0, room = 0;
    firm->get_unit_start_location(info->unit_id, x, y, floor_recno, room);
    Floor* floor = floor_array.get_floor(floor_recno);
    // The unit is made on the floor that the firm gives as the start place for this unit type.
    // Without such a floor recno is 0, and 0 is also the result the script sees.
    const int32_t recno = floor ? floor->add_unit(info->unit_id, x, y, look, staff_id, 0, 0) : 0;
    a.set_int(int16_t(recno));
    // A non-zero argument 4 marks the new unit as master, but only if it is a chef; a zero leaves
    // the flag as add_unit set it.
    if (UnitChef* chef = chef_of(unit_array.get_unit(recno)); chef && main_character) chef->is_master = 1;
    learn_staff_recipes(*info);
    sound_man.play_music(HIRE_CUE);
}

// The task is cancelled while the unit is still on its floor. remove_unit wants a 1-based position
// in the floor's list, not a unit number, hence the search: a unit held in units[2] is removed as
// position 3. The function returns straight after the removal, so neither the unit nor the changed
// list is touched again.
void del_staff(ScriptCallArgs& a) {
    Unit* unit = a.staff_unit(1);
    if (!unit) return;
    unit->cancel_task(0);
    if (Floor* floor = floor_array.get_floor(unit->floor_recno))
        for (int32_t n = int32_t(floor->units.size()); n >= 1; --n)
            if (floor->units[size_t(n - 1)] == unit->recno) {
                floor->remove_unit(n);
                return;
            }
}

// Out of sight is the restaurant's outdoor floor; a restaurant without one hides nobody.
void hide_staff(ScriptCallArgs& a) {
    Unit* unit = staff_member(a);
    Firm* firm = unit ? unit->get_firm() : nullptr;
    if (!firm || !firm->get_outdoor_floor()) return;
    // A unit already on the outdoor floor keeps its task and place; only one that has to move has
    // its task cancelled first.
    if (unit->floor_recno != firm->outdoor_floor_recno) {
        unit->cancel_task(0);
        unit->move_to_floor(firm->outdoor_floor_recno, -1, -1);
    }
    unit->flags |= Unit::FLAG_HIDDEN;
    // For a chef, each dish on the restaurant's menu is told to release the batches held under
    // this unit number. Other staff leave the menu pointer null and skip this.
    if (FoodMenu* menu = unit->as_chef() ? firm->get_food_menu() : nullptr)
        for (int32_t dish = menu->get_dish_count(); dish >= 1; --dish)
            menu->get_dish(dish)->release_batches(unit->recno);
}

// Back at its start cell only while the restaurant is open or closing.
void unhide_staff(ScriptCallArgs& a) {
    Unit* unit = staff_member(a);
    if (!unit) return;
    if (Firm* firm = unit->get_firm(); firm && (firm->opening_state == 0 || firm->opening_state == 3)) {
        int16_t x = -1, y = -1, floor_recno = 0, room = 0;
        // The unit moves only when a start place is found for its type; otherwise it stays where
        // it is.
        if (firm->get_unit_start_location(unit->unit_type, x, y, floor_recno, room))
            unit->move_to_floor(floor_recno, x, y);
    }
    // The flag is cleared even when the unit was not moved, so with the restaurant in another
    // state the unit is shown again where it stands. The mask leaves the other flag bits alone.
    unit->flags &= uint8_t(~Unit::FLAG_HIDDEN);
}

void set_chef_main_character_flag(ScriptCallArgs& a) {
    UnitChef* chef = chef_of(a.staff_unit(1));
    const int32_t flag = a.get_int(3);
    // Any non-zero flag is stored as 1. Other chefs are not touched, so setting one does not clear
    // another.
    if (chef && !a.failed) chef->is_master = flag ? 1 : 0;
}

// The entry is removed first so that the chef ends with exactly the value.
void set_chef_recipe_course_skill(ScriptCallArgs& a) {
    UnitChef* chef = chef_of(a.staff_unit(1));
    FixedStr code(a.get_text(3));
    const int32_t skill = a.get_int(4);
    const int32_t recipe_id = recipe_res.find_recipe(code.text);
    // A recipe code that is not found gives id 0 and ends the call before the chef's present skill
    // is removed.
    if (!chef || !recipe_id || a.failed) return;
    chef->remove_recipe_skill(chef->find_recipe_skill(recipe_id));
    chef->raise_recipe_skill(int16_t(recipe_id), float(skill));
}

void add_firm_recipe_course_skill(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    // Argument 2 is the recipe number itself, not a code to look up. No old skill is removed
    // first, so the outcome for each chef rests on raise_recipe_skill alone.
    const int32_t recipe_id = a.get_int(2), skill = a.get_int(3);
    if (!firm || a.failed) return;
    for (int32_t n = firm->get_unit_count(); n >= 1; --n)
        if (UnitChef* chef = chef_of(firm->get_unit(n))) chef->raise_recipe_skill(int16_t(recipe_id), float(skill));
}

// Up to count known recipes the chef has no skill in, each taught once at a skill from min
// to max.
void add_chef_recipe_course_skill_randomly(ScriptCallArgs& a) {
    UnitChef* chef = chef_of(a.staff_unit(1));
    const int32_t count = a.get_int(3), low = a.get_int(4), high = a.get_int(5);
    if (!chef || a.failed) return;
    std::vector<int32_t> candidates;
    for (int32_t p = recipe_array.size(); p >= 1; --p) {
        const int32_t id = recipe_array.get_recipe_id(p);
        // The search of candidates keeps each recipe in the list once. A repeated id would have a
        // better chance of being drawn and could be taught twice.
        if (id && !chef->find_recipe_skill(id) && std::find(candidates.begin(), candidates.end(), id) == candidates.end())
            candidates.push_back(id);
    }
    // Running out of candidates ends the loop early: a count of 5 with 3 candidates teaches 3
    // recipes. A count of 0 or less teaches none.
    for (int32_t n = 0; n < count && !candidates.empty(); ++n) {
        // The draw is 1-based and the vector 0-based, so with 4 candidates a draw of 4 picks index
        // 3. Erasing the pick afterwards keeps it from being drawn again.
        const size_t pick = size_t(misc.random_range(1, int32_t(candidates.size())) - 1);
        chef->raise_recipe_skill(int16_t(candidates[pick]), float(misc.random_range(low, high)));
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
    }
}

void set_staff_reputation(ScriptCallArgs& a) {
    UnitStaff* staff = staff_figures(a);
    const int32_t value = a.get_int(2);
    // Only the low 8 bits are kept and then read as signed: 100 stays 100, 200 becomes -56 and 256
    // becomes 0.
    if (staff && !a.failed) staff->set_popularity(int8_t(uint8_t(value & 0xFF)));
}

void get_staff_reputation(ScriptCallArgs& a) {
    UnitStaff* staff = staff_figures(a);
    a.set_int(staff ? staff->popularity : 0);
}

void set_staff_salary(ScriptCallArgs& a) {
    UnitStaff* staff = staff_figures(a);
    const int32_t salary = a.get_int(2);
    if (staff && !a.failed) staff->salary = salary;
}

void set_staff_morale(ScriptCallArgs& a) {
    UnitStaff* staff = staff_figures(a);
    const int32_t morale = a.get_int(2);
    // The target is set along with the current value, so the two agree right after the call.
    if (staff && !a.failed) staff->morale = staff->target_morale = float(morale);
}

void modify_celebrity_rating(ScriptCallArgs& a) {
    UnitChef* chef = chef_of(a.unit(1, false));
    const int32_t change = a.get_int(2);
    FixedStr reason(a.get_text(3));
    if (chef && !a.failed) chef->apply_media_event(change, reason.text);
}

void modify_celebrity_rating_multi(ScriptCallArgs& a) {
    UnitChef* chef = chef_of(a.unit(1, false));
    const float factor = a.get_float(2);
    FixedStr reason(a.get_text(3));
    // The product is passed as the change, not as the new fame: with a fame of 40 and a factor of
    // 0.5 the event is worth 20.
    if (chef && !a.failed)
        chef->apply_media_event(saturate_int32(float(chef->fame) * factor), reason.text);
}

void get_main_character_recno(ScriptCallArgs& a) {
    // The result is the position in the unit array of the last chef marked as master, or 0 when
    // there is none.
    for (int32_t n = unit_array.size(); n >= 1; --n)
        if (UnitChef* chef = chef_of(unit_array.get(n)); chef && chef->is_master) {
            a.set_int(n);
            return;
        }
    a.set_int(0);
}

void get_staff_recno(ScriptCallArgs& a) {
    // There are two forms. With two or more arguments they refer to a staff member, whose unit
    // number is returned. With one, the argument is a unit reference that must lead to the player
    // view, and the result is the staff member linked to it.
    if (a.count() >= 2) {
        Unit* unit = a.staff_unit(1);
        a.set_int(unit ? unit->recno : 0);
        return;
    }
    Unit* unit = a.unit(1);
    const UnitPlayer* avatar = unit ? unit->as_player() : nullptr;
    a.set_int(avatar && avatar->player_view ? avatar->staff_link : 0);
}

void get_customer_recno(ScriptCallArgs& a) {
    const char* name = a.get_text(1);
    // Testing failed in the loop condition means an unreadable name is compared with nobody and
    // the call gives 0. Names are compared without regard to case.
    for (int32_t n = unit_array.size(); n >= 1 && !a.failed; --n) {
        Unit* unit = unit_array.get(n);
        UnitCustomer* guest = unit ? unit->as_customer() : nullptr;
        if (guest && !strcasecmp(guest->get_full_name().c_str(), name)) {
            a.set_int(n);
            return;
        }
    }
    a.set_int(0);
}

// The kinds are tried in order: the player view, then a customer, then a staff record. A player
// unit that is not the player view falls through to the later tests, and a unit that fits none of
// them leaves the result unset.
void get_unit_name(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    if (!unit) return;
    if (const UnitPlayer* avatar = unit->as_player(); avatar && avatar->player_view)
        a.set_text(avatar->get_display_name());
    else if (const UnitCustomer* guest = unit->as_customer())
        a.set_text(guest->get_full_name().c_str());
    else if (const StaffInfo* info = staff_res.get_staff(unit->staff_id))
        a.set_text(info->full_name);
}

// The customer's order list and visit, as the customer answers them; 0 for any other unit.
void has_eaten_food(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit && unit->has_been_served() ? 1 : 0);
}

void has_ordered_favorite_food(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit && unit->has_ordered_favourite() ? 1 : 0);
}

void get_average_food_rating(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit ? unit->get_average_score(false) : 0); // dishes only
}

void get_favorite_food_rating(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit ? unit->get_favourite_score() : 0);
}

void get_satisfaction(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    // The cast drops any fraction, so 72.9 would read as 72.
    a.set_int(unit ? int32_t(unit->get_satisfaction()) : 0);
}

void get_firm_chef_count(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    const Firm* firm = unit ? unit->get_firm() : nullptr;
    int32_t chefs = 0;
    // The restaurant is the one the customer belongs to. With no customer or no firm the loop
    // starts at 0 and the count stays 0.
    for (int32_t n = firm ? firm->get_unit_count() : 0; n >= 1; --n)
        if (const Unit* u = firm->get_unit(n); u && u->unit_type == Unit::TYPE_CHEF) ++chefs;
    a.set_int(chefs);
}

void get_recipe_with_missing_optional_ingredient(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit ? unit->find_dish_missing_ingredient(true) : 0);
}

void get_recipe_with_highest_rating(ScriptCallArgs& a) {
    const UnitCustomer* unit = customer_of(a);
    a.set_int(unit ? unit->get_best_scored_dish() : 0);
}

void is_customer_status(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, true, false);
    const UnitCustomer* guest = unit ? unit->as_customer() : nullptr;
    const int32_t code = UnitCustomer::script_state_from_name(a.get_text(2));
    // The test for a state of at least 0 matters when the name's code is negative: a customer
    // whose own state is negative must not count as a match.
    a.set_int(guest && guest->script_state >= 0 && guest->script_state == code ? 1 : 0);
}

void add_inventory(ScriptCallArgs& a) {
    Unit* unit = inventory_unit(a);
    const int32_t kind = a.get_int(2);
    const int32_t record = record_of(kind, a.get_text(3));
    const int32_t quantity = a.get_int(4);
    const int32_t quality = a.get_int(5);
    // The price is passed through as its 32 bits: a float price is written with a point.
    const float price = a.type(6) == 1 ? float(a.get_int(6)) : a.get_float(6);
    if (!unit || a.failed) return;
    // Kind, record, quality and the returned number are all narrowed to 16 bits, so only values
    // from -32768 to 32767 pass unchanged.
    a.set_int(int16_t(
        unit->add_inventory_item(int16_t(kind), int16_t(record), float(quantity), int16_t(quality), price)));
}

void del_inventory(ScriptCallArgs& a) {
    Unit* unit = inventory_unit(a);
    if (!unit) return;
    // Two arguments mean a unit and an entry number; any other count is read as unit, kind and
    // name. The entry found is turned back into its position, which is what the removal takes.
    if (InventoryEntry* e = find_entry(a, unit, a.count() == 2)) unit->remove_inventory_item(unit->inventory_position(e));
}

void use_inventory(ScriptCallArgs& a) {
    Unit* unit = inventory_unit(a);
    if (!unit) return;
    // Three arguments are unit, entry number and quantity; otherwise they are unit, kind, name and
    // quantity. The quantity therefore sits in argument 3 or 4.
    const bool by_number = a.count() == 3;
    const int32_t quantity = a.get_int(by_number ? 3 : 4);
    if (InventoryEntry* e = find_entry(a, unit, by_number); e && !a.failed) e->quantity -= float(quantity);
}

void count_inventory(ScriptCallArgs& a) {
    Unit* unit = inventory_unit(a);
    const InventoryEntry* e = unit ? find_entry(a, unit, false) : nullptr;
    // This is the quantity of the single entry found, not a sum over several entries of the same
    // record.
    a.set_float(e ? e->quantity : 0);
}
} // namespace script_staff

namespace {

// The city of the array whose table record has that name, searched from the last; 0 none.
int32_t city_of(const char* name) {
    const int32_t id = city_res.find(name);
    // An unknown name gives id 0, which stops the loop before its first pass. The result is the
    // position in the city array, not the table id that was matched.
    for (int32_t i = city_array.size(); id && i >= 1; --i)
        if (const City* city = city_array.get_city(i); city && city->city_res_id == id) return i;
    return 0;
}

// A firm of the player's company in the city, walked from a random start with wrapping.
int32_t random_player_firm(int32_t city_number) {
    const City* city = city_array.get_city(city_number);
    const int32_t count = firm_array.size();
    // An empty firm array has to be turned away here, before the random range and the remainder by
    // count below.
    if (!city || count < 1) return 0;
    const int32_t start = misc.random_range(1, count);
    int32_t n = start;
    do {
        const Firm* firm = firm_array.get_firm(n);
        bool in_city = false;
        for (int32_t f = city->get_firm_count(); firm && f >= 1 && !in_city; --f)
            in_city = city->get_firm(f) == firm;
        if (firm && firm->group_recno == 1 && in_city) return firm->recno;
        // Steps through 1-based numbers with wrapping: with 5 firms and a start of 4 the order is
        // 4, 5, 1, 2, 3, and the walk ends on reaching 4 again. The loop tests at its end so that
        // the starting firm is examined too.
        n = n % count + 1;
    } while (n != start);
    return 0;
}
} // namespace

namespace script_staff {
void add_special_customer(ScriptCallArgs& a) {
    FixedStr city_name(a.get_text(1)), origin(a.get_text(2)), social(a.get_text(3));
    const int32_t age = int16_t(a.get_int(4));
    const int32_t sex = uint8_t(a.get_int(5));
    FixedStr name(a.get_text(6)), script(a.get_text(7)), restaurant(a.get_text(8));
    FixedStr model_class_name(a.get_text(9)), head(a.get_text(10)), body(a.get_text(11)),
        clothing(a.get_text(12));
    // All twelve arguments are read before this test, so a bad one anywhere means no visitor is
    // created.
    if (a.failed) return;
    const int32_t city = city_of(city_name.text);
    int32_t firm = 0;
    // A named restaurant is taken regardless of the city argument, and an unknown name gives firm
    // 0 without falling back to a random one. Only an empty name leads to the random choice.
    if (restaurant.text[0]) {
        // The visitor is bound for the restaurant's site, as a drawn one is.
        const Firm* named = firm_array.find_by_restaurant_name(restaurant_name_res.find(restaurant.text));
        firm = named ? named->recno : 0;
    } else {
        firm = random_player_firm(city);
    }
    const int32_t model_class = model_res.find_class(model_class_name.text);
    int32_t model_a = 0, model_b = 0;
    // With a body name, head and body are looked up separately within the model class. With an
    // empty one, the head text is looked up as a model by itself and model_b stays 0.
    if (body.text[0]) {
        model_a = model_res.find_head(head.text, model_class);
        model_b = model_res.find_body(body.text, model_class);
    } else {
        model_a = model_res.find(head.text, 0);
    }
    const int32_t model_c = model_res.find_texture(clothing.text);
    // An unknown word reads as 255, as the byte fields hold it.
    const int32_t origin_code = origin_from_name(origin.text),
                  class_code = social_class_from_name(social.text);
    visitor_array.create_scripted(city, origin_code < 0 ? 255 : origin_code,
                                  class_code < 0 ? 255 : class_code, age, sex, name.text, script.text, firm,
                                  model_class, model_a, model_b, model_c);
}

void get_recipe_worth(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    Unit* unit = a.unit(2, true, false);
    const UnitCustomer* guest = unit && !a.failed ? unit->as_customer() : nullptr;
    // A recipe id of 0 marks a position that holds no recipe. It is refused here because the
    // recipe pointer is used below without a further test.
    if (a.failed || !guest || !recipe_array.get_recipe_id(position)) {
        a.set_float(0);
        return;
    }
    const Recipe* recipe = recipe_array.get(position);
    // The three lower bounds keep a missing rating, quality or spending figure from pulling the
    // worth to 0. With all of them at their bounds the result is 1 x 10 x 10 x 0.6 = 60.
    const float rating = std::max(recipe->get_food_rating(nullptr, false, false), 1.0f);
    const float quality = std::max(recipe->get_ingredient_quality(nullptr), 10.0f);
    const int32_t spend = std::max(visitor_array.get_worth_factor(guest->visitor_id), 10);
    // A rating of 50, a quality of 80 and a spend of 20 give 50 x 80 x 20 x 0.6 = 48000. The
    // product is worked out in double and rounded to a whole number before it becomes a float.
    a.set_float(float(misc.round_decimals(double(rating) * quality * spend * 0.6, 0)));
}

void get_visitor_recno(ScriptCallArgs& a) {
    const char* name = a.get_text(1);
    // Blank visitor names are skipped, so an empty argument finds nobody.
    for (int32_t n = visitor_array.size(); n >= 1 && !a.failed; --n)
        if (const char* v = visitor_array.get_name(n); v && v[0] && !strcasecmp(v, name)) {
            a.set_int(n);
            return;
        }
    a.set_int(0);
}

void visitor_exists(ScriptCallArgs& a) {
    const char* v = visitor_array.get_name(a.get_int(1));
    const char* name = a.get_text(2);
    // The number and the name must agree, so a number that now belongs to a different visitor
    // gives 0.
    a.set_int(!a.failed && v && !strcasecmp(v, name) ? 1 : 0);
}

void set_visitor_favorite_recipe(ScriptCallArgs& a) {
    const int32_t visitor = a.get_int(1);
    FixedStr code(a.get_text(2));
    // get_name serves as the test that the visitor number is in use; a null name means nothing is
    // set.
    if (!a.failed && visitor_array.get_name(visitor))
        visitor_array.set_favorite_recipe(visitor, recipe_res.find_recipe(code.text));
}

void set_unit_customer_script(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    FixedStr script(a.get_text(2));
    const UnitCustomer* guest = !a.failed && unit ? unit->as_customer() : nullptr;
    // The script is kept with the visitor and not with the unit, so the write goes through the
    // customer's visitor_id. A customer without a visitor record is left alone.
    if (guest && guest->get_visitor()) visitor_array.set_script(guest->visitor_id, script.text);
}

void set_visitor_script(ScriptCallArgs& a) {
    const int32_t visitor = a.get_int(1);
    FixedStr script(a.get_text(2));
    // Makes the same write as set_unit_customer_script but starts from a visitor number, so no
    // unit is needed.
    if (!a.failed && visitor_array.get_name(visitor)) visitor_array.set_script(visitor, script.text);
}
} // namespace script_staff
