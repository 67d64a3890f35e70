#pragma once
// The awards the player has won in this game, each with the day it was won; the same award
// may be won more than once. Positions count from 1 in the order won.
#include "core/DynArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct AwardWon {
    int16_t position; // in the array when added; later removals do not change it
    int16_t award_id; // record in `award_res`
    int32_t day_no;
};
#pragma pack(pop)
static_assert(sizeof(AwardWon) == 8, "award won layout");

class AwardArray : public DynArray {
public:
    AwardArray() : DynArray(sizeof(AwardWon*), 8, 0) {}
    ~AwardArray() override { clear(); }

    void init() {}
    // Records the award as won today; its position.
    int32_t add(int32_t award_id);
    // The award of that code; 0, adding nothing, when the table has no such code.
    int32_t add_award_by_code(const char* code);
    // Position of the latest award won whose code is exactly the text, 0 when none.
    int32_t find_by_code(const char* code) const;
    void remove_at(int32_t position) override;
    void clear(int shrink = 1) override;
    AwardWon* get_award(int32_t position) const;
    // The saved section: an int16 count, then each 8-byte award; an award whose position is
    // not its place fails the read. 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
};

extern AwardArray award_array;
