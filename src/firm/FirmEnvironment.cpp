// How pleasant a restaurant is (comfort, decoration, entertainment, view and performers
// combined into the environment rating), how its prices compare with the recipes' base
// prices, how much of its seating is in use and how loud it is around a customer.
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/Item.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int16_t ENTERTAINMENT_CLASS = 5;
constexpr int16_t PARTITION_TYPE = 41;

// Limits the value before the cast, since converting a float outside the byte's range is
// undefined. The fraction is dropped, so 72.9 becomes 72.
uint8_t clamp_rating(float value) {
    return uint8_t(std::clamp(value, 0.0f, 100.0f));
}

// Whether anybody uses the item.
bool is_in_use(const Item& item) {
    // An item may have a single user or several in slots; an id of 0 marks a free place in both.
    return item.user_unit_id != 0 ||
           std::any_of(item.user_slots.begin(), item.user_slots.end(), [](int16_t u) { return u != 0; });
}

// Keeps each item id once, so the size of the list measures variety and not the number of pieces.
void add_distinct(std::vector<int16_t>& list, int16_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Whether the 2 x 2 cells a unit stands on overlap the inclusive cell rectangle.
bool unit_overlaps(const Unit& unit, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // A cell is 16 units wide and the position gives the unit's first cell. At x 40 it covers
    // cells 2 and 3, so it touches a rectangle that starts at 3.
    const int32_t cx = int32_t(unit.x / 16), cy = int32_t(unit.y / 16);
    return cx + 1 >= x1 && cx <= x2 && cy + 1 >= y1 && cy <= y2;
}

// Null when there is no visitor behind the id; callers then treat the unit as having no party.
const VisitorGroup* visitor_group(int32_t visitor_id) {
    const Visitor* v = visitor_array.get(visitor_id);
    return v ? v->group : nullptr;
}
} // namespace

// Weighs two things: the free floor space per seat and the average comfort of the items that have
// any. Items without comfort are left out of both the average and the seat count.
uint8_t Firm::calc_comfort_rating() {
    const FirmTuning& t = firm_tuning;
    float sum = 0, free_area = 0;
    int32_t counted = 0, seats = 0;
    for (int32_t n = 1; n <= floors.count; ++n) {
        const Floor* floor = get_floor(n);
        if (!floor) continue;
        for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
            Item* item = floor->get_item(i);
            const ItemInfo* info = item ? item_res.find_record(item->item_id) : nullptr;
            if (!info || info->comfort == 0) continue;
            sum += info->comfort;
            ++counted;
            if (item->as_seat() || item->as_dining_chair()) ++seats;
        }
        // Free space is the open cells of the floor less the area of its rooms, summed over all
        // floors before it is shared among the seats.
        free_area += float(floor->open_cell_count);
        for (int32_t r = 1; r <= floor->room_count(); ++r)
            if (const Room* room = floor->get_room(r)) free_area -= float(room->get_area());
    }
    // Stays 0 without seats. With a best space of 8 cells, 60 free cells for 10 seats give 6 each,
    // a shortfall of 25 and a score of 75.
    float space = 0;
    if (seats) {
        // Below the best free space per seat the score falls; no best value means no shortfall.
        const float shortfall = t.comfort_best != 0 ? (t.comfort_best - free_area / float(seats)) * 100 / t.comfort_best : 0;
        space = std::clamp(100 - std::max(0.0f, shortfall), 0.0f, 100.0f);
    }
    float level = space * t.comfort_spaces + t.comfort_items * (counted ? sum / float(counted) : sum);
    // Sharing tables costs a fixed number of points, taken off before the rating is limited to
    // 0-100.
    if (tables_shared) level -= t.share_penalty;
    comfort_rating = clamp_rating(level);
    return comfort_rating;
}

