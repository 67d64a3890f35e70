#pragma once
// Node of a transform hierarchy: a local matrix, a parent, an ordered list of children and a
// world matrix recomputed lazily. Nodes are not owned by their parent; owners create,
// re-parent, detach and free them. Owners write local (and mode) directly and then set dirty.
//
// Inheritance modes:
//   0  world = local x parent world. Under a mode-1 parent the parent's own local matrix is
//      applied first, in this node's frame, and this node's translation is scaled by the
//      diagonal of the parent's carried matrix.
//   1  world = parent world: the node passes its parent's frame through, and hands its own local
//      matrix down to its mode-0 children (as their carried matrix).
//   2  world = local x parent world, and the parent's carried matrix passes through.
//   Other modes leave world and carried as they are.
#include "platform/math/MathTypes.h"

#include <cstdint>

class TransformNode {
public:
    using Callback = void (*)(void* user_data);

    D3DMATRIX local;
    TransformNode* parent;
    TransformNode* prev_sibling;
    TransformNode* next_sibling;
    TransformNode* first_child;
    TransformNode* last_child;
    int32_t mode;
    uint32_t dirty;
    D3DMATRIX world;
    D3DMATRIX carried;
    Callback callback;
    void* user_data;

    TransformNode();
    TransformNode(void* user_data, Callback callback);

    // Moves the node to the end of new_parent's children (or makes it a root). Does not mark it dirty.
    void set_parent(TransformNode* new_parent);
    void detach() { set_parent(nullptr); }
    void set_callback(void* user_data, Callback callback);
    // Recomputes world when dirty (after bringing the parent chain up to date when
    // update_parents is set); 1 when it recomputed, 0 when the node was clean.
    int update(int update_parents);
    // Updates the node and every descendant, parents first; the OR of their results.
    int update_tree();
};
