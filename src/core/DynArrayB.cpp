/*
 * Keeps elements at fixed indices: removal zeroes a slot and queues its index, and add hands a
 * queued index out again before it appends. The pending entries are free_slots from free_head up
 * to free_top, oldest first, each with the clock value of its removal. With a clock and a reuse
 * delay they leave from the front once due; otherwise the newest leaves first. count therefore
 * includes the free slots and does not fall on removal. Files hold the elements first and then the
 * queue, which is checked against them on reading.
 */
#include "core/DynArrayB.h"

#include "core/File.h"
#include "core/Mem.h"

#include <cstring>

DynArrayB::DynArrayB(int32_t elem_size_, int32_t grow_step_, int32_t reuse_delay_, int32_t initial_capacity)
    : DynArray(elem_size_, grow_step_, initial_capacity), reuse_delay(reuse_delay_) {}

DynArrayB::~DynArrayB() {
    mem_del(free_slots);
}

// Unsigned clocks pass through int32_t here, and add turns them back before comparing. Without a
// clock each removal is stamped 0.
int32_t DynArrayB::clock_time() {
    switch (clock_kind) {
    case CLOCK_VAR:
        return *clock.var;
    case CLOCK_UVAR:
        return int32_t(*clock.uvar);
    case CLOCK_FN:
        return clock.fn(this);
    case CLOCK_FN2:
        return int32_t(clock.fn2());
    default:
        return 0;
    }
}

void DynArrayB::add(const void* element) {
    int32_t index = 0;
    if (free_top > free_head) {
        if (reuse_delay != 0 && clock_kind != CLOCK_NONE) {
            // Only the oldest pending index is looked at: it is the first to come due.
            const FreeSlot& oldest = free_slots[free_head];
            const int32_t now = clock_time();
            // Unsigned clocks are compared modulo 2^32, so a wrap does no harm: removed at
            // 4294967290, now 10, gives 16 elapsed. Signed ones are subtracted in 64 bits, which
            // cannot overflow.
            bool due;
            if (clock_kind == CLOCK_UVAR || clock_kind == CLOCK_FN2)
                due = uint32_t(now) - uint32_t(oldest.time) >= uint32_t(reuse_delay);
            else
                due = int64_t(now) - oldest.time >= reuse_delay;
            if (due) {
                index = oldest.index;
                ++free_head;
            }
        } else {
            index = free_slots[--free_top].index;
        }
    }
    // Indices start at 1, so 0 means that nothing could be reused, either because the queue is
    // empty or because its oldest entry is not yet due.
    if (index == 0) {
        index = ++count;
        if (count > capacity) resize_capacity(capacity + grow_step);
    }
    current = index;
    store(index, element);
}

// Unlike the base version this moves no elements, so the indices of the others stay valid. A
// negative i means the current element.
void DynArrayB::remove_at(int32_t i) {
    if (i < 0) i = current;
    if (i < 1 || i > count) return;
    if (++free_top > free_capacity) {
        // Entries used up at the front are reclaimed before the buffer grows. With grow_step 4, a
        // full buffer of 8 and free_head 5, the 3 pending entries move to the front and the new
        // one becomes the fourth.
        if (free_head >= grow_step) {
            std::memmove(free_slots, free_slots + free_head,
                         size_t(free_top - 1 - free_head) * sizeof(FreeSlot));
            free_top -= free_head;
            free_head = 0;
        } else {
            free_capacity += grow_step;
            free_slots =
                static_cast<FreeSlot*>(mem_resize(free_slots, size_t(free_capacity) * sizeof(FreeSlot)));
        }
    }
    free_slots[free_top - 1] = {i, clock_time()};
    // read_queue accepts an index only if its slot is all zero, so this clearing is also what lets
    // a saved queue load again.
    std::memset(slot(i), 0, size_t(elem_size));
}

void DynArrayB::empty_queue() {
    free_head = 0;
    free_top = 0;
}

void DynArrayB::clear(int shrink) {
    DynArray::clear(shrink);
    // With count back at 0 the pending indices would name slots beyond the end. The queue's buffer
    // is kept for later removals.
    empty_queue();
}

// The pointer is kept and read at each add that checks the delay and at each removal, so the
// variable must live as long as it is set. Null switches the clock off, and add then reuses
// indices at once.
void DynArrayB::set_clock_var(const int32_t* variable) {
    clock.var = variable;
    clock_kind = variable ? CLOCK_VAR : CLOCK_NONE;
}

void DynArrayB::set_clock_uvar(const uint32_t* variable) {
    clock.uvar = variable;
    clock_kind = variable ? CLOCK_UVAR : CLOCK_NONE;
}

