#pragma once
// What the section readers and writers of the world's arrays share: the refusal that names the
// saved game, the freed-slot queue of arrays that reuse no slots by time (written as an empty
// queue; a queue read back may only name empty slots) and the slot count of 16 or 32 bits.
#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "save/SaveIdTable.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace save_io {
// Shows why the section cannot be read, naming the saved game; answers 0.
inline int32_t refuse(File* file, const char* what) {
    error_report.show("%s: the saved game is damaged (%s).", file->file_name, what);
    return 0;
}

// The freed slots waiting for reuse: a raw int32 count, then one chunk of (slot, 0) pairs.
inline bool write_free_queue(File* file, const std::vector<int32_t>& slots) {
    if (!put_raw32(file, int32_t(slots.size()))) return false;
    if (slots.empty()) return true;
    std::vector<int32_t> pairs;
    for (int32_t s : slots)
        pairs.insert(pairs.end(), {s, 0});
    return file->file_write(pairs.data(), uint32_t(pairs.size() * 4)) != 0;
}

// Reads the freed-slot queue of an array of `count` slots; every slot it names must be empty
// (`is_empty(slot)`). The slots, in the order stored, go to `out` when given.
template <class IsEmpty>
bool read_free_queue(File* file, int32_t count, IsEmpty is_empty, std::vector<int32_t>* out = nullptr) {
    int32_t n = 0;
    if (!get_raw32(file, n) || n < 0 || n > count) return false;
    if (n == 0) return true;
    std::vector<int32_t> pairs(size_t(n) * 2);
    if (!holds(file, int64_t(n) * 8) || !file->file_read(pairs.data(), uint32_t(n) * 8)) return false;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t slot = pairs[size_t(k) * 2];
        if (slot < 1 || slot > count || !is_empty(slot)) return false;
        if (out) out->push_back(slot);
    }
    return true;
}

// The slot count as a 2- or 4-byte chunk; a negative count, or one the rest of the file cannot
// hold, fails before anything is allocated.
inline bool read_slot_count(File* file, bool short_count, int32_t& n) {
    n = 0;
    if (short_count) {
        int16_t n16 = 0;
        if (!file->file_read(&n16, 2)) return false;
        n = n16;
    } else if (!file->file_read(&n, 4)) {
        return false;
    }
    return n >= 0 && holds_slots(file, n);
}

inline bool write_slot_count(File* file, bool short_count, int32_t n) {
    const int16_t n16 = int16_t(n);
    return short_count ? file->file_write(&n16, 2) != 0 : file->file_write(&n, 4) != 0;
}

// A section of pointer slots: the slot count (int16 with `short_count`), per slot a 1-byte
// chunk (1 empty, 0 a record follows) and the record, then the freed-slot queue of `freed`.
// `write_one(file, record)` answers 1 or 0.
template <class T, class WriteOne>
int32_t write_slots(File* file, const std::vector<T*>& slots, const std::vector<int32_t>& freed, bool short_count,
                    WriteOne write_one) {
    if (!write_slot_count(file, short_count, int32_t(slots.size()))) return 0;
    for (T* record : slots) {
        const uint8_t empty = record ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (record && !write_one(file, record)) return 0;
    }
    return write_free_queue(file, freed) ? 1 : 0;
}

// Reads such a section into `slots` and `freed` (both replaced only on success; on failure
// each record read goes to `discard`). `read_one(file, slot)` answers a new record naming
// `slot` as its own, or null.
template <class T, class ReadOne, class Discard>
int32_t read_slots(File* file, std::vector<T*>& slots, std::vector<int32_t>& freed, bool short_count,
                   ReadOne read_one, Discard discard) {
    int32_t n = 0;
    if (!read_slot_count(file, short_count, n)) return 0;
    std::vector<T*> staged;
    staged.reserve(size_t(n));
    std::vector<int32_t> queue;
    bool ok = true;
    for (int32_t i = 1; ok && i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) {
            ok = false;
            break;
        }
        T* record = empty ? nullptr : read_one(file, i);
        if (!empty && !record) ok = false;
        staged.push_back(record);
    }
    if (ok) ok = read_free_queue(file, n, [&](int32_t s) { return staged[size_t(s - 1)] == nullptr; }, &queue);
    if (!ok) {
        for (T* record : staged)
            if (record) discard(record);
        return 0;
    }
    slots = std::move(staged);
    freed = std::move(queue);
    return 1;
}

// A list kept in a record in the array file form: the 32-byte header chunk of a growable array
// of `grow_step` and, when it holds any, one chunk of its elements.
template <class T> bool write_list_form(File* file, const std::vector<T>& list, int32_t grow_step) {
    static_assert(std::is_trivially_copyable_v<T>);
    DynArray array(int32_t(sizeof(T)), grow_step, 0);
    for (const T& value : list)
        array.add(&value);
    return array.write_file(file) != 0;
}

// Reads such a list of elements of T's size into `list`; false for a damaged header, elements of
// another size, more than `max` elements or a cut-off chunk. `list` changes only on success.
template <class T> bool read_list_form(File* file, std::vector<T>& list, int32_t max) {
    static_assert(std::is_trivially_copyable_v<T>);
    DynArray array(int32_t(sizeof(T)), 1, 0);
    if (!array.read_file(file) || array.count > max) return false;
    list.assign(size_t(array.count), T{});
    if (array.count) std::memcpy(list.data(), array.data, size_t(array.count) * sizeof(T));
    return true;
}

} // namespace save_io
