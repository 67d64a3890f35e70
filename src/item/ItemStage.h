#pragma once
// A stage for performers (class 16). Only the end of a show stands here: the props, the
// performers' places and the lights come with the item kinds.
#include "item/Item.h"

class ItemStage : public Item {
public:
    int32_t perform_group = 0; // the hired group playing on it, 0 none

    ItemStage* as_stage() override { return this; }
    // The show on it ends: the group leaves the stage.
    void end_performance() { perform_group = 0; }
};
