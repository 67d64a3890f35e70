#pragma once
// The rooms of the floors, global `room_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class RoomArray : public StandIn {
public:
    RoomArray() : StandIn("RoomArray") {}
};

extern RoomArray room_array;
