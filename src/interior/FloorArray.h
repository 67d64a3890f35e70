#pragma once
// Every floor of the game, restaurant storeys and places alike, global `floor_array`, numbered
// from 1. It owns the floors added to it; a deleted floor's number is taken by the next one.
#include <cstdint>
#include <vector>

class Floor;

class FloorArray {
public:
    std::vector<Floor*> floors; // floor n at n - 1; null for an empty slot

    FloorArray() = default;
    ~FloorArray();
    FloorArray(const FloorArray&) = delete;
    FloorArray& operator=(const FloorArray&) = delete;

    // When a game's data is set up: nothing to do.
    void init() {}
    // Takes the floor; its number, also stored in the floor's `recno`.
    int32_t add(Floor* floor);
    // Releases and destroys floor n; its slot stays empty for the next floor.
    void del(int32_t n);
    // Every floor from the last, when a game ends.
    void free_all();

    int32_t size() const { return int32_t(floors.size()); }
    // Floor n, null outside the array or for an empty slot.
    Floor* get_floor(int32_t n) const { return n >= 1 && n <= size() ? floors[size_t(n - 1)] : nullptr; }

    // The saved section: a 16-bit slot count, per slot the empty flag, then the floor's kind
    // byte (0 or 1 a restaurant storey, 2 a place) and its record; then an empty freed-slot
    // queue. Reading goes into an empty array; any damage leaves it empty.
    int32_t write_save(class File* file) const;
    int32_t read_save(class File* file);
};

extern FloorArray floor_array;
