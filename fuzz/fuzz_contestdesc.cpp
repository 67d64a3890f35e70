// Contest descriptions: the input is a description text, read into a fresh record with the
// sample data set's contest, competitor, recipe and ingredient tables open, so that codes
// resolve as in the game. Every input is read; the reader must stay inside it.
#include "FuzzSupport.h"
#include "contest/CCCoNRes.h"
#include "contest/CCNamRes.h"
#include "contest/CookContDesc.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    static const bool tables = fuzz_guard([] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        ingred_res.init();
        recipe_res.init();
        cook_cont_name_res.init();
        cook_cont_comp_name_res.init();
    });
    (void)tables;
    // A copy of exactly the input's bytes, so that a read past its end is seen.
    const std::vector<char> text(data, data + size);
    fuzz_guard([&] {
        auto desc = std::make_unique<CookContDesc>();
        desc->parse(text.data(), int32_t(text.size()), "FUZZ.TXT");
        desc->free();
    });
    return 0;
}
