#pragma once
// A chef. Only the flag that enters it into a cooking contest and its celebrity rating stand
// here.
#include "unit/Unit.h"

#include <cstdint>

class Chef : public Unit {
public:
    uint8_t contest_entrant = 0;
    float celebrity_rating = 0; // 0 to 100
    uint8_t main_character = 0; // a story character

    Chef* as_chef() override { return this; }
};
