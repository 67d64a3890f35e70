// The popularity ranking's saved section: the 15-byte block, then each list that exists as an
// int32 byte length and its bytes.
#include "food/PopRank.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"
#include "food/RecipeArray.h"
#include "tables/StaffRes.h"

#include <cstring>

namespace {
#pragma pack(push, 1)
// Packed, the fields take 2+1+2+2+4+4 = 15 bytes; padding after the single byte would shift
// everything behind it and break the saved layout.
struct PopRankBlock {
    int16_t chef_count;
    uint8_t chefs_unsorted;
    int16_t recipe_count;
    int16_t recipes_unsorted;
    uint32_t has_chefs; // a stored pointer: 1 when the list follows, 0 without
    uint32_t has_recipes;
};
#pragma pack(pop)
static_assert(sizeof(PopRankBlock) == 15, "the saved ranking block");

// A null list writes nothing and still succeeds, since its marker in the block is already 0. Three
// entries give the length 6 and then 6 bytes.
int32_t write_list(File* file, const int16_t* list, int16_t count) {
    if (!list) return 1;
    const int32_t bytes = int32_t(count) * 2;
    return file->file_write(&bytes, 4) && (bytes == 0 || file->file_write(list, uint32_t(bytes)));
}

// One stored list of `count` entries, each checked against 1..`limit`; a reason when refused.
const char* read_list(File* file, uint32_t present, int16_t count, int32_t limit, int16_t*& list) {
    if (present > 1) return "a list marker is damaged";
    if (count < 0) return "a ranking count is negative";
    // An absent list is accepted only with a count of 0, and then nothing more is read for it.
    if (!present) return count == 0 ? nullptr : "a ranking's list is missing";
    int32_t bytes = 0;
    if (!file->file_read(&bytes, 4)) return "a list length is missing";
    if (bytes != int32_t(count) * 2 || count == 0) return "a list's length does not match its count";
    // The chunk's own two-byte length comes first.
    if (int64_t(file->file_size()) - file->file_pos() < int64_t(bytes) + 2) return "a list is cut off";
    // The block goes straight into the caller's pointer, so when a later check refuses the list,
    // read_save can still free it through deinit.
    list = static_cast<int16_t*>(mem_alloc_zero(size_t(bytes)));
    if (!file->file_read(list, uint32_t(bytes))) return "a list is cut off";
    // Entries serve later as 1-based record numbers, so 0 and anything above the table's size are
    // refused here.
    for (int32_t i = 0; i < count; ++i)
        if (list[i] < 1 || list[i] > limit) return "a ranked entry is outside its table";
    return nullptr;
}
} // namespace

// The block goes first because the reader needs its counts and markers to know which lists follow.
// The chain stops at the first failed write.
int32_t PopRank::write_save(File* file) {
    const PopRankBlock block{chef_count,      chefs_unsorted, recipe_count, recipes_unsorted,
                             chefs ? 1u : 0u, recipes ? 1u : 0u};
    return file->file_write(&block, sizeof block) && write_list(file, chefs, chef_count) &&
           write_list(file, recipes, recipe_count);
}

int32_t PopRank::read_save(File* file) {
    // Frees the old rankings first, so the lists are read into members that own nothing.
    deinit();
    PopRankBlock block{};
    const char* why = nullptr;
    if (!file->file_read(&block, sizeof block)) why = "the ranking block is missing";
    // Each step runs only while no reason is set, so the first failure is the one reported.
    // Entries are checked against the current table sizes, so staff and recipes must be loaded
    // before this section.
    if (!why) why = read_list(file, block.has_chefs, block.chef_count, staff_res.get_count(), chefs);
    if (!why) why = read_list(file, block.has_recipes, block.recipe_count, recipe_array.size(), recipes);
    if (why) {
        deinit();
        error_report.show("%s: the popularity ranking is damaged (%s).", file->file_name, why);
        return 0;
    }
    // The counts are taken over only after both lists have passed. The flags come along too, so a
    // ranking saved unsorted is sorted at its first lookup.
    chef_count = block.chef_count;
    chefs_unsorted = block.chefs_unsorted;
    recipe_count = block.recipe_count;
    recipes_unsorted = block.recipes_unsorted;
    return 1;
}
