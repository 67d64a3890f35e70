#pragma once
// The saved records of the food arrays. Each record is built field by field into bytes and
// written as one length-prefixed chunk; a reader takes the whole chunk first and then reads
// its fields through a cursor that never runs past the chunk's end, so a short record or a
// count past its bytes is refused rather than read from outside it.
#include "food/FoodSlots.h"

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
