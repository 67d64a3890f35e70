#pragma once
// What the section readers and writers of the world's arrays share: the refusal that names the
// saved game, the freed-slot queue of arrays that reuse no slots by time (written as an empty
// queue; a queue read back may only name empty slots) and the slot count of 16 or 32 bits.
#include "core/ErrorReport.h"
#include "core/File.h"
#include "save/SaveIdTable.h"

#include <cstdint>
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

} // namespace save_io
