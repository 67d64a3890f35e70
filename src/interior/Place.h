#pragma once
// A building interior that is not a restaurant: a floor of its own, in `floor_array` with the
// storeys. Only its cooking contest and what a scenario start sets stand here beside the floor.
#include "core/CallLog.h"
#include "core/DynArray.h"
#include "interior/Floor.h"

#include <cstdint>

class CookCont;

class Place : public Floor {
public:
    // The largest floor area of a place, read while the game loads.
    static int32_t max_area;
    static void read_class_settings();

    Place();
    ~Place() override;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    Place* as_place() const override { return const_cast<Place*>(this); }

    CookCont* cook_contest;     // the place's contest, made with it; inactive without a contest name
    int32_t player_unit_id = 0; // the place's current unit, which the scripts address as -1
    Floor* floor = this;        // the floor shown: the place's own
    uint8_t access = 0;         // open to the player
    int16_t name_id = 0;        // in `place_name_res`, 0 none
    char script_name[261] = {}; // the place's script file text

    int32_t floor_number = 0;     // the storey of its firm it is, from 1
    DynArray decor_ids{4, 10, 0}; // its decor objects (`decor_array` numbers)

    bool is_contest_active() const;
    // The height of its walking surface at a floor point; one level until places have ground.
    float walk_z = 0;
    float get_unit_walk_z(float, float) const { return walk_z; }

    // Removes everything in it.
    void empty() { call_log.add("Place::empty(%d)", recno); }
    void set_script_file(const char* name) { call_log.add("Place::set_script_file(%s)", name); }
    // The place's cooking contest takes that contest description.
    void set_contest_name(const char* name);
    void set_active() { call_log.add("Place::set_active(%d)", recno); }
};
