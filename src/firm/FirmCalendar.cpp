// A restaurant's day, month and year: the day pays the running costs and clears the day's
// lists, the month closes the statement, moves every history on, settles staff morale and
// resignations and lets the master chef teach, the year closes the year's statement. The
// monthly customer statistics are kept here with the chain's and the company's.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/MessageRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/PerformGroup.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "screens/report/RepoMana.h"
#include "tables/BeverageRes.h"
#include "tables/StaffConstants.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"

#include <array>
#include <string>
#include <vector>

namespace {
constexpr int32_t ITEM_TYPE_MAINTAINED = 8; // item-type flag: the item costs upkeep

// The company that shares the restaurant's figures: only the player's does.
GroupPlayer* statistics_company(const Firm& firm) {
    Group* group = group_array.get(firm.group_recno);
    return group ? group->as_player_group() : nullptr;
}

// The text belongs to the staff record or comes from the unit, so a caller that removes the unit
// must copy it first.
const char* staff_name(const Unit& unit) {
    const StaffInfo* record = staff_res.get_staff(unit.staff_id);
    return record ? record->full_name : unit.get_name();
}

} // namespace

// ---- the day

void Firm::new_day(int32_t days) {
    // Computer-run restaurants skip the whole day, its costs as well as its clearing. `days`
    // reaches only the two calls below; the budgets, maintenance and dues further down are booked
    // once per call. The completed orders have to be settled before they are deleted near the end.
    if (is_ai_firm()) return;
    apply_days(days);
    settle_completed_orders(days);
    for (int32_t n = units.count; n >= 1; --n)
        if (Unit* unit = get_unit(n); unit && unit->as_staff()) pay_wage(unit->recno);
    spend_on_training(get_daily_training_budget());

    static constexpr int32_t NOISE[4] = {25, 20, 15, 10};
    int32_t noise = 0;
    // Each advertising medium in use adds its own random swing, the first the widest. With all
    // four on, the sum stays within 70 percent either way, so a day's spending counts for between
    // 30 and 170 percent of its normal effect and cannot lower the attraction.
    for (int32_t i = 1; i <= 4; ++i)
        if (report_management_panel.is_advert_medium_on(i))
            noise += misc.random_range(-NOISE[i - 1], NOISE[i - 1]);
    for (int32_t n = performers.count; n >= 1; --n)
        pay_performers(n);
    // The budget is read once, so the sum that works on attraction is the sum booked as an
    // expense.
    const float advert = get_daily_advert_budget();
    spend_on_advertising(advert, noise);
    add_expense(LINE_ADVERTISING, advert, false);
    add_expense(LINE_MAINTENANCE, get_daily_maintenance(), false);

    arrivals_today = 0;
    account.clear_today();
    for (int32_t n = completed_orders.count; n >= 1; --n)
        del_completed_order(n);
    completed_orders.clear();
    complaint_level = 0;
    // The rating is worked out after the complaint level is reset but while the day's opinions
    // still exist; moving this call changes what it can read.
    calc_firm_rating();
    // Each opinion goes from the shared array first, because its number is read from the firm's
    // own list, whose entry is deleted next. Running from the last entry keeps the positions still
    // to come unchanged.
    for (int32_t n = opinions.count; n >= 1; --n) {
        opinion_array.del_opinion(get_opinion(n));
        del_opinion(n);
    }
    for (int32_t n = messages.count; n >= 1; --n)
        del_message(n);
}

