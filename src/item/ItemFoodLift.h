#pragma once
// A part of a food lift (class 9), one on each storey. It knows its lift and dresses its shaft
// in the wall of the room it stands in.
#include "item/Item.h"

class Plane;

class ItemFoodLift : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int16_t food_lift = 0; // its lift in `food_lift_array`

    ItemFoodLift* as_food_lift() override { return this; }
    // Materials textured "DUMBWALL" take the wall texture of its room, or of its floor when the
    // room has none. The number of materials changed.
    int32_t apply_wall_texture(Plane* mesh) const;
    // The view hands over the mesh of the actor it made for the part.
    void set_lift_mesh(Plane* mesh) override { apply_wall_texture(mesh); }
};
