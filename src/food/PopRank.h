#pragma once
// The popularity ranking of the whole game, global `pop_rank`: the star chefs (staff records,
// by reputation) and the famous recipes (known recipes, by popularity). Both are plain arrays
// of 16-bit numbers sorted lazily: a change only marks its ranking, and the next read sorts.
#include <cstdint>

class File;
class Recipe;
class UnitChef;

class PopRank {
public:
    int16_t chef_count = 0;
    uint8_t chefs_unsorted = 0;
    int16_t recipe_count = 0;
    int16_t recipes_unsorted = 0;
    int16_t* chefs = nullptr;   // staff ids, through `mem`; null when empty
    int16_t* recipes = nullptr; // known-recipe numbers, through `mem`; null when empty

    PopRank() = default;
    ~PopRank() { deinit(); }
    PopRank(const PopRank&) = delete;
    PopRank& operator=(const PopRank&) = delete;

    // A new game: the chef ranking built afresh, the recipe ranking empty.
    void init();
    // Frees both rankings (the end of a game).
    void deinit();

    // Every chef record of the staff table drawn with one whole model, in record order, then
    // sorted.
    void build_chef_ranking();
    // Append and mark the ranking unsorted; the new count.
    int32_t add_chef(int32_t staff_id);
    int32_t add_recipe(int32_t recipe);

    // The entry at a 1-based position, sorting first when marked; 0 outside the ranking.
    int16_t get_chef(int32_t position);
    int16_t get_recipe(int32_t position);
    // The position of the chef hired as that unit; 0 for a unit that is no chef or not ranked.
    int16_t get_chef_position(int32_t unit_recno);
    // The position of a known recipe in the sorted ranking; 0 when it is not ranked.
    int16_t find_recipe(int32_t recipe);

    // ---- entry helpers for the report lists
    // The unit a ranked staff member is hired as, null when not hired.
    static UnitChef* get_chef_unit(int32_t staff_id);
    // Its reputation: the hired unit's, else the staff record's (0-100).
    static int32_t get_chef_reputation(int32_t staff_id);
    // The hired chef's recipe skill n as (recipe, skill); false when not hired or without it.
    static bool get_chef_recipe_skill(int32_t staff_id, int32_t n, int32_t& recipe, float& skill);
    static Recipe* get_known_recipe(int32_t recipe);
    static int32_t get_recipe_popularity(int32_t recipe);
    static const char* get_recipe_note(int32_t recipe, int32_t n);

    // The saved section: the 15-byte block, then each list that exists as its byte length and
    // bytes. A damaged section is refused with a message naming the file and leaves both
    // rankings empty.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

    void sort_chefs();
    void sort_recipes();

private:
    static int32_t append(int16_t*& list, int16_t& count, int32_t value);
};

extern PopRank pop_rank;
