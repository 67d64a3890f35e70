#pragma once
// One end condition of a game's goal lists, stored raw in the saved game after the game
// record.
#include <cstdint>

#pragma pack(push, 1)
struct EndCond {
    uint8_t cond_id; // record in `end_cond_res`, from 1
    float target;
    int32_t int_value;  // scaled like the target; not evaluated
    float points;       // weight in the goal total, counted when met
    int16_t restaurant; // restaurant name number; 0 = the player's whole company
};
#pragma pack(pop)
static_assert(sizeof(EndCond) == 15, "end condition layout");
