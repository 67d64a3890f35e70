#pragma once
// The item folder's numbered arrays: a freed number goes to the next record added, the latest
// freed first. Their saved form: a slot count, each slot's empty
// flag and record, then the freed numbers as (number, time) pairs, the oldest first. Records
// are whole or refused: a framed record stored shorter than its size is damage here, not
// something to zero-fill.
#include "core/File.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace saved_slots {
// Puts the record in the latest freed slot, or in a new one at the end; its number.
template <class T> int32_t take_slot(std::vector<T*>& slots, std::vector<int32_t>& freed, T* record) {
    if (freed.empty()) {
        slots.push_back(record);
        return int32_t(slots.size());
    }
    const int32_t n = freed.back();
    freed.pop_back();
    slots[size_t(n - 1)] = record;
    return n;
}

struct FreedSlot {
    int32_t index;
    int32_t time;
};

inline bool next_record_is_short(File* file, uint32_t n) {
    if (!file->framed) return false;
    const int64_t at = file->raw_pos();
    uint16_t stored = 0;
    int64_t done = 0;
    const bool ok = file->raw_read(&stored, 2, &done) && done == 2;
    file->raw_seek(at);
    return !ok || (stored != 0 && stored < n);
}

inline int32_t write_freed(File* file, const std::vector<int32_t>& freed) {
    std::vector<FreedSlot> queue;
    for (const int32_t n : freed)
        queue.push_back({n, 0});
    if (!file->file_put_long(int32_t(queue.size()))) return 0;
    return queue.empty() || file->file_write(queue.data(), uint32_t(queue.size() * sizeof(FreedSlot)));
}

// Reads the freed numbers of an array of `slots`; each must name an empty slot once. Empty
// slots the queue leaves out are free all the same, before the queued ones. Null when sound,
// else what is wrong.
template <class T>
const char* read_freed(File* file, const std::vector<T*>& slots, std::vector<int32_t>& freed) {
    const int32_t size = int32_t(slots.size());
    // The count is a raw word: a file that ends before it is damaged, not a failed read.
    if (int64_t(uint32_t(file->file_size())) - file->file_pos() < 4) return "the freed numbers are missing";
    const int32_t queued = file->file_get_long();
    if (queued < 0 || queued > size) return "the freed numbers are damaged";
    std::vector<FreedSlot> queue(static_cast<size_t>(queued));
    if (queued > 0 && !file->file_read(queue.data(), uint32_t(queue.size() * sizeof(FreedSlot))))
        return "the freed numbers are cut short";
    for (const FreedSlot& s : queue) {
        if (s.index < 1 || s.index > size || slots[size_t(s.index - 1)] ||
            std::find(freed.begin(), freed.end(), s.index) != freed.end())
            return "the freed numbers are damaged";
        freed.push_back(s.index);
    }
    for (int32_t n = size; n >= 1; --n)
        if (!slots[size_t(n - 1)] && std::find(freed.begin(), freed.end(), n) == freed.end())
            freed.insert(freed.begin(), n);
    return nullptr;
}

// The slots of an array section, each record read whole and checked by `sound` (the record and
// its slot number); null when sound, else what is wrong. `slots` is filled as read.
template <class T, class Sound>
const char* read_slots(File* file, int32_t count, std::vector<T*>& slots, Sound sound) {
    for (int32_t n = 1; n <= count; ++n) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return "a slot's flag is damaged";
        if (empty) {
            slots.push_back(nullptr);
            continue;
        }
        T record;
        if (next_record_is_short(file, sizeof record) || !file->file_read(&record, sizeof record))
            return "a record is cut short";
        if (!sound(record, n)) return "a record is damaged";
        slots.push_back(new T(record));
    }
    return nullptr;
}

template <class T> int32_t write_slots(File* file, const std::vector<T*>& slots) {
    for (const T* r : slots) {
        const uint8_t empty = r ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (r && !file->file_write(r, sizeof *r)) return 0;
    }
    return 1;
}
} // namespace saved_slots
