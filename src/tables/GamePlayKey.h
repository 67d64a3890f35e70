#pragma once
// One key of the tuning resource: its name and its value text, as read from the file.
#include <cstdint>

struct GamePlayKey {
    static constexpr int32_t NAME_LENGTH = 8;
    static constexpr int32_t VALUE_LENGTH = 255;

    char name[NAME_LENGTH + 1];
    char value[VALUE_LENGTH + 1];
};
