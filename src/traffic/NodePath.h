#pragma once
// A route found on the path graph: the start node, then the nodes from the one after the
// start to the goal, kept in reverse (the goal first) so a walker pops from the end.
#include <cstdint>

class DynArray;
struct PathNode;

class NodePath {
public:
    DynArray* nodes;
    PathNode* start = nullptr;

    NodePath();
    NodePath(const NodePath&) = delete;
    NodePath& operator=(const NodePath&) = delete;
    ~NodePath();

    void set_ends(PathNode* start_node, PathNode* goal);
    void add(PathNode* node);
    void remove(int32_t i);
    void replace_last(PathNode* node);
    // Empties the array, keeping its capacity and the start.
    void empty();
    int32_t count() const;
    // 0 the start, 1..count the route toward the goal; null otherwise.
    PathNode* get(int32_t i) const;
};
