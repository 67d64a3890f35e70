#pragma once
// The bone hierarchy of a skeleton: for each bone its parent, its children in order and a
// bone-name id of `bone_name_res`. Node -1 is the root holder: the bones with parent -1 are
// its children. -999 means no bone in every link.
#include <cstdint>

class FileMem;

struct BoneNode {
    int32_t index; // its own number, -1 for the root holder
    int32_t name_id;
    int32_t parent;
    int32_t next_sibling;
    int32_t prev_sibling;
    int32_t first_child;
    int32_t last_child;
};

class BoneTree {
public:
    static constexpr int32_t NONE = -999;
    static constexpr int32_t ROOT = -1;
    // Bone indices in a bone file stay below this; a larger one is damage.
    static constexpr int32_t MAX_BONES = 4096;

    int32_t bone_count = 0;
    BoneNode* block = nullptr; // bone_count + 1 nodes
    BoneNode* nodes = nullptr; // block + 1, so that nodes[-1] is the root holder

    BoneTree() = default;
    BoneTree(const BoneTree& other);
    BoneTree& operator=(const BoneTree&) = delete;
    ~BoneTree();

    void create(int32_t n);
    // Reads a bone file; 0 when it is damaged (the tree is then left empty).
    int32_t read(FileMem& file);
    // Moves bone i to the end of p's children (p -1: a root; p -999: detached).
    void set_parent(int32_t i, int32_t p);

    int32_t get_parent(int32_t i) const { return nodes[i].parent; }
    int32_t get_first_child(int32_t i) const { return nodes[i].first_child; }
    int32_t get_last_child(int32_t i) const { return nodes[i].last_child; }
    int32_t get_next_sibling(int32_t i) const { return nodes[i].next_sibling; }
    int32_t get_prev_sibling(int32_t i) const { return nodes[i].prev_sibling; }
    // The smallest bone index with that name id, -999 when none.
    int32_t find_bone(int32_t id) const;
    // The name of bone i's name id in `bone_name_res` (empty for an unnamed bone).
    const char* get_bone_name(int32_t i) const;
    // find_bone of the name's id; -999 for a name the table does not know.
    int32_t find_bone_by_name(const char* name) const;

    // Called on a model's tree with an animation set's tree (other): whether the set's
    // tracks need a map onto this tree's bones.
    int32_t needs_map(const BoneTree& other) const;
    // Per bone of other, the bone of this tree it drives (-999 none); at most map_len
    // entries are written, and entries no bone of other reaches are -999.
    void make_map(int32_t* map, int32_t map_len, const BoneTree& other) const;

private:
    void free_block();
    bool has_named_bone() const;
};