// Adds four parts: the variety of general decor, the variety of decor for this kind of restaurant,
// the number of pieces and their average decoration value.
uint8_t Firm::calc_decoration_rating() {
    const FirmTuning& t = firm_tuning;
    std::vector<int16_t> general, themed;
    float sum = 0;
    int32_t n_items = 0;
    for (int32_t n = 1; n <= floors.count; ++n) {
        const Floor* floor = get_floor(n);
        if (!floor) continue;
        for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
            const Item* item = floor->get_item(i);
            const ItemInfo* info = item ? item_res.find_record(item->item_id) : nullptr;
            if (!info || info->decoration == 0) continue;
            // An item without themes suits any restaurant. One themed for other kinds adds no
            // variety here, yet still counts in the sum and number below.
            if (info->themes.empty())
                add_distinct(general, item->item_id);
            else if (std::find(info->themes.begin(), info->themes.end(), int16_t(firm_kind)) != info->themes.end())
                add_distinct(themed, item->item_id);
            sum += info->decoration;
            ++n_items;
        }
    }
    const float average = n_items ? sum / float(n_items) : 0;
    const int32_t general_total = item_res.unthemed_decor_count;
    // Kinds beyond the theme table have no themed total, which turns that part off and avoids
    // reading past the table.
    const int32_t themed_total = firm_kind < ItemRes::THEME_SLOTS ? item_res.theme_decor_count[firm_kind] : 0;
    // The share of the known decor that is present, times its weight: 10 of 40 item types at a
    // weight of 20 give 5 points.
    const float a = general_total ? float(general.size()) * t.decoration[0] / float(general_total) : 0;
    const float b = themed_total ? float(themed.size()) * t.decoration[1] / float(themed_total) : 0;
    // The number of pieces earns points only up to `decoration[4]`, so filling the floor with
    // copies stops paying.
    const float c = std::min(float(n_items) * t.decoration[2], t.decoration[4]);
    const float d = average * t.decoration[3];
    decoration_rating = clamp_rating(d + a + b + c);
    return decoration_rating;
}

// An average over the placed items of the entertainment class, not a sum: adding a piece worth 40
// beside one worth 80 lowers the rating to 60.
uint8_t Firm::calc_entertainment_rating() {
    float sum = 0;
    int32_t counted = 0;
    for (int32_t n = 1; n <= floors.count; ++n) {
        const Floor* floor = get_floor(n);
        if (!floor) continue;
        for (int32_t i = 1; i <= floor->placed_items.count; ++i) {
            const Item* item = floor->get_placed_item(i);
            const ItemInfo* info = item ? item_res.find_record(item->item_id) : nullptr;
            if (!info || item->item_class != ENTERTAINMENT_CLASS) continue;
            sum += info->entertainment;
            ++counted;
        }
    }
    entertainment_rating = clamp_rating(counted ? sum / float(counted) : sum);
    return entertainment_rating;
}

// Combines the stored `view_rating` with the value of installed upgrades. The result goes to
// `view_rating_value`, so the input is not overwritten and repeated calls do not build up.
uint8_t Firm::calc_view_rating() {
    const FirmTuning& t = firm_tuning;
    float installed = 0;
    for (int32_t n = 1; n <= upgrade_ids.count; ++n)
        if (const FirmUpgrade* u = get_upgrade_item(n))
            if (const UpgradeItem* record = firm_upgrade_item_res.get(u->upgrade_id)) installed += record->value;
    const std::vector<int32_t>& totals = firm_upgrade_item_res.kind_value_totals;
    // A third of the total value for this kind already counts as full. With a total of 300, full
    // is 100, and upgrades worth 50 score 50. Without a total, the installed value is used as it
    // is.
    const float kind_total = size_t(firm_kind) < totals.size() ? float(totals[firm_kind]) / 3 : 0;
    const float upgrades = std::clamp(kind_total != 0 ? installed * 100 / kind_total : installed, 0.0f, 100.0f);
    view_rating_value = clamp_rating(float(view_rating) * t.view_attraction + upgrades * t.upgrade_view);
    return view_rating_value;
}

// Type 0 only reads the rating. `calc_environment_rating` relies on that: it calls this with 0,
// while another type calls it back, so dropping the early return would make the two call each
// other without end.
uint8_t Firm::add_performance(int32_t perform_group_type) {
    if (perform_group_type == 0) return performance_rating;
    const PerformGroupType* info = perform_group_res.get(perform_group_type);
    const float appeal = info ? info->appeal : 0;
    // The limit of 255 only keeps the sum within the byte; the real cap comes from the performers
    // present, applied by the next call.
    performance_rating = uint8_t(
        std::clamp(float(performance_rating) + firm_tuning.performance_increase * appeal, 0.0f, 255.0f));
    calc_performance_rating();
    calc_environment_rating();
    return performance_rating;
}

