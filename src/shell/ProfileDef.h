#pragma once
// One section (or memory class) of a profiler's call tree: its outgoing and incoming edges
// and every node that stands for it. A definition owns its outgoing edges.
#include <cstdint>

class ProfileEdge;
class ProfileNode;

class ProfileDef {
public:
    int32_t id = 0;
    ProfileEdge* first_out = nullptr;
    ProfileEdge* last_out = nullptr;
    ProfileEdge* first_in = nullptr;
    ProfileEdge* last_in = nullptr;
    ProfileNode* first_node = nullptr;
    ProfileNode* last_node = nullptr;

    ProfileDef() = default;
    ProfileDef(const ProfileDef&) = delete;
    ProfileDef& operator=(const ProfileDef&) = delete;
    ~ProfileDef();

    // The edge from this definition to `callee`, made when it is the first such call.
    ProfileEdge* edge_to(ProfileDef* callee);
};
