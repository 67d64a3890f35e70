// The staff table's saved state (row and record counts, row flags, hired units and whole
// generated records) or, with selector bit 4, a room's record (header and two lists), read
// from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "interior/Room.h"
#include "tables/StaffRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("STAFF.SAV", in.data, in.size);
    fuzz_guard([&] {
        if (in.selector & 4) {
            Room room;
            File file;
            if (!file.file_open("STAFF.SAV", 0)) return;
            const bool ok = room.read(&file);
            file.file_close();
            if (ok) {
                File out;
                out.file_create("STAFF.OUT", 0);
                room.write(&out);
            }
            // The lists name no items of this run: nothing of the item array is deleted.
            room.items.clear();
            room.item_sets.clear();
            return;
        }
        staff_res.deinit();
        staff_res.row_count = int32_t(in.selector % 3); // a table of a few rows
        staff_res.records.resize(size_t(staff_res.row_count));
        File file;
        if (!file.file_open("STAFF.SAV", 0)) return;
        if (!staff_res.read(&file)) return;
        file.file_close();
        File out;
        out.file_create("STAFF.OUT", 0);
        staff_res.write(&out);
    });
    staff_res.deinit();
    return 0;
}
