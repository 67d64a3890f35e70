#pragma once
// Rooms listed on a floor for tests that need its room layout without the walls on its grid.
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"

// A new room record listed on the floor, the cells left as they are; its floor room number.
inline int32_t list_test_room(Floor& f, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t recno = room_array.add_room(kind, x1, y1, x2, y2, nullptr);
    room_array.get(recno)->floor_recno = f.recno;
    f.rooms.push_back(int16_t(recno));
    return f.room_count();
}
// The floor's rooms leave it and the room array.
inline void clear_test_rooms(Floor& f) {
    for (const int16_t r : f.rooms)
        room_array.del_room(r);
    f.rooms.clear();
}
