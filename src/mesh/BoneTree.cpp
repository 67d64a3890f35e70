/*
 * Builds a bone hierarchy in one block of nodes and matches the bones of two such trees. read
 * collects a bone file's names and links, lets create lay out detached nodes and then ties them
 * together with set_parent, which keeps parent, child and sibling links in step. make_map pairs
 * bones by name id, or by index when either tree has no names.
 */
#include "mesh/BoneTree.h"

#include "core/Mem.h"
#include "mesh/BoneNameRes.h"
#include "mesh/MeshRecordIn.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

BoneTree::BoneTree(const BoneTree& other) {
    bone_count = other.bone_count;
    if (!other.block) return;
    // One node more than the bones, for the root holder. Links are indices, not pointers, so they
    // stay right in the copied bytes.
    const size_t bytes = sizeof(BoneNode) * size_t(bone_count + 1);
    block = static_cast<BoneNode*>(mem_alloc(bytes));
    std::memcpy(block, other.block, bytes);
    nodes = block + 1;
}

BoneTree::~BoneTree() {
    free_block();
}

void BoneTree::free_block() {
    mem_del(block);
    nodes = nullptr;
    bone_count = 0;
}

void BoneTree::create(int32_t n) {
    free_block();
    bone_count = std::max(n, 0);
    block = static_cast<BoneNode*>(mem_alloc(sizeof(BoneNode) * size_t(bone_count + 1)));
    nodes = block + 1;
    // Starts at -1 to set up the root holder as well.
    for (int32_t i = -1; i < bone_count; ++i)
        nodes[i] = {i, 0, NONE, NONE, NONE, NONE, NONE};
}

int32_t BoneTree::read(FileMem& file) {
    MeshRecordIn in(file);
    const int32_t n = in.i32();
    // Every record holds at least its index, name and child count.
    if (!in.has_items(n, 4 + 50 + 4)) return 0;
    // Names and links are gathered first, because the node count is known only once the largest
    // index, parent or child, has been seen.
    std::vector<std::pair<int32_t, std::string>> names;
    std::vector<std::pair<int32_t, int32_t>> links;
    int32_t largest = -1;
    for (int32_t r = 0; r < n && in.ok; ++r) {
        const int32_t b = in.i32();
        char name[51] = {};
        in.bytes(name, 50);
        const int32_t m = in.i32();
        if (b < 0 || b >= MAX_BONES || !in.has_items(m, 4)) return 0;
        names.emplace_back(b, name);
        largest = std::max(largest, b);
        for (int32_t c = 0; c < m; ++c) {
            const int32_t child = in.i32();
            // A bone can be neither its own child nor outside the tree.
            if (child < 0 || child >= MAX_BONES || child == b) return 0;
            links.emplace_back(b, child);
            largest = std::max(largest, child);
        }
    }
    if (!in.ok) return 0;
    // Three records whose largest index is 7 give max(3, 8) = 8 nodes; those without a record stay
    // unnamed.
    create(std::max(n, largest + 1));
    for (const auto& [index, name] : names)
        nodes[index].name_id = bone_name_res.find_or_add(name.c_str());
    // Every bone starts under the root holder, so one that no link lists as a child stays a root.
    // When a child is listed under two parents, the later link wins.
    for (int32_t i = 0; i < bone_count; ++i)
        set_parent(i, ROOT);
    for (const auto& [parent, child] : links)
        set_parent(child, parent);
    return 1;
}

void BoneTree::set_parent(int32_t i, int32_t p) {
    BoneNode& node = nodes[i];
    // Setting the same parent again keeps the bone's place among its siblings.
    if (p == node.parent) return;
    if (node.parent != NONE) {
        BoneNode& old = nodes[node.parent];
        // The neighbours close the gap: taking 5 out of children 2, 5, 7 links 2 with 7. At either
        // end the old parent's first or last child changes instead.
        if (node.prev_sibling != NONE)
            nodes[node.prev_sibling].next_sibling = node.next_sibling;
        else
            old.first_child = node.next_sibling;
        if (node.next_sibling != NONE)
            nodes[node.next_sibling].prev_sibling = node.prev_sibling;
        else
            old.last_child = node.prev_sibling;
        node.parent = node.next_sibling = node.prev_sibling = NONE;
    }
    if (p == NONE) return;
    BoneNode& parent = nodes[p];
    if (parent.last_child != NONE)
        nodes[parent.last_child].next_sibling = i;
    else
        parent.first_child = i;
    // Must come before last_child is overwritten; for a first child it stores -999.
    node.prev_sibling = parent.last_child;
    parent.last_child = i;
    node.parent = p;
}

// Id 0 would match the first unnamed bone, so the callers here rule it out beforehand.
int32_t BoneTree::find_bone(int32_t id) const {
    for (int32_t i = 0; i < bone_count; ++i)
        if (nodes[i].name_id == id) return i;
    return NONE;
}

bool BoneTree::has_named_bone() const {
    for (int32_t i = 0; i < bone_count; ++i)
        if (nodes[i].name_id) return true;
    return false;
}

int32_t BoneTree::needs_map(const BoneTree& other) const {
    // Also keeps nodes[i] in range in the loop below, which runs over the other tree's bones.
    if (bone_count < other.bone_count) return 1;
    if (!has_named_bone()) return 0;
    for (int32_t i = 0; i < other.bone_count; ++i)
        if (other.nodes[i].name_id && other.nodes[i].name_id != nodes[i].name_id) return 1;
    return 0;
}

void BoneTree::make_map(int32_t* map, int32_t map_len, const BoneTree& other) const {
    for (int32_t i = 0; i < map_len; ++i)
        map[i] = NONE;
    const int32_t n = std::min(map_len, other.bone_count);
    // With names on both sides, a bone 0 of other whose name id sits at bone 2 here gives map[0] =
    // 2, and an unnamed bone of other gets -999.
    const bool by_index = !has_named_bone() || !other.has_named_bone();
    for (int32_t i = 0; i < n; ++i) {
        if (by_index)
            map[i] = i < bone_count ? i : NONE;
        else
            map[i] = other.nodes[i].name_id ? find_bone(other.nodes[i].name_id) : NONE;
    }
}

const char* BoneTree::get_bone_name(int32_t i) const {
    return bone_name_res.get_name(nodes[i].name_id);
}

int32_t BoneTree::find_bone_by_name(const char* name) const {
    const int32_t id = name ? bone_name_res.find(name) : 0;
    return id ? find_bone(id) : NONE;
}
