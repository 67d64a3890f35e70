/*
 * Binds each tuning value of the staff to the field that holds it and fills all those fields in
 * one pass. The list is the single link between the section and key of a value in the tuning
 * resource and its place in `staff_constants`; the loader just walks it. A new constant therefore
 * needs a field and a row here, or it is never filled. Code that draws or prices staff reads the
 * fields directly, so the loading has to come first.
 */
#include "tables/StaffConstants.h"

// Hands out a view, not a copy: the rows live in a function static and stay valid for the rest of
// the run.
std::span<const TuningConstant> staff_constant_list() {
    using K = TuningKind;
    // The rows keep addresses inside this one global object, so loading again writes to the same
    // fields.
    StaffConstants& s = staff_constants;
    // Built on the first call. The kind of a row has to agree with the type of its field: REAL
    // goes with float, WHOLE with int16_t, and WHOLE_BYTE and REAL_TO_BYTE with int8_t. Keys are
    // unique only within their section: DDCP, DDCF and DDCT stand under both UPORTER and USERVER
    // and fill different arrays. Keys of a duration go to the slots POWER, FACTOR and TERM, so
    // WD_LC_MP, WD_LC_MF and WD_LC_MT fill elements 0, 1 and 2.
    static const TuningConstant list[] = {
        {"STAFFATT", "TRESIGNC", K::REAL, &s.resign_chance},
        {"STAFFATT", "RESMORAL", K::REAL, &s.resign_morale},
        {"STAFFATT", "TMORALE", K::REAL_TO_BYTE, &s.base_morale},
        {"STAFFATT", "TMORALEO", K::REAL_TO_BYTE, &s.base_morale_spread},
        {"STAFFATT", "TMORLOLI", K::REAL, &s.sensitivity_low},
        {"STAFFATT", "TMORUPLI", K::REAL, &s.sensitivity_high},
        {"STAFFATT", "TMSTAFS1", K::WHOLE_BYTE, &s.performance_offset},
        {"STAFFATT", "TMSTAFS2", K::WHOLE_BYTE, &s.performance_divisor},
        {"STAFFATT", "TMLWORKT", K::WHOLE_BYTE, &s.long_day_hours},
        {"STAFFATT", "TMLWORKC", K::WHOLE_BYTE, &s.long_day_step},
        {"STAFFATT", "TMSALAIC", K::REAL, &s.salary_raise_step},
        {"STAFFATT", "TMSALADC", K::REAL, &s.salary_cut_step},
        {"STAFFATT", "TMWCOOKC", K::WHOLE_BYTE, &s.chef_step_divisor},
        {"STAFFATT", "TMPROMBC", K::WHOLE_BYTE, &s.promotion_base},
        {"STAFFATT", "TMPROMOC", K::WHOLE_BYTE, &s.promotion_spread},
        {"STAFFATT", "TMSATLV", K::WHOLE_BYTE, &s.rating_band_low},
        {"STAFFATT", "TMSATLV2", K::WHOLE_BYTE, &s.rating_band_high},
        {"STAFFATT", "TMSATIC", K::REAL, &s.rating_step},
        {"STAFFATT", "TMIEXPC", K::REAL, &s.event_step},
        {"STAFFATT", "TMCOMPCC", K::WHOLE, &s.opinion_band_low},
        {"STAFFATT", "TMCOMPC2", K::WHOLE, &s.opinion_band_high},
        {"STAFFATT", "TMCOMPDC", K::REAL, &s.opinion_step},
        {"STAFFATT", "TMOCCPRT", K::WHOLE_BYTE, &s.seated_band_low},
        {"STAFFATT", "TMOCCPR2", K::WHOLE_BYTE, &s.seated_band_high},
        {"STAFFATT", "TMOCCPRD", K::REAL, &s.seated_step},
        {"STAFFATT", "SKIMORCO", K::WHOLE, &s.skill_morale_floor},
        {"STAFFATT", "SKIMODIV", K::REAL, &s.skill_divisor},
        {"STAFFATT", "USPRMOIN", K::REAL, &s.update_minutes},
        {"STAFFATT", "MORALESP", K::REAL, &s.morale_fall_limit},
        {"STAFFATT", "MORALEIN", K::REAL, &s.morale_rise_limit},
        {"STAFFATT", "PEAKHEFM", K::REAL, &s.peak_multiplier},
        {"UPORTER", "WD_LC_MP", K::REAL, &s.porter_wash_cycle_sink[StaffConstants::POWER]},
        {"UPORTER", "WD_LC_MF", K::REAL, &s.porter_wash_cycle_sink[StaffConstants::FACTOR]},
        {"UPORTER", "WD_LC_MT", K::REAL, &s.porter_wash_cycle_sink[StaffConstants::TERM]},
        {"UPORTER", "WD_LC_HP", K::REAL, &s.porter_wash_cycle_other[StaffConstants::POWER]},
        {"UPORTER", "WD_LC_HF", K::REAL, &s.porter_wash_cycle_other[StaffConstants::FACTOR]},
        {"UPORTER", "WD_LC_HT", K::REAL, &s.porter_wash_cycle_other[StaffConstants::TERM]},
        {"UPORTER", "WD_DC_MP", K::REAL, &s.porter_dishes_sink[StaffConstants::POWER]},
        {"UPORTER", "WD_DC_MF", K::REAL, &s.porter_dishes_sink[StaffConstants::FACTOR]},
        {"UPORTER", "WD_DC_MT", K::REAL, &s.porter_dishes_sink[StaffConstants::TERM]},
        {"UPORTER", "WD_DC_HP", K::REAL, &s.porter_dishes_other[StaffConstants::POWER]},
        {"UPORTER", "WD_DC_HF", K::REAL, &s.porter_dishes_other[StaffConstants::FACTOR]},
        {"UPORTER", "WD_DC_HT", K::REAL, &s.porter_dishes_other[StaffConstants::TERM]},
        {"UPORTER", "DDCP", K::REAL, &s.porter_delivery[StaffConstants::POWER]},
        {"UPORTER", "DDCF", K::REAL, &s.porter_delivery[StaffConstants::FACTOR]},
        {"UPORTER", "DDCT", K::REAL, &s.porter_delivery[StaffConstants::TERM]},
        {"USERVER", "DDCP", K::REAL, &s.server_delivery[StaffConstants::POWER]},
        {"USERVER", "DDCF", K::REAL, &s.server_delivery[StaffConstants::FACTOR]},
        {"USERVER", "DDCT", K::REAL, &s.server_delivery[StaffConstants::TERM]},
        {"STAFFRES", "DECHEF", K::WHOLE, &s.seekers_kept[0]},
        {"STAFFRES", "DECAPT", K::WHOLE, &s.seekers_kept[1]},
        {"STAFFRES", "DESERV", K::WHOLE, &s.seekers_kept[2]},
        {"STAFFRES", "DEKITP", K::WHOLE, &s.seekers_kept[3]},
        {"STAFFRES", "DERECE", K::WHOLE, &s.seekers_kept[4]},
        {"STAFFRES", "STAFRAIN", K::REAL, &s.seeker_replace_minutes},
        {"CHEFSKIL", "CATSFCC", K::REAL, &s.cuisine_skill_per_recipe},
        {"CHEFSKIL", "CATSASC", K::REAL, &s.cuisine_skill_per_average},
    };
    return list;
}

// Has to be called again after the tuning resource changes, because the fields hold copies of its
// values.
void load_staff_constants() {
    const std::span<const TuningConstant> list = staff_constant_list();
    // The size is taken from the list itself, so a row added there is read without a change here.
    read_tuning_constants(list.data(), int32_t(list.size()));
}
