/*
 * Fills the shared `firm_tuning` from the game's tuning texts, driven by one table that ties a
 * section and key to a kind and an address. Firm::load_tuning walks that table, fetches each text,
 * converts it as the kind demands and stores it through the address. It then copies one value for
 * a panel and checks one limit. firm_tuning_keys gives out the same section and key pairs in the
 * same order without loading anything. A new tuning value therefore needs a member in `FirmTuning`
 * and one line in the table.
 */
#include "firm/FirmTuning.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
// The kind decides three things at once: how the text is fetched, how it is converted and which
// type is written. HOURS reads a real number of hours and stores minutes.
enum class Kind : uint8_t { REAL, WHOLE16, WHOLE32, WHOLE_AS_REAL, HOURS };

// One row of the table: where the text comes from and where its value goes.
struct Entry {
    FirmTuningKey name;
    Kind kind;
    // Untyped, so the compiler cannot check it against the kind. WHOLE16 needs an int16_t behind
    // it, WHOLE32 an int32_t, and the other three kinds a float. A mismatch would write the wrong
    // width or bit pattern into `firm_tuning`.
    void* value;
};

// The keys in the order they are read.
std::span<const Entry> entries() {
    // The rows keep addresses inside this shared object rather than values, so loading again
    // writes to the same places without rebuilding the table.
    FirmTuning& t = firm_tuning;
    using K = Kind;
    // Built once, on the first call. Members that are arrays get one row per element, so the index
    // in the address, not the row's position, decides where a value lands.
    static const Entry list[] = {
        {{"FIRMRATI", "FOOD"}, K::REAL, &t.food_weight},
        {{"FIRMRATI", "ENVIR"}, K::REAL, &t.environment_weight},
        {{"FIRMRATI", "SERVICE"}, K::REAL, &t.service_weight},
        {{"FIRMRATI", "FRANCONS"}, K::REAL, &t.chain_consistency_weight},
        {{"FIRMRATI", "SATIS"}, K::REAL, &t.satisfaction_weight},
        {{"FIRMRATI", "EXCLUS"}, K::REAL, &t.exclusivity_weight},
        {{"FIRMRATI", "REEXCLUS"}, K::REAL, &t.rating_exclusivity[0]},
        {{"FIRMRATI", "GREXCLUS"}, K::REAL, &t.rating_exclusivity[1]},
        {{"FIRMRATI", "REEXCLUR"}, K::REAL, &t.choice_exclusivity[0]},
        {{"FIRMRATI", "GREXCLUR"}, K::REAL, &t.choice_exclusivity[1]},
        {{"COMFRATI", "ITEMS"}, K::REAL, &t.comfort_items},
        {{"COMFRATI", "SPACES"}, K::REAL, &t.comfort_spaces},
        {{"COMFRATI", "BESTFS"}, K::REAL, &t.comfort_best},
        {{"COMFRATI", "SHAREPEN"}, K::WHOLE_AS_REAL, &t.share_penalty},
        {{"VIEWRATI", "VIEWATTR"}, K::REAL, &t.view_attraction},
        {{"VIEWRATI", "UPGRADEI"}, K::REAL, &t.upgrade_view},
        {{"ENVIRATI", "COMFORT"}, K::REAL, &t.env_comfort},
        {{"ENVIRATI", "DECORATE"}, K::REAL, &t.env_decoration},
        {{"ENVIRATI", "MUSICENT"}, K::REAL, &t.env_music},
        {{"ENVIRATI", "VIEW"}, K::REAL, &t.env_view},
        {{"ENVIRATI", "PERFORM"}, K::REAL, &t.env_performance},
        {{"ENVIRATI", "PERFINC"}, K::REAL, &t.performance_increase},
        {{"RESTATT", "PRICERAT"}, K::REAL, &t.price_rating_factor},
        {{"RESTATT", "COMPRAT"}, K::REAL, &t.complaint_factor},
        {{"DEMAND", "MINDADE"}, K::WHOLE16, &t.min_daily_demand},
        {{"DEMAND", "MAXDADE"}, K::WHOLE16, &t.max_daily_demand},
        {{"BUILCOST", "MLANCOST"}, K::WHOLE32, &t.full_land_cost},
        {{"DEMAND", "PRICECON"}, K::WHOLE16, &t.competition[0]},
        {{"DEMAND", "FOODCON"}, K::WHOLE16, &t.competition[1]},
        {{"DEMAND", "EVNCON"}, K::WHOLE16, &t.competition[2]},
        {{"DEMAND", "SERVCON"}, K::WHOLE16, &t.competition[3]},
        {{"DEMAND", "DISTCON"}, K::WHOLE16, &t.competition[4]},
        {{"DEMAND", "EXCLUCON"}, K::WHOLE16, &t.competition[5]},
        {{"DEMAND", "CACON"}, K::WHOLE16, &t.competition[6]},
        {{"DEMAND", "LANDVEFF"}, K::REAL, &t.land_value_effect},
        {{"DEMAND", "RANKEFF"}, K::REAL, &t.ranking_effect},
        {{"DEMAND", "BASICRAT"}, K::WHOLE16, &t.basic_rate},
        {{"DEMAND", "BPCOM"}, K::REAL, &t.exchange[0]},
        {{"DEMAND", "BPPOOL"}, K::REAL, &t.exchange[1]},
        {{"DEMAND", "BPULLED"}, K::REAL, &t.exchange[2]},
        {{"ORDER", "BBREAK"}, K::WHOLE16, &t.course_choice[0]},
        {{"ORDER", "BHOT"}, K::WHOLE16, &t.course_choice[1]},
        {{"ORDER", "LSouNApp"}, K::WHOLE16, &t.course_choice[2]},
        {{"ORDER", "LAPP"}, K::WHOLE16, &t.course_choice[3]},
        {{"ORDER", "LMAIN"}, K::WHOLE16, &t.course_choice[4]},
        {{"ORDER", "LDESS"}, K::WHOLE16, &t.course_choice[5]},
        {{"ORDER", "LBEV"}, K::WHOLE16, &t.course_choice[6]},
        {{"ORDER", "AAPP"}, K::WHOLE16, &t.course_choice[7]},
        {{"ORDER", "ADESS"}, K::WHOLE16, &t.course_choice[8]},
        {{"ORDER", "AHOT"}, K::WHOLE16, &t.course_choice[9]},
        {{"ORDER", "DAPP"}, K::WHOLE16, &t.course_choice[10]},
        {{"ORDER", "DSOUP"}, K::WHOLE16, &t.course_choice[11]},
        {{"ORDER", "DMAIN"}, K::WHOLE16, &t.course_choice[12]},
        {{"ORDER", "DDESS"}, K::WHOLE16, &t.course_choice[13]},
        {{"ORDER", "DBEV"}, K::WHOLE16, &t.course_choice[14]},
        {{"ORDER", "DHOT"}, K::WHOLE16, &t.course_choice[15]},
        {{"ORDER", "FOODRAND"}, K::REAL, &t.food_randomness},
        {{"ORDER", "SELSETP"}, K::REAL, &t.set_menu_choice},
        {{"ORDER", "MINSETCR"}, K::REAL, &t.min_set_rating},
        {{"RESTATT", "EOPEN"}, K::HOURS, &t.earliest_open_minute},
        {{"RESTATT", "LCLOSE"}, K::HOURS, &t.latest_close_minute},
        {{"RESTATT", "DOPEN"}, K::HOURS, &t.default_open_minute},
        {{"RESTATT", "DCLOSE"}, K::HOURS, &t.default_close_minute},
        {{"RESTATT", "TCWEIGHT"}, K::WHOLE16, &t.service_weight_chef},
        {{"RESTATT", "TSWEIGHT"}, K::WHOLE16, &t.service_weight_server},
        {{"RESTATT", "TRWEIGHT"}, K::WHOLE16, &t.service_weight_reception},
        {{"RESTATT", "DECRATCA"}, K::REAL, &t.decoration[0]},
        {{"RESTATT", "DECRATCB"}, K::REAL, &t.decoration[1]},
        {{"RESTATT", "DECRATCC"}, K::REAL, &t.decoration[2]},
        {{"RESTATT", "DECRATCD"}, K::REAL, &t.decoration[3]},
        {{"RESTATT", "DECRATCE"}, K::REAL, &t.decoration[4]},
        {{"RESTATT", "DECRATMx"}, K::REAL, &t.decoration_max},
        {{"RESTATT", "TCAC2R"}, K::REAL, &t.top_chef[0]},
        {{"RESTATT", "TCAC3R"}, K::REAL, &t.top_chef[1]},
        {{"RESTATT", "TCACONC"}, K::REAL, &t.top_chef[2]},
        {{"RESTATT", "CAAVCON"}, K::REAL, &t.advert_effect},
        {{"RESTATT", "CAADDEC"}, K::REAL, &t.advert_decay},
        {{"RESTATT", "CACHRUIN"}, K::REAL, &t.chef_attraction_step},
        {{"RESTATT", "CAUPINT"}, K::REAL, &t.attraction_interval},
        {{"RESTATT", "CAAVW"}, K::REAL, &t.attraction_weight[0]},
        {{"RESTATT", "CACHREW"}, K::REAL, &t.attraction_weight[1]},
        {{"RESTATT", "CASATW"}, K::REAL, &t.attraction_weight[2]},
        {{"RESTATT", "CASATCV"}, K::REAL, &t.attraction_weight[3]},
        {{"RESTATT", "CASETBON"}, K::REAL, &t.attraction_weight[4]},
        {{"FIRMMISC", "MaxTrSpn"}, K::REAL, &t.max_training_spend},
        {{"FIRMMISC", "SkilIncC"}, K::REAL, &t.skill_increase},
        {{"FIRMMISC", "MaxAdSpn"}, K::REAL, &t.max_advert_spend},
        {{"FIRMPROC", "PRODEMIN"}, K::REAL, &t.demand_interval},
        {{"ITEM$$$$", "writeOff"}, K::REAL, &t.write_off},
        {{"FIRMMISC", "MaxRRSpn"}, K::REAL, &t.max_research_spend},
        {{"FIRMRATI", "DEBFIRMR"}, K::WHOLE16, &t.debug_rating[0]},
        {{"FIRMRATI", "DEBFOODR"}, K::WHOLE16, &t.debug_rating[1]},
        {{"FIRMRATI", "DEBSERVR"}, K::WHOLE16, &t.debug_rating[2]},
        {{"FIRMRATI", "DEBCOMR"}, K::WHOLE16, &t.debug_rating[3]},
        {{"FIRMRATI", "DEBDECR"}, K::WHOLE16, &t.debug_rating[4]},
        {{"FIRMRATI", "DEBMUENR"}, K::WHOLE16, &t.debug_rating[5]},
        {{"FIRMRATI", "DEBVIEWR"}, K::WHOLE16, &t.debug_rating[6]},
        {{"FIRMRATI", "DEBENVR"}, K::WHOLE16, &t.debug_rating[7]},
        {{"FIRMRATI", "DEBPRICR"}, K::WHOLE16, &t.debug_rating[8]},
        {{"GAMEPLAY", "MCOUNTER"}, K::WHOLE16, &t.max_sample_count},
        {{"FIRMRATI", "TWMODI"}, K::REAL, &t.weight_total_reduction},
        {{"FIRMRATI", "5STAR"}, K::WHOLE16, &t.fixed_stars},
        {{"FOODRATI", "FIRMFRMU"}, K::REAL, &t.food_sample_factor},
        {{"RESTATT", "SERIRAT"}, K::REAL, &t.complaint_seriousness},
        {{"POPRANK", "10TCHEF"}, K::REAL, &t.top_chef_points},
        {{"POPRANK", "10TRECIP"}, K::REAL, &t.top_recipe_points},
    };
    // The span only points at the rows; it stays valid because the list is static.
    return list;
}
} // namespace

