#pragma once
// A chef. Only the flag that enters it into a cooking contest stands here.
#include "unit/Unit.h"

#include <cstdint>

class Chef : public Unit {
public:
    uint8_t contest_entrant = 0;

    Chef* as_chef() override { return this; }
};
