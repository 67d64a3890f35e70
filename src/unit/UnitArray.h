#pragma once
// Every unit of the game, global `unit_array`, numbered from 1 (the unit's recno everywhere
// else); an empty slot is null. It makes units of a unit type through its factory, deletes
// them, and keeps a few scratch lists the unit code shares for its searches (each user
// empties the list it takes before filling it).
#include <cstddef>
#include <cstdint>
#include <vector>

class Unit;

class UnitArray {
public:
    // At most this many units live at once.
    static constexpr int32_t MAX_LIVE = 32767;

    UnitArray() = default;
    ~UnitArray() { free_all(); }
    UnitArray(const UnitArray&) = delete;
    UnitArray& operator=(const UnitArray&) = delete;

    std::vector<Unit*> units; // unit n at n - 1, null for a freed slot
    // Slots freed and not yet reused; the most recently freed is reused first.
    std::vector<int32_t> free_slots;
    int32_t freed_count = 0;

    // The walking distance of the current unit pass, 0 for none; set by whoever steps units.
    float walk_step = 0;
    std::vector<int16_t> sub_step_units; // units a restaurant's pass steps again
    // Scratch lists: the first short list gathers the candidates of look picks and dish choice.
    std::vector<int32_t> long_list_1, long_list_2;
    std::vector<int16_t> short_list_1, short_list_2;

    int32_t size() const { return static_cast<int32_t>(units.size()); }
    int32_t get_count() const { return size(); }
    // Position 1 to `size`; null for an empty slot.
    Unit* get(int32_t n) const { return units[static_cast<size_t>(n - 1)]; }
    // Record n, null outside the array or for an empty slot.
    Unit* get_unit(int32_t n) const { return n >= 1 && n <= size() ? get(n) : nullptr; }
    bool is_deleted(int32_t n) const { return get_unit(n) == nullptr; }
    // Units alive: the slots less those emptied and not yet reused.
    int32_t get_live_count() const { return size() - freed_count; }

    // A new unit of the type, constructed only (not initialised, not in the array); null for
    // a type that makes no unit (3, 4, 6, 8, 10 and anything outside 1-14).
    static Unit* create_unit(int32_t unit_type);
    // Creates a unit of the type and lists it; its recno, 0 when refused.
    int32_t add_unit(int32_t unit_type);
    // Lists a unit made elsewhere (a saved game's) at a recno of its own: false when the slot
    // is taken.
    bool add_unit_at(Unit* unit, int32_t recno);
    // Deletes the unit (deinitialising it first) and frees its slot for reuse.
    void del_unit(int32_t recno);
    // Empties the scratch lists and deletes every unit, from the last recno to the first.
    void free_all();
    // Nothing to release at the end of a game beyond what `free_all` does.
    void deinit_game() {}
    // A game starts and ends with no unit.
    void init() { free_all(); }
    void deinit() {
        free_all();
        deinit_game();
    }
};

extern UnitArray unit_array;
