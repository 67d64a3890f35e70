#pragma once
// A unit of the game world. Only its record number, its gender and the test for chefs stand
// here.
#include <cstdint>
#include <vector>

class Chef;

class Unit {
public:
    int32_t recno = 0;
    uint8_t gender = 1; // 1 male, 2 female

    // The model kinds that are women; every other kind is a man.
    inline static std::vector<int32_t> female_kinds;

    // 1 male, 2 female.
    static int32_t get_gender(const Unit* unit) { return unit ? unit->gender : 1; }
    static int32_t gender_of_kind(int32_t model_kind) {
        for (int32_t k : female_kinds)
            if (k == model_kind) return 2;
        return 1;
    }

    virtual ~Unit() = default;
    // The unit as a chef, null for every other kind of unit.
    virtual Chef* as_chef() { return nullptr; }
};
