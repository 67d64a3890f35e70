/*
 * Keeps unread bytes between read and end in one heap block. append adds at end, peek locks and
 * exposes the run, and consume moves read forward. unlock ends the hand-out and feeds the side
 * bytes back through append.
 */
#include "shell/RecvBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Buffers grow beyond the need by one receive's worth.
constexpr int32_t GROWTH = 2092;
} // namespace

bool RecvBuffer::grow(uint8_t*& block, int32_t& size, int32_t need) {
    if (need <= size) return true;
    uint8_t* bigger = static_cast<uint8_t*>(std::realloc(block, size_t(need)));
    // A failed realloc leaves the old block valid, so block and size stay as they were.
    if (!bigger) return false;
    block = bigger;
    size = need;
    return true;
}

bool RecvBuffer::append(const uint8_t* data, int32_t n) {
    if (n <= 0) return true;
    if (end + n > capacity) {
        // Growing or compacting would move the frame in hand; while locked, only bytes that fit
        // behind end go into the main buffer.
        if (locked) {
            if (side_length + n > side_capacity && !grow(side, side_capacity, side_length + n + GROWTH))
                return false;
            std::memcpy(side + side_length, data, size_t(n));
            side_length += n;
            return true;
        }
        if (end - read + n > capacity) {
            if (!grow(buffer, capacity, end + n + GROWTH)) return false;
        } else {
            // With capacity 4184, read 3000, end 4000 and 500 new bytes, the 1000 unread ones move
            // to the front and end becomes 1000.
            std::memmove(buffer, buffer + read, size_t(end - read));
            end -= read;
            read = 0;
        }
    }
    std::memcpy(buffer + end, data, size_t(n));
    end += n;
    return true;
}

uint8_t* RecvBuffer::peek(int32_t* length) {
    if (end <= read) return nullptr;
    locked = true;
    side_length = 0;
    if (length) *length = end - read;
    return buffer + read;
}

void RecvBuffer::consume(int32_t k) {
    read = std::min(end, read + k);
}

void RecvBuffer::unlock() {
    // Must precede append, which could otherwise send the waiting bytes back to the side buffer.
    locked = false;
    if (side_length > 0) append(side, side_length);
    std::free(side);
    side = nullptr;
    side_capacity = side_length = 0;
}

void RecvBuffer::reset() {
    std::free(buffer);
    std::free(side);
    buffer = side = nullptr;
    capacity = read = end = 0;
    side_capacity = side_length = 0;
    locked = false;
}
