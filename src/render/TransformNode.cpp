/*
 * Keeps a tree of matrices and recomputes world matrices only where something changed. Owners set
 * dirty after editing a node; update rebuilds that node and marks its direct children, so a change
 * moves down one level with each update. update_tree visits parents before children and therefore
 * finishes a whole subtree in one pass.
 */
#include "render/TransformNode.h"

#include "platform/math/MathLib.h"

TransformNode::TransformNode() : TransformNode(nullptr, nullptr) {}

TransformNode::TransformNode(void* user_data, Callback callback)
    : local(identity_matrix()), parent(nullptr), prev_sibling(nullptr), next_sibling(nullptr),
      first_child(nullptr), last_child(nullptr), mode(0), dirty(0), world(identity_matrix()),
      carried(identity_matrix()), callback(callback), user_data(user_data) {}

void TransformNode::set_parent(TransformNode* new_parent) {
    // Setting the same parent again keeps the node's place among its siblings.
    if (new_parent == parent) return;
    if (parent) {
        if (prev_sibling)
            prev_sibling->next_sibling = next_sibling;
        else
            parent->first_child = next_sibling;
        if (next_sibling)
            next_sibling->prev_sibling = prev_sibling;
        else
            parent->last_child = prev_sibling;
    }
    parent = new_parent;
    prev_sibling = next_sibling = nullptr;
    if (new_parent) {
        prev_sibling = new_parent->last_child;
        if (new_parent->last_child)
            new_parent->last_child->next_sibling = this;
        else
            new_parent->first_child = this;
        new_parent->last_child = this;
    }
}

void TransformNode::set_callback(void* data, Callback cb) {
    user_data = data;
    callback = cb;
}

int TransformNode::update(int update_parents) {
    if (parent && update_parents && parent->update(1)) dirty = 1;
    if (!dirty) return 0;

    if (!parent) {
        world = local;
        carried = identity_matrix();
    } else if (mode == 0 && parent->mode != 1) {
        matrix_multiply(world, local, parent->world);
        carried = identity_matrix();
    } else if (mode == 0) {
        // Scales the translation before the products: a carried diagonal of 2, 1, 1 turns the
        // translation 3, 0, 0 into 6, 0, 0.
        world = local;
        world._41 *= parent->carried._11;
        world._42 *= parent->carried._22;
        world._43 *= parent->carried._33;
        matrix_multiply(world, parent->local, world);
        matrix_multiply(world, parent->world);
        carried = parent->local;
    } else if (mode == 1) {
        world = parent->world;
        carried = parent->carried;
    } else if (mode == 2) {
        matrix_multiply(world, local, parent->world);
        carried = parent->carried;
    }

    // Runs once world is final, so the callback can read it. dirty is cleared afterwards, which
    // also drops a mark the callback sets on this node.
    if (callback) callback(user_data);
    for (TransformNode* child = first_child; child; child = child->next_sibling)
        child->dirty = 1;
    dirty = 0;
    return 1;
}

int TransformNode::update_tree() {
    int result = update(0);
    // Descends even when this node was clean, since a deeper node may be dirty.
    for (TransformNode* child = first_child; child; child = child->next_sibling)
        result |= child->update_tree();
    return result;
}
