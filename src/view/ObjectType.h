#pragma once
// What a world object is, by the type code every `WorldObject` carries; the views decide how
// to delete an actor, answer its drawing callback and pick it by this code.
#include "scene/WorldObject.h"

#include <cstdint>

enum ObjectType : int32_t {
    OBJ_NONE = 0,
    OBJ_ITEM = 1,                  // an item placed on a floor or in the city
    OBJ_EFFECT_HOST = 2,           // an item's embedded effect object, or another emitter host
    OBJ_UNIT_BODY = 10,            // a unit's body
    OBJ_UNIT_ACCESSORY = 11,       // a unit's embedded accessory object
    OBJ_LEFT_HAND_ITEM = 12,       // an item in a unit's left hand (hand slots 1-4)
    OBJ_RIGHT_HAND_ITEM = 13,      // an item in a unit's right hand (hand slots 5-8)
    OBJ_PATH_MARKER = 19,          // the interior path finder's marker
    OBJ_ITEM_SECOND_MODEL = 20,    // an item's second model actor: never picked
    OBJ_PREVIEW_ITEM = 21,         // a preview item
    OBJ_UNIT_MODEL_PREVIEW_1 = 22, // model records of the three unit-model resources
    OBJ_UNIT_MODEL_PREVIEW_2 = 23,
    OBJ_UNIT_MODEL_PREVIEW_3 = 24,
    OBJ_BUILDING = 25,       // a building of the city
    OBJ_PLACE_BUILDING = 26, // a place building of the city
    OBJ_LAST_USE_STAMP = 27, // an owner whose last-use word the callback stamps
    OBJ_CAR = 28,            // a car's body
    OBJ_CAR_FLARE_1 = 29,    // a car's light flares 1-9: 28 + flare number
    OBJ_CAR_FLARE_9 = 37,
    OBJ_WALKER = 38,             // a walker's body
    OBJ_WALKER_MEMBER = 39,      // a walker's embedded member object
    OBJ_DECOR = 40,              // a decor object
    OBJ_DECOR_GHOST = 41,        // a decor model record shown as a placement ghost
    OBJ_STREET_LIGHT = 42,       // a street light's lamp
    OBJ_STREET_LIGHT_GLOW = 43,  // a street light's glow
    OBJ_TRAFFIC_LIGHT = 44,      // a traffic light
    OBJ_RECIPE_PREVIEW = 45,     // a recipe shown as a dish preview
    OBJ_INGREDIENT_PREVIEW = 46, // an ingredient preview of the buy-ingredients window
    OBJ_UPGRADE_PREVIEW = 47,    // a firm upgrade shown as a preview
    OBJ_ROAD_PIECE = 48,         // a road piece of a city
};

// The owner of a code-27 actor: a record that its drawn actor keeps in use.
class UsedRecord : public WorldObject {
public:
    uint32_t last_use_time = 0; // game clock of the last draw, 0 never
};
