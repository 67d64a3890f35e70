/*
 * Lends preview objects to their owners from a pool that grows by GROWTH entries. A released entry
 * stays allocated for the next owner; free_all does the deleting, also on destruction.
 */
#include "item/ItemPreview.h"

#include "core/ErrorReport.h"
#include "item/ItemRes.h"

ItemPreviewArray::~ItemPreviewArray() {
    free_all();
}

namespace {
void show(ItemPreview* preview, const void* owner, ItemInfo* info) {
    preview->owner = owner;
    preview->info = info;
    preview->set_preview(info ? info->recno : 0);
}
} // namespace

ItemPreview* ItemPreviewArray::set_preview(const void* owner, ItemInfo* info) {
    for (ItemPreview* p : previews)
        if (p->owner == owner && owner) {
            if (info) {
                show(p, owner, info);
                return p;
            }
            // Clearing the owner is what frees the entry, as the search for a free one looks for a
            // null owner.
            show(p, nullptr, nullptr);
            --used;
            return nullptr;
        }
    if (!info) return nullptr;
    for (ItemPreview* p : previews)
        if (!p->owner) {
            show(p, owner, info);
            ++used;
            return p;
        }
    if (used >= int32_t(previews.size()))
        for (int32_t n = 0; n < GROWTH; ++n)
            previews.push_back(new ItemPreview);
    ItemPreview* p = previews[size_t(used)];
    // Every entry had an owner, so the one after the used ones must be free.
    if (p->info) error_report.show("Preview item error");
    show(p, owner, info);
    ++used;
    return p;
}

// Pointers handed out by set_preview are invalid after this.
void ItemPreviewArray::free_all() {
    for (ItemPreview* p : previews)
        delete p;
    previews.clear();
    used = 0;
}
