#pragma once
// A block of bytes with its size, owned through `mem`. New bytes are not cleared (the
// memory manager fills them with 0xEE).
#include <cstdint>

class Blob {
public:
    uint8_t* data = nullptr; // null when empty
    int32_t size = 0;

    Blob() = default;
    explicit Blob(int32_t n);
    Blob(const Blob& other);
    Blob& operator=(const Blob& other) {
        assign(other);
        return *this;
    }
    ~Blob();

    // Keeps the first min(old, n) bytes.
    void resize(int32_t n);
    void assign(const Blob& other);
};
