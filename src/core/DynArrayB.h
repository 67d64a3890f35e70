#pragma once
// A DynArray whose elements keep their index for life: deleting zeroes the element in
// place and queues its index for reuse by a later addition. Live objects refer to each
// other by these indices, so a freed index can be held back until a delay has passed on a
// clock of the owner's choosing; without a clock, or with no delay, the most recently
// freed index is reused at once.
//
// Invariants: a deleted element is all zero bytes and stays counted in `count`; every
// pending index lies in 1..count and names a zeroed element.
#include "core/DynArray.h"

class DynArrayB : public DynArray {
public:
    struct FreeSlot {
        int32_t index;
        int32_t time;
    };
    static_assert(sizeof(FreeSlot) == 8, "queue pairs are stored as two int32");

    using ClockFn = int32_t (*)(DynArrayB* array);
    using ClockFn2 = uint32_t (*)();
    using MakeRecord = void* (*)();

    enum ClockKind : uint8_t { CLOCK_NONE = 0, CLOCK_VAR = 1, CLOCK_UVAR = 2, CLOCK_FN = 5, CLOCK_FN2 = 6 };

    FreeSlot* free_slots = nullptr;
    int32_t free_capacity = 0;
    int32_t free_head = 0; // oldest pending pair
    int32_t free_top = 0;  // one past the newest pending pair
    int32_t reuse_delay = 0;
    uint8_t clock_kind = CLOCK_NONE;
    union {
        const int32_t* var;
        const uint32_t* uvar;
        ClockFn fn;
        ClockFn2 fn2;
    } clock = {nullptr};

    DynArrayB(int32_t elem_size, int32_t grow_step, int32_t reuse_delay, int32_t initial_capacity);
    ~DynArrayB() override;

    void add(const void* element) override;
    void remove_at(int32_t i) override;
    void clear(int shrink = 1) override;

    void set_clock_var(const int32_t* variable);
    void set_clock_uvar(const uint32_t* variable);
    void set_clock_fn(ClockFn function);
    void set_clock_fn2(ClockFn2 function);

    int32_t packed_index(int32_t i) const;

    int write_queue(File* file);
    int read_queue(File* file);
    int write_file(File* file) override;
    int read_file(File* file) override;
    int write_ptr_file(File* file, int32_t record_size);
    int read_ptr_file(File* file, int32_t record_size, MakeRecord make_record);

private:
    int32_t clock_time();
    bool is_zeroed(int32_t i) const;
    void empty_queue();
};
