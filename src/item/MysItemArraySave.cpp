// The held mysterious items' saved section: an int16 count, then each entry's item record and
// count as one 8-byte chunk, in the array's (code) order.
#include "item/MysItemArray.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"
#include "item/MysItRes.h"

int32_t MysItemArray::write_save(File* file) {
    const int16_t n = int16_t(count());
    if (!file->file_write(&n, 2)) return 0;
    for (int32_t i = 1; i <= count(); ++i)
        if (!file->file_write(get(i), sizeof(MysItemStock))) return 0;
    return 1;
}

int32_t MysItemArray::read_save(File* file) {
    clear();
    const char* why = nullptr;
    int16_t n = 0;
    if (!file->file_read(&n, 2) || n < 0)
        why = "the item count is damaged";
    else if (int64_t(file->file_size()) - file->file_pos() < int64_t(n) * (2 + int64_t(sizeof(MysItemStock))))
        why = "the items are cut off";
    for (int32_t i = 1; !why && i <= n; ++i) {
        MysItemStock entry{};
        if (!file->file_read(&entry, sizeof entry))
            why = "an item is cut off";
        else if (!mysterious_item_res.get(entry.item_recno))
            why = "an item names no mysterious item";
        else if (entry.count < 1)
            why = "an item's count is damaged";
        else {
            // The file keeps the sorted order: entries go in as they come.
            auto* e = static_cast<MysItemStock*>(mem_alloc(sizeof(MysItemStock)));
            *e = entry;
            entries.add(&e);
        }
    }
    if (!why) return 1;
    clear();
    error_report.show("%s: the mysterious items held are damaged (%s).", file->file_name, why);
    return 0;
}
