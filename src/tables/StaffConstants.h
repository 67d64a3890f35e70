#pragma once
// The tuning values of staff morale, kitchen porters, servers, the staff market and chef
// skills, copied out of the tuning resource once per game load. Global `staff_constants`,
// filled by `load_staff_constants`.
#include "tables/TuningValue.h"

#include <cstdint>
#include <span>

class StaffConstants {
public:
    // Durations of the form skill ^ P * F + T keep P, F and T in this order.
    static constexpr int POWER = 0, FACTOR = 1, TERM = 2;
    static constexpr int SEEKER_ROLE_COUNT = 5; // chef, captain, server, kitchen porter, receptionist

    // "STAFFATT"
    float resign_chance;        // TRESIGNC
    float resign_morale;        // RESMORAL
    int8_t base_morale;         // TMORALE
    int8_t base_morale_spread;  // TMORALEO
    float sensitivity_low;      // TMORLOLI
    float sensitivity_high;     // TMORUPLI
    int8_t performance_offset;  // TMSTAFS1
    int8_t performance_divisor; // TMSTAFS2
    int8_t long_day_hours;      // TMLWORKT
    int8_t long_day_step;       // TMLWORKC
    float salary_raise_step;    // TMSALAIC
    float salary_cut_step;      // TMSALADC
    int8_t chef_step_divisor;   // TMWCOOKC
    int8_t promotion_base;      // TMPROMBC
    int8_t promotion_spread;    // TMPROMOC
    int8_t rating_band_low;     // TMSATLV
    int8_t rating_band_high;    // TMSATLV2
    float rating_step;          // TMSATIC
    float event_step;           // TMIEXPC
    int16_t opinion_band_low;   // TMCOMPCC
    int16_t opinion_band_high;  // TMCOMPC2
    float opinion_step;         // TMCOMPDC
    int8_t seated_band_low;     // TMOCCPRT
    int8_t seated_band_high;    // TMOCCPR2
    float seated_step;          // TMOCCPRD
    int16_t skill_morale_floor; // SKIMORCO
    float skill_divisor;        // SKIMODIV
    float update_minutes;       // USPRMOIN
    float morale_fall_limit;    // MORALESP
    float morale_rise_limit;    // MORALEIN
    float peak_multiplier;      // PEAKHEFM

    // "UPORTER" and "USERVER"
    float porter_wash_cycle_sink[3];  // WD_LC_MP, WD_LC_MF, WD_LC_MT (item kind 13)
    float porter_wash_cycle_other[3]; // WD_LC_HP, WD_LC_HF, WD_LC_HT
    float porter_dishes_sink[3];      // WD_DC_MP, WD_DC_MF, WD_DC_MT
    float porter_dishes_other[3];     // WD_DC_HP, WD_DC_HF, WD_DC_HT
    float porter_delivery[3];         // DDCP, DDCF, DDCT
    float server_delivery[3];         // DDCP, DDCF, DDCT

    // "STAFFRES": job seekers kept per role, and the minutes after which one is replaced.
    int16_t seekers_kept[SEEKER_ROLE_COUNT]; // DECHEF, DECAPT, DESERV, DEKITP, DERECE
    float seeker_replace_minutes;            // STAFRAIN

    // "CHEFSKIL"
    float cuisine_skill_per_recipe;  // CATSFCC
    float cuisine_skill_per_average; // CATSASC
};

extern StaffConstants staff_constants;

// Every value of `staff_constants`, in reading order.
std::span<const TuningConstant> staff_constant_list();

// Fills `staff_constants` from `game_play_res`, which must be loaded.
void load_staff_constants();
