#pragma once
// One end condition of a game's goal lists, stored raw in the saved game after the game
// record.
#include <cstdint>

#pragma pack(push, 1)
struct EndCond {
    // Period keys: the month in progress and the last completed month of the 120-month
    // histories.
    static constexpr int32_t THIS_MONTH = 119;
    static constexpr int32_t LAST_MONTH = 118;

    uint8_t cond_id; // record in `end_cond_res`, from 1
    float target;
    int32_t int_value;  // scaled like the target; not evaluated
    float points;       // weight in the goal total, counted when met
    int16_t restaurant; // restaurant name number; 0 = the player's whole company

    void set(int32_t cond, float set_target, int32_t integer, float set_points, int16_t set_restaurant);
    // The condition's kind (1 to 26), 0 when its record names none.
    int32_t get_kind() const;
    // The current value for the period key; 0 when its restaurant no longer exists.
    float evaluate(int32_t period) const;
    // Complaints and the star chef's ranking are met at or below the target, the others at or
    // above it. A ranking position of 0 (no ranked chef) is never met.
    bool is_met(int32_t period) const;
    // The value in the goal report's format of its record; null for a record of no kind.
    const char* format_value(int32_t period) const;
};
#pragma pack(pop)
static_assert(sizeof(EndCond) == 15, "end condition layout");
