#pragma once
// An entrance door (class 11): closed, opening, open, closing, and closed again. Each change
// waits for the animation of the state it leaves, so a door stays open at least one opening
// and closes only when nobody is passing through it.
#include "item/Item.h"

#include <cstdint>
#include <vector>

class AnimDef;
class Walker;

class ItemDoor : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    enum : uint8_t { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    uint8_t door_state = CLOSED;
    uint32_t state_time = 0;      // game clock (ms) at the last change
    std::vector<int32_t> passers; // walkers passing through it

    ItemDoor* as_entrance_door() override { return this; }
    void on_create() override;
    void on_delete() override;

    // One tick of the restaurant: at most one change of state.
    void process();
    // True when they changed the state.
    bool request_open();
    bool request_close();
    void add_passer(int32_t walker);
    void remove_passer(int32_t walker);
    // Passer n (1-based), null when there is none or the walker is gone.
    Walker* get_passer(int32_t n) const;
    void play_state_animation();
    // The length (ms) of the animation shown in that state, 0 when the door has none.
    virtual uint32_t get_state_anim_length(int32_t state) const;
    bool is_state_anim_done() const;
    // Once a drawn frame: an entrance door whose actor does not show the clip of its state
    // starts it. A leaf's clips are started by the people passing through it.
    static void update_animation(Item* door);

private:
    AnimDef* state_anim_set() const;
};
