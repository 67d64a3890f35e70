// The inventory's saved section read from a framed file of the input's bytes and, when
// accepted, written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/InventoryArray.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("INVENT.SAV", data, size);
    fuzz_guard([&] {
        InventoryArray inv;
        File file;
        if (!file.file_open("INVENT.SAV", 0, 1)) return;
        const bool read = inv.read_file(&file);
        file.file_close();
        if (!read) return;
        File out;
        out.file_create("INVENT.OUT", 0, 1);
        inv.write_file(&out);
        out.file_close();
        InventoryArray again;
        File in;
        if (!in.file_open("INVENT.OUT", 0, 1) || !again.read_file(&in) || again.size() != inv.size() ||
            again.freed != inv.freed)
            std::abort();
        for (int32_t n = 1; n <= inv.size(); ++n) {
            const InventoryEntry *a = inv.get(n), *b = again.get(n);
            if (!a != !b || (a && std::memcmp(a, b, sizeof *a))) std::abort();
        }
        // New entries take the freed numbers, never a live one.
        const int16_t added = inv.add_entry(1, 2, 1, 0, 1, 1);
        if (added && inv.get(added)->recno != added) std::abort();
    });
    return 0;
}
