// The city's market-share pools, its demand figures and its food statistics.
#include "city/City.h"

#include "city/CityRes.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmFileArray.h"
#include "firm/FranchiseArray.h"
#include "interior/OccupierArray.h"
#include "tables/BuildingRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {
// What one firm weighs in its segment: its rating, counted only with an attraction of 100 or
// more.
int64_t firm_weight(const Firm& firm) {
    // The integer division turns attraction into a step factor: 99 gives 149 / 150 = 0, 100 to 249
    // give 1, and 250 gives 2. A firm rated 60 with attraction 250 therefore weighs 120.
    return int64_t(firm.get_rating()) * ((int64_t(firm.get_restaurant_attraction()) + 50) / 150);
}

// Guards each direct index into market_share, so a kind outside the pools cannot reach past the
// array.
bool is_pool(int32_t kind) {
    return kind >= 0 && kind < City::POOL_COUNT;
}
} // namespace

// The share of the population that eats out: 200000 people at 15 percent give 30000. The product
// is taken in 64 bits, as it can exceed 32 before the division. An unknown city gives 0.
int32_t City::get_base_demand() const {
    const CityInfo* info = city_res.get(city_res_id);
    if (!info) return 0;
    return int32_t(int64_t(population) * info->percentages[CityInfo::EATING_OUT] / 100);
}

// Sizes the pools from the base demand and the city's percentages, then raises all but pool 0 by a
// bonus for well-rated firms. Without city info the percentages and the base are 0, so every pool
// starts at 0.
void City::init_market_shares() {
    const CityInfo* info = city_res.get(city_res_id);
    const int64_t base = get_base_demand();
    const int64_t general = info ? info->general_share : 0, kind = info ? info->kind_share : 0;
    auto split = [&](int index) { return info ? int64_t(info->percentages[index]) : 0; };
    market_share[0].amount = int32_t(base * general / 100);
    // Two percentages apply, hence two divisions by 100: a base of 10000 with a kind share of 60
    // and a split of 50 gives 3000.
    market_share[1].amount = int32_t(base * kind * split(CityInfo::FIRST_SPLIT) / 100 / 100);
    market_share[2].amount = int32_t(base * kind * split(CityInfo::SECOND_SPLIT) / 100 / 100);
    const int64_t third = base * kind * split(CityInfo::THIRD_SPLIT) / 100 / 100;
    market_share[3].amount = int32_t(third / 3);
    market_share[4].amount = int32_t(third / 3);
    // Pool 5 takes the rounding remainder, so the three add up to the whole: 100 becomes 33, 33
    // and 34.
    market_share[5].amount = int32_t(third - 2 * (third / 3));

    const int16_t average_rating = int16_t(tuning_whole("DEMAND", "AVEORAT"));
    const int16_t multiplier = int16_t(tuning_whole("DEMAND", "MULTIEF"));
    const int16_t max_added = int16_t(tuning_whole("DEMAND", "MAXADDDE"));
    int64_t bonus = 0;
    for (int32_t i = firm_ids.count; i >= 1; --i) {
        const Firm* firm = get_firm(i);
        if (!firm) continue;
        const int32_t r = firm->get_rating();
        if (r > average_rating)
            bonus += int64_t(r - average_rating) * firm->count_items(3, 0) * multiplier / 100;
    }
    for (int32_t pool = 1; pool < POOL_COUNT; ++pool) {
        const int64_t amount = market_share[pool].amount;
        // The same bonus goes to each pool, limited to max_added percent of that pool: with 10
        // percent, a pool of 2000 gains at most 200, so a bonus of 350 makes it 2200 and one of
        // 120 makes it 2120.
        market_share[pool].amount = int32_t(amount + std::min(max_added * amount / 100, bonus));
    }
}

// The shared kind reads as the sum of pools 3 to 5; an unknown kind reads as 0.
int32_t City::get_market_share(int32_t kind) const {
    if (is_pool(kind)) return market_share[kind].amount;
    if (kind == POOL_KIND_SHARED)
        return market_share[3].amount + market_share[4].amount + market_share[5].amount;
    return 0;
}

// Negative amounts are stored as 0. The shared kind is split in thirds with the remainder in pool
// 5, so get_market_share returns the same total. Unknown kinds are ignored.
void City::set_market_share(int32_t kind, int32_t amount) {
    if (is_pool(kind)) {
        market_share[kind].amount = std::max(amount, 0);
    } else if (kind == POOL_KIND_SHARED) {
        market_share[3].amount = std::max(amount / 3, 0);
        market_share[4].amount = std::max(amount / 3, 0);
        market_share[5].amount = std::max(amount - 2 * (amount / 3), 0);
    }
}

