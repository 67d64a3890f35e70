#pragma once
// A recipe the player's company knows and can put on its menus: a catalogue recipe with its
// own name, selling price, popularity and notes, and the ingredient batches it is cooked from
// (numbers of records in `ingredient_array`, kept sorted by batch name).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;
class Ingredient;
class Unit;

class Recipe {
public:
    static constexpr int NAME_LEN = 60;
    static constexpr int MAX_NOTES = 10;

    char name[NAME_LEN + 1] = {};
    int16_t index = 0;       // its position in `recipe_array`
    float price = 0;         // default selling price of the dish
    char text[1] = {};       // an empty text, copied to the menu's dishes
    int16_t recipe = 0;      // `recipe_res` number
    int16_t copy_number = 0; // 1 for the first copy of a catalogue recipe
    int32_t origin = 0;      // given by whoever adds it; menus count dishes by it
    int16_t note_count = 0;
    uint8_t flag = 0;
    std::string notes[MAX_NOTES]; // newest first
    float popularity = 0;         // 0-100
    // The texts of its cooking-contest wins, the first the highest level; empty slots none.
    static constexpr int MAX_CONTEST_WINS = 10;
    std::string contest_wins[MAX_CONTEST_WINS];
    std::vector<int32_t> batches; // `ingredient_array` numbers

    // Its batches stay in `ingredient_array` until removed through `RecipeArray::remove`
    // or the array's own release, so a recipe read and then refused frees nothing live.
    Recipe() = default;
    Recipe(const Recipe&) = delete;
    Recipe& operator=(const Recipe&) = delete;

    int32_t get_batch_count() const { return int32_t(batches.size()); }
    // Batch n (1-based), null outside the list.
    Ingredient* get_batch(int32_t n) const;
    // Position of the batch of that ingredient (searched from the end), 0 when none.
    int32_t find_batch(int32_t ingredient) const;
    // Updates the batch of that ingredient, or makes one; the batches stay sorted by name.
    void set_ingredient(int32_t ingredient, int32_t quality, float amount, int32_t used, int32_t supplier);
    void remove_batch(int32_t n);
    void remove_all_batches();
    bool has_special_ingredient() const;
    // An optional ingredient of the catalogue recipe without a batch (the last such), 0 none.
    int32_t find_missing_optional() const;
    // An ingredient of the catalogue recipe of that kind (optional, or required) without a
    // batch (the last such), 0 none.
    int32_t find_missing_ingredient(bool optional) const;
    // Appends "_name_" of up to `max` optional ingredients without a batch, joined by ", "
    // with the last joint being " and ".
    void list_missing_optional(std::string& text, int32_t max) const;
    float get_ingredient_cost() const;
    float get_ingredient_quality(const Unit* chef) const;
    float get_ingredient_quality_in_place(const Unit* chef) const;
    int16_t calc_food_rating(const Unit* chef, int32_t mode, int32_t flag) const;
    float get_food_rating(const Unit* chef, bool with_chef, bool in_place) const;
    void add_popularity(float delta);
    // Contest win n (1-10), null when that slot is empty.
    const char* get_contest_win(int32_t n) const {
        return n >= 1 && n <= MAX_CONTEST_WINS && !contest_wins[n - 1].empty() ? contest_wins[n - 1].c_str()
                                                                               : nullptr;
    }
    void add_note(const char* note);
    // Note n, 1 the newest; null outside.
    const char* get_note(int32_t n) const;

    // The saved record: the 128-byte block, the batch numbers as an array (4-byte elements,
    // grow step 6) and each note as its raw int32 length with its zero, then the text. Reading
    // fills a new recipe and refuses more than MAX_NOTES notes or a note of no length, longer
    // than MAX_NOTE_BYTES or without its end. 1 or 0.
    static constexpr int32_t MAX_NOTE_BYTES = 4096;
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    float ingredient_quality(const Unit* chef, bool in_place) const;
    void sort_batches();
};
