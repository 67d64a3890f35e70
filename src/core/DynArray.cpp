#include "core/DynArray.h"

#include "core/File.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
bool text_field_equal(const char* field, const void* value) {
    const char* key = static_cast<const char*>(value);
    return field == key || (field && key && misc.field_equal(field, key));
}

void put_le32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, 4);
}
int32_t get_le32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr int64_t MAX_BUFFER = std::numeric_limits<int32_t>::max();
// The most one growth step of an array read from a file may add; the steps the game's
// arrays are made with stay far below it.
constexpr int64_t MAX_GROW_BYTES = 1 << 20;
// What a read may take for an array's buffer whatever its count: an array that grew in play and
// was emptied again keeps its room, and comes back with it.
constexpr int64_t FREE_READ_BYTES = 64 << 10;
} // namespace

DynArray::DynArray(int32_t elem_size_, int32_t grow_step_, int32_t initial_capacity)
    : grow_step(grow_step_ < 1 ? 1 : grow_step_), elem_size(elem_size_) {
    if (initial_capacity > 0) resize_capacity(initial_capacity);
}

DynArray::~DynArray() {
    mem_del(data);
}

void DynArray::resize_capacity(int32_t n) {
    if (n < 0) n = 0;
    data = static_cast<char*>(mem_resize(data, size_t(n) * size_t(elem_size)));
    capacity = n;
}

void DynArray::clear(int shrink) {
    count = 0;
    current = 0;
    // A shrink only ever gives room back: an array with no buffer yet (or less room than one
    // step) keeps what it has, so clearing an empty array takes no memory.
    if (shrink && capacity > grow_step) resize_capacity(grow_step);
}

void DynArray::store(int32_t i, const void* element) {
    if (element)
        std::memcpy(slot(i), element, size_t(elem_size));
    else
        std::memset(slot(i), 0, size_t(elem_size));
}

// Makes room at index i (1..count+1), moving the later elements up; i becomes current.
char* DynArray::open_gap(int32_t i) {
    if (count + 1 > capacity) resize_capacity(capacity + grow_step);
    char* at = slot(i);
    std::memmove(at + elem_size, at, size_t(count - i + 1) * size_t(elem_size));
    ++count;
    current = i;
    return at;
}

void DynArray::add(const void* element) {
    // At the end nothing moves: no gap to open (a list filled an element at a time, as
    // queries fill their results, pays for the call otherwise).
    if (count + 1 > capacity) resize_capacity(capacity + grow_step);
    current = ++count;
    store(count, element);
}

void DynArray::add_unique(const void* element) {
    for (int32_t i = 1; i <= count; ++i) {
        if (std::memcmp(slot(i), element, size_t(elem_size)) == 0) {
            current = i;
            return;
        }
    }
    DynArray::add(element);
}

void DynArray::insert_current(const void* element) {
    if (count == 0 || current < 1 || current > count) {
        DynArray::add(element);
        return;
    }
    open_gap(current);
    store(current, element);
}

void DynArray::insert_at(int32_t i, const void* element) {
    if (count == 0 || i > count) {
        DynArray::add(element);
        return;
    }
    if (i < 1) i = 1;
    open_gap(i);
    store(i, element);
}

void DynArray::remove_at(int32_t i) {
    if (i < 0) i = current;
    if (i < 1 || i > count) return;
    char* at = slot(i);
    std::memmove(at, at + elem_size, size_t(count - i) * size_t(elem_size));
    --count;
    if (count < capacity - 2 * grow_step) resize_capacity(capacity - grow_step);
    if (current > count) current = count;
}

void DynArray::update_at(const void* element, int32_t i) {
    if (i < 0) i = current;
    if (i < 1 || i > count) return;
    store(i, element);
}

void DynArray::add_blank(int32_t n) {
    if (n <= 0) return;
    const int32_t first = count + 1;
    if (count + n > capacity) resize_capacity(count + n + grow_step);
    count += n;
    std::memset(slot(first), 0, size_t(n) * size_t(elem_size));
    current = first;
}

int32_t DynArray::find(const void* element) {
    for (int32_t i = 1; i <= count; ++i) {
        if (std::memcmp(slot(i), element, size_t(elem_size)) == 0) {
            current = i;
            return i;
        }
    }
    return 0;
}

void DynArray::copy_current(void* out) const {
    if (out && current >= 1 && current <= count) std::memcpy(out, slot(current), size_t(elem_size));
}

int32_t DynArray::find_field(const void* value, int32_t offset, char type, int keep_current) {
    const int32_t kept = current;
    int32_t found = 0;
    for (int32_t i = 1; i <= count && !found; ++i) {
        const char* field = slot(i) + offset;
        bool equal = false;
        switch (type) {
        case 'C':
            equal = text_field_equal(field, value);
            break;
        case 'P': {
            const char* text;
            std::memcpy(&text, field, sizeof text);
            equal = text_field_equal(text, value);
            break;
        }
        case 'c':
            equal = *field == *static_cast<const char*>(value);
            break;
        case 'd': {
            double a, b;
            std::memcpy(&a, field, 8);
            std::memcpy(&b, value, 8);
            equal = a == b;
            break;
        }
        case 'i':
            equal = std::memcmp(field, value, 4) == 0;
            break;
        default:
            break;
        }
        if (equal) found = i;
    }
    current = keep_current || !found ? kept : found;
    return found;
}

void DynArray::clear_free_ptrs(const int32_t* offsets) {
    const int32_t n = offsets ? offsets[0] : 0;
    for (int32_t i = 1; i <= count; ++i) {
        for (int32_t k = 1; k <= n; ++k) {
            void* p;
            std::memcpy(&p, slot(i) + offsets[k], sizeof p);
            mem_del(p);
            std::memcpy(slot(i) + offsets[k], &p, sizeof p);
        }
    }
    count = 0;
    current = 0;
    resize_capacity(grow_step);
}

