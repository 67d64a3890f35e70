// The saved section of the placed item sets: per slot the 55-byte record, then the freed slots
// in the order they are taken again. Each record is read over a new zeroed record that the
// array makes in the slot the file gives it.
#include "core/File.h"
#include "item/PlacedItemSet.h"
#include "save/SectionRules.h"

int32_t PlacedItemSetArray::write_save(File* file) const {
    return save_io::write_slots(file, sets, freed, false,
                                [](File* f, PlacedItemSet* s) { return s->write(f) ? 1 : 0; });
}

int32_t PlacedItemSetArray::read_save(File* file) {
    clear();
    int32_t n = 0;
    bool ok = save_io::read_slot_count(file, false, n);
    for (int32_t i = 1; ok && i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) {
            ok = false;
        } else if (empty) {
            sets.push_back(nullptr);
        } else if (add_empty() != i) {
            ok = false;
        } else {
            PlacedItemSet* set = get(i);
            ok = set->read(file) && set->recno == i;
        }
    }
    std::vector<int32_t> queue;
    if (ok) ok = save_io::read_free_queue(file, n, [this](int32_t s) { return get(s) == nullptr; }, &queue);
    if (!ok) {
        clear();
        return 0;
    }
    freed = std::move(queue);
    return 1;
}
