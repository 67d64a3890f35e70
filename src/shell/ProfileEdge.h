#pragma once
// A pair of caller and callee sections seen in a profiler's call tree, with the nodes that
// were reached through it. It sits in its caller's outgoing list and its callee's incoming
// list.
class ProfileDef;
class ProfileNode;

class ProfileEdge {
public:
    ProfileDef* caller = nullptr;
    ProfileEdge* next = nullptr;
    ProfileEdge* prev = nullptr;
    ProfileDef* callee = nullptr;
    ProfileEdge* callee_next = nullptr;
    ProfileEdge* callee_prev = nullptr;
    ProfileNode* first_node = nullptr;
    ProfileNode* last_node = nullptr;

    // Links itself at the end of both lists.
    ProfileEdge(ProfileDef* caller, ProfileDef* callee);
    ProfileEdge(const ProfileEdge&) = delete;
    ProfileEdge& operator=(const ProfileEdge&) = delete;
    // Unlinks itself from both lists; its nodes lose their edge.
    ~ProfileEdge();
};