void Firm::settle_completed_orders(int32_t days) {
    // Every order was booked and rated once, when its guest paid; what happens here is only
    // what the day's end adds: the chef's practice of what it cooked (or of the dish that now
    // stands in for one taken off the menu) and the menu's ranking, once per day covered.
    FoodMenu* menu = get_food_menu();
    // Every day covered repeats the whole pass: with `days` at 3, one cooked dish gives its chef
    // three lessons and the menu is ranked three times. As ranking follows each pass, a later pass
    // may pick another substitute for the same missing dish.
    for (int32_t d = 1; d <= days; ++d) {
        for (int32_t i = 1; i <= completed_orders.count; ++i) {
            FoodOrder* order = get_completed_order(i);
            if (!order) continue;
            Unit* unit = unit_array.get_unit(order->chef);
            UnitChef* chef = unit ? unit->as_chef() : nullptr;
            // A chef who has gone, or now works in another restaurant, learns nothing from the
            // order.
            if (!chef || unit->get_firm() != this) continue;
            const bool on_menu = chef->can_cook_order(order->id, true);
            if (order->is_beverage()) {
                // A beverage takes no practice; one taken off the menu is still matched, so
                // that the day's draws stay in step.
                if (!on_menu) find_substitute_beverage(order->beverage_id);
                continue;
            }
            if (on_menu) {
                chef->learn_recipe(order->recipe);
            } else if (const int32_t sub = find_substitute_dish(order->recipe)) {
                // The menu needs no test here, since `find_substitute_dish` returns 0 when there
                // is none.
                chef->learn_recipe(menu->get_dish(sub)->recipe);
            }
        }
        if (menu) menu->update_ranks();
    }
}

// Returns the menu position, from 1, of the best-ranked dish that has the ordered recipe's type
// within this cuisine and no special ingredient, or 0. A dish must have a rank above 0 to qualify.
// The search runs from the last dish and replaces its choice only for a higher rank, so if dishes
// 2 and 5 both have rank 7, dish 5 is chosen.
int32_t Firm::find_substitute_dish(int32_t recipe) const {
    const FoodMenu* menu = get_food_menu();
    const Recipe* ordered = recipe_array.get(recipe);
    const RecipeInfo* info = ordered ? recipe_res.get_recipe(ordered->recipe) : nullptr;
    if (!menu || !info) return 0;
    const int32_t type = info->get_type_in_class(cuisine_class);
    int32_t best = 0, best_rank = 0;
    for (int32_t n = menu->get_dish_count(); n >= 1; --n) {
        const FoodMenuDish* dish = menu->get_dish(n);
        const Recipe* r = dish ? recipe_array.get(dish->recipe) : nullptr;
        const RecipeInfo* ri = r ? recipe_res.get_recipe(r->recipe) : nullptr;
        if (!ri || ri->get_type_in_class(cuisine_class) != type || dish->rank <= best_rank ||
            r->has_special_ingredient())
            continue;
        best = n;
        best_rank = dish->rank;
    }
    return best;
}

// Returns a position on the menu, not a beverage number, picked at random among those of the same
// kind. A random number is drawn only if at least one matches, so the matches on the menu also
// decide whether the random sequence moves on.
int32_t Firm::find_substitute_beverage(int32_t beverage) const {
    const FoodMenu* menu = get_food_menu();
    if (!menu || beverage < 1 || beverage > beverage_res.rec_count) return 0;
    const int32_t kind = beverage_res[beverage]->recipe_type;
    std::vector<int32_t> same_kind;
    for (int32_t n = 1; n <= menu->get_beverage_count(); ++n)
        if (const FoodMenuBeverage* b = menu->get_beverage(n);
            b && b->beverage >= 1 && b->beverage <= beverage_res.rec_count &&
            beverage_res[b->beverage]->recipe_type == kind)
            same_kind.push_back(n);
    if (same_kind.empty()) return 0;
    return same_kind[size_t(misc.random(int32_t(same_kind.size())))];
}

// Clearing the due amount once it is booked makes a second call harmless until new wages build up.
// The master chef is passed over before anything is booked or cleared.
void Firm::pay_wage(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitStaff* staff = unit ? unit->as_staff() : nullptr;
    if (!staff) return;
    if (const UnitChef* chef = unit->as_chef(); chef && chef->is_master) return;
    if (staff->wages_due == 0) return;
    add_expense(LINE_WAGES, staff->wages_due, false);
    staff->wages_due = 0;
}

// A group with a pay rate of 0 is left before its due amount is booked or reset.
void Firm::pay_performers(int32_t n) {
    PerformGroup* group = get_perform_group(n);
    if (!group || group->pay_rate == 0) return;
    add_expense(LINE_ENTERTAINMENT, group->pay_due, false);
    group->pay_due = 0;
}