// Gives callers the names without the addresses and kinds, which stay private to these functions.
std::span<const FirmTuningKey> firm_tuning_keys() {
    // The lambda runs once and its vector is kept for the rest of the run. A local vector would be
    // gone by the time the caller used the returned span.
    static const auto keys = [] {
        std::vector<FirmTuningKey> out;
        for (const Entry& e : entries())
            out.push_back(e.name);
        return out;
    }();
    return keys;
}

// Can be called again to reload: each row overwrites its member, and the derived values are worked
// out anew. The limit on MCOUNTER is checked after the whole table is stored, and going above it
// is a fatal error.
void Firm::load_tuning() {
    FirmTuning& t = firm_tuning;
    for (const Entry& e : entries()) {
        // Selects the fetching function. WHOLE_AS_REAL is left out on purpose of the rule: its
        // text is a whole number and is fetched as one, although it ends up in a float.
        const bool real = e.kind == Kind::REAL || e.kind == Kind::HOURS;
        const char* text =
            real ? tuning_real_value(e.name.section, e.name.key) : tuning_value(e.name.section, e.name.key);
        // The cast in each case has to name the type that the row's address really points to.
        switch (e.kind) {
        case Kind::REAL:
            *static_cast<float*>(e.value) = tuning_real(text);
            break;
        // Narrowed to 16 bits, so a number outside -32768 to 32767 would not keep its value.
        case Kind::WHOLE16:
            *static_cast<int16_t*>(e.value) = int16_t(tuning_whole(text));
            break;
        // Used for the full land cost, the one row stored in 32 bits, so it is not held to the
        // 16-bit range.
        case Kind::WHOLE32:
            *static_cast<int32_t*>(e.value) = tuning_whole(text);
            break;
        // Converted as a whole number first and then widened, so a text of 20 is stored as 20.0.
        case Kind::WHOLE_AS_REAL:
            *static_cast<float*>(e.value) = float(tuning_whole(text));
            break;
        // Hours become minutes, and fractions are kept: 7.5 is stored as 450.
        case Kind::HOURS:
            *static_cast<float*>(e.value) = tuning_real(text) * 60;
            break;
        }
        // The row is recognised by its address, and the test comes after the switch so that the
        // new closing time is already stored. The last order falls one hour earlier: closing at 22
        // hours gives 1320 minutes and a last order at 1260.
        if (e.value == &t.default_close_minute) t.last_order_minute = t.default_close_minute - 60;
    }
    // The item-detail panel keeps its own copy of the write-off share.
    t.write_off_view = t.write_off;
    // The running averages count their samples in a signed byte.
    if (t.max_sample_count > FirmTuning::MAX_SAMPLE_COUNT)
        error_report.fatal("%s: the tuning value MCOUNTER of section GAMEPLAY is %d, above %d.",
                           game_play_res.file_name[0] ? game_play_res.file_name : "RESOURCE\\GAMEPLAY.RES",
                           int(t.max_sample_count), int(FirmTuning::MAX_SAMPLE_COUNT));
}
