#pragma once
// The tuning values of units, customers, noise, light and unit models, copied out of the
// tuning resource once per game load so that per-frame code reads a field instead of
// looking up a section and a key. Global `unit_constants`, filled by `load_unit_constants`.
#include "tables/TuningValue.h"

#include <cstdint>
#include <span>

class UnitConstants {
public:
    static constexpr int LOCAL_CLASS_COUNT = 7;   // LOCAL_PREMIUM .. LOCAL_LOWER
    static constexpr int TOURIST_CLASS_COUNT = 4; // TOURIST_PREMIUM .. TOURIST_LOWER
    static constexpr int VISIT_STAGE_COUNT = 6;
    static constexpr int MODEL_STYLE_COUNT = 3;
    static constexpr int MODEL_SLOT_COUNT = 5;

    // "UNIT": dish choice, expectations, the after-meal draw, waiting limits, neighbours.
    float min_quality_per_price;          // MINQ/P
    float min_quality_per_price_beverage; // MINQ/PB
    int16_t expectation_spread;           // QERAND1
    int16_t expectation_offset;           // QERAND2
    int16_t after_meal_second_chance;     // !ateMuch, in 10,000
    int16_t after_meal_first_chance;      // !ldlFc, in 10,000
    int8_t last_order_count;              // !atmRc
    float third_stage_wait_limit;         // !wftltl
    uint8_t talk_any_group;               // !st-part
    uint8_t toast_any_group;              // !st-toas
    uint8_t celebrate_any_group;          // !st-cele
    float second_stage_wait_limit[2];     // !wotltl1, !wotltl2
    float fourth_stage_wait_limit[2];     // !wptltl1, !wptltl2
    float walk_speed_city;                // WALKMULT
    float walk_speed_inside;              // WALKRMUL

    // "UCUSTOM"
    int16_t satisfaction_from_scenario; // OFFESCID
    float favourite_appeal;             // FARECIQM
    float favourite_ordered_weight;     // FARECIOR
    float favourite_eaten_weight;       // FARECIEA
    float favourite_price_weight;       // FAREPRIC
    float popular_recipe_base;          // POPRANBC
    float popular_recipe_step;          // POPRANCO
    float popular_chef_base;            // POPRANCB
    float popular_chef_step;            // POPRANCH
    float unsuited_dish_appeal;         // DISMFQMU
    float dish_margin_weight;           // FORADIMU
    // Minutes allowed for each timed stage of a visit, by visitor class.
    int16_t local_stage_minutes[LOCAL_CLASS_COUNT][VISIT_STAGE_COUNT];     // LPRE1 .. LLOW6
    int16_t tourist_stage_minutes[TOURIST_CLASS_COUNT][VISIT_STAGE_COUNT]; // TPRE1 .. TLOW6

    // Specialty checks of the restaurant kinds.
    int16_t steak_dish_count;     // SSTEAK NSTEAK
    int16_t french_rating_floor;  // SFRENCH FDRATING
    int16_t french_dish_count;    // SFRENCH NQUALIFY
    int16_t music_american_count; // SMUSIC NAMERICA
    int16_t music_french_count;   // SMUSIC NFRENCH
    int16_t music_italian_count;  // SMUSIC NITALIAN
    int16_t seafood_dish_count;   // SSEAFOOD NSEAFOOD
    int16_t pasta_dish_count;     // SITALIAN NPASTA

    // "NOISE"
    float noise_per_customer;         // CUSTOMER
    float noise_customer_distance;    // EFFCUSDI
    float noise_partition_damping;    // PARTITIO
    int32_t noise_partition_distance; // EFFPATDI, in cells
    float noise_base;                 // BASENOIS

    // "LIGHT"
    float area_light;          // AREALIT
    float light_max_radius;    // MAXRADIU
    float light_max_intensity; // MAXINTEN

    // "UNITMDL": bone numbers used where a model's bone tree lacks them, and the chances of
    // the model groups per style and slot (percent).
    int16_t chef_head_bone;                                          // CHHB
    int16_t head_bone;                                               // CUHB
    int16_t left_hand_bone;                                          // CULHB
    int16_t right_hand_bone;                                         // CURHB
    int16_t model_style_count;                                       // CMSTYC, at most MODEL_STYLE_COUNT
    int16_t model_slot_count;                                        // CMBLC, at most MODEL_SLOT_COUNT
    int16_t model_group_chance[MODEL_STYLE_COUNT][MODEL_SLOT_COUNT]; // CMGP<style><slot>

    // "COOKMETH"
    float preparation_step_minutes; // PREPARET
};

extern UnitConstants unit_constants;

// The single values of `unit_constants` (all but the families), in reading order.
std::span<const TuningConstant> unit_constant_list();

// Fills `unit_constants` from `game_play_res`, which must be loaded.
void load_unit_constants();
