#pragma once
// A placed item. Only its kind, the animation a custom animation script gave it and what the
// views keep of it (its actors, its particle effect, the unit that holds it and the lights of a
// lamp) stand here.
#include "scene/WorldObject.h"

#include <cstdint>

class Light;
class Unit;

// The item's particle effect as a world object of its own: the owner of the effect's actor.
class ItemEffect : public WorldObject {
public:
    int32_t item_id = 0;
};

// What a lamp item keeps of the point lights the views give it.
struct ItemLightHolder {
    Light* sector_light = nullptr; // in its actor's sector
    Light* floor_light = nullptr;  // the copy in the sector of `floor_id`
    int32_t floor_id = 0;
    uint8_t colour[4] = {}; // red, green, blue, alpha
    float range = 0;
    float offset[3] = {}; // where its lights stand in the item's frame
};

class Item : public WorldObject {
public:
    int32_t recno = 0;
    int32_t item_kind = 0;   // record of `item_res`
    int32_t x = 0, y = 0;    // its cell (the world position is the base's)
    char anim_name[20] = {}; // its own animation, set by a performer's script

    int32_t actor_id = 0;             // in the views' actor array, 0 none
    int32_t actor2_id = 0;            // its second model's actor
    int32_t emitter_id = 0;           // its running particle effect, 0 none
    int32_t user_unit_id = 0;         // the unit holding it, 0 none
    int16_t room_id = 0;              // the room it stands in
    ItemEffect effect;                // the effect actor's owner
    ItemLightHolder* light = nullptr; // set for lamps only

    virtual ~Item() = default;
    // A stage receives the shadows of its performers and shows no tint or glow.
    virtual bool is_stage() const { return false; }
    Unit* get_user_unit() const;

    // ---- what the views' actor refresh reads and steps ----
    static constexpr uint8_t FADING_OUT = 4; // state flag: removed once its alpha reaches 0
    int32_t floor_id = 0;                    // the floor it stands on
    uint8_t direction = 0;                   // 0-7, the even ones the axis directions
    float ground_z = 0;                      // a place's ground height under it, 0 = not yet known
    uint8_t alpha = 255;
    uint8_t state_flags = 0;
    virtual bool is_door() const { return false; }
    // The height its class adds to its placement (the class height table), 0 for most items.
    virtual float class_height() const { return 0; }
    // A step of its fade in: the last step before opaque becomes opaque.
    void fade_step() {
        if (alpha == 254) alpha = 255;
    }
    // Its animation n, its effects' refresh and a television's picture: nothing to do until
    // items run them.
    void start_animation(int32_t) {}
    void refresh_effects() {}
    // A drawn dining chair lays its place setting again; the few kinds with a state of their
    // own show it.
    virtual void refresh_place_setting() {}
    // A food lift keeps its actor's mesh to move its platform; other items ignore it.
    virtual void set_lift_mesh(class Plane*) {}
    void refresh_state() {}
    virtual bool is_television() const { return false; }
    void update_screen(class Plane*) {}
};
