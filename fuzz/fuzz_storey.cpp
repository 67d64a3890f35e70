// Restaurant storey images: the bytes as a 24-bit storey bitmap (at the size its header gives
// and at a sample building's size) and as a plan animation, each storey built as a floor the
// way a restaurant builds its storeys.
#include "FuzzSupport.h"
#include "firm/StoreyImage.h"
#include "interior/Floor.h"
#include "ui/Flc.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
void build_floor(int32_t w, int32_t h, const std::vector<uint8_t>& pixels, const char* format) {
    Floor floor;
    floor.init_place_floor(w, h, pixels.data(), pixels.size(), format, "FUZZ");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        std::vector<uint8_t> pixels;
        std::string error;
        if (storey_image::read_bitmap(data, size, 24, 24, pixels, error)) build_floor(24, 24, pixels, "BMP");
        // The size the header claims, kept small: the reader must still stay inside the bytes.
        if (size >= 26) {
            int32_t w = 0, h = 0;
            std::memcpy(&w, data + 18, 4);
            std::memcpy(&h, data + 22, 4);
            if (w > 0 && h > 0 && w <= 256 && h <= 256 &&
                storey_image::read_bitmap(data, size, w, h, pixels, error))
                build_floor(w, h, pixels, "BMP");
        }
    });
    fuzz_guard([&] {
        Flc flc;
        if (!flc.open_mem(data, size)) return;
        std::vector<std::vector<uint8_t>> plans;
        if (storey_image::read_plans(flc, 3, 3, 40, 32, plans))
            for (const std::vector<uint8_t>& plan : plans)
                build_floor(40, 32, plan, "FLC");
    });
    return 0;
}