void City::add_market_share(int32_t kind, int32_t delta) {
    // By value: the pools are packed fields, no reference may bind to them.
    auto raised = [](int32_t pool, int64_t by) {
        // The sum is formed in 64 bits and then limited, so a large delta stops at 0 or INT32_MAX
        // instead of wrapping.
        return int32_t(std::clamp<int64_t>(pool + by, 0, INT32_MAX));
    };
    if (is_pool(kind)) {
        market_share[kind].amount = raised(market_share[kind].amount, delta);
    } else if (kind == POOL_KIND_SHARED && delta > 0) {
        market_share[3].amount = raised(market_share[3].amount, delta / 3);
        market_share[4].amount = raised(market_share[4].amount, delta / 3);
        market_share[5].amount = raised(market_share[5].amount, delta - 2 * (delta / 3));
    } else if (kind == POOL_KIND_SHARED && delta < 0) {
        // Taken from pool 3 first, then 4, then 5; what is left over is dropped.
        int64_t remaining = delta;
        for (int32_t pool = 3; pool <= 5; ++pool) {
            // With pools of 30, 15 and 10, a delta of -50 takes 30, 15 and 5 and leaves 0, 0 and
            // 5. The remaining amount is negative and climbs towards 0.
            const int64_t take = std::min<int64_t>(-remaining, market_share[pool].amount);
            market_share[pool].amount -= int32_t(take);
            remaining += take;
        }
    }
}

// Gathers the firms that share this firm's cuisine class and market group, averages their weights,
// and scales an equal part of the base demand by the result. An id that is not a firm gives 0.
int32_t City::get_firm_demand(int32_t occupier_id) const {
    const int64_t k = tuning_whole("DEMAND", "RESTCONS");
    Occupier* occupier = occupier_array.get(occupier_id);
    const Firm* firm = occupier ? occupier->as_firm() : nullptr;
    if (!firm) return 0;
    int64_t n = 0, s = 0;
    for (int32_t i = 1; i <= firm_ids.count; ++i) {
        const Firm* g = get_firm(i);
        if (!g || g->cuisine_class != firm->cuisine_class || g->market_group != firm->market_group) continue;
        ++n;
        s += firm_weight(*g);
    }
    // A firm outside the city's lists has no segment, and no constant means no demand.
    if (n == 0 || k == 0) return 0;
    s /= n;
    // The base is divided by the number of firms first: 9000 among three firms starts from 3000
    // each. Multiplying before dividing by k keeps the fraction that the ratio would lose.
    return int32_t(get_base_demand() / n * (k + s - firm_weight(*firm)) / k);
}

// Takes a ninth of the base demand and shifts it by how far the segment's average weight lies from
// that of all firms. With a base of 9000, k = 200, a segment average of 90 and an overall average
// of 60, the result is 1000 * 230 / 200 = 1150.
int32_t City::get_segment_demand(int32_t price_level, int32_t cuisine_class) const {
    const int64_t k = tuning_whole("DEMAND", "MARKCONS");
    if (k == 0) return 0;
    int64_t all = 0, all_count = 0, s = 0, s_count = 0;
    for (int32_t i = 1; i <= firm_ids.count; ++i) {
        const Firm* g = get_firm(i);
        if (!g) continue;
        all += firm_weight(*g);
        ++all_count;
        if (g->market_group == price_level && g->cuisine_class == cuisine_class) {
            s += firm_weight(*g);
            ++s_count;
        }
    }
    if (all_count > 0) all /= all_count;
    // A segment without firms keeps s at 0, which lowers its demand: with k = 200 and an overall
    // average of 60, a ninth of 1000 becomes 700.
    if (s_count > 0) s /= s_count;
    return int32_t(get_base_demand() / 9 * (k + s - all) / k);
}

// ---- food statistics

void City::add_food_stat(int16_t recipe_id) {
    if (find_food_stat(recipe_id)) return;
    FoodStat* stat = static_cast<FoodStat*>(mem_alloc_zero(sizeof(FoodStat)));
    stat->recipe_id = recipe_id;
    food_stats.add(&stat);
}

void City::del_food_stat(int32_t i) {
    FoodStat* stat = get_food_stat(i);
    if (!stat) return;
    // The list holds pointers, so the record is freed separately from its slot. Removing the slot
    // first would not free the record.
    mem_del(stat);
    food_stats.remove_at(i);
}

// Returns a position counted from 1; 0 means the recipe has no record.
int32_t City::find_food_stat(int16_t recipe_id) const {
    for (int32_t i = food_stats.count; i >= 1; --i)
        if (get_food_stat(i)->recipe_id == recipe_id) return i;
    return 0;
}

FoodStat* City::get_food_stat(int32_t i) const {
    void* p = food_stats.get(i);
    // The list hands out the address of its slot, and the slot holds the pointer to the record,
    // hence the double indirection.
    return p ? *static_cast<FoodStat**>(p) : nullptr;
}

