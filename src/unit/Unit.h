#pragma once
// A unit of the game world. Only its record number and the test for chefs stand here.
#include <cstdint>

class Chef;

class Unit {
public:
    int32_t recno = 0;

    virtual ~Unit() = default;
    // The unit as a chef, null for every other kind of unit.
    virtual Chef* as_chef() { return nullptr; }
};
