#pragma once
// An item shown as a preview (the catalogue, the placement ghost of the play modes): the
// screen or view that asked for it, the item record it shows and its actor; and the global
// `item_preview_array` that lends previews to their owners.
#include "scene/WorldObject.h"

#include <cstdint>
#include <vector>

class ItemInfo;

class ItemPreview : public WorldObject {
public:
    const void* owner = nullptr; // whoever asked for it, null when free
    ItemInfo* info = nullptr;    // the record shown, null none
    int32_t item_kind = 0;       // number of that record in `item_res`, 0 none
    int32_t actor_id = 0;        // in the views' actor array, 0 none

    virtual ~ItemPreview() = default;
    // Shows that item record, or (0) nothing: the entry is free again.
    void set_preview(int32_t kind) {
        item_kind = kind;
        if (!kind) actor_id = 0;
    }
};

class ItemPreviewArray {
public:
    static constexpr int32_t GROWTH = 8;

    std::vector<ItemPreview*> previews; // allocated, the used ones first
    int32_t used = 0;

    ItemPreviewArray() = default;
    ~ItemPreviewArray();
    ItemPreviewArray(const ItemPreviewArray&) = delete;
    ItemPreviewArray& operator=(const ItemPreviewArray&) = delete;

    // The owner's preview shows `info`; null `info` gives the owner's preview back (null is
    // returned then, and when the owner had none).
    ItemPreview* set_preview(const void* owner, ItemInfo* info);
    void free_all();
};

extern ItemPreviewArray item_preview_array;
