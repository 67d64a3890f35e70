#pragma once
// A typed message holding its own copy of a block of data. Nothing sends one yet.
#include <cstdint>

class CommMessage {
public:
    int32_t type = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;

    // Copies the `size` bytes of `bytes`.
    CommMessage(int32_t type, const void* bytes, int32_t size);
    CommMessage(const CommMessage&) = delete;
    CommMessage& operator=(const CommMessage&) = delete;
    virtual ~CommMessage();
};
