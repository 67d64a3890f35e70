// The popularity ranking's saved section read from the input's bytes; a section taken holds
// lists of exactly its counts, and writing it again gives back a section that reads the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/PopRank.h"
#include "food/RecipeArray.h"
#include "save/SaveFileIo.h"
#include "tables/StaffRes.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz_enter_game_folder(), true);
    (void)ready;
    // Six staff records and three known recipes for the entries to name.
    if (staff_res.records.empty()) staff_res.records.resize(6);
    while (recipe_array.size() < 3)
        recipe_array.add(std::make_unique<Recipe>());
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("POPRANK.SAV", in.data, in.size);
    fuzz_guard([&] {
        {
            File f;
            if (!save_io::open(f, "POPRANK.SAV", false, "POPRANK.SAV") || !pop_rank.read_save(&f)) return;
        }
        if ((pop_rank.chef_count > 0) != (pop_rank.chefs != nullptr) ||
            (pop_rank.recipe_count > 0) != (pop_rank.recipes != nullptr))
            std::abort();
        const std::vector<int16_t> chefs(pop_rank.chefs, pop_rank.chefs + pop_rank.chef_count);
        const std::vector<int16_t> recipes(pop_rank.recipes, pop_rank.recipes + pop_rank.recipe_count);
        {
            File out;
            if (!save_io::open(out, "POPRANK.OUT", true, "POPRANK.OUT") || !pop_rank.write_save(&out) ||
                !save_io::finish(out))
                std::abort();
        }
        File again;
        if (!save_io::open(again, "POPRANK.OUT", false, "POPRANK.OUT") || !pop_rank.read_save(&again) ||
            std::vector<int16_t>(pop_rank.chefs, pop_rank.chefs + pop_rank.chef_count) != chefs ||
            std::vector<int16_t>(pop_rank.recipes, pop_rank.recipes + pop_rank.recipe_count) != recipes)
            std::abort();
        // Reads of the ranking sort it; every entry names a record.
        for (int32_t p = 1; p <= pop_rank.chef_count; ++p)
            if (!staff_res.get_staff(pop_rank.get_chef(p))) std::abort();
        for (int32_t p = 1; p <= pop_rank.recipe_count; ++p)
            if (pop_rank.get_recipe(p) < 1) std::abort();
    });
    pop_rank.deinit();
    return 0;
}
