// The recipe research's saved section read from the input's bytes; a section taken is written
// again, and that copy must read back to the same bytes.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "save/SaveFileIo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
std::vector<uint8_t> bytes_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_to(const char* name) {
    File out;
    return save_io::open(out, name, true, name) && recipe_research.write_save(&out) && save_io::finish(out);
}

bool read_from(const char* name) {
    File in;
    return save_io::open(in, name, false, name) && recipe_research.read_save(&in);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz_enter_game_folder(), true);
    (void)ready;
    // A catalogue of 40 recipes for the targets to name.
    if (recipe_res.recipes.empty()) {
        recipe_res.recipes.resize(40);
        for (int16_t n = 1; n <= 40; ++n)
            recipe_res.recipes[size_t(n - 1)].id = n;
    }
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("RESEARCH.SAV", in.data, in.size);
    fuzz_guard([&] {
        if (!read_from("RESEARCH.SAV")) return;
        const int32_t lines = recipe_research.line_count();
        if (lines != RecipeResearch::LINE_COUNT && lines != 0) std::abort();
        if (!write_to("RESEARCH.OUT")) std::abort();
        const std::vector<uint8_t> first = bytes_of("RESEARCH.OUT");
        if (!read_from("RESEARCH.OUT") || !write_to("RESEARCH.OUT") || bytes_of("RESEARCH.OUT") != first)
            std::abort();
    });
    recipe_research.clear();
    return 0;
}
