#pragma once
// Every room of every floor, global `room_array`: the slot is the room's number, a freed slot
// reads as null and is the first taken again.
#include <cstdint>
#include <vector>

class Firm;
class Room;

class RoomArray {
public:
    std::vector<Room*> rooms; // room n at n - 1
    std::vector<int32_t> freed;

    RoomArray() = default;
    ~RoomArray() { free_all(); }
    RoomArray(const RoomArray&) = delete;
    RoomArray& operator=(const RoomArray&) = delete;

    void init() {}
    void deinit() {}
    int32_t size() const { return int32_t(rooms.size()); }
    Room* get(int32_t n) const { return n >= 1 && n <= size() ? rooms[size_t(n - 1)] : nullptr; }

    // A new room of that kind and rectangle; its number.
    int32_t add_room(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Firm* firm);
    void del_room(int32_t n);
    // Deletes every room from the last slot, then forgets the slots.
    void free_all();
};

extern RoomArray room_array;