// Keeps the best and the running average of both rating and rating per price. Once a count stands
// at the cap, each new value weighs one part in cap: at a cap of 10, an average of 60 and a rating
// of 80 give (80 + 60 * 9) / 10 = 62.
void City::rate_food(FoodStat& stat, int8_t rating, float price, int32_t cap) {
    stat.best_rating = std::max(stat.best_rating, rating);
    if (stat.rating_count < std::min(cap, int32_t(INT8_MAX))) ++stat.rating_count; // the count is a byte
    // With a cap of 0 no rating is counted, so the average stays as it is.
    if (stat.rating_count > 0)
        stat.average_rating =
            int8_t((rating + int32_t(stat.average_rating) * (stat.rating_count - 1)) / stat.rating_count);
    if (!(price > 0)) return; // a dish given away has no value per price
    const float value = float(rating) / price;
    stat.best_value = std::max(float(stat.best_value), value); // a copy: the field is packed
    if (stat.value_count < cap) ++stat.value_count;
    if (stat.value_count > 0)
        stat.average_value =
            (value + float(stat.value_count - 1) * stat.average_value) / float(stat.value_count);
}

// Rates a dish by recipe; one without a record is ignored, so add_food_stat has to come first.
void City::rate_food(int16_t recipe_id, int8_t rating, float price) {
    if (FoodStat* stat = get_food_stat(find_food_stat(recipe_id)))
        rate_food(*stat, rating, price, tuning_whole("GAMEPLAY", "MCOUNTER"));
}

// ---- default competitors

namespace {
// The two restaurant brands whose chains the default competitors open.
const char* const COMPETITOR_BRANDS[2] = {"Maple Table", "Bluegate Kitchen"};
// The names take brand k / 2 and number k % 2 + 1, so this must stay twice the number of brands.
constexpr int32_t COMPETITORS = 4;
constexpr int32_t COMPETITOR_FIRM_KIND = 1;
constexpr int32_t COMPETITOR_GROUP = 1;
constexpr int32_t COMPETITOR_STOREY = 2;

// Judges the file name alone, without regard to case: a folder called TYCOON does not count, while
// X\tycoon1 does.
bool is_tycoon_layout(const FirmFile& file) {
    const std::string path = file.path;
    const size_t slash = path.rfind('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() >= 6 && !strncasecmp(name.c_str(), "TYCOON", 6);
}
} // namespace

// Turns up to four empty sites into firms and joins them in pairs as franchises. The first pass
// uses only sites for which a matching TYCOON layout exists; the second fills the remaining places
// without a layout.
void City::add_default_competitors() {
    char names[COMPETITORS][65];
    for (int32_t k = 0; k < COMPETITORS; ++k)
        std::snprintf(names[k], sizeof names[k], "%s %d", COMPETITOR_BRANDS[k / 2], k % 2 + 1);
    int32_t firm_id[COMPETITORS] = {};
    int32_t k = 0;
    for (int32_t pass = 1; pass <= 2 && k < COMPETITORS; ++pass)
        for (int32_t i = empty_space_ids.count; i >= 1 && k < COMPETITORS; --i) {
            int16_t site_id;
            std::memcpy(&site_id, empty_space_ids.get(i), sizeof site_id);
            Occupier* site = occupier_array.get(site_id);
            if (!site) continue;
            // Position and direction are copied now because the site is deleted before the firm is
            // added in its place.
            const float position[3] = {site->x, site->y, site->z};
            const float h_dir = site->h_dir;
            const int32_t kind =
                building_res.find_by_firm_kind(COMPETITOR_FIRM_KIND, site->get_width(), site->get_height());
            int32_t layout = 0;
            if (pass == 1) {
                const BuildingKind* building = kind ? building_res[kind] : nullptr;
                std::vector<int32_t> fits;
                for (int32_t f = firm_file_array.size(); f >= 1 && building; --f) {
                    const FirmFile* file = firm_file_array.get(f);
                    if (file->width == building->width && file->height == building->height &&
                        is_tycoon_layout(*file))
                        fits.push_back(f);
                }
                if (fits.empty()) continue;
                // random_range counts from 1, the vector from 0, hence the subtraction; fits is
                // not empty here.
                layout = fits[size_t(misc.random_range(1, int32_t(fits.size())) - 1)];
            }
            occupier_array.del_occupier(site_id);
            firm_id[k] = occupier_array.add_firm(city_id, position[0], position[1], position[2], h_dir, kind,
                                                 COMPETITOR_STOREY, COMPETITOR_STOREY, COMPETITOR_GROUP,
                                                 misc.random_range(1, 3), misc.random_range(0, 2), 0,
                                                 names[k], 0, layout, 0);
            ++k;
        }
    for (int32_t pair = 0; pair < 2; ++pair) {
        Occupier* first = occupier_array.get(firm_id[2 * pair]);
        Occupier* second = occupier_array.get(firm_id[2 * pair + 1]);
        // firm_id is filled in order and starts as zeros, so with three firms placed the second
        // pair lacks a partner and gets no franchise.
        if (!first || !second) continue;
        const int32_t franchise = franchise_array.add(firm_id[2 * pair], COMPETITOR_GROUP);
        if (second->as_firm()) second->as_firm()->set_franchise(franchise);
        char name[64];
        std::snprintf(name, sizeof name, "Varnholt Restaurant %d", pair + 1);
        franchise_array.set_name(franchise, name);
    }
}
