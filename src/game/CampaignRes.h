#pragma once
// The game's two campaigns, global `campaign_res`: each the scenarios of its archive
// "RESOURCE\CAMPAIGN" + n + ".RES", handed out by the running game's campaign and scenario
// numbers.
#include "tables/ScenaRes.h"

#include <cstdint>

class CampaignRes {
public:
    static constexpr int32_t CAMPAIGN_COUNT = 2;

    int16_t count = 0;
    ScenaRes campaigns[CAMPAIGN_COUNT];
    uint8_t loaded = 0;

    void init();
    void load();
    void deinit();
    // Campaign n, from 1, or null.
    ScenaRes* get_campaign(int32_t n);
    ScenaRes* get_cur_campaign();
    // The running game's scenario, or null outside a campaign or past its scenarios.
    const ScenarioInfo* get_cur_scenario();
};

extern CampaignRes campaign_res;
