/*
 * Supplies the value of each condition variable for one customer and the restaurant it is in.
 * opin_customer_level builds the measure, and opin_get_level then asks it for variables as the
 * conditions reach them. measure answers 15-21 itself, hands numbers up to 48 to measure_customer
 * and the rest to measure_firm. Yes-or-no variables give 1 or 0, and whatever depends on a missing
 * restaurant, floor, seat, visitor or staff member gives 0 instead of failing.
 */
#include "food/OpinMeasure.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/OpinRes.h"
#include "food/OpinionArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "tables/BeverageRes.h"
#include "traffic/Visitor.h"

namespace {
constexpr int32_t SEAT_CLASS = 3, TABLE_CLASS = 18, DESK_CLASS = 15, DESK_TYPE = 117, TOILET_TYPE = 127;
constexpr int32_t RECEPTIONIST_TYPE = 11;
constexpr int32_t MALE_RESTROOM = 2, FEMALE_RESTROOM = 3;
// What a restroom must lack to be counted by count_restrooms.
enum { ANY = 0, WITHOUT_DOOR = 1, WITHOUT_TOILET = 2 };

// The first order item in state ORDERED, or null if there is none; variables 24, 28 and 29 then
// measure 0.
const UnitCustomerOrderItem* current_food(const UnitCustomer& c) {
    for (int32_t n = 1; n <= c.order_count; ++n)
        if (c.order_items[n - 1].state == UnitCustomerOrderItem::ORDERED) return &c.order_items[n - 1];
    return nullptr;
}

// A beverage counts as a full 100, and a dish with a negative score is left out of both sum and
// count. The division is on integers and drops the fraction: scores of 70 and 75 plus one drink
// give 245 / 3 = 81.
float average_food_quality(const UnitCustomer& c) {
    int32_t sum = 0, count = 0;
    for (int32_t n = 1; n <= c.order_count; ++n) {
        const UnitCustomerOrderItem& item = c.order_items[n - 1];
        if (item.is_beverage()) {
            sum += 100, ++count;
        } else if (item.score >= 0) {
            sum += item.score, ++count;
        }
    }
    return count ? float(sum / count) : 0.0f;
}

// What the meal costs: the set price for a set menu, else what its order list charges.
float total_meal_cost(const UnitCustomer& c) {
    // A set menu returns paid_amount even while that is 0. For other meals a nonzero paid_amount
    // replaces the sum below, which leaves out items in state GONE.
    if (c.get_set_menu_kind() || c.paid_amount != 0) return c.paid_amount;
    float sum = 0;
    for (int32_t n = 1; n <= c.order_count; ++n)
        if (c.order_items[n - 1].state != UnitCustomerOrderItem::GONE) sum += c.order_items[n - 1].price;
    return sum;
}

float seat_comfort(const UnitCustomer& c) {
    const Item* seat = item_array.get(c.use_item);
    const ItemInfo* info = seat ? item_res.find_record(seat->item_id) : nullptr;
    return info ? float(info->comfort) : 0.0f;
}
} // namespace

// Restaurant and floor are looked up once here, so a measure serves one judgement and should not
// be kept while the customer moves on.
CustomerOpinionMeasure::CustomerOpinionMeasure(UnitCustomer& c, const UnitStaff* judged)
    : customer(c), staff(judged), firm(c.get_firm()), floor(c.get_floor()) {}

// Negative while the customer is still patient: 12 minutes elapsed against a patience of 15 gives
// -3, so a condition can test for more than 0.
float CustomerOpinionMeasure::excess_minutes(float from, int32_t phase) const {
    return game_time.get_elapsed_minutes(from) - customer.patience[phase];
}

