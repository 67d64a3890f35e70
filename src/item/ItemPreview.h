#pragma once
// An item shown as a preview (the catalogue, the placement ghost of the play modes). Only what
// the views keep of it stands here: the item record it shows and its actor.
#include "scene/WorldObject.h"

#include <cstdint>

class ItemPreview : public WorldObject {
public:
    int32_t item_kind = 0; // record of `item_res`, 0 none
    int32_t actor_id = 0;  // in the views' actor array, 0 none

    virtual ~ItemPreview() = default;
    // Shows that item record, or (0) nothing: the entry is free again.
    void set_preview(int32_t kind) {
        item_kind = kind;
        if (!kind) actor_id = 0;
    }
};
