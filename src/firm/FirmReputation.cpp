// Reputation levels 1 to 10: fully satisfied customers earn points; once they reach the
// current level's threshold the player may raise the level, which spends them and adds a
// lasting attraction and daily-demand bonus.
#include "firm/Firm.h"
#include "tables/TuningValue.h"

#include <cstdio>

namespace {
struct LevelRecord {
    int16_t threshold = 0;
    float attraction_bonus = 0, demand_bonus = 0;
};

constexpr int32_t LEVELS = 9; // level 10 is the top and has no record

struct LevelTable {
    LevelRecord levels[LEVELS];
    bool loaded = false;
};

LevelTable& level_table() {
    static LevelTable table;
    return table;
}

// The table, read from the tuning resource on first use.
const LevelTable& loaded_levels() {
    LevelTable& t = level_table();
    if (t.loaded) return t;
    for (int32_t n = 1; n <= LEVELS; ++n) {
        char key[16];
        LevelRecord& r = t.levels[n - 1];
        std::snprintf(key, sizeof key, "CS_TC%c", char('0' + n));
        r.threshold = int16_t(tuning_whole("CSINFO", key));
        std::snprintf(key, sizeof key, "CS_CA%c", char('0' + n));
        r.attraction_bonus = float(tuning_whole("CSINFO", key));
        std::snprintf(key, sizeof key, "CS_CDD%c", char('0' + n));
        r.demand_bonus = float(tuning_whole("CSINFO", key));
    }
    t.loaded = true;
    return t;
}

const LevelRecord* level_record(int32_t level) {
    return level >= 1 && level <= LEVELS ? &loaded_levels().levels[level - 1] : nullptr;
}
} // namespace

void Firm::reload_level_table() {
    level_table().loaded = false;
}

int16_t Firm::get_threshold_of_level(int32_t level) {
    const LevelRecord* r = level_record(level);
    return r ? r->threshold : 0;
}

int16_t Firm::get_level_threshold() const {
    return get_threshold_of_level(is_top_level() ? LEVELS : reputation_level);
}

bool Firm::can_level_up() const {
    return !is_top_level() && reputation_points >= get_level_threshold();
}

void Firm::level_up() {
    const int32_t level = reputation_level;
    if (const LevelRecord* r = level_record(level)) {
        level_attraction_bonus += r->attraction_bonus;
        level_demand_bonus += r->demand_bonus;
        reputation_points = int16_t(reputation_points - r->threshold);
    }
    reputation_level = int16_t(level + 1);
    calc_restaurant_attraction();
}
