/*
 * Copies the tuning values of units and customers into `unit_constants`. Single values are driven
 * by a list that pairs each section and key with a field and its type; the numbered families are
 * read by keys put together from a prefix and a number. The singles go first, then the two stage
 * tables, then the chance table, whose two counts must be known before its loops run.
 */
#include "tables/UnitConstants.h"

#include "tables/GamePlayRes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
// The position of a key is the row it fills in the stage table, so the order here must stay that
// of the visitor classes.
const char* const LOCAL_CLASS_KEYS[UnitConstants::LOCAL_CLASS_COUNT] = {"LPRE", "LUPRE", "LUPP", "LUMID",
                                                                        "LMID", "LLMID", "LLOW"};
const char* const TOURIST_CLASS_KEYS[UnitConstants::TOURIST_CLASS_COUNT] = {"TPRE", "TUPP", "TMID", "TLOW"};

// A value beyond 16 bits stops at the end of the range instead of wrapping: 40000 is kept as
// 32767.
int16_t whole16(const char* section, const char* key) {
    return int16_t(std::clamp(tuning_whole(section, key), int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

// N comes from the key array alone; the table arrives as a bare row pointer, so it must have at
// least N rows.
template <size_t N>
void read_stage_minutes(int16_t (*table)[UnitConstants::VISIT_STAGE_COUNT], const char* const (&names)[N]) {
    // The size is spelled out because sizeof on the pointer would not give the table's: 7 rows of
    // 6 stages are 84 bytes for locals, 4 rows are 48 for tourists.
    std::memset(table, 0, sizeof(int16_t) * N * UnitConstants::VISIT_STAGE_COUNT);
    for (size_t r = 0; r < N; ++r)
        for (int c = 0; c < UnitConstants::VISIT_STAGE_COUNT; ++c) {
            char key[16];
            // Stages count from 1 in the keys and from 0 in the table: row 0, column 0 reads
            // "LPRE1". The longest key, such as "LUPRE6", has six characters and fits the buffer
            // easily.
            std::snprintf(key, sizeof key, "%s%d", names[r], c + 1);
            table[r][c] = whole16("UCUSTOM", key);
        }
}
} // namespace

std::span<const TuningConstant> unit_constant_list() {
    using K = TuningKind;
    UnitConstants& u = unit_constants;
    // Each kind must agree with its field's type, since the reader writes through a void pointer:
    // a WHOLE entry on an int8_t field would overwrite the byte after it. Entries hold addresses
    // inside the global object, so the list can be built once and used for every load.
    static const TuningConstant list[] = {
        {"UNIT", "MINQ/P", K::REAL, &u.min_quality_per_price},
        {"UNIT", "MINQ/PB", K::REAL, &u.min_quality_per_price_beverage},
        {"UNIT", "QERAND1", K::WHOLE, &u.expectation_spread},
        {"UNIT", "QERAND2", K::WHOLE, &u.expectation_offset},
        {"UNIT", "!ateMuch", K::WHOLE, &u.after_meal_second_chance},
        {"UNIT", "!ldlFc", K::WHOLE, &u.after_meal_first_chance},
        {"UNIT", "!atmRc", K::WHOLE_BYTE, &u.last_order_count},
        {"UNIT", "!wftltl", K::REAL, &u.third_stage_wait_limit},
        {"UNIT", "!st-part", K::FLAG, &u.talk_any_group},
        {"UNIT", "!st-toas", K::FLAG, &u.toast_any_group},
        {"UNIT", "!st-cele", K::FLAG, &u.celebrate_any_group},
        {"UNIT", "!wotltl1", K::REAL, &u.second_stage_wait_limit[0]},
        {"UNIT", "!wotltl2", K::REAL, &u.second_stage_wait_limit[1]},
        {"UNIT", "!wptltl1", K::REAL, &u.fourth_stage_wait_limit[0]},
        {"UNIT", "!wptltl2", K::REAL, &u.fourth_stage_wait_limit[1]},
        {"UCUSTOM", "OFFESCID", K::WHOLE, &u.satisfaction_from_scenario},
        {"SSTEAK", "NSTEAK", K::WHOLE, &u.steak_dish_count},
        {"SFRENCH", "FDRATING", K::WHOLE, &u.french_rating_floor},
        {"SFRENCH", "NQUALIFY", K::WHOLE, &u.french_dish_count},
        {"SMUSIC", "NAMERICA", K::WHOLE, &u.music_american_count},
        {"SMUSIC", "NFRENCH", K::WHOLE, &u.music_french_count},
        {"SMUSIC", "NITALIAN", K::WHOLE, &u.music_italian_count},
        {"SSEAFOOD", "NSEAFOOD", K::WHOLE, &u.seafood_dish_count},
        {"SITALIAN", "NPASTA", K::WHOLE, &u.pasta_dish_count},
        {"NOISE", "CUSTOMER", K::REAL, &u.noise_per_customer},
        {"NOISE", "EFFCUSDI", K::REAL, &u.noise_customer_distance},
        {"NOISE", "PARTITIO", K::REAL, &u.noise_partition_damping},
        {"NOISE", "EFFPATDI", K::WHOLE_32, &u.noise_partition_distance},
        {"NOISE", "BASENOIS", K::REAL, &u.noise_base},
        {"LIGHT", "AREALIT", K::REAL, &u.area_light},
        {"LIGHT", "MAXRADIU", K::REAL, &u.light_max_radius},
        {"LIGHT", "MAXINTEN", K::REAL, &u.light_max_intensity},
        {"UNITMDL", "CHHB", K::WHOLE, &u.chef_head_bone},
        {"UNITMDL", "CUHB", K::WHOLE, &u.head_bone},
        {"UNITMDL", "CULHB", K::WHOLE, &u.left_hand_bone},
        {"UNITMDL", "CURHB", K::WHOLE, &u.right_hand_bone},
        {"COOKMETH", "PREPARET", K::REAL, &u.preparation_step_minutes},
        {"UNIT", "WALKMULT", K::REAL, &u.walk_speed_city},
        {"UNIT", "WALKRMUL", K::REAL, &u.walk_speed_inside},
        {"UCUSTOM", "FARECIQM", K::REAL, &u.favourite_appeal},
        {"UCUSTOM", "FARECIOR", K::REAL, &u.favourite_ordered_weight},
        {"UCUSTOM", "FARECIEA", K::REAL, &u.favourite_eaten_weight},
        {"UCUSTOM", "FAREPRIC", K::REAL, &u.favourite_price_weight},
        {"UCUSTOM", "POPRANBC", K::REAL, &u.popular_recipe_base},
        {"UCUSTOM", "POPRANCO", K::REAL, &u.popular_recipe_step},
        {"UCUSTOM", "POPRANCB", K::REAL, &u.popular_chef_base},
        {"UCUSTOM", "POPRANCH", K::REAL, &u.popular_chef_step},
        {"UCUSTOM", "DISMFQMU", K::REAL, &u.unsuited_dish_appeal},
        {"UCUSTOM", "FORADIMU", K::REAL, &u.dish_margin_weight},
    };
    // The span refers to the static array, so it stays valid after the return.
    return list;
}

void load_unit_constants() {
    UnitConstants& u = unit_constants;
    const std::span<const TuningConstant> singles = unit_constant_list();
    read_tuning_constants(singles.data(), int32_t(singles.size()));
    read_stage_minutes(u.local_stage_minutes, LOCAL_CLASS_KEYS);
    read_stage_minutes(u.tourist_stage_minutes, TOURIST_CLASS_KEYS);

    // The chance table holds 3 styles of 5 slots: larger counts are cut to it rather than
    // writing past it.
    u.model_style_count =
        int16_t(std::clamp(tuning_whole("UNITMDL", "CMSTYC"), 0, int32_t(UnitConstants::MODEL_STYLE_COUNT)));
    // A negative count becomes 0, and then no chance key is asked for at all.
    u.model_slot_count =
        int16_t(std::clamp(tuning_whole("UNITMDL", "CMBLC"), 0, int32_t(UnitConstants::MODEL_SLOT_COUNT)));
    // Entries beyond the counts must read as 0, also after an earlier load with larger ones: with
    // 2 styles of 4 slots, 8 entries are read and the other 7 stay 0.
    std::memset(u.model_group_chance, 0, sizeof u.model_group_chance);
    for (int s = 1; s <= u.model_style_count; ++s)
        for (int b = 1; b <= u.model_slot_count; ++b) {
            char key[16];
            // Both numbers are a single digit thanks to the cuts above, so style 2, slot 4 is
            // "CMGP24" and no two pairs share a key.
            std::snprintf(key, sizeof key, "CMGP%d%d", s, b);
            u.model_group_chance[s - 1][b - 1] = whole16("UNITMDL", key);
        }
}
