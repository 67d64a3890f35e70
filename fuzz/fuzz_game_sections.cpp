// The game's own saved sections read from bytes, by selector: 0 messages, 1 the game record
// with its goal lists, 2 awards, 3 tips, 4 the recipe research lists. A section taken must
// hold what its checks allow; it is then written again and emptied.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/RecipeResearch.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "save/SaveFileIo.h"

#include <cstdlib>
#include <cstring>

namespace {
int32_t read_section(int32_t which, File* f) {
    switch (which) {
    case 0: return message_array.read_save(f);
    case 1: return cur_game.read_save(f);
    case 2: return award_array.read_save(f);
    case 3: return tips_array.read_save(f);
    default: return recipe_research.read_save(f);
    }
}

int32_t write_section(int32_t which, File* f) {
    switch (which) {
    case 0: return message_array.write_save(f);
    case 1: return cur_game.write_save(f);
    case 2: return award_array.write_save(f);
    case 3: return tips_array.write_save(f);
    default: return recipe_research.write_save(f);
    }
}

void check(int32_t which) {
    if (which == 0)
        for (int32_t i = 1; i <= message_array.count; ++i)
            if (const Message* m = message_array[i]; m && (m->number != i || (m->text && !std::memchr(m->text, 0, 4097))))
                std::abort();
    if (which == 1)
        for (const auto& list : cur_game.end_conds)
            if (list.size() > size_t(Game::MAX_END_CONDS)) std::abort();
    if (which == 2)
        for (int32_t i = 1; i <= award_array.count; ++i)
            if (award_array.get_award(i)->position != i) std::abort();
    if (which == 3)
        for (int32_t i = 1; i <= tips_array.count; ++i)
            if (const Tip* t = tips_array[i]; t && t->number != i) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz_enter_game_folder(), true);
    (void)ready;
    const FuzzInput in = fuzz_split(data, size);
    const int32_t which = in.selector % 5;
    fuzz_write("SECTION.SAV", in.data, in.size);
    {
        File f;
        // The selector's top bit opens the file as a whole load does.
        const bool opened = in.selector & 0x80 ? save_io::open_whole(f, "SECTION.SAV", "SECTION.SAV")
                                               : save_io::open(f, "SECTION.SAV", false, "SECTION.SAV");
        if (!opened) return 0;
        if (read_section(which, &f)) {
            check(which);
            File out;
            if (save_io::open(out, "SECTION.OUT", true, "SECTION.OUT")) {
                write_section(which, &out);
                save_io::finish(out);
            }
        }
    }
    message_array.clear();
    award_array.clear();
    tips_array.clear();
    cur_game.end_conds[0].clear();
    cur_game.end_conds[1].clear();
    recipe_research.clear();
    return 0;
}
