// A restaurant's ratings: food (from every served dish), service (from the front-of-house
// staff), customer satisfaction, complaints, menu exclusivity, and the overall firm rating
// with its stars. Each change also refreshes the averages its chain and company keep.
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/EndMonth.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "tables/StaffRes.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"

#include <algorithm>

namespace {

// The running-average sample cap; a cap of 0 counts as 1 so that no average divides by 0.
int32_t sample_cap() {
    return std::clamp<int32_t>(firm_tuning.max_sample_count, 1, FirmTuning::MAX_SAMPLE_COUNT);
}

// One sample into an average whose count stops at the cap: older samples fade once it is
// reached.
float add_running_sample(int8_t& count, float average, float sample) {
    // The count is raised before averaging, so the first sample replaces whatever average was
    // there. At a cap of 10, an average of 80 and a sample of 60 give (9 * 80 + 60) / 10 = 78, and
    // the count stays at 10.
    count = int8_t(std::min<int32_t>(count + 1, sample_cap()));
    return (float(count - 1) * average + sample) / float(count);
}

// The firm's current value of one averaged figure.
float figure_of(const Firm& f, Firm::RatingFigure figure) {
    switch (figure) {
    case Firm::FIGURE_FIRM_RATING: return f.firm_rating;
    case Firm::FIGURE_FOOD: return f.food_rating;
    case Firm::FIGURE_SERVICE: return f.service_rating;
    case Firm::FIGURE_ENVIRONMENT: return f.environment_rating;
    case Firm::FIGURE_PRICE: return f.price_rating;
    case Firm::FIGURE_COMPLAINT: return f.complaint_level;
    case Firm::FIGURE_SATISFACTION: return f.satisfaction;
    case Firm::FIGURE_ATTRACTION: return f.attraction;
    case Firm::FIGURE_COUNT: break;
    }
    return 0;
}

// Indexed by RatingFigure, so the order must follow that enumeration. The chain looks its averages
// up by these names, so a changed spelling here must be matched there.
constexpr const char* FIGURE_NAMES[Firm::FIGURE_COUNT] = {"firm rating",  "food",      "service",
                                                         "environment",  "price",     "complaint",
                                                         "satisfaction", "attraction"};

} // namespace

// The consistency of a chain is part of each member's rating, so a change in one restaurant is
// passed on to the others. This restaurant is left out because its callers have just rated it.
// calc_firm_rating does not call back here, which keeps the round from repeating.
void Firm::rate_chain_members() {
    const Franchise* chain = get_franchise();
    if (!chain) return;
    for (int16_t id : chain->firm_ids) {
        Occupier* o = occupier_array.get(id);
        Firm* member = o ? o->as_firm() : nullptr;
        if (member && member != this) member->calc_firm_rating();
    }
}

void Firm::refresh_rating_averages(RatingFigure figure) {
    // Keeps FIGURE_COUNT from reading past the end of the name table.
    if (figure >= FIGURE_COUNT) return;
    if (Franchise* chain = get_franchise()) chain->refresh_average(FIGURE_NAMES[figure]);
    Group* group = group_array.get(group_recno);
    GroupPlayer* player = group ? group->as_player_group() : nullptr;
    const int32_t n = player ? player->firm_count() : 0;
    // Also guards the divisions below. Companies without a player group stop here, after their
    // chain's average was refreshed.
    if (n == 0) return;
    // Whole-number figures are summed as int16 and divided as whole numbers.
    float sum = 0;
    int16_t whole_sum = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (const Firm* f = player->get_firm(i)) {
            sum += figure_of(*f, figure);
            // Each value loses its fraction before it is added. Ratings of 79.6 and 80.9 add up to
            // 159 and average 79 as whole numbers, against 80.25 in the other sum.
            whole_sum = int16_t(whole_sum + int16_t(figure_of(*f, figure)));
        }
    const int16_t whole = int16_t(whole_sum / n);
    switch (figure) {
    // Just the current entry is overwritten; the older months of the history are left alone. Food,
    // service and satisfaction keep their fractions, the other figures do not.
    case FIGURE_FIRM_RATING: player->firm_rating_history[Group::NOW] = uint8_t(whole); break;
    case FIGURE_FOOD: player->food_rating_history[Group::NOW] = sum / float(n); break;
    case FIGURE_SERVICE: player->service_rating_history[Group::NOW] = sum / float(n); break;
    case FIGURE_ENVIRONMENT: player->environment_rating_history[Group::NOW] = uint8_t(whole); break;
    case FIGURE_PRICE: player->price_rating_history[Group::NOW] = uint8_t(whole); break;
    case FIGURE_COMPLAINT: player->complaint_history[Group::NOW] = uint8_t(whole); break;
    case FIGURE_SATISFACTION: player->satisfaction_history[Group::NOW] = sum / float(n); break;
    case FIGURE_ATTRACTION: player->attraction_history[Group::NOW] = uint8_t(whole); break;
    case FIGURE_COUNT: break;
    }
}

