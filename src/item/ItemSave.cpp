// The items' saved section. Each item is made again by the kind its record in `item_res`
// calls for, so the record number goes before the item's own record.
#include "item/ItemArray.h"

#include "core/File.h"
#include "item/ItemRes.h"
#include "save/SectionRules.h"

// The section is a 4-byte count, one entry for each slot from 1 to n, then the queue of freed
// numbers. An empty slot is just the flag 1; a filled one is the flag 0, two bytes of record
// number and the item's own record. The first write that fails ends it with 0.
int32_t ItemArray::write_save(File* file) const {
    const int32_t n = size();
    if (!file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        Item* item = get(i);
        const uint8_t empty = item ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (!item) continue;
        const int16_t info = item->item_id;
        if (!file->file_write(&info, 2) || !item->write(file)) return 0;
    }
    return save_io::write_free_queue(file, freed) ? 1 : 0;
}

int32_t ItemArray::read_save(File* file) {
    // Tested before anything is read, and without `fail`, so a second load leaves the present
    // items alone.
    if (!items.empty()) return save_io::refuse(file, "items loaded twice");
    auto fail = [&](const char* what) {
        free_all();
        return what ? save_io::refuse(file, what) : 0;
    };
    int32_t n = 0;
    if (!save_io::read_slot_count(file, false, n)) return fail("the item count");
    items.reserve(size_t(n));
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return fail("an item's slot flag");
        if (empty) {
            items.push_back(nullptr);
            continue;
        }
        int16_t info = 0;
        if (!save_io::holds(file, 2) || !file->file_read(&info, 2)) return fail("an item cut short");
        // The item from create_item is used at once, so a number with no record is turned away
        // first.
        if (!item_res.find_record(info)) return fail("an item of no record in the item table");
        Item* item = create_item(info);
        if (!item->read(file)) {
            // The item is not in the list yet, so free_all could not reach it.
            delete item;
            return fail(nullptr); // the item named its damage
        }
        // Pushed before its number is checked, so the list already holds it if `fail` calls
        // free_all.
        items.push_back(item);
        if (item->recno != i) return fail("an item numbered for another slot");
    }
    std::vector<int32_t> queue;
    // A freed number must belong to an empty slot. The local queue replaces `freed` only once it
    // has been read whole.
    if (!save_io::read_free_queue(file, n, [&](int32_t s) { return !get(s); }, &queue))
        return fail("the items' freed numbers");
    freed = std::move(queue);
    return 1;
}
