#pragma once
// How a new unit looks: its model kind and either one whole (unique) model or a head on a body.
#include <cstdint>

struct UnitAppearance {
    int16_t model_kind = 0;
    int16_t unique_model = 0;
    int16_t head = 0;
    int16_t body = 0;

    void clear() { *this = UnitAppearance{}; }
};
