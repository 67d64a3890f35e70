#pragma once
// The visitors' percentages of the tuning section GVISITOR: the first four are read once,
// on first use, and kept for the rest of the run.
#include <cstdint>

struct VisitorTuning {
    bool loaded = false;
    int32_t will_go = 0;        // will/go: chance a new visitor heads into its target
    int32_t single_adult = 0;   // single/a: residential emitters, chance of an adult
    int32_t friends_adult = 0;  // 2fri/a: other emitters, chance of an adult
    int32_t friends_senior = 0; // 2fri/s: other emitters, chance of a senior after that
};

// The kept values, read when first asked for.
const VisitorTuning& visitor_tuning();
// Forgets the kept values, so the next use reads them again (a test's fresh tuning).
void reset_visitor_tuning();
