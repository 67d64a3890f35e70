#pragma once
// A visitor of the city: the person a customer unit is made from. Only the fields the
// customer reads stand here until the pedestrians are built.
#include "unit/UnitAppearance.h"

#include <cstdint>

struct Visitor {
    int32_t recno = 0;
    int16_t unit_recno = 0; // the customer unit it became
    int16_t city_recno = 0;
    uint8_t social_class = 0;
    uint8_t kind = 0;   // 0 local, 1 tourist
    uint8_t gender = 1; // 1 male, 2 female
    UnitAppearance appearance;
};
