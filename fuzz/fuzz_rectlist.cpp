// Saved rectangle lists (a place's named areas): the bytes of a framed saved-game stretch read
// as area records through the in-memory file the saved game reads with, then each list used as
// the scripts use it: tested, grown, shrunk, merged.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "view/RectList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        FileMem f;
        f.file_open_mem(data, int32_t(size), 0, 1);
        for (int area = 0; area < 8; ++area) {
            RectList list;
            if (!list.read(f)) break;
            volatile int32_t sink = list.cell_count();
            const CellRect probe = {0, 0, 1, 1};
            sink = sink + RectList::covers(probe, list);
            list.add({2, 2, 5, 5});
            list.subtract({3, 3, 4, 4});
            if (list.count <= 64 && list.cell_count() >= 0 && list.cell_count() <= 4096) {
                list.split_into_cells();
                list.optimize();
            }
            (void)sink;
        }
    });
    return 0;
}