void DynArray::sort(Compare compare) {
    if (count > 1) std::qsort(data, size_t(count), size_t(elem_size), compare);
}

void DynArray::set_sort_key(int32_t offset, int32_t type) {
    key_offset = offset;
    key_type = type;
}

int32_t DynArray::add_sorted(const void* element) {
    static const int32_t widths[] = {0, 4, 2, 1, int32_t(sizeof(char*)), 1};
    const bool keyed = key_type >= 1 && key_type <= 5 && key_offset >= 0 && element &&
                       key_offset + widths[key_type] <= elem_size;
    if (!keyed) {
        DynArray::add(element);
        return count;
    }
    auto key_less = [this](const char* a, const char* b) {
        a += key_offset;
        b += key_offset;
        switch (key_type) {
        case 1: {
            int32_t x, y;
            std::memcpy(&x, a, 4);
            std::memcpy(&y, b, 4);
            return x < y;
        }
        case 2: {
            int16_t x, y;
            std::memcpy(&x, a, 2);
            std::memcpy(&y, b, 2);
            return x < y;
        }
        case 3:
            return int8_t(*a) < int8_t(*b);
        case 4: {
            const char *x, *y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            return std::strcmp(x ? x : "", y ? y : "") < 0;
        }
        default:
            return std::strcmp(a, b) < 0;
        }
    };
    // After every element whose key is not above the new one: equal keys keep their order.
    int32_t lo = 1, hi = count + 1;
    const char* e = static_cast<const char*>(element);
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (key_less(e, slot(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    open_gap(lo);
    store(lo, element);
    return lo;
}

int32_t DynArray::add_sorted_by(const void* element, Compare compare) {
    if (count == 0) {
        DynArray::add(element);
        return 1;
    }
    int r = compare(element, slot(1));
    if (r == 0) return 0;
    if (r < 0) {
        insert_at(1, element);
        return 1;
    }
    r = compare(element, slot(count));
    if (r == 0) return 0;
    if (r > 0) {
        DynArray::add(element);
        return count;
    }
    int32_t lo = 1, hi = count;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        r = compare(element, slot(mid));
        if (r == 0) return 0;
        if (r < 0)
            hi = mid;
        else
            lo = mid;
    }
    insert_at(hi, element);
    return hi;
}

int DynArray::write_file(File* file) {
    uint8_t header[FILE_HEADER_SIZE];
    const bool as_read = saved_current >= 0 && count == read_count && current == (count > 0 ? 1 : 0);
    const int32_t cursor = as_read ? saved_current : current;
    const int32_t fields[7] = {capacity, grow_step, cursor, count, elem_size, key_offset, key_type};
    for (int k = 0; k < 7; ++k)
        put_le32(header + 4 * k, fields[k]);
    put_le32(header + 28, 0); // the buffer address slot
    if (!file->file_write(header, FILE_HEADER_SIZE)) return 0;
    if (count >= 1 && !file->file_write(data, uint32_t(count) * uint32_t(elem_size))) return 0;
    return 1;
}

bool DynArray::file_holds(File* file, int64_t n, bool record) {
    const int64_t left = int64_t(uint32_t(file->file_size())) - file->file_pos();
    return left >= n + (record && file->framed ? 2 : 0);
}

int DynArray::read_file(File* file) {
    saved_current = -1;
    uint8_t header[FILE_HEADER_SIZE];
    if (!file_holds(file, FILE_HEADER_SIZE, true) || !file->file_read(header, FILE_HEADER_SIZE)) return 0;
    const int32_t f_capacity = get_le32(header), f_grow = get_le32(header + 4), f_current = get_le32(header + 8),
                  f_count = get_le32(header + 12), f_elem = get_le32(header + 16),
                  f_key_offset = get_le32(header + 20), f_key_type = get_le32(header + 24);

    // A damaged or foreign header must not size the buffer or the reads.
    if (f_elem != elem_size || f_count < 0 || f_count > f_capacity || f_grow < 1) return 0;
    if (int64_t(f_capacity) * elem_size > MAX_BUFFER || int64_t(f_grow) * elem_size > MAX_BUFFER) return 0;
    if (f_key_offset < -1 || f_key_offset >= elem_size) return 0;
    const int64_t bytes = int64_t(f_count) * elem_size;
    if (f_count > 0 && !file_holds(file, bytes, true)) return 0;

    // The file's capacity and grow step only size the buffer: a damaged header must not make
    // the array take, or later grow by, gigabytes for a few elements. The capacity is held to
    // twice what the count needs and one step more, or FREE_READ_BYTES, whichever is more (an
    // array grown in play by its steps and emptied down to half again keeps its room), the step
    // to MAX_GROW_BYTES of elements. Within that the array comes back as it was, so that saving
    // it again writes the same header.
    grow_step =
        int32_t(std::min<int64_t>(f_grow, std::max<int64_t>(1, MAX_GROW_BYTES / std::max(elem_size, 1))));
    key_offset = f_key_offset;
    key_type = f_key_type;
    count = 0;
    current = 0;
    const int64_t free_room = FREE_READ_BYTES / std::max(elem_size, 1);
    resize_capacity(int32_t(std::min<int64_t>(f_capacity, std::max(2 * int64_t(f_count) + grow_step, free_room))));
    if (f_count > 0 && !file->file_read(data, uint32_t(bytes))) return 0;
    count = f_count;
    current = count > 0 ? 1 : 0;
    // The saved cursor, where it names an element (or none of an empty array), for the next save.
    saved_current = f_current >= current && f_current <= count ? f_current : -1;
    read_count = count;
    return 1;
}
