// The recipe cache (RESOURCE\RECIPE.BIN): bytes read as a copy of the recipe resource over the
// sample ingredients. A copy that is taken is walked as the game reads it, and what it writes
// back must read again.
#include "FuzzSupport.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"

#include <cstdlib>

namespace {
void load_ingredients_once() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzz_guard([] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        ingred_res.init();
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    load_ingredients_once();
    fuzz_guard([&] {
        if (!recipe_res.read_bin(data, int32_t(size))) return;
        volatile int32_t sink = 0;
        for (RecipeInfo& r : recipe_res.recipes) {
            for (int32_t c : r.class_list)
                sink = sink + recipe_res.get_class(c)->id;
            for (int32_t t : r.type_list)
                sink = sink + recipe_res.get_type(t)->id;
            for (const RecipeIngredient& e : r.ingredients)
                sink = sink + ingred_res.get_ingredient(e.ingredient)->id;
            sink = sink + r.get_main_type() + r.get_total_step_time() + recipe_res.find_recipe(r.code);
        }
        const std::vector<uint8_t> again = recipe_res.write_bin();
        if (!recipe_res.read_bin(again.data(), int32_t(again.size()))) std::abort();
    });
    recipe_res.deinit();
    return 0;
}
