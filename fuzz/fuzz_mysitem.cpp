// The held mysterious items' saved section read from the input's bytes; a section taken names
// only items of the table, and writing it again keeps its entries in their order.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "save/SaveFileIo.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Runs a read, write and read-again cycle on the one global array. A refused section returns
// quietly from the guarded lambda, while a broken rule after acceptance aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz_enter_game_folder(), true);
    (void)ready;
    // Five items for the entries to name.
    if (!mysterious_item_res.loaded) {
        // Record numbers count from 1 and the vector from 0, so record 1 is items[0] with code
        // "ITEM1". The loaded flag keeps the table for later inputs.
        mysterious_item_res.items.assign(5, MysteriousItem{});
        for (int32_t n = 1; n <= 5; ++n) {
            std::snprintf(mysterious_item_res.items[size_t(n - 1)].code, 17, "ITEM%d", int(n));
            mysterious_item_res.items[size_t(n - 1)].recno = n;
        }
        mysterious_item_res.loaded = 1;
    }
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("MYSITEM.SAV", in.data, in.size);
    fuzz_guard([&] {
        {
            File f;
            if (!save_io::open(f, "MYSITEM.SAV", false, "MYSITEM.SAV") || !mysterious_item_array.read_save(&f))
                return;
        }
        // Entries are copied by value because the second read_save below goes into the same array
        // and would replace what a pointer shows.
        std::vector<MysItemStock> held;
        for (int32_t i = 1; i <= mysterious_item_array.count(); ++i) {
            const MysItemStock* e = mysterious_item_array.get(i);
            if (!mysterious_item_res.get(e->item_recno) || e->count < 1) std::abort();
            held.push_back(*e);
        }
        {
            File out;
            if (!save_io::open(out, "MYSITEM.OUT", true, "MYSITEM.OUT") || !mysterious_item_array.write_save(&out) ||
                !save_io::finish(out))
                std::abort();
        }
        File again;
        if (!save_io::open(again, "MYSITEM.OUT", false, "MYSITEM.OUT") || !mysterious_item_array.read_save(&again) ||
            mysterious_item_array.count() != int32_t(held.size()))
            std::abort();
        // The counts were found equal above, so held[i - 1] stays in range here.
        for (int32_t i = 1; i <= mysterious_item_array.count(); ++i)
            if (mysterious_item_array.get(i)->item_recno != held[size_t(i - 1)].item_recno ||
                mysterious_item_array.get(i)->count != held[size_t(i - 1)].count)
                std::abort();
    });
    // Outside the guard, so the early return for a refused section still reaches it and no entries
    // pass to the next input.
    mysterious_item_array.clear();
    return 0;
}
