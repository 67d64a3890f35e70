// A placed item set's saved record read from a file of the input's bytes and, when accepted,
// written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/PlacedItemSet.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("ITEMSET.SAV", data, size);
    fuzz_guard([&] {
        PlacedItemSet set{};
        File file;
        if (!file.file_open("ITEMSET.SAV", 0)) return;
        if (!set.read(&file)) return;
        file.file_close();
        if (set.x1 > set.x2 || set.y1 > set.y2 || set.item_count > PlacedItemSet::MAX_ITEMS) std::abort();
        File out;
        out.file_create("ITEMSET.OUT", 0);
        set.write(&out);
        out.file_close();
        PlacedItemSet again{};
        File in;
        if (!in.file_open("ITEMSET.OUT", 0) || !again.read(&in) || std::memcmp(&again, &set, sizeof set) != 0)
            std::abort();
    });
    return 0;
}
