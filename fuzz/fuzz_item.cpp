// An item's saved record (world object, block, user slots) read from a file of the input's
// bytes and, when accepted, written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/Item.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("ITEM.SAV", data, size);
    fuzz_guard([&] {
        Item item;
        File file;
        if (!file.file_open("ITEM.SAV", 0)) return;
        if (!item.read(&file)) return;
        file.file_close();
        File out;
        out.file_create("ITEM.OUT", 0);
        item.write(&out);
        out.file_close();
        Item again;
        File in;
        if (!in.file_open("ITEM.OUT", 0) || !again.read(&in) || again.user_slots != item.user_slots ||
            again.x2 != item.x2)
            std::abort();
    });
    return 0;
}
