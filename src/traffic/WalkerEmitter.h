#pragma once
// A place in a city where walkers come from. Only what the visitors' creation reads stands here.
#include <cstdint>

struct WalkerEmitter {
    static constexpr uint8_t KIND_VISITOR = 4;

    int32_t recno = 0;
    uint8_t kind = 0;
    int32_t visitor_count = 0; // visitors it asks for
};