// Works out the highest rating the present performers can support and lowers the stored rating to
// it. It does not raise the rating; that is left to `add_performance`.
float Firm::calc_performance_rating() {
    std::vector<float> appeals;
    for (int32_t n = 1; n <= performers.count; ++n)
        if (const PerformGroup* group = get_perform_group(n))
            if (const PerformGroupType* info = perform_group_res.get(group->type)) appeals.push_back(info->appeal);
    std::sort(appeals.begin(), appeals.end());
    // Each further group fills part of the gap left to 100.
    float combined = 0;
    // Takes the most appealing group first. Appeals of 60 and 50 give 60 + 40 / 100 × 50 = 80, so
    // more groups come closer to 100 without passing it.
    for (auto it = appeals.rbegin(); it != appeals.rend(); ++it)
        combined = combined == 0 ? *it : combined + (100 - combined) / 100 * *it;
    combined = std::clamp(combined, 0.0f, 100.0f);
    // When groups leave, the rating drops to what the others support; with none left it becomes 0.
    if (float(performance_rating) > combined) performance_rating = uint8_t(combined);
    return combined;
}

// Recalculates the parts first and then averages them by weight, so the stored part ratings are
// fresh when they are read. Computer-run restaurants keep their stored rating.
uint8_t Firm::calc_environment_rating() {
    if (is_ai_firm()) return environment_rating;
    const FirmTuning& t = firm_tuning;
    const bool performers_open = cur_game.is_past_campaign2_scenario4();
    // The performance weight leaves the total as well as the sum while performers are not open, so
    // the other weights still make up the whole.
    const float total =
        t.env_comfort + t.env_decoration + t.env_music + t.env_view + (performers_open ? t.env_performance : 0);
    calc_comfort_rating();
    calc_decoration_rating();
    calc_entertainment_rating();
    calc_view_rating();
    const float performance = add_performance(0);
    int16_t e = 0;
    if (total != 0) {
        const float performance_weight = performers_open ? t.env_performance / total : 0;
        // Weights of 30 for comfort, 30 for decoration, 20 for music and 20 for view, with ratings
        // 80, 60, 50 and 40, give 24 + 18 + 10 + 8 = 60.
        e = int16_t(performance * performance_weight + float(view_rating_value) * t.env_view / total +
                    float(entertainment_rating) * t.env_music / total +
                    float(decoration_rating) * t.env_decoration / total +
                    float(comfort_rating) * t.env_comfort / total);
    }
    environment_rating = uint8_t(std::clamp<int16_t>(e, 0, 100));
    environment_rating_history[THIS_MONTH] = environment_rating;
    refresh_rating_averages(FIGURE_ENVIRONMENT);
    calc_firm_rating();
    rate_chain_members();
    return environment_rating;
}

// The average over the menu of each price against the recipe's base price. With a factor of 100, a
// dish at 12 with base 10 scores 120, so a higher rating means a dearer restaurant.
int16_t Firm::calc_price_rating() {
    if (is_ai_firm()) return price_rating;
    const FoodMenu* menu = get_food_menu();
    float sum = 0;
    int32_t dishes = 0;
    // The menu is tested in the loop condition: without one no dish is counted and the rating
    // becomes 0.
    for (int32_t n = 1; menu && n <= menu->get_dish_count(); ++n) {
        const FoodMenuDish* dish = menu->get_dish(n);
        const Recipe* recipe = dish ? recipe_array.get(dish->recipe) : nullptr;
        if (!recipe) continue;
        ++dishes;
        const RecipeInfo* info = recipe_res.get_recipe(recipe->recipe);
        const float base = info ? info->price : 0;
        if (base != 0) sum += dish->get_price() / base * firm_tuning.price_rating_factor;
    }
    // The upper limit of 200 also lets the value fit the byte kept in the history.
    price_rating = dishes ? std::clamp<int16_t>(int16_t(sum / float(dishes)), 0, 200) : 0;
    price_rating_history[THIS_MONTH] = uint8_t(price_rating);
    refresh_rating_averages(FIGURE_PRICE);
    calc_firm_rating();
    return price_rating;
}

