// Customer demand between restaurants: a player restaurant holds would-be customers drawn
// from its city's general counter and its kind's counter, gives some back as its rating
// falls short, and takes customers from rivals that compare worse. What it holds, with a
// base that grows with its building, is its daily demand.
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/GameTime.h"

#include <algorithm>

namespace {
constexpr int32_t GENERAL_COUNTER = 0;
constexpr float NEAR_ZERO = 0.1f;

// Picks which of the two holdings an entry means: 0 is the general one, otherwise the kind's. It
// returns a reference, so callers change the restaurant's own figure in place.
int32_t& held(Firm& firm, int32_t entry) {
    return entry == 0 ? firm.demand_a : firm.demand_b;
}

// The city counter that belongs to the holding `held` gives for the same entry. The two must stay
// paired, or customers would come from one counter and go back to another.
int32_t counter_of(const Firm& firm, int32_t entry) {
    return entry == 0 ? GENERAL_COUNTER : Firm::get_kind_counter(firm.firm_kind);
}

// The land price as a share 0-100 of the price that counts in full; none without that price.
float land_share(const Firm& firm) {
    // The cast to a whole number drops the fraction: a price of 150 against a full price of 400
    // gives 37.5 and counts as 37.
    const int32_t full = firm_tuning.full_land_cost;
    return full != 0 ? std::clamp(float(int64_t(firm.get_land_price() * 100 / float(full))), 0.0f, 100.0f) : 0;
}

// An empty whole counts as the largest ratio, which avoids a division by zero and lets the last
// customers still move.
float share_ratio(float part, float whole) {
    return whole != 0 ? std::min(part / whole, Firm::MAX_SHARE_RATIO) : Firm::MAX_SHARE_RATIO;
}

// The score of one measure of the firm against a rival's: (own − rival) × factor / 100 /
// divisor, counted only when the divisor is above nearly nothing.
float measure(float difference, float factor, float divisor) {
    // A lead of 10 with factor 50 over a divisor of 40 scores 10 × 50 / 100 / 40 = 0.125.
    return divisor > NEAR_ZERO ? difference * factor / 100 / divisor : 0;
}
} // namespace

// Kinds are numbered from 0 but their counters follow another order. Counter 0 is the general one
// and is not returned here; an unknown kind shares counter 1.
int32_t Firm::get_kind_counter(int32_t kind) {
    switch (kind) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 5;
    case 3: return 4;
    case 4: return 2;
    default: return 1;
    }
}

// One row of the height is left out of the area. With a minimum of 2, a 6 by 5 building of 2
// floors has 2 × 6 × 4 × 2 = 96.
int32_t Firm::get_base_demand() const {
    return firm_tuning.min_daily_demand * get_width() * (get_height() - 1) * get_floor_count();
}

// Uses the same area as the base demand, so both limits grow together with the building.
int32_t Firm::get_demand_ceiling() const {
    return firm_tuning.max_daily_demand * get_width() * (get_height() - 1) * get_floor_count();
}

// The base and the level bonus are added on top and are not taken from the city's counters; only
// `demand_a` and `demand_b` are exchanged with them.
int32_t Firm::get_daily_demand() const {
    return int32_t(float(demand_a) + float(demand_b) + float(get_base_demand()) + level_demand_bonus);
}

// Runs at most once per `demand_interval`, for player restaurants only. Customers are given back
// first so that the draw sees them in the counters, and the share is worked out last, from the
// final holdings.
void Firm::exchange_demand() {
    if (is_ai_firm()) return;
    if (game_time.get_elapsed_minutes(demand_update_time) < firm_tuning.demand_interval) return;
    demand_update_time = game_time.minutes;
    give_back_demand();
    draw_demand();
    compete_for_demand();
    update_market_share();
}

void Firm::give_back_demand() {
    City* city = city_array.get_city(city_recno);
    if (!city) return;
    const float rating = firm_rating;
    // The shortfall against the rating: 50 gives 1, 80 gives 0.25 and 100 gives 0, so a perfect
    // restaurant keeps all it holds.
    const float q = rating > NEAR_ZERO ? (100 - rating) / rating : 0;
    if (q <= 0) return;
    for (int32_t e = 0; e < 2; ++e) {
        int32_t& own = held(*this, e);
        const int32_t counter = counter_of(*this, e);
        const float ratio = share_ratio(float(own), float(city->get_market_share(counter)));
        // Shortfall and ratio are squared, so small ones cost little. Holding 200 with q 0.25,
        // ratio 1 and an exchange factor of 0.5 gives back 6.25, cut to 6.
        int64_t amount = int64_t(float(own) * q * q * ratio * ratio * firm_tuning.exchange[2]);
        if (amount <= 0) continue;
        // Capped at what is held, so the counter gains exactly what the restaurant loses.
        amount = std::min<int64_t>(amount, own);
        own = std::max<int32_t>(own - int32_t(amount), 0);
        city->add_market_share(counter, int32_t(amount));
    }
}

