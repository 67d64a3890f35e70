/*
 * Loads both campaign archives once and hands out campaigns and scenarios by number, the current
 * ones by the numbers in `cur_game`. Lookups go through `count`, so they give null before loading
 * and after `deinit`.
 */
#include "game/CampaignRes.h"

#include "game/Game.h"

#include <cstdio>

void CampaignRes::init() {
    if (loaded) return;
    load();
    loaded = 1;
}

void CampaignRes::load() {
    count = CAMPAIGN_COUNT;
    // Archive n lands in element n - 1: "CAMPAIGN2.RES" fills `campaigns[1]`.
    for (int32_t n = CAMPAIGN_COUNT; n >= 1; --n) {
        char file_name[64];
        std::snprintf(file_name, sizeof file_name, "RESOURCE\\CAMPAIGN%d.RES", n);
        campaigns[n - 1].clear();
        campaigns[n - 1].init(file_name);
    }
}

void CampaignRes::deinit() {
    if (!loaded) return;
    for (int32_t n = CAMPAIGN_COUNT; n >= 1; --n)
        campaigns[n - 1].deinit();
    count = 0;
    loaded = 0;
}

ScenaRes* CampaignRes::get_campaign(int32_t n) {
    return n >= 1 && n <= count ? &campaigns[n - 1] : nullptr;
}

ScenaRes* CampaignRes::get_cur_campaign() {
    return get_campaign(cur_game.campaign_id);
}

const ScenarioInfo* CampaignRes::get_cur_scenario() {
    const ScenaRes* campaign = get_cur_campaign();
    return campaign ? campaign->get_scenario(cur_game.scenario_id) : nullptr;
}
