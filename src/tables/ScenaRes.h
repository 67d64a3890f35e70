#pragma once
// One campaign: every scenario of its archive, parsed once when the game loads and kept for the
// run. Scenario n comes from the member "SCENARIO" + n, whatever the archive's order.
#include "tables/ScenarioInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class ScenaRes {
public:
    int32_t scenario_count = 0;
    std::vector<ScenarioInfo> scenarios; // scenario n at n - 1
    uint8_t loaded = 0;

    void clear();
    // Loads the archive once; a second call does nothing.
    void init(const char* file_name);
    // A missing archive, a missing member or a header that breaks the format stops the
    // program, naming the archive and the member.
    void load(const char* file_name);
    // The same check without stopping: false, with `error` naming the archive and the member.
    bool try_load(const char* file_name, std::string& error);
    void deinit();
    // Scenario n, from 1, or null.
    const ScenarioInfo* get_scenario(int32_t n) const {
        return n >= 1 && n <= scenario_count ? &scenarios[size_t(n - 1)] : nullptr;
    }
};
