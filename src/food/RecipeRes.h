#pragma once
// The recipe catalogue, global `recipe_res`: every dish the game knows (numbered 1..n in
// order of their codes) with its cooking and eating methods, ingredients and weights, grade
// and the cuisine classes and types it belongs to, and the tables of those classes and
// types. It is read from the recipe tables of the data set, or from its binary copy
// RESOURCE\RECIPE.BIN while that copy is current (RecipeResBin.cpp).
//
// Classes and types fall into three divisions (the kinds of restaurant business): classes
// 1-4 division 1, class 5 division 2, class 6 division 3; types 1-5, 6-10 and 11-15 likewise;
// types 16 and 17 are the two beverage kinds of the menus.
#include "food/CookingMethod.h"
#include "scene/WorldObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ActorDef;
class Firm;
class RecipeInfo;

struct RecipeClass {
    int16_t id;
    char code[3];
    char name[21];
};

struct RecipeType {
    int16_t id;
    char code[9];
    char name[21];
    int16_t min_on_menu;  // the fewest dishes of the type a restaurant of its division offers
    int16_t max_per_page; // the most entries of the type on one menu page
    int16_t max_on_menu;  // the most entries of the type on the whole menu
};

struct RecipeIngredient {
    int16_t position;   // 1..n within its recipe
    int16_t recipe;     // `recipe_res` number
    int16_t ingredient; // `ingred_res` number
    float amount;       // in the ingredient's recipe unit, never negative
    int32_t table_weight;
    float weight;     // computed on first use; -1 not yet
    int16_t optional; // 0 essential

    // The importance weight: the table's column, or computed from the shares of the
    // recipe's weighted ingredients. A weight that cannot be computed (its share's sum is 0)
    // counts as 0.
    float get_weight();
    // The same within its recipe's record, which need not be `recipe_res`'s yet.
    float get_weight_in(const RecipeInfo& owner);
};

// A list of cooking steps: the count, then the steps.
struct CookingStepList {
    int16_t count;
    const CookingStep* steps;
};

class RecipeInfo : public WorldObject {
public:
    static constexpr int STEP_COUNT = 5;
    static constexpr int MODEL_LEVELS = 4;
    static constexpr const char* MODEL_FOLDER = "MODEL\\INTERIOR\\RECIPE\\";

    int16_t id = 0;
    char code[9] = {};          // also the base of the dish model's file name
    char name[61] = {};         // how event scripts name it
    char display_name[61] = {}; // how the player sees it
    char empty_text[1] = {};
    int16_t base_rating = 0;
    float price = 0; // default selling price, 0 none
    uint8_t sandbox_start = 0;
    uint8_t on_plate = 0;
    ActorDef* dish_models[MODEL_LEVELS] = {}; // owned, levels 0-3, loaded on request
    uint32_t dish_model_last_use[MODEL_LEVELS] = {};
    int16_t main_step_count = 0;
    CookingStep main_steps[STEP_COUNT] = {}; // after loading: the one longest cooking step
    int16_t step_count = 0;
    CookingStep steps[STEP_COUNT] = {}; // the method columns in order, invalid ones zero
    int16_t eating_action = 0;
    int16_t eating_time = 0;
    int16_t grade = 0;  // 1-5
    uint8_t graded = 0; // given by RECIPGRD: only such recipes come from research
    std::vector<RecipeIngredient> ingredients;
    std::vector<int16_t> class_list; // in order
    std::vector<int16_t> type_list;  // in order

    RecipeInfo() = default;
    ~RecipeInfo() { release_models(); }
    // The models are owned, so a record moves but is never copied.
    RecipeInfo(RecipeInfo&& other) noexcept;
    RecipeInfo& operator=(RecipeInfo&& other) noexcept;
    RecipeInfo(const RecipeInfo&) = delete;
    RecipeInfo& operator=(const RecipeInfo&) = delete;

    // The dish models' base name: the code.
    const char* model_name() const { return code; }
    int32_t ingredient_count() const { return int32_t(ingredients.size()); }
    int32_t class_count() const { return int32_t(class_list.size()); }
    int32_t type_count() const { return int32_t(type_list.size()); }

