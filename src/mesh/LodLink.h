#pragma once
// The links between a mesh object and its levels of detail, the same for planes and skins:
// a parent owns its levels in slots 1 to 4 (`lods`), and each level knows its `lod_parent`.
#include <cstdint>

// Moves `self` into slot `level` of parent (none: out of its old parent's slot only).
template <class T> void lod_link_parent(T& self, T* parent, int32_t level) {
    if (parent == self.lod_parent || level < 1 || level > T::LOD_LEVELS) return;
    if (self.lod_parent && self.lod_parent->lods[level - 1] == &self)
        self.lod_parent->lods[level - 1] = nullptr;
    self.lod_parent = nullptr;
    if (parent) {
        parent->lods[level - 1] = &self;
        self.lod_parent = parent;
    }
}

// Takes the level out of its slot, for the caller to destroy; null when the slot is empty.
template <class T> T* lod_take(T& parent, int32_t level) {
    if (level < 1 || level > T::LOD_LEVELS || !parent.lods[level - 1]) return nullptr;
    T* child = parent.lods[level - 1];
    parent.lods[level - 1] = nullptr;
    child->lod_parent = nullptr;
    return child;
}