// Passes one order on by its kind. Dishes feed the food rating and through it the firm rating,
// while beverages only feed their own sales figures.
void Firm::rate_served_order(int32_t order_recno) {
    const FoodOrder* order = food_order_array.get(order_recno);
    if (!order) return;
    const bool in_set_menu = order->set_menu != 0;
    if (order->is_beverage()) {
        if (order->check() != 2) rate_beverage(order->get_beverage(), order->price, in_set_menu);
    } else if (order->check() != 1) {
        rate_dish(order->get_dish(), order->rating, order->price, in_set_menu, true);
    }
}

void Firm::rate_dish(FoodMenuDish* dish, int16_t rating, float price, bool in_set_menu, bool update_ranks) {
    if (!dish) return;
    // A negative rating asks for the recipe's own rating, and a negative price for the menu price.
    // A dish whose recipe is missing is rated 0.
    if (rating < 0) {
        const Recipe* recipe = recipe_array.get(dish->recipe);
        rating = recipe ? recipe->calc_food_rating(nullptr, 0, 0) : 0;
    }
    if (price < 0) price = dish->get_price();
    add_food_sample(float(rating), false);
    // The city receives the rating as a signed byte, hence the clamp to that range before the
    // cast.
    if (City* city = city_array.get_city(city_recno))
        city->rate_food(int16_t(recipe_array.get_recipe_id(dish->recipe)), int8_t(std::clamp<int>(rating, -128, 127)),
                        price);
    // The score counts every rated serving, set menus included. The monthly figures below leave
    // set menus out.
    ++dish->score;
    if (!in_set_menu) {
        ++dish->history_a[THIS_MONTH];
        // The month's count goes on growing, but its weight in the averages stops at the cap, so
        // that late servings still move them.
        const int32_t n = std::clamp<int32_t>(dish->history_a[THIS_MONTH], 1, sample_cap());
        // Whole-number arithmetic drops the fraction each time. As the third serving, a 75 on an
        // average of 70 gives (70 * 2 + 75) / 3 = 71. The price average below keeps its fraction.
        dish->history_b[THIS_MONTH] = uint8_t(std::clamp((int32_t(dish->history_b[THIS_MONTH]) * (n - 1) + rating) / n, 0, 100));
        dish->history_c[THIS_MONTH] = (float(n - 1) * dish->history_c[THIS_MONTH] + price) / float(n);
    }
    // With update_ranks false the ranks stay as they were, and the caller has to refresh them if
    // it needs them.
    if (update_ranks)
        if (FoodMenu* menu = get_food_menu()) menu->update_ranks();
}

void Firm::rate_beverage(FoodMenuBeverage* beverage, float price, bool in_set_menu) {
    // Beverages in a set menu leave no trace at all, unlike dishes, which are still rated.
    if (!beverage || in_set_menu) return;
    ++beverage->history_a[THIS_MONTH];
    const int32_t n = std::clamp<int32_t>(beverage->history_a[THIS_MONTH], 1, sample_cap());
    beverage->history_b[THIS_MONTH] = (float(n - 1) * beverage->history_b[THIS_MONTH] + price) / float(n);
}

float Firm::add_food_sample(float rating, bool tentative) {
    if (is_ai_firm()) return food_rating;
    const float sample = rating * firm_tuning.food_sample_factor;
    // The tuning factor scales the rating before it is averaged, and the clamp holds the average
    // within 0 to 100 even when the factor lifts a sample above that.
    food_rating = std::clamp(add_running_sample(food_rating_count, food_rating, sample), 0.0f, 100.0f);
    // A tentative sample moves the value without being kept in the count.
    if (tentative && food_rating_count > 0) --food_rating_count;
    food_rating_history[THIS_MONTH] = food_rating;
    refresh_rating_averages(FIGURE_FOOD);
    // The new food rating must be stored by now, since calc_firm_rating reads it from the member.
    calc_firm_rating();
    rate_chain_members();
    return food_rating;
}

