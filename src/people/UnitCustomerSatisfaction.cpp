// How a visit went, in one number from 0 to 100: the restaurant's ratings weighed as it weighs
// them, less for a high price level and for complaints, more for a favourite dish and for
// dishes above the customer's demand. And how well lit its seat is, for the opinion rules.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemLight.h"
#include "tables/UnitConstants.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float NO_OFFER_CAP = 99;
constexpr float FULL_SCORE = 99.99f;
} // namespace

float UnitCustomer::get_satisfaction() const {
    const Firm* f = get_firm();
    if (!f) return 0;
    const Franchise* chain = f->get_franchise();
    const FirmTuning& t = firm_tuning;
    float w = t.food_weight + t.environment_weight + t.service_weight;
    if (chain) w += t.chain_consistency_weight;
    const auto share = [w](float weight) { return w != 0 ? weight / w : 0; };
    const float price_level = std::max<float>(f->price_rating, 100);
    const int32_t demand = get_quality_demand();
    const FoodMenu* menu = f->get_food_menu();
    const bool offered = offered_recipe && recipe_array.get(offered_recipe);

    float margin_sum = 0, bonus = 0;
    int32_t eaten = 0;
    for (int32_t n = 0; n < order_count; ++n) {
        const UnitCustomerOrderItem& item = order_items[n];
        if (item.is_beverage()) continue;
        if (item.state == UnitCustomerOrderItem::SERVED) {
            margin_sum += float(item.score - demand);
            ++eaten;
        }
        if (!is_favourite_item(item)) continue;
        const Recipe* recipe = item_recipe(item);
        const float a = item.score >= 0 ? float(item.score) : float(recipe->calc_food_rating(nullptr, 0, 0));
        float k = 0;
        if (item.state == UnitCustomerOrderItem::CHOSEN || item.state == UnitCustomerOrderItem::ORDERED)
            k = unit_constants.favourite_ordered_weight;
        else if (item.state == UnitCustomerOrderItem::SERVED)
            k = unit_constants.favourite_eaten_weight;
        // A later favourite item replaces the bonus of an earlier one.
        bonus = 0;
        if (a > float(demand)) bonus = (a - float(demand) + 20) * k / 5;
        if (offered && menu)
            if (const FoodMenuDish* dish = menu->get_dish(menu->find_dish(item.item_id));
                dish && dish->get_price() > item.price)
                bonus += (dish->get_price() - item.price) * unit_constants.favourite_price_weight;
        bonus = std::max(bonus, 0.0f);
    }
    const float margin = eaten ? margin_sum / float(eaten) : margin_sum;
    const float ratings = float(get_average_score(false)) * share(t.food_weight) +
                          f->service_rating * share(t.service_weight) +
                          float(int8_t(f->environment_rating)) * share(t.environment_weight) +
                          (chain ? float(chain->get_consistency()) : 0) * share(t.chain_consistency_weight);
    float score = bonus + ratings * (200 - price_level) / 100 - float(get_opinion_seriousness()) * t.complaint_factor +
                  margin * unit_constants.dish_margin_weight;
    score = std::clamp(score, 0.0f, 100.0f);
    // Only a customer that was offered its favourite dish can reach 100.
    if (!offered && score > FULL_SCORE) score = NO_OFFER_CAP;
    return score;
}

float UnitCustomer::get_seat_light() const {
    const Floor* fl = get_floor();
    const float cx = std::floor(x / CELL_SIZE) + 0.5f, cy = std::floor(y / CELL_SIZE) + 0.5f;
    float sum = 0;
    for (int32_t n = 1; fl && n <= fl->placed_items.count; ++n) {
        Item* it = fl->get_placed_item(n);
        const ItemLight* lamp = it ? it->as_light() : nullptr;
        if (!lamp) continue;
        const float lx = float(lamp->x1 + lamp->x2 + 1) / 2, ly = float(lamp->y1 + lamp->y2 + 1) / 2;
        const float dx = lx - cx, dy = ly - cy;
        const int32_t distance = misc.sqrt(int32_t(dx * dx + dy * dy));
        if (lamp->radius / CELL_SIZE >= float(distance)) sum += lamp->intensity;
    }
    sum = std::min(sum, 1.0f);
    // A seat no lamp reaches reads as lit or dark at random, each time it is asked.
    if (sum == 0) return float(misc.random(2));
    return sum;
}
