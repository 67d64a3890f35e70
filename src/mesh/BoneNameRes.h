#pragma once
// The program-wide table of bone names, global `bone_name_res`. A name's id is its position
// from 1; ids let an animation set drive a model whose bones are numbered differently, and
// let game code find well-known bones (1 the head, 2 the left hand, 3 the right hand, 4 the
// skeleton root). It starts with the built-in names and grows as bone files bring new ones.
#include <cstdint>
#include <vector>

struct BoneNameEntry {
    static constexpr int NAME_LEN = 50;

    int32_t id;
    char name[NAME_LEN + 1];
};

// The built-in names, in id order; the game's resource loading passes them to init.
extern const BoneNameEntry bone_name_builtin[];
constexpr int32_t BONE_NAME_BUILTIN_COUNT = 11;

class BoneNameRes {
public:
    std::vector<BoneNameEntry> entries; // entry i holds id i + 1
    std::vector<int32_t> index;         // entry numbers (from 1) sorted by name, any case
    uint8_t loaded = 0;
    // Counts the clears: ids handed out before a clear mean nothing after it.
    uint32_t generation = 0;

    void init(const BoneNameEntry* table, int32_t count);
    void clear();
    // The id of the name (any case), 0 when absent.
    int32_t find(const char* name) const;
    // Appends the name (at most 50 characters kept) and answers its new id.
    int32_t add(const char* name);
    // 0 for a null name.
    int32_t find_or_add(const char* name);
    // The empty text for id 0 and ids outside the table.
    const char* get_name(int32_t id) const;
};

extern BoneNameRes bone_name_res;