float CustomerOpinionMeasure::measure(int32_t number) {
    if (number >= 15 && number <= 21) {
        switch (number) {
        case 15: {
            int32_t n = 0;
            // Floors are numbered from 1. Testing firm in the loop condition leaves the count at 0
            // without a restaurant.
            for (int32_t k = 1; firm && k <= firm->floors.count; ++k)
                if (const Floor* f = firm->get_floor(k)) n += int32_t(f->items.size());
            return float(n);
        }
        case 16:
            return firm ? firm->food_rating : 0.0f;
        case 17:
            return firm ? float(firm->firm_rating) : 0.0f;
        case 18:
            return floor ? float(floor->items.size()) : 0.0f;
        case 19:
            return customer.get_food_order_price();
        case 20: {
            int32_t n = 0;
            for (int32_t k = 1; firm && k <= firm->floors.count; ++k)
                if (const Floor* f = firm->get_floor(k)) n += f->open_cell_count;
            return float(n);
        }
        default:
            return floor ? float(floor->open_cell_count) : 0.0f;
        }
    }
    // Relies on numbers being 15-100, which opin_evaluate ensures. A number below 15 would reach
    // the last case of measure_customer and be answered with staff skill.
    if (number <= 48) return measure_customer(number);
    return measure_firm(number);
}

float CustomerOpinionMeasure::measure_customer(int32_t number) {
    const UnitCustomer& c = customer;
    const Visitor* v = c.get_visitor();
    const UnitCustomerOrderItem* food = current_food(c);
    switch (number) {
    case 22:
        return float(c.get_quality_demand());
    case 23:
        return average_food_quality(c);
    case 24:
        return food ? float(food->score) : 0.0f;
    case 25:
        return c.phase3_start;
    case 26:
        return c.eat_start_time;
    case 27:
        return c.food_ready_time;
    case 28:
        return food ? food->price : 0.0f;
    case 29:
        return food && !food->is_beverage() ? 1.0f : 0.0f;
    case 30:
        return float(c.order_count);
    case 31: // local and tourist have no measure of their own
    case 32:
        return 0.0f;
    case 33:
        return total_meal_cost(c);
    case 34:
        return c.get_budget();
    // Times are passed on as stored, not as durations; a condition gets the wait for ordering by
    // subtracting variable 36 from 37.
    case 35:
        return c.arrival_time;
    case 36:
        return c.phase2_start;
    case 37:
        return c.order_taken_time;
    case 38:
        return c.phase4_start;
    case 39:
        return c.bill_time;
    case 40:
        return seat_comfort(c);
    case 41:
        return v && v->sex == 1 ? 1.0f : 0.0f;
    case 42:
        return v && v->sex == 2 ? 1.0f : 0.0f;
    case 43:
        // Variables 43 to 47 cover phases 1 to 5. The start time and the patience index must name
        // the same phase.
        return excess_minutes(c.phase1_start, 1);
    case 44:
        return excess_minutes(c.phase2_start, 2);
    case 45:
        return excess_minutes(c.phase3_start, 3);
    case 46:
        return excess_minutes(c.phase4_start, 4);
    case 47:
        return excess_minutes(c.phase5_start, 5);
    default: // 48
        return staff ? staff->skill : 0.0f;
    }
}

// Counts the restaurant's rooms of one kind. With a filter, a room that has the thing asked about
// is skipped, so only rooms lacking it are counted.
float CustomerOpinionMeasure::count_restrooms(int32_t room_kind, int32_t without) const {
    int32_t n = 0;
    for (int32_t k = 1; firm && k <= firm->rooms.count; ++k) {
        const Room* room = room_array.get(firm->get_room(k));
        if (!room || room->kind != room_kind) continue;
        if (without == WITHOUT_DOOR && item_array.get(room->get_door())) continue;
        if (without == WITHOUT_TOILET) {
            bool toilet = false;
            // Items are numbered from 1, and the search ends at the first toilet, since one is
            // enough to rule the room out.
            for (int32_t i = 1; i <= room->item_count() && !toilet; ++i)
                if (const Item* item = room->get_item(i)) toilet = item->item_type == TOILET_TYPE;
            if (toilet) continue;
        }
        ++n;
    }
    return float(n);
}

