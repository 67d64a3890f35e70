#pragma once
// The tips released in the current game, global `tips_array`: one tip of `tips_res` every
// TIPRANGE milliseconds of real time, in table order, skipping those that do not fit the kind
// of play. The tips window opens on the newest one not shown yet.
#include "core/DynArrayB.h"

#include <cstdint>

struct Tip {
    int16_t number; // its own position in `tips_array`
    int16_t tip;    // in `tips_res`
    uint8_t shown;  // set once the tips window has shown it
    uint32_t time;  // the millisecond clock when released
};

class TipsArray : public DynArrayB {
public:
    int32_t interval = 0;    // ms between two releases
    uint32_t last_check = 0; // the clock at the last release check

    TipsArray();
    ~TipsArray() override;

    // Released tip n, null for a freed slot or outside the array.
    Tip* operator[](int32_t n) const {
        Tip* const* p = static_cast<Tip* const*>(get(n));
        return p ? *p : nullptr;
    }

    // Reads the interval and re-arms the clock for a new game.
    void init_game();
    // Frees every tip, the last first, and forgets the freed slots.
    void clear(int shrink = 1) override;
    // Once a frame: releases the next tip that fits when the interval has passed.
    void process();
    // Releases tip `tip` of `tips_res` now; its position.
    int16_t add_tip(int32_t tip);
    // The position of the released tip of that number, the last first; 0 when none.
    int16_t find_tip(int32_t tip) const;
    // The unshown tip released last (the highest position on a tie); 0 when none.
    int16_t newest_unshown() const;

    // The saved section: an int16 slot count, each slot's empty flag and 9-byte tip, and the
    // freed-slot queue; a tip must name its own slot. 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
    // Whether tip t of `tips_res` may come out in the current kind of play.
    static bool is_eligible(int32_t tip, int32_t scenario_id);
};

extern TipsArray tips_array;
