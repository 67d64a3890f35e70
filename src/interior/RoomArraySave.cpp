// The saved section of every room: per slot the room's record, then the freed slots in the
// order they are taken again.
#include "core/File.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "save/SectionRules.h"

#include <vector>

namespace {
// A room read but not kept names items of the saved game, not of the running one: it goes
// without removing them.
void discard_loaded_room(Room* room) {
    room->items.clear();
    room->item_sets.clear();
    delete room;
}
} // namespace

int32_t write_room_array_save(File* file) {
    return save_io::write_slots(file, room_array.rooms, room_array.freed, true, [](File* f, Room* r) { return r->write(f) ? 1 : 0; });
}

int32_t read_room_array_save(File* file) {
    std::vector<Room*> loaded;
    std::vector<int32_t> queue;
    const int32_t ok = save_io::read_slots(
        file, loaded, queue, true,
        [](File* f, int32_t slot) -> Room* {
            auto* room = new Room;
            if (!room->read(f) || room->recno != slot) {
                discard_loaded_room(room);
                return nullptr;
            }
            return room;
        },
        discard_loaded_room);
    if (!ok) return 0;
    room_array.free_all();
    room_array.rooms = std::move(loaded);
    room_array.freed = std::move(queue);
    return 1;
}