// Adds up the building, the installed upgrades and the furnishings without booking anything;
// `new_day` books the result. An item counts only if its type carries the upkeep flag, and it
// costs a percentage of its price: 5 percent of 200 adds 10. Item and type numbers are checked
// against their tables first, so an unknown one adds nothing.
float Firm::get_daily_maintenance() const {
    float cost = const_cast<Firm*>(this)->get_maintenance_cost(get_floor_count(), get_width(), get_height(),
                                                               firm_kind);
    for (int32_t n = 1; n <= upgrade_ids.count; ++n)
        if (const FirmUpgrade* installed = get_upgrade_item(n))
            if (const UpgradeItem* upgrade = firm_upgrade_item_res.get(installed->upgrade_id))
                cost += upgrade->get_maintenance();
    for (int32_t f = 1; f <= floors.count; ++f) {
        const Floor* floor = get_floor(f);
        if (!floor) continue;
        for (int32_t n = 1; n <= int32_t(floor->items.size()); ++n) {
            const Item* item = floor->get_item(n);
            if (!item || item->item_id < 1 || item->item_id > int32_t(item_res.items.size())) continue;
            if (item->item_type < 1 || item->item_type > int32_t(item_res.types.size())) continue;
            if (!(item_res.get_item_type(item->item_type)->flags & ITEM_TYPE_MAINTAINED)) continue;
            const ItemInfo* info = item_res.get_item(item->item_id);
            cost += float(info->maintenance_percent) * info->price * 0.01f;
        }
    }
    return cost;
}

float Firm::get_unpaid_wages() const {
    float sum = 0;
    for (int32_t n = 1; n <= units.count; ++n)
        if (Unit* unit = get_unit(n))
            if (const UnitStaff* staff = unit->as_staff(); staff && staff->salary > 0) sum += staff->wages_due;
    return sum;
}

// Sums the groups' daily pay, not the `pay_due` that `pay_performers` books and clears.
float Firm::get_performer_pay() const {
    float sum = 0;
    for (int32_t n = 1; n <= performers.count; ++n)
        if (const PerformGroup* group = get_perform_group(n)) sum += group->get_daily_pay();
    return sum;
}

// ---- the month

void Firm::new_month() {
    // Unlike the day, the month also runs for computer-run restaurants; the flag only changes how
    // the account and the histories are carried over.
    const bool ai = is_ai_firm();
    account.new_month();
    // A computer-run restaurant starts the month from last month's figures.
    if (ai) account.carry_flows();
    roll_over_month(ai);
    shift_history(demand_share_history, true);

    // These counters build the current month's averages, so they restart together with the month.
    // With `month_open_minutes` at 0, the first sample in `sample_seat_use` sets the mean by
    // itself, whatever the history slot held.
    month_spending = 0;
    month_open_minutes = 0;
    month_course_count = 0;
    // Hours chosen for the coming month take effect here, all together, so that opening, last
    // order and closing times stay consistent with each other.
    opening_time = next_opening_time;
    closing_time = next_closing_time;
    last_order_time = next_last_order_time;
    closed_at_time = next_closing_time;
    tableware_count = 0;

    std::array<int32_t, 256> staff_of_type{};
    const float profit = get_last_month_profit();
    // A first pass settles everybody's morale and counts the staff of each type. The resignations
    // below need both finished: the count tells how many colleagues remain. Special chefs are left
    // out of both passes.
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        UnitStaff* staff = unit ? unit->as_staff() : nullptr;
        if (!staff) continue;
        if (const UnitChef* chef = unit->as_chef(); chef && chef->is_special_chef()) continue;
        ++staff_of_type[unit->unit_type];
        staff->apply_work_hours_morale();
        staff->apply_profit_morale(profit);
    }

    UnitChef* master = nullptr;
    const float resign_below = staff_constants.resign_morale;
    // Runs from the last unit because `dismiss_unit` may shorten the list during the walk.
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        UnitStaff* staff = unit ? unit->as_staff() : nullptr;
        if (!staff) continue;
        if (UnitChef* chef = unit->as_chef()) {
            // Noted before the special chefs are skipped, so a master who is also a special chef
            // still gets to teach.
            if (chef->is_master) master = chef;
            if (chef->is_special_chef()) continue;
        }
        const float morale = staff->get_morale(true);
        if (morale < resign_below) {
            // The lower the morale, the likelier the resignation. With a limit of 20 and a morale
            // of 15, the draw from 0 to 19 falls below 15 in 15 cases of 20, so the unit stays
            // with a chance of 75 percent; below 1 it always leaves. One who stays after the draw
            // gets no message, while a morale from 20 up to 40 brings only the warning.
            if (misc.random(int32_t(resign_below)) < int32_t(morale)) continue;
            const int32_t type = unit->unit_type;
            // Lowered before the message is chosen, so it holds those remaining without this unit:
            // message 16 reports how many are left, and 17 is for the last of its type.
            const int32_t left = --staff_of_type[size_t(type)];
            // The name is taken before the unit goes.
            const std::string name = staff_name(*unit);
            const char* kind = unit_res.get_name(type);
            if (left > 0)
                message_res.add_firm_message(16, recno, name.c_str(), left, kind, get_name());
            else
                message_res.add_firm_message(17, recno, name.c_str(), kind, get_name());
            dismiss_unit(unit->recno);
        } else if (morale < 2 * resign_below) {
            message_res.add_firm_message(15, recno, staff_name(*unit));
        }
    }
    if (master) teach_apprentices(*master);

    for (int32_t n = performers.count; n >= 1; --n)
        if (PerformGroup* group = get_perform_group(n)) group->set_show_window(-1, -1);
}

