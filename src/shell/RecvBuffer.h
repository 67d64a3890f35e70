#pragma once
// Received bytes not yet cut into frames. While a frame is being handed out the buffer is
// locked: bytes that arrive meanwhile (a handler that pumps messages) wait in a side buffer, so
// the frame in hand never moves.
#include <cstdint>

class RecvBuffer {
public:
    RecvBuffer() = default;
    RecvBuffer(const RecvBuffer&) = delete;
    RecvBuffer& operator=(const RecvBuffer&) = delete;
    ~RecvBuffer() { reset(); }

    // False when memory is short (the bytes are lost).
    bool append(const uint8_t* data, int32_t n);
    // The unread bytes and their count, locking the buffer; null (and no lock) when none.
    uint8_t* peek(int32_t* length);
    void consume(int32_t k);
    // Lifts the lock and takes in what waited in the side buffer.
    void unlock();
    // Frees everything.
    void reset();
    bool is_locked() const { return locked; }
    int32_t unread() const { return end - read; }

private:
    static bool grow(uint8_t*& block, int32_t& capacity, int32_t need);

    int32_t capacity = 0;
    int32_t read = 0;
    int32_t end = 0;
    uint8_t* buffer = nullptr;
    bool locked = false;
    uint8_t* side = nullptr;
    int32_t side_capacity = 0;
    int32_t side_length = 0;
};