    // Numbers n are 1-based and valid.
    RecipeIngredient* get_ingredient(int32_t n) { return &ingredients[size_t(n - 1)]; }
    const RecipeIngredient* get_ingredient(int32_t n) const { return &ingredients[size_t(n - 1)]; }
    // The position of the last entry of that ingredient, 0 when none.
    int32_t find_ingredient(int32_t ingredient) const;
    int32_t get_class(int32_t n) const { return class_list[size_t(n - 1)]; }
    // The first class, 0 for a recipe without one.
    int32_t get_first_class() const { return class_list.empty() ? 0 : class_list[0]; }
    int32_t find_class(int32_t cuisine_class) const;
    int32_t get_type(int32_t n) const { return type_list[size_t(n - 1)]; }
    int32_t find_type(int32_t type) const;
    // The recipe's type of the class's division; the last listed wins. 0 when none.
    int32_t get_type_in_class(int32_t cuisine_class) const;
    // Its type in the restaurant's cuisine class, or its main type without a restaurant.
    int32_t get_type_for_firm(const Firm* firm) const;
    int32_t get_main_type() const { return get_type_in_class(get_first_class()); }

    // Stamps the level's use and gives its model, loading it when absent.
    ActorDef* get_dish_model(int32_t level);
    void touch_dish_model(int32_t level);

    CookingStepList get_main_steps() const { return {main_step_count, main_steps}; }
    CookingStepList get_steps() const { return {step_count, steps}; }
    int32_t get_total_step_time() const;

    void release_models();

    // The record's block of RESOURCE\RECIPE.BIN (267 bytes) and its three lists.
    void write_bin(std::vector<uint8_t>& bytes) const;
    // Reads one block with its lists: the bytes taken, -1 when they are not a whole block.
    int32_t read_bin(const uint8_t* data, int32_t size);
};

class RecipeRes {
public:
    static constexpr const char* BIN_FILE = "RESOURCE\\RECIPE.BIN";
    static constexpr int32_t PROCESS_BATCH = 20;

    std::vector<RecipeInfo> recipes; // sorted by code
    std::vector<RecipeClass> classes;
    std::vector<RecipeType> types;
    int16_t process_cursor = 0;

    RecipeRes() = default;
    ~RecipeRes() { deinit(); }
    RecipeRes(const RecipeRes&) = delete;
    RecipeRes& operator=(const RecipeRes&) = delete;

    // From RECIPE.BIN while it is current and whole, else from the tables (writing a fresh
    // copy when GENBIN.SYS asks for one).
    void init();
    void deinit();

    int32_t get_count() const { return int32_t(recipes.size()); }
    // Record n, 1-based; null outside the table.
    RecipeInfo* get_recipe(int32_t n) {
        return n >= 1 && n <= get_count() ? &recipes[size_t(n - 1)] : nullptr;
    }
    const RecipeInfo* get_recipe(int32_t n) const {
        return n >= 1 && n <= get_count() ? &recipes[size_t(n - 1)] : nullptr;
    }
    const RecipeClass* get_class(int32_t n) const { return &classes[size_t(n - 1)]; }
    const RecipeType* get_type(int32_t n) const { return &types[size_t(n - 1)]; }
    // Exact code (case counts); 0 when none.
    int32_t find_recipe(const char* code) const;
    int32_t find_class(const char* code) const;
    int32_t find_type(const char* code) const;

    // What is in play: fewer in the first campaign.
    int32_t get_division_count() const;
    int32_t get_class_count() const;
    int32_t get_type_count() const;
    bool is_division_in_play(int32_t n) const { return n <= get_division_count(); }
    bool is_class_in_play(int32_t n) const { return n <= get_class_count(); }
    bool is_type_in_play(int32_t n) const { return n <= get_type_count(); }
    static int32_t get_class_division(int32_t cuisine_class);
    static int32_t get_type_division(int32_t type);
    // The class's division when the type is of the same one, else 0.
    static int32_t class_matches_type(int32_t cuisine_class, int32_t type);

    void process();

    // The binary copy.
    static bool is_bin_current();
    // Fills the resource from a copy's bytes; false, leaving it empty, when they are not a
    // whole copy of this version.
    bool read_bin(const uint8_t* data, int32_t size);
    std::vector<uint8_t> write_bin() const;

    // The tables: classes, types, recipes, their class and type links, ingredients, grades.
    void load_tables();

private:
    void load_classes_and_types();
    void load_recipes();
    void load_class_links();
    void load_type_links();
    void load_ingredients();
    void load_grades();
};

extern RecipeRes recipe_res;
