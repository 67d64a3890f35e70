#pragma once
// A unit of the game world. Only its record number, its kind, the staff record it is hired as,
// its gender and the test for chefs stand here.
#include <cstdint>
#include <vector>

class Chef;

class Unit {
public:
    static constexpr uint8_t TYPE_CUSTOMER = 1;
    static constexpr uint8_t TYPE_CHEF = 2;

    int32_t recno = 0;
    uint8_t unit_type = 0; // 1 customer, 2 chef, ...
    int32_t staff_id = 0;  // record in `staff_res`, 0 none
    uint8_t gender = 1;    // 1 male, 2 female
    int16_t firm_site = 0; // the site of the firm on whose floor it stands, 0 when none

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
