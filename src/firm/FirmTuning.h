#pragma once
// The firm tuning values: numbers read once per load of the tuning resource into values that
// the restaurants' ratings, attraction, demand, opening hours, ordering and costs use.
// Global `firm_tuning`, filled by `Firm::load_tuning`.
#include <cstdint>
#include <span>

struct FirmTuning {
    static constexpr int32_t MAX_SAMPLE_COUNT = 127; // running-average counts are 8-bit

    // FIRMRATI: weights of the overall firm rating and the exclusivity terms.
    float food_weight = 0, environment_weight = 0, service_weight = 0, chain_consistency_weight = 0;
    float satisfaction_weight = 0, exclusivity_weight = 0; // read, not used
    float rating_exclusivity[2] = {};                      // REEXCLUS, GREXCLUS
    float choice_exclusivity[2] = {};                      // REEXCLUR, GREXCLUR
    // COMFRATI and VIEWRATI.
    float comfort_items = 0, comfort_spaces = 0, comfort_best = 0, share_penalty = 0;
    float view_attraction = 0, upgrade_view = 0;
    // ENVIRATI: environment weights, and the performance increase.
    float env_comfort = 0, env_decoration = 0, env_music = 0, env_view = 0, env_performance = 0;
    float performance_increase = 0;
    float price_rating_factor = 0, complaint_factor = 0; // RESTATT PRICERAT, COMPRAT
    // DEMAND and the land price counting as 100 %.
    int16_t min_daily_demand = 0, max_daily_demand = 0;
    int32_t full_land_cost = 0;
    int16_t competition[7] = {}; // PRICECON, FOODCON, EVNCON, SERVCON, DISTCON, EXCLUCON, CACON
    float land_value_effect = 0, ranking_effect = 0;
    int16_t basic_rate = 0; // read, not used
    float exchange[3] = {}; // BPCOM, BPPOOL, BPULLED
    // ORDER: course choices by meal, and the menu choice.
    int16_t course_choice[16] = {};
    float food_randomness = 0, set_menu_choice = 0, min_set_rating = 0;
    // RESTATT: hours of the day, kept as minutes.
    float earliest_open_minute = 0, latest_close_minute = 0;
    float default_open_minute = 0, default_close_minute = 0;
    float last_order_minute = 0; // the default closing less an hour
    int16_t service_weight_chef = 100, service_weight_server = 100, service_weight_reception = 100;
    float decoration[5] = {}; // DECRATCA .. DECRATCE
    float decoration_max = 0; // read, not used
    float top_chef[3] = {};   // TCAC2R, TCAC3R, TCACONC
    float advert_effect = 0, advert_decay = 0, chef_attraction_step = 0, attraction_interval = 0;
    float attraction_weight[5] = {}; // CAAVW, CACHREW, CASATW, CASATCV, CASETBON
    // FIRMMISC, FIRMPROC and ITEM$$$$.
    float max_training_spend = 0, skill_increase = 0, max_advert_spend = 0;
    float demand_interval = 0;
    float write_off = 0, write_off_view = 0;
    float max_research_spend = 0;
    int16_t debug_rating[9] = {}; // DEBFIRMR .. DEBPRICR: no effect
    int16_t max_sample_count = 0; // GAMEPLAY MCOUNTER
    // The ratings' own values: the weight-total reduction (FIRMRATI TWMODI), a fixed star count
    // for every restaurant when 0-5 (5STAR), the food sample factor (FOODRATI FIRMFRMU), the
    // complaint per point of seriousness (RESTATT SERIRAT) and the points of a top-ten chef and
    // recipe in the popularity figure (POPRANK 10TCHEF, 10TRECIP).
    float weight_total_reduction = 0;
    int16_t fixed_stars = -1;
    float food_sample_factor = 1, complaint_seriousness = 0;
    float top_chef_points = 0, top_recipe_points = 0;
};

extern FirmTuning firm_tuning;

// One key of the list, in reading order.
struct FirmTuningKey {
    const char* section;
    const char* key;
};
std::span<const FirmTuningKey> firm_tuning_keys();
