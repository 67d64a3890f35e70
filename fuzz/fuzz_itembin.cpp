// The item cache (RESOURCE\ITEM.BIN): bytes read as a copy of the item resource. A copy that is
// taken is walked as the game reads it, its grids queried, and what it writes back must read
// again.
#include "FuzzSupport.h"
#include "item/ItemRes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        if (!item_res.read_bin(data, int32_t(size))) return;
        volatile int32_t sink = 0;
        for (ItemInfo& item : item_res.items) {
            sink =
                sink + item_res.get_item_type(item.item_type)->id + item_res.get_class(item.item_class)->id;
            sink = sink + item_res.find_item(item.name) + item.has_theme(1);
            const ItemRect rect{0, 0, item.get_width(2) - 1, item.get_height(2) - 1};
            sink = sink + item.hit_test(2, rect, rect) + item.check_overlap(2, rect, item, 2, rect);
        }
        for (int32_t n = 1; n <= item_res.dish_count; ++n)
            sink = sink + item_res.get_dish_recipe(item_res.get_dish_item((n + 2) / 3, 1));
        const std::vector<uint8_t> again = item_res.write_bin();
        if (!item_res.read_bin(again.data(), int32_t(again.size()))) std::abort();
    });
    item_res.deinit();
    return 0;
}
