// The saved section of every unit: per slot the unit's type and its record, then the slots
// waiting for reuse in the order they are taken again.
#include "core/File.h"
#include "save/SectionRules.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"

#include <vector>

int32_t write_unit_array_save(File* file) {
    return save_io::write_slots(file, unit_array.units, unit_array.free_slots, true, [](File* f, Unit* u) {
        const int16_t type = int16_t(u->unit_type);
        return f->file_write(&type, 2) && u->write(f);
    });
}

int32_t read_unit_array_save(File* file) {
    std::vector<Unit*> loaded;
    std::vector<int32_t> queue;
    const int32_t ok = save_io::read_slots(
        file, loaded, queue, true,
        [](File* f, int32_t slot) -> Unit* {
            int16_t type = 0;
            if (!f->file_read(&type, 2)) return nullptr;
            Unit* u = UnitArray::create_unit(type);
            if (!u) {
                save_io::refuse(f, "a unit of a type that makes no unit");
                return nullptr;
            }
            if (!u->read(f) || u->recno != slot || u->unit_type != type) {
                u->init_state = 0;
                delete u;
                return nullptr;
            }
            u->array_owned = 1;
            return u;
        },
        // A unit read is on no floor yet: it goes without giving anything back.
        [](Unit* u) {
            u->init_state = 0;
            delete u;
        });
    if (!ok) return 0;
    unit_array.free_all();
    unit_array.units = std::move(loaded);
    unit_array.free_slots = std::move(queue);
    unit_array.freed_count = 0;
    for (const Unit* u : unit_array.units)
        unit_array.freed_count += u ? 0 : 1;
    return 1;
}
