// Tile-game levels: the input is a level text, applied to a freshly reset board with the sample
// data set's ingredient table open (so codes resolve as in the game), then checked and, when
// valid, filled and played a few ticks. Every input is read; the reader must stay inside it and
// inside the board.
#include "FuzzSupport.h"
#include "contest/TileGame.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    static const bool tables = fuzz_guard([] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        ingred_res.init();
    });
    (void)tables;
    // A copy of exactly the input's bytes, so that a read past its end is seen.
    const std::vector<char> text(data, data + size);
    fuzz_guard([&] {
        tile_game.reset(true);
        tile_game.level_source = "FUZZ.TXT";
        tile_game.state = TileGame::LOADED;
        tile_game.parse_level(text.data(), int32_t(text.size()));
        tile_game.level_valid = tile_game.validate_level();
        for (int32_t i = 0; i < 4; ++i)
            tile_game.process();
        tile_game.reset(false);
    });
    return 0;
}
