// The layout grid text of an item (a member of RESOURCE\ITEMLAYOUT.RES): the first two bytes
// give the item's width and height (1..8), the rest is the member's text. A grid that is taken
// answers every cell query inside and around its rectangle.
#include "FuzzSupport.h"
#include "item/ItemRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        ItemInfo item;
        std::snprintf(item.name, sizeof item.name, "FUZZ");
        item.width = int16_t(1 + data[0] % 8);
        item.height = int16_t(1 + data[1] % 8);
        item.layout_loaded = 1;
        item.parse_layout(reinterpret_cast<const char*>(data + 2), int32_t(size - 2));
        volatile int32_t sink = 0;
        for (int32_t dir = 0; dir < 8; dir += 2)
            for (int32_t y = -1; y <= item.height; ++y)
                for (int32_t x = -1; x <= item.width; ++x)
                    sink = sink + item.get_layout_cell(dir, x, y) + item.get_contact_code(dir, x, y, 6 - dir);
    });
    return 0;
}
