#pragma once
// A seat (class 3): while someone sits its model leans back, sideways and turns by what the
// sitting unit sets; an empty seat stands straight.
#include "item/Item.h"
#include "platform/math/MathTypes.h"

class ItemSeat : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    float lean_back = 0; // world units the model moves back along its own axes
    float lean_side = 0;
    float turn = 0; // degrees

    ItemSeat* as_seat() override { return this; }
    // The seat's model matrix leant and turned by whoever sits on it.
    void apply_pose(D3DMATRIX& m) const;
    void reset() override;
};
