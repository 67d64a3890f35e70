// Speed of the game data tables: loading the tuning resource (with the constants copied out
// of it) and the 27 screen text tables from the sample data, under 20 ms; one tuning lookup
// in a resource of 5,000 keys, under 1 microsecond.
#include "core/TxtRes.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "tables/GamePlayRes.h"
#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The sample game folder: MORVANTA_DATA, else game/ beside the benchmark.
bool enter_sample_folder() {
    const char* data = std::getenv("MORVANTA_DATA");
    // A variable that is set but empty counts as unset, so the fallback folder is used then too.
    const std::string folder = data && *data ? std::string(data) : host_game_folder() + "/game";
    // This changes the working directory of the whole process, and relative names such as the one
    // given to t_pdetail are resolved from it.
    return ::chdir(folder.c_str()) == 0;
}

// Fills the same 27 global tables that free_text_tables empties; a table added here must be added
// there too, or it stays loaded from one iteration to the next.
void load_text_tables() {
    t_basic.load_text();
    t_ckcont.load_text();
    t_mess.load_text();
    t_rg.load_text();
    t_inter.load_text();
    t_gameop.load_text();
    t_help.load_text();
    t_help2.load_text();
    t_help3.load_text();
    t_idetail.load_text();
    // The one table here that is loaded by an explicit path, relative to the folder entered
    // before.
    t_pdetail.load("RESOURCE\\T_PDETAIL.TXR");
    t_chefin.load_text();
    t_botbar.load_text();
    t_recipe.load_text();
    t_sandb.load_text();
    t_custin.load_text();
    t_advent.load_text();
    t_progre.load_text();
    t_error.load_text();
    t_restin.load_text();
    t_chefas.load_text();
    t_cust4.load_text();
    t_winlos.load_text();
    t_tipsin.load_text();
    t_new.load_text();
    t_new2.load_text();
    t_tgame.load_text();
}

void free_text_tables() {
    // The tables are handled through their common TxtRes base, so one loop can free them all.
    for (TxtRes* t : std::initializer_list<TxtRes*>{
             &t_basic, &t_ckcont, &t_mess,    &t_rg,      &t_inter,  &t_gameop, &t_help,
             &t_help2, &t_help3,  &t_idetail, &t_pdetail, &t_chefin, &t_botbar, &t_recipe,
             &t_sandb, &t_custin, &t_advent,  &t_progre,  &t_error,  &t_restin, &t_chefas,
             &t_cust4, &t_winlos, &t_tipsin,  &t_new,     &t_new2,   &t_tgame})
        t->free();
}
} // namespace

static void TuningAndTextTablesLoad(benchmark::State& state) {
    if (!enter_sample_folder()) {
        state.SkipWithError("no sample game folder (set MORVANTA_DATA)");
        return;
    }
    for (auto _ : state) {
        cur_game.load_tuning();
        load_text_tables();
        // Freeing is kept off the clock, yet it has to happen in every iteration so that the next
        // one does not start with the tables still loaded.
        state.PauseTiming();
        cur_game.free_tuning();
        free_text_tables();
        state.ResumeTiming();
    }
}
BENCHMARK(TuningAndTextTablesLoad)->Unit(benchmark::kMillisecond);

static void TuningLookupAmong5000Keys(benchmark::State& state) {
    // 100 sections of 50 keys, written the way the file writes them.
    std::string text;
    std::vector<std::pair<std::string, std::string>> names;
    for (int s = 0; s < 100; ++s) {
        const std::string section = "SECT" + std::to_string(1000 + s);
        text += "{" + section + "}\r\n";
        for (int k = 0; k < 50; ++k) {
            // The number runs on across sections, so no key repeats: section 2, key 3 gives
            // [k103x] under {SECT1002}, with the value 3.5.
            const std::string key = "k" + std::to_string(s * 50 + k) + "x";
            text += "[" + key + "]" + std::to_string(k) + ".5\r\n";
            names.emplace_back(section, key);
        }
    }
    // The lookups go through this shared global, so it is emptied first and then holds the
    // generated text alone.
    game_play_res.free();
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    size_t i = 0;
    for (auto _ : state) {
        // Bound by reference, so the timed loop copies no strings.
        const auto& [section, key] = names[i];
        benchmark::DoNotOptimize(tuning_value(section.c_str(), key.c_str()));
        // 7919 is prime and does not divide 5,000, so the walk jumps between sections (0, 2919,
        // 838, ...) and visits each key once before it repeats. A new key count must share no
        // factor with the step.
        i = (i + 7919) % names.size();
    }
    game_play_res.free();
}
BENCHMARK(TuningLookupAmong5000Keys);
