/*
 * Stores a route goal first in one owned DynArray, so that route step i lies at array index count
 * - i + 1 and the goal stays at index 1.
 */
#include "traffic/NodePath.h"

#include "core/DynArray.h"

#include <cstring>

NodePath::NodePath() : nodes(new DynArray(sizeof(PathNode*), 16, 0)) {}

NodePath::~NodePath() {
    delete nodes;
}

void NodePath::set_ends(PathNode* start_node, PathNode* goal) {
    nodes->clear(1);
    start = start_node;
    add(goal);
}

void NodePath::add(PathNode* node) {
    nodes->add(&node);
}

void NodePath::remove(int32_t i) {
    if (i < 1 || i > count()) return;
    // With 3 entries, step 1 is array index 3, the end, and step 3 is index 1.
    nodes->remove_at(count() - i + 1);
}

void NodePath::replace_last(PathNode* node) {
    if (count() >= 1) nodes->update_at(&node, 1);
}

void NodePath::empty() {
    nodes->clear(0);
}

int32_t NodePath::count() const {
    return nodes->count;
}

PathNode* NodePath::get(int32_t i) const {
    if (i == 0) return start;
    if (i < 1 || i > count()) return nullptr;
    PathNode* p;
    std::memcpy(&p, nodes->get(count() - i + 1), sizeof p);
    return p;
}