void DynArrayB::set_clock_fn(ClockFn function) {
    clock.fn = function;
    clock_kind = function ? CLOCK_FN : CLOCK_NONE;
}

void DynArrayB::set_clock_fn2(ClockFn2 function) {
    clock.fn2 = function;
    clock_kind = function ? CLOCK_FN2 : CLOCK_NONE;
}

// The position element i would have if the free slots were closed up: with 2 and 5 pending,
// element 6 becomes 4.
int32_t DynArrayB::packed_index(int32_t i) const {
    int32_t below = 0;
    for (int32_t k = free_head; k < free_top; ++k)
        if (free_slots[k].index < i) ++below;
    return i - below;
}

bool DynArrayB::is_zeroed(int32_t i) const {
    const char* p = slot(i);
    for (int32_t b = 0; b < elem_size; ++b)
        if (p[b]) return false;
    return true;
}

int DynArrayB::write_queue(File* file) {
    const int32_t n = free_top - free_head;
    if (!file->file_put_long(n)) return 0;
    if (n > 0 && !file->file_write(free_slots + free_head, uint32_t(n) * sizeof(FreeSlot))) return 0;
    return 1;
}

int DynArrayB::read_queue(File* file) {
    if (!file_holds(file, 4, false)) {
        empty_queue();
        return 0;
    }
    const int32_t n = file->file_get_long();
    // Each pending index lies within the elements, so a queue longer than count is refused before
    // anything is allocated for it.
    if (n < 0 || n > count || (n > 0 && !file_holds(file, int64_t(n) * sizeof(FreeSlot), true))) {
        empty_queue();
        return 0;
    }
    if (n == 0) {
        mem_del(free_slots);
        free_capacity = 0;
        empty_queue();
        return 1;
    }
    // Read aside first: a queue that names live or missing elements would hand out an
    // index that is in use, or one outside the buffer.
    auto* pairs = static_cast<FreeSlot*>(mem_alloc(size_t(n) * sizeof(FreeSlot)));
    bool ok = file->file_read(pairs, uint32_t(n) * sizeof(FreeSlot)) != 0;
    for (int32_t k = 0; ok && k < n; ++k)
        ok = pairs[k].index >= 1 && pairs[k].index <= count && is_zeroed(pairs[k].index);
    if (!ok) {
        mem_del(pairs);
        empty_queue();
        return 0;
    }
    mem_del(free_slots);
    free_slots = pairs;
    // The buffer fits exactly, so the next removal makes it grow.
    free_capacity = n;
    free_head = 0;
    free_top = n;
    return 1;
}

int DynArrayB::write_file(File* file) {
    return DynArray::write_file(file) && write_queue(file);
}

int DynArrayB::read_file(File* file) {
    // The elements must come first, because read_queue tests its indices against the new count and
    // slots. If only the queue fails, the result is 0 but the elements stay loaded.
    if (!DynArray::read_file(file)) {
        empty_queue(); // the pending indices may no longer fit the elements
        return 0;
    }
    if (!read_queue(file)) return 0;
    current = count > 0 ? 1 : 0;
    return 1;
}

// For arrays whose elements begin with a pointer: the records are written, not the addresses. A
// null pointer leaves just a 0 marker, so positions survive.
int DynArrayB::write_ptr_file(File* file, int32_t record_size) {
    if (!file->file_put_long(count)) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        void* record;
        std::memcpy(&record, slot(i), sizeof record);
        if (!file->file_put_short(record ? 1 : 0)) return 0;
        if (record && !file->file_write(record, uint32_t(record_size))) return 0;
    }
    return write_queue(file);
}

int DynArrayB::read_ptr_file(File* file, int32_t record_size, MakeRecord make_record) {
    // Additions while loading append in file order; the stored queue replaces this one.
    empty_queue();
    if (!file_holds(file, 4, false)) return 0;
    const int32_t n = file->file_get_long();
    // Each entry takes at least its 2-byte marker, which bounds a believable n by what is left in
    // the file.
    if (n < 0 || !file_holds(file, int64_t(n) * 2, false)) return 0;
    for (int32_t k = 0; k < n; ++k) {
        if (file->file_get_short() == 0) {
            // A blank holds the place of a null pointer, so markers 1, 0, 1 put the second record
            // at index 3. The array is not cleared here and must start empty for the stored queue
            // to name the same slots.
            add_blank(1);
            continue;
        }
        // The pointer is not stored here: make_record has to add the new record to the array
        // itself, and this loop only fills its bytes. On failure the records added so far remain.
        void* record = make_record();
        if (!record || !file->file_read(record, uint32_t(record_size))) return 0;
    }
    for (int32_t i = count; i >= 1; --i)
        if (is_zeroed(i)) remove_at(i);
    return read_queue(file);
}
