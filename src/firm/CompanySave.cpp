// The saved sections of the firm list and the companies. The firm list is the list form of
// its occupier ids; the companies are slots of a company type byte and the company's record.
#include "core/DynArray.h"
#include "core/File.h"
#include "firm/CompanySave.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "save/SectionRules.h"

#include <cstring>
#include <vector>

int32_t write_firm_array_save(File* file) {
    DynArray list(2, 5, 0);
    for (int16_t id : firm_array.firm_recnos)
        list.add(&id);
    return list.write_file(file) ? 1 : 0;
}

int32_t read_firm_array_save(File* file) {
    DynArray list(2, 5, 0);
    // Checked before the live list is touched: elements must be 2 bytes wide because the copy
    // below takes count * 2 bytes.
    if (!list.read_file(file) || list.elem_size != 2 || list.count < 0)
        return save_io::refuse(file, "the list of restaurants");
    firm_array.firm_recnos.assign(size_t(list.count), 0);
    if (list.count) std::memcpy(firm_array.firm_recnos.data(), list.data, size_t(list.count) * 2);
    // The cursor is not taken from the section; it starts over at 1 rather than keep a position in
    // the replaced list.
    firm_array.process_cursor = 1;
    return 1;
}

int32_t write_group_array_save(File* file) {
    const std::vector<int32_t> none;
    return save_io::write_slots(file, group_array.groups, none, true, [](File* f, Group* g) {
        // The type byte goes ahead of the record because the reader needs it to create the object
        // that then reads the record.
        const uint8_t type = g->group_type;
        return f->file_write(&type, 1) && g->write(f);
    });
}

int32_t read_group_array_save(File* file) {
    std::vector<int32_t> queue;
    std::vector<Group*> loaded;
    const int32_t ok = save_io::read_slots(
        file, loaded, queue, true,
        [](File* f, int32_t slot) -> Group* {
            uint8_t type = 0;
            if (!f->file_read(&type, 1)) return nullptr;
            Group* g = GroupArray::create(type);
            if (!g) {
                save_io::refuse(f, "a company of an unknown type");
                return nullptr;
            }
            // A record must name the slot it was stored in; otherwise the company is deleted here,
            // since only nullptr is handed back.
            if (!g->read(f) || g->recno != slot) {
                delete g;
                return nullptr;
            }
            return g;
        },
        [](Group* g) { delete g; });
    if (!ok) return 0;
    // The old companies are freed only after the section has loaded, and before the move
    // overwrites the pointers to them.
    group_array.free_all();
    group_array.groups = std::move(loaded);
    return 1;
}
