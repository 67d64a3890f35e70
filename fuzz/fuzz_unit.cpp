// A unit's saved record (world object, block, path, morphs, counters, inventory) read from a
// file of the input's bytes and, when accepted, written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/InventoryArray.h"
#include "people/UnitServer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("UNIT.SAV", data, size);
    fuzz_guard([&] {
        UnitServer unit;
        File file;
        if (!file.file_open("UNIT.SAV", 0)) return;
        const bool read = unit.read(&file);
        file.file_close();
        // Nothing of a read unit is live: no floor, no items to give back.
        unit.init_state = 0;
        if (!read) return;
        File out;
        out.file_create("UNIT.OUT", 0);
        unit.write(&out);
        out.file_close();
        UnitServer again;
        File in;
        const bool back = in.file_open("UNIT.OUT", 0) && again.read(&in);
        again.init_state = 0;
        if (!back || again.path_points != unit.path_points || again.morphs != unit.morphs ||
            again.inventory.size() != unit.inventory.size() || again.unit_type != unit.unit_type)
            std::abort();
    });
    // The entries the records brought go with them.
    inventory_array.free_all();
    return 0;
}
