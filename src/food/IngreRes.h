#pragma once
// The ingredient table, global `ingred_res`: every ingredient that recipes use and suppliers
// sell (table INGRED, numbered 1..n in order of their codes), with the measuring units their
// amounts and prices are given in (table INGREUNI). An ingredient's 3D model is loaded when
// first asked for and released again by the per-tick step once nobody has touched it for a
// while.
#include "scene/WorldObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ActorDef;

// One measuring unit, numbered 1..n in table order.
struct IngredientUnit {
    int16_t id;
    char code[13];
    char symbol[6]; // as shown ("G", "KG", "ML" ...); found without regard to case
    char name[25];
    char short_name[11];
};

class IngredientInfo : public WorldObject {
public:
    static constexpr const char* MODEL_FOLDER = "MODEL\\INTERIOR\\INGRED\\";
    static constexpr const char* FALLBACK_MODEL = "Almond";

    int16_t id = 0; // after sorting by code
    char code[9] = {};
    char name[25] = {};
    // Three measures: a unit of `ingred_res` (0 when its symbol is unknown) and the base price
    // of one such unit. Ingredients are bought and stocked in the purchase unit; recipes give
    // amounts in the recipe unit.
    int16_t purchase_unit = 0;
    float purchase_price = 0;
    int16_t second_unit = 0;
    float second_price = 0;
    int16_t recipe_unit = 0;
    float recipe_price = 0;
    uint8_t special = 0;        // kind letter "T": its batches cannot be changed in the recipe editor
    uint8_t known_at_start = 0; // known to the player's company from its creation
    char tag[11] = {};
    uint8_t on_plate = 0;        // previews show it on a plate
    uint8_t weighted = 0;        // carries an importance weight in recipes
    ActorDef* model = nullptr;   // owned; null until first asked for
    uint32_t model_last_use = 0; // frame clock of the last touch, 0 never

    IngredientInfo() = default;
    ~IngredientInfo() { IngredientInfo::deinit(); }
    // The model is owned, so a record moves but is never copied.
    IngredientInfo(IngredientInfo&& other) noexcept;
    IngredientInfo& operator=(IngredientInfo&& other) noexcept;
    IngredientInfo(const IngredientInfo&) = delete;
    IngredientInfo& operator=(const IngredientInfo&) = delete;

    void init() override {}
    // Releases the model.
    void deinit() override;

    // Recipe units to purchase units, through the two prices.
    float to_purchase_amount(float recipe_amount) const;
    // The model, loaded on first request; the fallback model when the ingredient has none.
    ActorDef* get_model();
    void touch_model();
};

class IngreRes {
public:
    static constexpr int32_t PROCESS_BATCH = 20;   // records looked at per tick
    static constexpr uint32_t MODEL_IDLE_MS = 50;  // a model untouched this long is released
    static constexpr float LARGE_AMOUNT = 999.99f; // from here g shows as KG and ML as L

    std::vector<IngredientInfo> ingredients; // sorted by code
    std::vector<IngredientUnit> units;
    int16_t process_cursor = 0;

    IngreRes() = default;
    ~IngreRes() { deinit(); }
    IngreRes(const IngreRes&) = delete;
    IngreRes& operator=(const IngreRes&) = delete;

    // Releases what is loaded, then reads INGREUNI and INGRED.
    void init();
    void deinit();

    int32_t get_count() const { return int32_t(ingredients.size()); }
    int32_t get_unit_count() const { return int32_t(units.size()); }
    // The number of exactly that code (case counts), 0 when none.
    int32_t find_code(const char* code) const;
    // Record n, 1-based; callers pass valid numbers.
    IngredientInfo* get_ingredient(int32_t n) { return &ingredients[size_t(n - 1)]; }
    const IngredientInfo* get_ingredient(int32_t n) const { return &ingredients[size_t(n - 1)]; }
    const IngredientUnit* get_unit(int32_t n) const { return &units[size_t(n - 1)]; }
    // The unit whose symbol matches without regard to case, 0 when none.
    int32_t find_unit_by_symbol(const char* symbol) const;
    // How an amount in the ingredient's purchase unit, or in its recipe unit, is shown.
    void get_display_quantity(float amount, int32_t ingredient, float& value, int32_t& unit) const;
    void get_recipe_display_quantity(float amount, int32_t ingredient, float& value, int32_t& unit) const;

    // Per tick: releases the models of up to 20 records that lie idle.
    void process();

private:
    void load_units();
    void load_ingredients();
    void display_quantity(float amount, int32_t unit_in, float& value, int32_t& unit) const;
};

extern IngreRes ingred_res;
