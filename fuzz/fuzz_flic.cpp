// FLIC animations: the input as a memory image (selector even) or as a floor-map file
// opened by the player (selector odd); every frame up to a limit decoded, with looping
// on for selectors that are multiples of 4, and a rectangle copied out of each.
#include "FuzzSupport.h"
#include "ui/Flc.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const char* const name = "FLX\\FUZZ.FLR";
    // The image gets a block of its exact length, so a read past it is caught.
    std::vector<uint8_t> image(in.data, in.data + in.size);
    Flc flc;
    int32_t opened;
    if (in.selector & 1) {
        fuzz_write(name, in.data, in.size);
        opened = flc.open(name);
    } else {
        opened = flc.open_mem(image.data(), image.size());
    }
    if (opened && size_t(flc.info.width) * flc.info.height <= 4096 * 4096) {
        TFAnimation_SetLooping(flc.animation, in.selector % 4 == 0);
        std::vector<uint8_t> rect(16 * 16);
        for (int k = 0; k < 40 && flc.decode_frame(); ++k)
            flc.copy_rect(rect.data(), 0, 0, 15, 15);
        TFFrame_Seek(flc.animation, 1);
    }
    flc.close();
    if (in.selector & 1) fuzz_restore(name);
    return 0;
}