void Firm::teach_apprentices(UnitChef& master) {
    master.teach_apprentices();
}

// A unit on no known floor is just struck off the firm's list. Otherwise the floor removes it, and
// as `remove_unit` takes a position from 1 and not a recno, the unit is looked up in the floor's
// list first.
void Firm::dismiss_unit(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    Floor* floor = unit ? floor_array.get_floor(unit->floor_recno) : nullptr;
    if (!floor) {
        remove_unit_from_list(unit_recno);
        return;
    }
    for (size_t i = floor->units.size(); i >= 1; --i)
        if (floor->units[i - 1] == unit_recno) {
            floor->remove_unit(int32_t(i));
            return;
        }
}

// ---- the year

void Firm::new_year() {
    // Runs for every owner, so computer-run restaurants close their year too.
    account.new_year();
}

// ---- the monthly customer statistics

void Firm::update_spending_stats() {
    // The firm's average is stored before the chain and the company are refreshed. The company
    // divides total spending by total customers, so busy restaurants weigh more: 1200 from 80
    // customers and 300 from 10 give 1500 / 90, about 16.7, where the mean of the two averages
    // would be 22.5.
    const int16_t customers = customer_count_history[THIS_MONTH];
    average_spend_history[THIS_MONTH] = customers ? month_spending / float(customers) : 0;
    if (Franchise* chain = get_franchise()) chain->update_spending_stats();
    if (GroupPlayer* group = statistics_company(*this)) {
        float spending = 0, all_customers = 0;
        for (int32_t n = 1; n <= group->firm_count(); ++n)
            if (const Firm* f = group->get_firm(n)) {
                spending += f->month_spending;
                all_customers += float(f->customer_count_history[THIS_MONTH]);
            }
        group->average_spend_history[Group::NOW] = all_customers != 0 ? spending / all_customers : 0;
    }
}

// Courses per item ordered, dishes and beverages together: 90 courses over 120 dishes and 60
// beverages give 0.5, and a month without orders gives 0. The company's ratio again comes from
// totals over its restaurants, not from their ratios.
void Firm::update_courses_stats() {
    const int32_t ordered = dish_order_history[THIS_MONTH] + beverage_order_history[THIS_MONTH];
    courses_ratio_history[THIS_MONTH] = ordered ? float(month_course_count) / float(ordered) : 0;
    if (Franchise* chain = get_franchise()) chain->update_courses_stats();
    if (GroupPlayer* group = statistics_company(*this)) {
        float courses = 0, all_ordered = 0;
        for (int32_t n = 1; n <= group->firm_count(); ++n)
            if (const Firm* f = group->get_firm(n)) {
                courses += float(f->month_course_count);
                all_ordered += float(f->dish_order_history[THIS_MONTH] + f->beverage_order_history[THIS_MONTH]);
            }
        group->courses_ratio_history[Group::NOW] = all_ordered != 0 ? courses / all_ordered : 0;
    }
}
