// The reputation levels, seat use, daily demand and opening hours as the top bar reads them.
// The level thresholds here are a plain rising series, the seat use is this month's recorded
// share, the demand leaves out the city's base demand and the hours do not wrap past midnight;
// every call is recorded.
#include "firm/Firm.h"

#include "core/CallLog.h"

namespace {
constexpr int32_t TOP_LEVEL = 10;
constexpr int16_t THRESHOLD_STEP = 100;
} // namespace

bool Firm::is_top_level() const {
    return reputation_level >= TOP_LEVEL;
}

int16_t Firm::get_threshold_of_level(int32_t level) const {
    call_log.add("Firm::get_threshold_of_level(%d)", level);
    if (level < 1) level = 1;
    if (level > TOP_LEVEL - 1) level = TOP_LEVEL - 1;
    return int16_t(THRESHOLD_STEP * level);
}

int16_t Firm::get_level_threshold() const {
    return get_threshold_of_level(is_top_level() ? TOP_LEVEL - 1 : reputation_level);
}

bool Firm::can_level_up() const {
    return !is_top_level() && reputation_points >= get_level_threshold();
}

void Firm::level_up() {
    call_log.add("Firm::level_up()");
    reputation_points = int16_t(reputation_points - get_threshold_of_level(reputation_level));
    reputation_level = int16_t(reputation_level + 1);
}

float Firm::calc_seat_use() const {
    call_log.add("Firm::calc_seat_use()");
    return seat_use_history[HISTORY_MONTHS - 1];
}

int32_t Firm::get_daily_demand() const {
    call_log.add("Firm::get_daily_demand()");
    return int32_t(float(demand_a + demand_b) + level_demand_bonus);
}

float Firm::get_open_hours() const {
    call_log.add("Firm::get_open_hours()");
    return (closing_time - opening_time) / 60.0f;
}