// Each role's average skill counts by its weight over the sum of all three weights. With weights
// of 5 for servers, 2 for captains and 3 for reception, servers of skill 80 and 60 give 35, one
// captain of 50 gives 10, and without a receptionist the rating is 45.
float Firm::calc_service_rating() {
    if (is_ai_firm()) return service_rating;
    const FirmTuning& t = firm_tuning;
    const float total = float(t.service_weight_chef) + float(t.service_weight_server) +
                        float(t.service_weight_reception);
    float server = 0, captain = 0, reception = 0;
    int32_t servers = 0, captains = 0, receptionists = 0;
    // If all the weights are zero nothing is summed, and the rating becomes 0 rather than a
    // division by zero.
    if (total != 0)
        for (int32_t n = 1; n <= units.count; ++n) {
            Unit* unit = get_unit(n);
            if (!unit) continue;
            const StaffInfo* staff = staff_res.get_staff(unit->staff_id);
            // A unit without a staff record counts as skill 0 but still as a head, so it pulls its
            // role's average down.
            const float skill = staff ? float(staff->skill) : 0;
            if (unit->as_server()) {
                server += skill * float(t.service_weight_server) / total;
                ++servers;
            } else if (unit->as_captain()) {
                // Captains are weighed by service_weight_chef, so changing that tuning value
                // changes what captains contribute.
                captain += skill * float(t.service_weight_chef) / total;
                ++captains;
            } else if (unit->as_receptionist()) {
                reception += skill * float(t.service_weight_reception) / total;
                ++receptionists;
            }
        }
    // A role with nobody in it adds nothing, yet its weight stays in the total, so an unfilled
    // post lowers the rating.
    if (servers) server /= float(servers);
    if (captains) captain /= float(captains);
    if (receptionists) reception /= float(receptionists);
    service_rating = std::clamp(server + captain + reception, 0.0f, 100.0f);
    service_rating_history[THIS_MONTH] = service_rating;
    refresh_rating_averages(FIGURE_SERVICE);
    calc_firm_rating();
    rate_chain_members();
    return service_rating;
}

float Firm::add_satisfaction(float value) {
    // A value of exactly 0 is not taken as a sample. A negative one is: it is clamped to 0 and
    // draws the average down.
    if (is_ai_firm() || value == 0) return satisfaction;
    const float v = std::clamp(value, 0.0f, 100.0f);
    satisfaction = std::clamp(add_running_sample(satisfaction_count, satisfaction, v), 0.0f, 100.0f);
    calc_satisfaction_target();
    if (is_top_level()) return satisfaction;
    // In the campaign only the later scenarios count reputation points.
    const bool in_scenario = cur_game.scenario_id != 0;
    // In a scenario, campaign 2 counts from its first scenario, campaign 1 from the tuned one
    // onwards, and others not at all. Play outside a scenario passes this test.
    if (in_scenario && !(cur_game.campaign_id == 2 ||
                         (cur_game.campaign_id == 1 &&
                          cur_game.scenario_id >= unit_constants.satisfaction_from_scenario)))
        return satisfaction;
    // Only full satisfaction earns a point; 99 earns none. The goal count rises along with it, but
    // just within a scenario.
    if (v >= 100) {
        ++reputation_points;
        if (in_scenario) ++goal_customer_count;
    }
    return satisfaction;
}

float Firm::add_complaint(int8_t seriousness) {
    if (is_ai_firm()) return complaint_level;
    // The level holds a day's complaints. A day of play that stands for several calendar days
    // (a whole month by default) seats the guests of all of them, as its books count their
    // sales, so each complaint weighs its share of one day: the level of a well-run restaurant
    // stays a figure, where a month of guests in one day ran it to the top within hours.
    const float days = float(std::max(game_time.get_step_days(), 1));
    // With a factor of 0.5 and a step of 30 days, a seriousness of 12 adds 12 * 0.5 / 30 = 0.2.
    // The lower bound of 1 on the days prevents a division by zero.
    complaint_level = std::clamp(
        complaint_level + float(seriousness) * firm_tuning.complaint_seriousness / days, 0.0f, 100.0f);
    // The history keeps the whole part only, while the level itself keeps its fraction, so small
    // shares like the one above still add up.
    complaint_history[THIS_MONTH] = uint8_t(complaint_level);
    refresh_rating_averages(FIGURE_COMPLAINT);
    calc_firm_rating();
    return complaint_level;
}

