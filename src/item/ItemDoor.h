#pragma once
// A door item. Only its per-tick step stands here, recorded until doors open and close.
#include "core/CallLog.h"
#include "item/Item.h"

class ItemDoor {
public:
    static void process(Item* door) { call_log.add("ItemDoor::process(%d)", door ? door->recno : 0); }
};
