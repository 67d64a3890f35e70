#pragma once
// A building interior. Only its record number and its cooking contest stand here.
#include <cstdint>

class CookContest;

class Place {
public:
    // The largest floor area of a place, read while the game loads.
    static int32_t max_area;
    static void read_class_settings();

    int32_t recno = 0;
    CookContest* cook_contest = nullptr; // null when the place holds none
    uint8_t contest_active = 0;

    bool is_contest_active() const { return contest_active != 0; }
};
