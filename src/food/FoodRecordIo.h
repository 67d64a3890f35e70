#pragma once
// The saved records of the food arrays. Each record is built field by field into bytes and
// written as one length-prefixed chunk; a reader takes the whole chunk first and then reads
// its fields through a cursor that never runs past the chunk's end, so a short record or a
// count past its bytes is refused rather than read from outside it.
#include "core/File.h"
#include "food/FoodSlots.h"
#include "save/SaveIdTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class File;

class RecordOut {
public:
    std::vector<uint8_t> bytes;

    template <class T> void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        put_bytes(&value, sizeof value);
    }
    void put_bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    // An int16 length and the characters.
    void put_text(const std::string& text);
};

class RecordIn {
public:
    RecordIn(const uint8_t* data, size_t size) : p(data), left(size) {}

    bool ok = true;

    template <class T> T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        get_bytes(&value, sizeof value);
        return value;
    }
    void get_bytes(void* out, size_t n) {
        if (!ok || n > left) {
            ok = false;
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, p, n);
        p += n;
        left -= n;
    }
    // A text of at most `max` characters.
    std::string get_text(size_t max);
    // A count of records of at least `each` bytes that the rest of the record can hold.
    int32_t get_count(size_t each, int32_t max);
    // The whole record was read, and nothing is left over.
    bool done() const { return ok && left == 0; }

private:
    const uint8_t* p;
    size_t left;
};

// One record chunk; an empty record stands for an empty slot.
int32_t write_record(File* file, const RecordOut& record);
// The next record chunk; false when the file does not hold a whole one.
bool read_record(File* file, std::vector<uint8_t>& bytes);
// The message for a damaged record of `what` in the saved game; answers false.
bool refuse_food_record(File* file, const char* what, const char* detail);

// An array section: the slot count, then one record per slot (empty for an empty slot).
template <class T, class WriteOne>
int32_t write_slot_section(File* file, const FoodSlots<T>& slots, WriteOne write_one) {
    RecordOut head;
    head.put(int32_t(slots.size()));
    if (!write_record(file, head)) return 0;
    for (int32_t n = 1; n <= slots.size(); ++n) {
        RecordOut r;
        if (const T* record = slots.get(n)) write_one(*record, r);
        if (!write_record(file, r)) return 0;
    }
    return 1;
}

// Reads a section written by `write_slot_section` into `out` (emptied first); `read_one`
// builds a record from its cursor (slot number given) or answers null. False, with the
// message given, on any damage.
template <class T, class ReadOne>
bool read_slot_section(File* file, FoodSlots<T>& out, const char* what, ReadOne read_one) {
    out.clear();
    std::vector<uint8_t> bytes;
    if (!read_record(file, bytes)) return refuse_food_record(file, what, "the slot count is cut short");
    RecordIn head(bytes.data(), bytes.size());
    const int32_t count = head.get<int32_t>();
    if (!head.done() || count < 0 || count > FoodSlots<T>::MAX_SLOTS)
        return refuse_food_record(file, what, "the slot count");
    for (int32_t n = 1; n <= count; ++n) {
        if (!read_record(file, bytes)) return refuse_food_record(file, what, "a record is cut short");
        if (bytes.empty()) {
            out.put(n, nullptr);
            continue;
        }
        RecordIn in(bytes.data(), bytes.size());
        std::unique_ptr<T> record = read_one(in, n);
        if (!record || !in.done()) return refuse_food_record(file, what, "a record does not match its bytes");
        out.put(n, std::move(record));
    }
    return true;
}

// The saved game's array form over numbered food records: the slot count (an int32 chunk, or
// a uint16 chunk when `short_count`), per slot a 1-byte chunk (1 empty, 0 a record follows)
// and the record, then the freed-slot queue (a raw int32 count and one chunk of (slot, time)
// int32 pairs). `write_one(file, record)` answers 1 or 0.
template <class T, class WriteOne>
int32_t write_array_slots(File* file, const FoodSlots<T>& slots, bool short_count, WriteOne write_one) {
    const int32_t n = slots.size();
    const uint16_t n16 = uint16_t(n);
    if (short_count ? !file->file_write(&n16, 2) : !file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        const T* record = slots.get(i);
        const uint8_t empty = record ? 0 : 1;
        if (!file->file_write(&empty, 1) || (record && !write_one(file, *record))) return 0;
    }
    const std::vector<int32_t>& freed = slots.freed_slots();
    if (!save_io::put_raw32(file, int32_t(freed.size()))) return 0;
    if (freed.empty()) return 1;
    std::vector<int32_t> pairs;
    for (int32_t slot : freed)
        pairs.insert(pairs.end(), {slot, 0});
    return file->file_write(pairs.data(), uint32_t(pairs.size() * 4));
}

// Why the last record `read_one` refused was refused, when it knows better than "a record
// does not match its slot"; taken (and cleared) by the refusal.
inline const char* slot_record_refusal = nullptr;

// Reads the form into `out` (emptied first); `read_one(file, slot)` answers a record that
// names `slot` as its own, or null. False, with the message given, on any damage.
template <class T, class ReadOne>
bool read_array_slots(File* file, FoodSlots<T>& out, bool short_count, const char* what, ReadOne read_one) {
    out.clear();
    int32_t n = 0;
    if (short_count) {
        uint16_t n16 = 0;
        if (!file->file_read(&n16, 2)) return refuse_food_record(file, what, "the slot count is cut short");
        n = n16;
    } else if (!file->file_read(&n, 4)) {
        return refuse_food_record(file, what, "the slot count is cut short");
    }
    if (n < 0 || n > FoodSlots<T>::MAX_SLOTS || !save_io::holds_slots(file, n))
        return refuse_food_record(file, what, "the slot count");
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return refuse_food_record(file, what, "a slot flag");
        std::unique_ptr<T> record;
        slot_record_refusal = nullptr;
        if (!empty && !(record = read_one(file, i))) {
            const char* why = slot_record_refusal ? slot_record_refusal : "a record does not match its slot";
            slot_record_refusal = nullptr;
            return refuse_food_record(file, what, why);
        }
        out.put(i, std::move(record));
    }
    int32_t queued = 0;
    if (!save_io::get_raw32(file, queued) || queued < 0 || queued > n)
        return refuse_food_record(file, what, "the freed-slot queue");
    std::vector<int32_t> pairs(size_t(queued) * 2), freed;
    if (queued && (!save_io::holds(file, int64_t(queued) * 8) || !file->file_read(pairs.data(), uint32_t(pairs.size() * 4))))
        return refuse_food_record(file, what, "the freed-slot queue is cut short");
    for (int32_t k = 0; k < queued; ++k) {
        const int32_t slot = pairs[size_t(k) * 2];
        if (slot < 1 || slot > n || out.get(slot)) return refuse_food_record(file, what, "the freed-slot queue");
        freed.push_back(slot);
    }
    out.set_freed_slots(std::move(freed));
    return true;
}
