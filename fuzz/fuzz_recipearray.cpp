// The saved sections of the known recipes (selector even) and their ingredient batches (odd),
// read from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/IngredientArray.h"
#include "food/RecipeArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("RECIPE.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("RECIPE.SAV", 0)) return;
        const bool batches = in.selector % 2;
        const int32_t ok = batches ? ingredient_array.read(&file) : recipe_array.read(&file);
        file.file_close();
        if (ok) {
            File out;
            out.file_create("RECIPE.OUT", 0);
            if (batches)
                ingredient_array.write(&out);
            else
                recipe_array.write(&out);
        }
        recipe_array.deinit();
        ingredient_array.deinit();
    });
    return 0;
}
