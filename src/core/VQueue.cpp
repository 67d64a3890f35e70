/*
 * Holds bytes packed from the start of one buffer, so removal moves the rest down instead of
 * advancing a head. Growth may move the block, which is why the read position is carried over as
 * an offset. Addresses handed out by append_space last only until a later call grows the buffer or
 * shifts its bytes.
 */
#include "core/VQueue.h"

#include "core/Mem.h"

#include <algorithm>
#include <cstring>
#include <utility>

VQueue::VQueue(const VQueue& other) {
    assign(other);
}

VQueue::~VQueue() {
    mem_del(buffer);
}

void VQueue::init(int32_t n) {
    mem_del(buffer);
    capacity = std::max(n, 0);
    buffer = static_cast<uint8_t*>(mem_alloc(size_t(capacity)));
    used = 0;
    read_pos = buffer;
}

void VQueue::assign(const VQueue& other) {
    if (&other == this) return;
    int32_t read_offset = other.buffer ? int32_t(other.read_pos - other.buffer) : 0;
    used = 0;
    reserve(other.used);
    if (other.used) std::memcpy(buffer, other.buffer, size_t(other.used));
    used = other.used;
    read_pos = buffer + read_offset;
}

void VQueue::reserve(int32_t n) {
    if (capacity >= n) return;
    int32_t read_offset = buffer ? int32_t(read_pos - buffer) : 0;
    int32_t new_capacity = (n / GROW_STEP + 1) * GROW_STEP;
    buffer = static_cast<uint8_t*>(mem_resize(buffer, size_t(new_capacity)));
    capacity = new_capacity;
    read_pos = buffer + read_offset;
}

uint8_t* VQueue::append_space(int32_t n) {
    reserve(used + n);
    uint8_t* p = buffer + used;
    used += n;
    return p;
}

void VQueue::append(const VQueue& other) {
    // Read before append_space raises used, which is the same field when a queue is appended to
    // itself.
    int32_t n = other.used;
    uint8_t* dest = append_space(n);
    // After append_space, so that appending a queue to itself copies from the moved buffer.
    if (n) std::memcpy(dest, other.buffer, size_t(n));
}

int32_t VQueue::consume(int32_t n) {
    if (n <= 0 || !buffer) return 0;
    int32_t k = std::min(n, used);
    // The ranges may overlap, hence memmove: with 10 bytes held and 4 consumed, bytes 4 to 9 move
    // to 0 to 5.
    std::memmove(buffer, buffer + k, size_t(used - k));
    used -= k;
    // The read position moves back with the bytes but never before the buffer's start.
    read_pos -= std::min<int64_t>(k, read_pos - buffer);
    return k;
}

void VQueue::reset() {
    used = 0;
    read_pos = buffer;
}

void VQueue::swap(VQueue& other) {
    std::swap(buffer, other.buffer);
    std::swap(capacity, other.capacity);
    std::swap(used, other.used);
    std::swap(read_pos, other.read_pos);
}
