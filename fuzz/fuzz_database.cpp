// dBASE tables: opened by name (whole or record by record, with and without the field
// descriptors) and from memory, as data-set members are; then every record and field read.
#include "FuzzSupport.h"
#include "core/Database.h"

#include <cstring>

namespace {
void walk(Database& db) {
    const int32_t n = db.rec_count();
    for (int32_t i = 1; i <= n && i <= 64; i++) {
        const uint8_t* rec = db.read(i);
        if (!rec) break;
        volatile uint8_t sink = 0;
        for (int32_t k = 0; k < db.rec_size(); k++)
            sink = sink + rec[k];
    }
    for (int32_t f = 1; f <= db.field_count() && f <= 64; f++) {
        DbFieldDesc* d = db.get_field_desc(f);
        if (!d) continue;
        char name[sizeof d->name + 1] = {};
        std::memcpy(name, d->name, sizeof d->name);
        db.field_type(name);
        db.field_offset(name);
        db.field_width(name);
        db.field_decimals(name);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const char* name = "RESOURCE\\FUZZ.DBF";
    fuzz_write(name, in.data, in.size);
    const int mode = in.selector % 4;
    fuzz_guard([&] {
        Database db;
        if (mode == 3) {
            db.open_mem(in.data, true, int32_t(in.size), "FUZZ in RESOURCE\\FUZZ.SET");
        } else {
            db.open(name, mode != 1, mode == 2);
        }
        walk(db);
    });
    return 0;
}