float CustomerOpinionMeasure::measure_firm(int32_t number) {
    // Variables 99 and 100 need no restaurant, so they are answered before the null check below.
    if (number == 99) return float(beverage_res.rec_count);
    const int32_t modifier = opin_variety_modifier(customer.get_quality_demand());
    if (number == 100) return float(modifier);
    if (!firm) return 0.0f;
    const FoodMenu* menu = firm->get_food_menu();
    // Variables 54-68 stand for dish types 1-15, hence the 53: variable 54 is type 1 and 68 is
    // type 15.
    if (number >= 54 && number <= 68) return menu ? float(menu->count_dishes_of_type(number - 53)) : 0.0f;
    if (number >= 71 && number <= 79) {
        // Without a menu all counts stay 0 and the full shortfall results: variable 71 with
        // modifier 0 then gives 1 + 1 + 3 + 1 = 6.
        int32_t dishes[16] = {};
        for (int32_t t = 1; menu && t <= 15; ++t)
            dishes[t] = menu->count_dishes_of_type(t);
        return float(opin_menu_shortfall(number, modifier, dishes));
    }
    // Used by variables 96-98, of which at most one can be 1 for a restaurant.
    const int32_t division = RecipeRes::get_class_division(firm->cuisine_class);
    switch (number) {
    case 49:
        return float(firm->tableware_count);
    case 50:
    case 89:
        return float(firm->count_items(SEAT_CLASS, 0));
    case 51:
        // All three rules must hold; the first that fails settles the answer as 0.
        return firm->is_menu_within_cuisine() && firm->has_kind_beverages() && firm->meets_kind_menu_rule() ? 1.0f
                                                                                                             : 0.0f;
    case 52:
        return firm->has_type_minimums() ? 1.0f : 0.0f;
    case 53:
        return float(firm->count_menu_dishes_outside_cuisine());
    case 69:
        return menu ? float(menu->get_dish_count()) : 0.0f;
    case 70:
        return menu ? float(menu->get_beverage_count()) : 0.0f;
    case 80:
        // A missing menu or one without dishes measures 0, and the average is not asked for.
        return menu && menu->get_dish_count() ? firm->get_average_menu_price() : 0.0f;
    case 81: {
        int32_t n = 0;
        // Units are numbered from 1, and a number without a unit is passed over.
        for (int32_t k = 1; k <= firm->get_unit_count(); ++k)
            if (const Unit* u = firm->get_unit(k); u && u->unit_type == RECEPTIONIST_TYPE) ++n;
        return float(n);
    }
    case 82:
        return float(firm->firm_rating);
    case 83:
        return firm->calc_noise(&customer);
    case 84:
        return float(firm->decoration_rating);
    case 85:
        return firm->service_rating;
    case 86:
        return customer.get_seat_light();
    case 87:
        return float(firm->count_items(DESK_CLASS, DESK_TYPE));
    case 88:
        return float(firm->count_items(TABLE_CLASS, 0));
    case 90:
        return count_restrooms(MALE_RESTROOM, ANY);
    case 91:
        return count_restrooms(FEMALE_RESTROOM, ANY);
    case 92:
        return count_restrooms(MALE_RESTROOM, WITHOUT_DOOR);
    case 93:
        return count_restrooms(FEMALE_RESTROOM, WITHOUT_DOOR);
    case 94:
        return count_restrooms(MALE_RESTROOM, WITHOUT_TOILET);
    case 95:
        return count_restrooms(FEMALE_RESTROOM, WITHOUT_TOILET);
    case 96:
        return division == 1 ? 1.0f : 0.0f;
    case 97:
        return division == 2 ? 1.0f : 0.0f;
    case 98:
        return division == 3 ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// The staff member comes from the shared opinion_array, so judged_staff must be set for this
// customer before the call; variable 48 measures that person's skill, or 0 when it is null.
int32_t opin_customer_level(const OpinionInfo& info, UnitCustomer& customer) {
    CustomerOpinionMeasure measure(customer, opinion_array.judged_staff);
    return opin_get_level(info, measure);
}