void Firm::draw_demand() {
    City* city = city_array.get_city(city_recno);
    if (!city) return;
    const float r = float(firm_rating) / 100;
    if (r <= 0) return;
    const FirmTuning& t = firm_tuning;
    // This and the next two factors raise the draw above its plain amount: attraction 50 with a
    // weight of 20 gives (10 + 100) / 100 = 1.1.
    const float a = (float(get_restaurant_attraction()) * float(t.competition[6]) / 100 + 100) / 100;
    const float l = (t.land_value_effect * land_share(*this) + 100) / 100;
    const float k = (float(calc_popularity_rating()) * t.ranking_effect + 100) / 100;
    const float total = float(city->get_demand_total());
    const int32_t ceiling = get_demand_ceiling();
    for (int32_t e = 0; e < 2; ++e) {
        // Tested before each of the two draws. It stops further drawing but does not cut a single
        // draw to fit the ceiling.
        if (demand_a + demand_b >= ceiling) return;
        const int32_t counter = counter_of(*this, e);
        const int32_t pool = city->get_market_share(counter);
        // A counter's share of the city's demand enters squared below, so a counter that is small
        // within the city yields few customers even to a good restaurant.
        const float ratio = share_ratio(float(pool), total);
        int64_t amount = int64_t(float(pool) * r * r * ratio * ratio * a * l * k * t.exchange[1]);
        if (amount <= 0) continue;
        // Capped at the pool, so a draw cannot push the counter below zero.
        amount = std::min<int64_t>(amount, pool);
        held(*this, e) += int32_t(amount);
        city->add_market_share(counter, -int32_t(amount));
    }
}

// Moves customers straight from a rival's holdings to this one; the city's counters are only read,
// for the ratio, and keep their values.
void Firm::compete_for_demand() {
    City* city = city_array.get_city(city_recno);
    if (!city) return;
    const FirmTuning& t = firm_tuning;
    const int32_t ceiling = get_demand_ceiling();
    const float own_land = land_share(*this);
    const float own_popularity = calc_popularity_rating();
    const float own_attraction = get_restaurant_attraction();
    // Goes from the last restaurant to the first. Since reaching the ceiling ends the loop, those
    // late in the city's list are drawn on first.
    for (int32_t i = city->get_firm_count(); i >= 1; --i) {
        if (demand_a + demand_b >= ceiling) return;
        Firm* rival = city->get_firm(i);
        if (!rival || rival == this || rival->is_ai_firm()) continue;
        const float rival_rating = rival->firm_rating;
        float s = 0;
        // The lead is measured against the rival's rating: 80 against 50 adds 0.6.
        s += rival_rating > NEAR_ZERO ? (float(firm_rating) - rival_rating) / rival_rating : 0;
        // A higher price rating counts against.
        s += measure(float(rival->price_rating - price_rating), t.competition[0], float(price_rating));
        s += measure(food_rating - rival->food_rating, t.competition[1], rival->food_rating);
        s += measure(float(environment_rating) - float(rival->environment_rating), t.competition[2],
                     float(rival->environment_rating));
        s += measure(service_rating - rival->service_rating, t.competition[3], rival->service_rating);
        s += measure(float(exclusivity_rating) - float(rival->exclusivity_rating), t.competition[5],
                     float(rival->exclusivity_rating));
        const float rival_attraction = rival->get_restaurant_attraction();
        s += measure(own_attraction - rival_attraction, t.competition[6], rival_attraction);
        // Land and popularity add their plain difference without a divisor: 20 points more land
        // share at an effect of 5 adds 1.
        s += (own_land - land_share(*rival)) * t.land_value_effect / 100;
        s += (own_popularity - float(rival->calc_popularity_rating())) * t.ranking_effect / 100;
        // Customers move only towards the restaurant whose turn it is. A rival that compares
        // better takes its own in its own run.
        if (s <= 0) continue;
        for (int32_t e = 0; e < 2; ++e) {
            if (demand_a + demand_b >= ceiling) return;
            // Customers of a kind are only contested between restaurants of that kind.
            if (e == 1 && rival->firm_kind != firm_kind) continue;
            int32_t& theirs = held(*rival, e);
            // Using this restaurant's counter is right for both entries, because the kind entry is
            // reached only when both kinds are equal.
            const float ratio = share_ratio(float(theirs), float(city->get_market_share(counter_of(*this, e))));
            int64_t amount = int64_t(float(theirs) * s * s * ratio * ratio * t.exchange[0]);
            if (amount <= 0) continue;
            amount = std::min<int64_t>(amount, theirs);
            held(*this, e) += int32_t(amount);
            theirs = std::max<int32_t>(theirs - int32_t(amount), 0);
        }
    }
}

// With no city or no demand the month's entry keeps its old value and 0 is returned. Otherwise
// this entry is stored before the chain and a player's group are told to refresh theirs.
float Firm::update_market_share() {
    const City* city = city_array.get_city(city_recno);
    const int32_t total = city ? city->get_demand_total() : 0;
    if (total == 0) return 0;
    demand_share_history[THIS_MONTH] = float(demand_a + demand_b) / float(total);
    if (Franchise* chain = get_franchise()) chain->update_market_share();
    if (Group* group = group_array.get(group_recno); group && group->as_player_group())
        group->average_demand_share();
    return demand_share_history[THIS_MONTH];
}

// Returns both holdings to the counters they were drawn from. Setting them to zero afterwards
// keeps a second call from returning the same customers twice.
void Firm::release_demand() {
    if (is_ai_firm()) return;
    if (City* city = city_array.get_city(city_recno)) {
        city->add_market_share(GENERAL_COUNTER, demand_a);
        city->add_market_share(get_kind_counter(firm_kind), demand_b);
    }
    demand_a = demand_b = 0;
}
