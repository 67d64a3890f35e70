// A floor from the input's bytes. The first byte picks what they are: a storey image (0 one
// byte a cell, 1 three; then the width and height, 1..64, and the pixels), or (2) a floor's
// saved record. A grid that is built takes wall completion and open-rectangle queries; a
// record that is accepted is written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "interior/Floor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzz_enter_game_folder();
    if (data[0] % 3 == 2) {
        fuzz_write("FLOOR.SAV", data + 1, size - 1);
        fuzz_guard([&] {
            Floor floor;
            File file;
            if (!file.file_open("FLOOR.SAV", 0) || !floor.read(&file)) return;
            file.file_close();
            File out;
            out.file_create("FLOOR.OUT", 0);
            floor.write(&out);
            out.file_close();
            Floor again;
            File in;
            if (!in.file_open("FLOOR.OUT", 0) || !again.read(&in) ||
                again.cells.size() != floor.cells.size() || again.units != floor.units ||
                again.placed_items.count != floor.placed_items.count)
                std::abort();
            again.complete_walls();
        });
        return 0;
    }
    fuzz_guard([&] {
        Floor floor;
        const int32_t w = 1 + data[1] % 64, h = 1 + data[2] % 64;
        if (!floor.init_place_floor(w, h, data + 3, size - 3, data[0] % 3 ? "BMP" : "FLC", "FUZZ.FLR"))
            return;
        floor.complete_walls();
        volatile int32_t sink = 0;
        for (int32_t y = -1; y <= h; y += 3)
            for (int32_t x = -1; x <= w; x += 3)
                sink = sink + floor.is_rect_open(x, y, x + 1, y + 1, (x + y) & 1);
    });
    return 0;
}
