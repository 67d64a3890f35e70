#pragma once
// One distinct path of nested sections in a profiler's call tree. The CPU profiler keeps
// counter ticks in it, the memory profiler a number of bytes that includes everything below.
// A node owns its child nodes.
#include <cstdint>

class File;
class ProfileDef;
class ProfileEdge;

class ProfileNode {
public:
    // CPU form
    uint64_t last_ticks = 0; // length of the last completed visit
    uint64_t accumulated = 0;
    uint64_t start = 0;
    int32_t depth = 0; // visits begun and not ended
    uint64_t average = 0;
    // Memory form
    uint64_t amount = 0;

    ProfileNode* parent = nullptr;
    ProfileNode* next_sibling = nullptr;
    ProfileNode* prev_sibling = nullptr;
    ProfileNode* first_child = nullptr;
    ProfileNode* last_child = nullptr;
    ProfileDef* def = nullptr;
    ProfileNode* def_next = nullptr;
    ProfileNode* def_prev = nullptr;
    ProfileEdge* edge = nullptr;
    ProfileNode* edge_next = nullptr;
    ProfileNode* edge_prev = nullptr;

    // Links itself as the last child of `parent` and into the lists of `def` and `edge`
    // (each may be null).
    ProfileNode(ProfileDef* def, ProfileNode* parent, ProfileEdge* edge);
    ProfileNode(const ProfileNode&) = delete;
    ProfileNode& operator=(const ProfileNode&) = delete;
    // Destroys the child nodes (last first) and unlinks itself.
    ~ProfileNode();

    int32_t id() const;
    // The node a section marker enters from `current`: a child node of that section, or
    // `current` itself, else a new child reached through the definitions' edge. Null when an
    // ancestor of `current` is that section (a recursion the tree cannot show).
    static ProfileNode* enter(ProfileNode* current, ProfileDef* defs, int32_t id);

    // Adds the bytes to this node and every ancestor.
    void add(uint64_t bytes);
    // The memory report: this node's line (none for the root), then its child nodes'.
    void write_memory(File& file, int32_t depth);
};

// The indentation of the reports' tree lines, 3 characters a level.
void profile_indent(char* out, int32_t size, int32_t depth);
// Copies a report line into the next of `count` lines of `width` bytes and moves on: 0 written,
// 1 no line left, 2 the line does not fit.
int32_t profile_put_line(char*& lines, int32_t width, int32_t& count, const char* text);
