#pragma once
// A page of the menu book, which is also one of the restaurant's two set menus: its entries
// (dishes and beverages sold together), its set price and its monthly figures.
#include <cstdint>

class File;
#include <memory>
#include <vector>

class Firm;
class FoodMenuBeverage;
class FoodMenuDish;

struct FoodMenuPageEntry {
    int16_t id = 0;   // known-recipe number of a dish, `beverage_res` number of a beverage
    int16_t kind = 0; // the dish's cuisine type for the restaurant (1-15), or 16 / 17
    FoodMenuBeverage* beverage = nullptr;
    FoodMenuDish* dish = nullptr;

    static bool is_beverage_kind(int32_t kind) { return kind == 16 || kind == 17; }
    bool is_beverage() const { return is_beverage_kind(kind); }
};

class FoodMenuPage {
public:
    static constexpr int HISTORY_MONTHS = 120;

    float price_total = 0;                  // the set price
    int16_t history_a[HISTORY_MONTHS] = {}; // set menus sold
    uint8_t history_b[HISTORY_MONTHS] = {}; // average dish rating at the month's last sale
    float history_c[HISTORY_MONTHS] = {};   // average set price
    std::vector<std::unique_ptr<FoodMenuPageEntry>> entries;

    int32_t get_entry_count() const { return int32_t(entries.size()); }
    FoodMenuPageEntry* get_entry(int32_t n) const {
        return n >= 1 && n <= get_entry_count() ? entries[size_t(n - 1)].get() : nullptr;
    }
    // Whether the page of the restaurant's menu takes the dish (known recipe) or beverage: the
    // recipe lists the restaurant's cuisine class, beverages only in division 1, and the
    // kind's page limit not reached. Its kind when it does.
    bool can_add(const Firm* firm, int32_t id, bool is_dish, int32_t& kind) const;
    // Position of the entry of that id and kind (searched from the end), 0 when none.
    int32_t find_entry(int32_t id, int32_t kind) const;
    // The set price falls by the entry's price.
    void remove_entry(int32_t n);
    void remove_all_entries();
    float get_ingredient_cost() const;
    float get_price_sum() const;
    // The mean current-month rating of the page's dishes; 0 for a page without dishes.
    float get_average_rating() const;
    // Books one set menu sold at `price` into this month's figures (the count capped for the
    // average by `cap`).
    void record_sale(float price, int32_t cap);
    void shift_month();

    // The saved record; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
};
