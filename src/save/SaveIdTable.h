#pragma once
// The array-section form for the id tables of live objects (visitors, walkers): an int32 slot
// count chunk, per slot a 1-byte chunk (1 empty, 0 a record follows) and the record, then the
// freed-slot queue. An id table reuses no slots of its own, so it writes an empty queue; a
// queue read back may only name empty slots and is then dropped.
#include "core/File.h"
#include "core/IdTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace save_io {
// The copy of a record taken in place: a call to the library's copy, which for records of a
// few hundred bytes is about a quarter faster than the string move the compiler puts in for a
// copy of a size it knows (the visitors' section copies tens of thousands of them).
[[gnu::noinline]] inline void copy_taken_record(void* out, const void* in, size_t n) {
    std::memcpy(out, in, n);
}

// One record of n bytes read as `File::file_read` reads it, refused unless `sound(bytes)`
// accepts it. A whole record with its exact length word in the file's buffer is taken from
// there in place, without the framing's general path, as the long sections of many small
// records read theirs; there `sound` looks at the file's bytes before they are copied, so
// that the check does not wait for the copy to reach memory no cache holds yet (each of the
// visitors' tens of thousands of records stalled on that). Elsewhere it looks at the copy.
// A refused record leaves `out` holding anything.
template <class Sound> bool take_sound_record(File* file, void* out, uint32_t n, Sound sound) {
    const int32_t want = int32_t(n) + (file->framed ? 2 : 0);
    int32_t have = 0;
    const uint8_t* at = n <= 0xFFFF ? file->view_buffered(want, &have) : nullptr;
    if (at && have == want) {
        uint16_t size = uint16_t(n);
        if (file->framed) std::memcpy(&size, at, 2);
        if (size == n) {
            const uint8_t* bytes = at + (want - int32_t(n));
            if (!sound(bytes)) return false;
            copy_taken_record(out, bytes, n);
            file->skip_viewed(want);
            return true;
        }
    }
    return file->file_read(out, n) != 0 && sound(static_cast<const uint8_t*>(out));
}

// One record of n bytes read as `File::file_read` reads it, taken in place where it can be.
inline bool take_record(File* file, void* out, uint32_t n) {
    return take_sound_record(file, out, n, [](const uint8_t*) { return true; });
}

// A slot's 1-byte flag read as `take_record` reads it: its framed form taken straight from
// the file's buffer, without a call per slot (a visitors' section has tens of thousands).
inline bool take_flag(File* file, uint8_t& out) {
    int32_t have = 0;
    const uint8_t* at = file->framed ? file->view_buffered(3, &have) : nullptr;
    if (at && have == 3 && at[0] == 1 && at[1] == 0) {
        out = at[2];
        file->skip_viewed(3);
        return true;
    }
    return take_record(file, &out, 1);
}

// A raw int32 (no chunk frame); false when the file does not hold all four bytes.
inline bool get_raw32(File* file, int32_t& out) {
    int64_t done = 0;
    out = 0;
    return file->raw_read(&out, 4, &done) && done == 4;
}

inline bool put_raw32(File* file, int32_t value) {
    return file->file_put_long(value) != 0;
}

// The bytes left in the file from its position.
inline int64_t bytes_left(File* file) {
    return int64_t(uint32_t(file->file_size())) - file->file_pos();
}

// Whether the rest of the file holds a record of n bytes (with its length word on a framed
// file): a file cut short must fail even where the file layer would zero-fill the read.
inline bool holds(File* file, int64_t n) {
    return bytes_left(file) >= n + (file->framed ? 2 : 0);
}

// Whether the rest of the file can hold n slots: each takes at least its 1-byte empty flag
// (with its length word on a framed file).
inline bool holds_slots(File* file, int32_t n) {
    return int64_t(n) * (file->framed ? 3 : 1) <= bytes_left(file);
}

// Reads a freed-slot queue for a table of `count` slots; each named slot must be empty.
template <class T> bool read_unused_queue(File* file, const IdTable<T>& table) {
    int32_t n = 0;
    if (!get_raw32(file, n) || n < 0 || n > table.size()) return false;
    if (n == 0) return true;
    std::vector<int32_t> pairs(size_t(n) * 2);
    if (!holds(file, int64_t(n) * 8) || !file->file_read(pairs.data(), uint32_t(n) * 8)) return false;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t slot = pairs[size_t(k) * 2];
        if (slot < 1 || slot > table.size() || table.get(slot)) return false;
    }
    return true;
}

// Writes the table; `write_one(file, record)` answers 1 or 0. The slot count is an int32 chunk,
// or an int16 one with `short_count`.
template <class T, class WriteOne>
int32_t write_id_table(File* file, const IdTable<T>& table, WriteOne write_one, bool short_count = false) {
    const int32_t n = table.size();
    const int16_t n16 = int16_t(n);
    if (short_count ? !file->file_write(&n16, 2) : !file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        T* record = table.get(i);
        const uint8_t empty = record ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (record && !write_one(file, record)) return 0;
    }
    return put_raw32(file, 0) ? 1 : 0;
}

// A table read one slot at a time.
struct NoRuns {
    int32_t operator()(File*, int32_t, int32_t) const { return 0; }
};

// Reads into an empty table; `read_one(file, slot)` answers a new record that names `slot` as
// its own, or null. Every record is listed in its slot as soon as it is read, so a record
// may look up those before it; on failure the caller empties the table. Before each slot
// `read_run(file, slot, left)` may take a run of up to `left` slots at once, listing their
// records itself, and answers how many it took: 0 leaves the slot to the flag and `read_one`.
template <class T, class ReadOne, class ReadRun = NoRuns>
int32_t read_id_table(File* file, IdTable<T>& table, ReadOne read_one, bool short_count = false,
                      ReadRun read_run = {}) {
    int32_t n = 0;
    if (short_count) {
        int16_t n16 = 0;
        if (!file->file_read(&n16, 2)) return 0;
        n = n16;
    } else if (!file->file_read(&n, 4)) {
        return 0;
    }
    if (n < 0 || !holds_slots(file, n)) return 0;
    table.entries.reserve(size_t(n));
    for (int32_t i = 1; i <= n; ++i) {
        if (const int32_t run = read_run(file, i, n - i + 1); run > 0) {
            i += run - 1;
            continue;
        }
        uint8_t empty = 0;
        if (!take_flag(file, empty) || empty > 1) return 0;
        T* record = empty ? nullptr : read_one(file, i);
        if (!empty && !record) return 0;
        table.entries.push_back(record);
    }
    return read_unused_queue(file, table) ? 1 : 0;
}
} // namespace save_io
