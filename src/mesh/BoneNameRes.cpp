/*
 * Finds bone names by binary search over a sorted array of ids, while the entries themselves are
 * only appended, so an id keeps its meaning until a clear. init and add must leave both arrays
 * equally long and sorted by strcasecmp, because find relies on that same comparison. find_or_add
 * is the way to avoid duplicates, as add appends without looking.
 */
#include "mesh/BoneNameRes.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

const BoneNameEntry bone_name_builtin[BONE_NAME_BUILTIN_COUNT] = {
    {1, "bip01 head"},    {2, "bip01 L Hand"},     {3, "bip01 R Hand"},   {4, "bip01"},
    {5, "Bone Eyebrows"}, {6, "Bone Eyes"},        {7, "Bone Upper Lip"}, {8, "Bone Lower Lips"},
    {9, "Bone Smile"},    {10, "Bone Middle Jaw"}, {11, "Bone Jaw"},
};

void BoneNameRes::init(const BoneNameEntry* table, int32_t count) {
    clear();
    index.reserve(size_t(std::max(count, 0)));
    // Ids come from the position, not from the table's id field, so the table must be in id order.
    for (int32_t i = 0; i < count; ++i) {
        entries.push_back(table[i]);
        index.push_back(i + 1);
    }
    loaded = 1;
    std::sort(index.begin(), index.end(), [this](int32_t a, int32_t b) {
        return strcasecmp(entries[size_t(a - 1)].name, entries[size_t(b - 1)].name) < 0;
    });
}

void BoneNameRes::clear() {
    index.clear();
    index.shrink_to_fit();
    entries.clear();
    loaded = 0;
    ++generation;
}

int32_t BoneNameRes::find(const char* name) const {
    if (!name) return 0;
    size_t lo = 0, hi = index.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = strcasecmp(name, entries[size_t(index[mid] - 1)].name);
        if (c == 0) return index[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return 0;
}

int32_t BoneNameRes::add(const char* name) {
    BoneNameEntry e{};
    e.id = int32_t(entries.size()) + 1;
    std::strncpy(e.name, name ? name : "", BoneNameEntry::NAME_LEN);
    e.name[BoneNameEntry::NAME_LEN] = 0;
    entries.push_back(e);
    // The new entry is counted already: a full index of 11 asks for room for 12 + 30 = 42.
    if (index.size() == index.capacity()) index.reserve(entries.size() + 30);
    // The comparison reads the new name through its id, so the entry must be appended before this
    // search.
    const auto at = std::upper_bound(index.begin(), index.end(), e.id, [this](int32_t id, int32_t other) {
        return strcasecmp(entries[size_t(id - 1)].name, entries[size_t(other - 1)].name) < 0;
    });
    index.insert(at, e.id);
    return e.id;
}

int32_t BoneNameRes::find_or_add(const char* name) {
    if (!name) return 0;
    // Names are kept to 50 characters, so a longer one is looked up as it was kept.
    char kept[BoneNameEntry::NAME_LEN + 1] = {};
    std::strncpy(kept, name, BoneNameEntry::NAME_LEN);
    const int32_t id = find(kept);
    return id ? id : add(kept);
}

const char* BoneNameRes::get_name(int32_t id) const {
    // The pointer returned below leads into entries, so a later add or clear can invalidate it.
    if (id < 1 || size_t(id) > entries.size()) return "";
    return entries[size_t(id - 1)].name;
}
