// The saved section of the food menus (each menu with its pages, entries, dishes and
// beverages), read from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/FoodMenuArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("MENU.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("MENU.SAV", 0)) return;
        const int32_t ok = food_menu_array.read(&file);
        file.file_close();
        if (ok) {
            File out;
            out.file_create("MENU.OUT", 0);
            food_menu_array.write(&out);
        }
        food_menu_array.deinit();
    });
    return 0;
}
