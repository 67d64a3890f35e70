/*
 * Builds and reports a profiler's call tree. Each node can sit in three lists at once, its
 * parent's children, its definition's nodes and its edge's nodes, and its constructor and
 * destructor keep all three consistent. Entering a section reuses a node or grows the tree, bytes
 * are added up towards the root, and the memory report walks back down.
 */
#include "shell/ProfileNode.h"

#include "core/File.h"
#include "core/Misc.h"
#include "shell/MemUsage.h"
#include "shell/ProfileDef.h"
#include "shell/ProfileEdge.h"

#include <cstdio>
#include <cstring>

ProfileNode::ProfileNode(ProfileDef* definition, ProfileNode* up, ProfileEdge* via)
    : parent(up), def(definition), edge(via) {
    if (parent) {
        prev_sibling = parent->last_child;
        (prev_sibling ? prev_sibling->next_sibling : parent->first_child) = this;
        parent->last_child = this;
    }
    if (def) {
        def_prev = def->last_node;
        (def_prev ? def_prev->def_next : def->first_node) = this;
        def->last_node = this;
    }
    if (edge) {
        edge_prev = edge->last_node;
        (edge_prev ? edge_prev->edge_next : edge->first_node) = this;
        edge->last_node = this;
    }
}

ProfileNode::~ProfileNode() {
    // Each deleted child moves last_child back to its previous sibling, which is what ends the
    // loop.
    while (last_child)
        delete last_child;
    if (parent) {
        (prev_sibling ? prev_sibling->next_sibling : parent->first_child) = next_sibling;
        (next_sibling ? next_sibling->prev_sibling : parent->last_child) = prev_sibling;
    }
    if (def) {
        (def_prev ? def_prev->def_next : def->first_node) = def_next;
        (def_next ? def_next->def_prev : def->last_node) = def_prev;
    }
    if (edge) {
        (edge_prev ? edge_prev->edge_next : edge->first_node) = edge_next;
        (edge_next ? edge_next->edge_prev : edge->last_node) = edge_prev;
    }
}

int32_t ProfileNode::id() const {
    return def ? def->id : 0;
}

// The id must be a valid index into defs, and that definition must carry the same id, or later
// visits would not find the new node. In a path A > B, entering A from B gives null.
ProfileNode* ProfileNode::enter(ProfileNode* current, ProfileDef* defs, int32_t id) {
    for (ProfileNode* child = current->first_child; child; child = child->next_sibling)
        if (child->id() == id) return child;
    if (current->id() == id) return current;
    for (ProfileNode* up = current->parent; up; up = up->parent)
        if (up->id() == id) return nullptr;
    ProfileDef* callee = &defs[id];
    ProfileEdge* via = current->def ? current->def->edge_to(callee) : nullptr;
    return new ProfileNode(callee, current, via);
}

void ProfileNode::add(uint64_t bytes) {
    for (ProfileNode* node = this; node; node = node->parent)
        node->amount += bytes;
}

// Stops while the terminator still fits: a size of 8 holds two levels, 6 characters. The size must
// be at least 1.
void profile_indent(char* out, int32_t size, int32_t depth) {
    int32_t n = 0;
    for (int32_t level = 0; level < depth && n + 3 < size; ++level, n += 3)
        std::memcpy(out + n, ":  ", 3);
    out[n] = 0;
}

int32_t profile_put_line(char*& lines, int32_t width, int32_t& count, const char* text) {
    if (count <= 0) return 1;
    const int32_t n = int32_t(std::strlen(text));
    // The longest accepted text is width - 2 characters; on refusal, position and count stay as
    // they were.
    if (n + 1 >= width) return 2;
    std::memcpy(lines, text, size_t(n) + 1);
    lines += width;
    --count;
    return 0;
}

void ProfileNode::write_memory(File& file, int32_t level) {
    if (parent) {
        char line[512];
        profile_indent(line, 400, level);
        // The share is of the parent, not the whole: 256 KB under a 1024 KB parent gives 25. An
        // empty parent gives 0 instead of a division by zero.
        const double percent = parent->amount ? double(amount) * 100.0 / double(parent->amount) : 0.0;
        const size_t n = std::strlen(line);
        std::snprintf(line + n, sizeof line - n, "%s", misc.format_float(percent, 3));
        const size_t m = std::strlen(line);
        std::snprintf(line + m, sizeof line - m, " [%s KB] %s\r\n",
                      misc.format_float(double(amount) / 1024.0, 1), get_mem_class_name(id()));
        file.file_write(line, uint32_t(std::strlen(line)));
    }
    for (ProfileNode* child = first_child; child; child = child->next_sibling)
        child->write_memory(file, level + 1);
}
