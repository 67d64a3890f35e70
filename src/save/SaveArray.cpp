/*
 * Writes and reads an array of record pointers as one section, leaving the form of each record to
 * the callbacks of a SaveRecordForm. Both directions walk the slots from 1 in the same order and
 * finish with the array's queue, so a change to one must be matched in the other.
 */
#include "save/SaveArray.h"

#include "core/DynArrayB.h"
#include "core/File.h"

#include <cstring>

namespace {
void* record_at(const DynArrayB& array, int32_t i) {
    void* record = nullptr;
    std::memcpy(&record, array.get(i), sizeof record);
    return record;
}
} // namespace

int32_t write_array_section(File* file, DynArrayB& array, const SaveRecordForm& form) {
    const int32_t n = array.count;
    const int16_t n16 = int16_t(n);
    if (form.short_count ? !file->file_write(&n16, 2) : !file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        const void* record = record_at(array, i);
        const uint8_t empty = record ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (record && !form.write(file, record)) return 0;
    }
    return array.write_queue(file);
}

// On failure the records already added stay in the array, for the caller to release.
int32_t read_array_section(File* file, DynArrayB& array, const SaveRecordForm& form) {
    int32_t n = 0;
    if (form.short_count) {
        int16_t n16 = 0;
        if (!file->file_read(&n16, 2)) return 0;
        n = n16;
    } else if (!file->file_read(&n, 4)) {
        return 0;
    }
    if (n < 0) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return 0;
        if (empty) {
            // The blank holds the slot's number: without it, a record saved in slot 3 after an
            // empty slot 2 would land in slot 2.
            array.add_blank(1);
            continue;
        }
        void* record = form.read ? form.read(file) : nullptr;
        if (!record) return 0;
        if (form.own_id(record) != i) {
            // Not yet in the array, so nothing else would free it.
            form.free(record);
            return 0;
        }
        array.add(&record);
        if (array.count != i) return 0; // a slot taken from the queue: the array was not empty
    }
    return array.read_queue(file);
}
