// The saved sections of the food orders (selector even) and the food lifts (odd), read from a
// file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrderArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("ORDER.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("ORDER.SAV", 0)) return;
        const bool lifts = in.selector % 2;
        const int32_t ok = lifts ? food_lift_array.read_save(&file) : food_order_array.read(&file);
        file.file_close();
        if (ok) {
            File out;
            out.file_create("ORDER.OUT", 0);
            if (lifts)
                food_lift_array.write_save(&out);
            else
                food_order_array.write(&out);
        }
        food_lift_array.deinit();
        food_order_array.deinit();
    });
    return 0;
}
