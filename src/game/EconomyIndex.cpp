#include "game/EconomyIndex.h"

#include "core/Misc.h"
#include "tables/TuningValue.h"

#include <algorithm>

float EconomyIndex::default_rate = 0;
float EconomyIndex::max_distance = 0;

void EconomyIndex::init() {
    read_tuning();
    rate = default_rate;
}

void EconomyIndex::read_tuning() {
    default_rate = tuning_real("ECONOMY", "DEFLI");
    max_distance = tuning_real("ECONOMY", "MAXDI");
}

// The chance to rise is the rate's distance from the top of the band, so it drifts back
// towards the default. A band of width 0 keeps the default.
void EconomyIndex::process_month() {
    const float d = default_rate, m = max_distance;
    if (m <= 0) {
        rate = d;
        return;
    }
    const float r = static_cast<float>(misc.random(101));
    const float e = r - (rate - d + m) * 100.0f / (2.0f * m);
    const float step = static_cast<float>(misc.random(10) + 1) / 10.0f;
    if (e > 0)
        rate += step;
    else if (e < 0)
        rate -= step;
    rate = std::clamp(rate, d - m, d + m);
}
