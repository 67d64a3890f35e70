// Speed of the recipe resource: loading 2,000 recipes (five ingredients, two classes and a type
// each, over 2,000 ingredients) from RESOURCE\RECIPE.BIN takes at most a fifth of the time of
// loading them from the nineteen recipe tables; an ingredient found by code among 2,000 by
// halving, under 1 microsecond.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "core/GameSet.h"
#include "core/TableBin.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "tables/GamePlayRes.h"

#include "../tests/food/FoodTables.h"
#include "../tools/mvdata/Archive.h"
#include "../tools/mvdata/Table.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Both the ingredients and the recipes have this many records, and the checks after loading
// compare against it.
constexpr int ROWS = 2000;

std::string code(char kind, int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%c%05d", kind, n);
    return text;
}

std::vector<mvdata::Member> tables() {
    std::map<std::string, std::string> rows;
    rows["RECIPCLS"] = "AM,American\nFR,French\nIT,Italian\nJP,Japanese\nCN,Chinese\nMX,Mexican\n";
    for (int t = 1; t <= 17; ++t)
        rows["RECIPTYP"] += "T" + std::to_string(t) + ",Type,,1,4,8\n";
    // Recipes take turns among four families of tables, 500 in each. Row 5 has family GE, so it
    // goes to RECIPEGE, RECTOCGE, RECTOTGE and INGRECGE; the family without a suffix uses longer
    // names for its link tables, such as RECTOCLS.
    const char* family[] = {"", "GE", "CF", "DS"};
    for (int r = 0; r < ROWS; ++r) {
        // Rows name records spread over the whole table, from the far end first.
        const int o = (ROWS - 1 - r) * 7919 % ROWS;
        // 7919 shares no factor with 2000, so o takes each value from 0 to 1999 exactly once and
        // no code repeats. Row 0 gives 1999 * 7919 % 2000 = 81, row 1 gives 162, and the last row
        // gives 0.
        rows["INGRED"] +=
            food::ingredient(code('I', o), "2", "KG", "0.002", "G", r % 3 ? ",N,,N,N" : ",Y,,Y,Y");
        const std::string f = family[r % 4];
        const std::string recipe = code('R', o);
        rows[std::string("RECIPE") + f] += food::recipe(recipe, 50, "chop,10,boil,20,fry,5,,,,", "fork,10");
        rows[f.empty() ? "RECTOCLS" : "RECTOC" + f] +=
            recipe + "," + (r % 2 ? "FR" : "AM") + ",2\n" + recipe + ",IT,1\n";
        rows[f.empty() ? "RECTOTYP" : "RECTOT" + f] += recipe + ",T" + std::to_string(1 + r % 15) + "\n";
        // The steps of 389 reach 1556 at most, less than the table's size, so the five ingredients
        // always differ. Recipe 81 uses 81, 470, 859, 1248 and 1637.
        for (int k = 0; k < 5; ++k)
            rows[f.empty() ? "INGRECIP" : "INGREC" + f] +=
                recipe + "," + code('I', (o + k * 389) % ROWS) + ",100,10," + (k == 4 ? "1" : "0") + "\n";
        if (r % 5 == 0) rows["RECIPGRD"] += recipe + ",3\n";
    }
    std::vector<mvdata::Member> members;
    for (const auto& [name, csv] : food::tables(rows))
        members.push_back({name, mvdata::table_image(mvdata::parse_table(csv, name))});
    members.push_back(
        {"HEADER", mvdata::table_image(mvdata::parse_table("CODE:C:8,NAME:C:60\nSTD,Bench\n", "HEADER"))});
    return members;
}

// The data set, its tuning and the ingredients; with `with_copy` a current RECIPE.BIN beside.
bool open_bench_set(bool with_copy) {
    // The archive is written once per run and reused; everything after that is set up afresh on
    // each call.
    static bool written = false;
    const std::string folder = bench_folder() + "/recipe";
    if (!written) {
        std::filesystem::create_directories(folder + "/RESOURCE");
        bench_write_file(folder + "/RESOURCE/STD.SET", mvdata::archive_image(tables(), false, "STD"));
        written = true;
    }
    // The paths used from here on, RESOURCE/RECIPE.BIN among them, are relative, so the folder
    // must change first.
    if (::chdir(folder.c_str()) != 0) return false;
    game_play_res.free();
    const std::string tuning = "{IMPORTAN}\r\n[CAMETHOD]1\r\n[ESSMAXI]0.8\r\n[OPTMAXI]0.2\r\n~\r\n";
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(tuning.data()), int32_t(tuning.size()));
    game_set.deinit();
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    ingred_res.init();
    // A copy left by an earlier call would be picked up in the run meant for the tables, so it
    // goes first; a missing file is no error here.
    std::filesystem::remove("RESOURCE/RECIPE.BIN");
    if (with_copy) {
        // The copy is made from recipes loaded from the tables, then they are dropped so that the
        // timed load starts empty.
        recipe_res.load_tables();
        TableBin::write_bin(RecipeRes::BIN_FILE, recipe_res.write_bin());
        recipe_res.deinit();
    }
    // The last test works both ways: a current copy must exist when asked for and must not when
    // not, so neither benchmark can time the other's source.
    return game_set.set_open && ingred_res.get_count() == ROWS &&
           TableBin::is_bin_current(RecipeRes::BIN_FILE) == with_copy;
}

void load_recipes(benchmark::State& state, bool with_copy) {
    if (!open_bench_set(with_copy)) {
        state.SkipWithError("cannot write the bench data set");
        return;
    }
    for (auto _ : state) {
        recipe_res.init();
        // The check and the release stay out of the measurement. Each init needs its deinit before
        // the next pass, and record ROWS is the last, as records count from one.
        state.PauseTiming();
        if (recipe_res.get_count() != ROWS || recipe_res.get_recipe(ROWS)->ingredient_count() != 5)
            state.SkipWithError("the recipes did not load");
        recipe_res.deinit();
        state.ResumeTiming();
    }
    ingred_res.deinit();
}
} // namespace

static void RecipesFromTheCopy(benchmark::State& state) {
    load_recipes(state, true);
}
BENCHMARK(RecipesFromTheCopy)->Unit(benchmark::kMillisecond);

static void RecipesFromTheTables(benchmark::State& state) {
    load_recipes(state, false);
}
BENCHMARK(RecipesFromTheTables)->Unit(benchmark::kMillisecond);

static void IngredientFindByHalving(benchmark::State& state) {
    if (!open_bench_set(false)) {
        state.SkipWithError("cannot write the bench data set");
        return;
    }
    // Every seventh code, 286 in all from I00000 to I01995, is made before the loop so that
    // formatting is not timed. All of them exist, so each search ends in a find.
    std::vector<std::string> codes;
    for (int n = 0; n < ROWS; n += 7)
        codes.push_back(code('I', n));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ingred_res.find_code(codes[i].c_str()));
        i = (i + 1) % codes.size();
    }
    ingred_res.deinit();
}
BENCHMARK(IngredientFindByHalving);

int main(int argc, char** argv) {
    // The row must be added before bench_ratio_main runs; 0.2 is the limit for the first time
    // divided by the second.
    bench_ratio_row("recipes from RECIPE.BIN / from the tables", "RecipesFromTheCopy", "RecipesFromTheTables",
                    0.2);
    return bench_ratio_main(argc, argv);
}
