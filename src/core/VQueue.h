#pragma once
// A byte queue in one `mem` buffer that grows in steps of 4096 bytes: bytes are appended
// at the end and consumed from the front. The mesh cache writer assembles file images in it.
#include <cstdint>

class VQueue {
public:
    static constexpr int32_t GROW_STEP = 4096;

    uint8_t* buffer = nullptr;
    int32_t capacity = 0; // bytes allocated
    int32_t used = 0;     // bytes held, from the start of the buffer
    uint8_t* read_pos = nullptr;

    VQueue() = default;
    VQueue(const VQueue& other);
    VQueue& operator=(const VQueue& other) {
        assign(other);
        return *this;
    }
    ~VQueue();

    void init(int32_t n);
    void assign(const VQueue& other);
    // Room for n bytes in all: the next multiple of 4096 above n (an exact multiple
    // still gets 4096 more).
    void reserve(int32_t n);
    // The address where n new bytes go; they count as held at once.
    uint8_t* append_space(int32_t n);
    void append(const VQueue& other);
    // Removes up to n bytes from the front; returns how many.
    int32_t consume(int32_t n);
    void reset();
    void swap(VQueue& other);
    int32_t size() const { return used; }
};
