// A storey image as the floor builds its grid from it: the first byte picks the format (even
// one byte a cell, odd three), the next two the width and height (1..64), the rest are the
// pixels. A grid that is built takes wall completion and open-rectangle queries.
#include "FuzzSupport.h"
#include "interior/Floor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        Floor floor;
        const int32_t w = 1 + data[1] % 64, h = 1 + data[2] % 64;
        if (!floor.init_place_floor(w, h, data + 3, size - 3, data[0] % 2 ? "BMP" : "FLC", "FUZZ.FLR"))
            return;
        floor.complete_walls();
        volatile int32_t sink = 0;
        for (int32_t y = -1; y <= h; y += 3)
            for (int32_t x = -1; x <= w; x += 3)
                sink = sink + floor.is_rect_open(x, y, x + 1, y + 1, (x + y) & 1);
    });
    return 0;
}