// Runs on every step of a player's restaurant, so the month's entry and the averages follow
// changes that add_satisfaction does not pass on itself.
void Firm::store_satisfaction() {
    if (is_ai_firm()) return;
    satisfaction_history[THIS_MONTH] = satisfaction;
    refresh_rating_averages(FIGURE_SATISFACTION);
}

int8_t Firm::calc_exclusivity_rating() {
    if (is_ai_firm()) return int8_t(exclusivity_rating);
    const FoodMenu* menu = get_food_menu();
    const float b = menu ? float(menu->count_dishes_of_origin(1)) : 0;
    const float d = menu ? float(menu->count_dishes_of_origin(2)) : 0;
    const FirmTuning& t = firm_tuning;
    // Dishes of origin 1 take the first weight and those of origin 2 the second. With weights of
    // 10 and 15, three of the first and two of the second give 60. Without a menu the rating is 0.
    exclusivity_rating =
        uint8_t(std::clamp(d * t.rating_exclusivity[1] + b * t.rating_exclusivity[0], 0.0f, 100.0f));
    return int8_t(exclusivity_rating);
}

bool Firm::is_city_view_suspended() {
    return game_option_menu.is_visible() || end_of_month_report.is_visible() || win_lose_screen.is_visible() ||
           food_menu_interface.is_open || recipe_menu_interface.is_open;
}

int8_t Firm::calc_firm_rating() {
    if (is_ai_firm()) return int8_t(firm_rating);
    // While one of these screens is up, nothing is recalculated: the stored rating and its history
    // keep their last values. The 100 returned here is not the stored rating, so read firm_rating
    // when the real figure is needed.
    if (is_city_view_suspended()) return 100;
    const FirmTuning& t = firm_tuning;
    const Franchise* chain = get_franchise();
    // Outside a chain the consistency weight is left out of the total as well, so an independent
    // restaurant loses nothing by it.
    const float chain_weight = chain ? t.chain_consistency_weight : 0;
    const float total = t.food_weight + t.environment_weight + t.service_weight + chain_weight;
    // The reduction makes the divisor smaller than the sum of the weights, which lifts the
    // weighted figure and can take it past 100 before price and complaints are applied. The floor
    // of 1 keeps the division valid.
    const float divisor = std::max(total - t.weight_total_reduction, 1.0f);
    // Prices above the base lower the rating in proportion; cheaper ones do not raise it.
    const float price = std::max<float>(price_rating, 100);
    const float consistency = chain ? float(chain->get_consistency()) : 0;
    const float weighted = t.food_weight / divisor * food_rating + t.service_weight / divisor * service_rating +
                           t.environment_weight / divisor * float(environment_rating) +
                           chain_weight / divisor * consistency;
    // With a weighted figure of 72, a price rating of 120, a complaint factor of 0.5 and a level
    // of 10, this gives 72 * 80 / 100 - 5 = 52.6, cut to 52. A price rating above 200 turns the
    // product negative, which the clamp below brings to 0.
    const int16_t r = int16_t(weighted * (200 - price) / 100 - t.complaint_factor * complaint_level);
    firm_rating = uint8_t(std::clamp<int16_t>(r, 0, 100));
    firm_rating_history[THIS_MONTH] = firm_rating;
    refresh_rating_averages(FIGURE_FIRM_RATING);
    return int8_t(firm_rating);
}

float Firm::get_star_rating(int32_t months_back) const {
    const int32_t fixed = firm_tuning.fixed_stars;
    // A tuned value from 0 to 5 overrides the rating for every restaurant and month; a value
    // outside that range turns the override off.
    if (fixed >= 0 && fixed <= 5) return float(fixed);
    float value = 0;
    if (is_ai_firm())
        value = firm_rating;
    else
        value = months_ago(firm_rating_history, months_back);
    // Needed only as the output argument of the call; the flag is not passed on to the caller.
    bool half = false;
    return Game::get_star_rating(value, half);
}
