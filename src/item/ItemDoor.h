#pragma once
// An entrance door (class 11). Only its per-tick step stands here, recorded until doors open
// and close.
#include "core/CallLog.h"
#include "item/Item.h"

class ItemDoor : public Item {
public:
    ItemDoor* as_entrance_door() override { return this; }
    static void process(Item* door) { call_log.add("ItemDoor::process(%d)", door ? door->recno : 0); }
    // Opens or closes the leaf toward its passers, once a drawn frame.
    static void update_animation(Item* door) {
        call_log.add("ItemDoor::update_animation(%d)", door ? door->recno : 0);
    }
};