// A share of the chairs. Take three tables of four and one guest at each of two tables: with
// sharing 2 of 12 chairs are in use, without it both tables count whole, 8 of 12. Computer-run
// restaurants use their stored percentage.
float Firm::calc_seat_use() const {
    if (is_ai_firm()) return float(seat_count_history[THIS_MONTH]) / 100;
    int32_t chairs = 0, used = 0, table_seats = 0;
    for (int32_t n = 1; n <= floors.count; ++n) {
        const Floor* floor = get_floor(n);
        if (!floor) continue;
        for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
            Item* item = floor->get_item(i);
            if (!item) continue;
            if (item->as_dining_chair()) {
                ++chairs;
                if (is_in_use(*item)) ++used;
            } else if (const ItemDiningTable* table = item->as_dining_table()) {
                // Without sharing a table with anybody at it is taken whole.
                for (int32_t c = 1; c <= ItemDiningTable::MAX_CHAIRS; ++c)
                    if (const ItemDiningChair* chair = table->get_chair(c); chair && is_in_use(*chair)) {
                        table_seats += table->get_seat_count();
                        // One occupied chair is enough to take the table; going on would add its
                        // seats again for each further guest.
                        break;
                    }
            }
        }
    }
    if (!tables_shared) used = table_seats;
    return chairs ? float(used) / float(chairs) : 0;
}

// Counts the other customers near this one, then lets partitions take some of them out. A missing
// customer or floor gives 0, without the base noise.
float Firm::calc_noise(const Unit* customer) const {
    if (!customer) return 0;
    const Floor* floor = floor_array.get_floor(customer->floor_recno);
    if (!floor) return 0;
    const UnitConstants& u = unit_constants;
    const int32_t e = int32_t(u.noise_customer_distance);
    const int32_t cx = int32_t(customer->x / 16), cy = int32_t(customer->y / 16);
    const VisitorGroup* own_group = visitor_group(customer->visitor_id);
    std::vector<const Unit*> near;
    for (int16_t id : floor->units) {
        Unit* unit = unit_array.get_unit(id);
        if (!unit || !unit->as_customer()) continue;
        // The customer's own 2 x 2 cells widened by the hearing distance on all sides; a unit that
        // only partly reaches in still counts.
        if (!unit_overlaps(*unit, cx - e, cy - e, cx + 1 + e, cy + 1 + e)) continue;
        // The customer's own party does not count.
        if (own_group && visitor_group(unit->visitor_id) == own_group) continue;
        near.push_back(unit);
    }
    // Taken from the full number before partitions shorten the list; their effect is subtracted
    // separately, at its own rate.
    const float noise = float(near.size()) * u.noise_per_customer;
    const int32_t p = u.noise_partition_distance;
    int32_t removed = 0;
    for (int32_t i = int32_t(floor->items.size()); i >= 1; --i) {
        const Item* item = floor->get_item(i);
        if (!item || item->item_type != PARTITION_TYPE) continue;
        for (size_t k = near.size(); k-- > 0;)
            if (unit_overlaps(*near[k], item->x1 - p, item->y1 - p, item->x2 + p, item->y2 + p)) {
                near.erase(near.begin() + std::ptrdiff_t(k));
                ++removed;
                // Each partition dampens one customer at most, and one taken out cannot be
                // dampened by another. Leaving here also means the loop does not go on over the
                // shortened list.
                break;
            }
    }
    // Six customers at 5 make 30; two removed at a damping of 3 leave 24, and a base of 10 gives
    // 34. The lower limit keeps partitions from reducing the base noise.
    const float damped = std::max(float(int32_t(noise - float(removed) * u.noise_partition_damping)), 0.0f);
    return std::clamp(u.noise_base + damped, 0.0f, 100.0f);
}
