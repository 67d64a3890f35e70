#pragma once
// One beverage of a restaurant's food menu with its price and monthly sales figures.
#include <cstdint>

class File;

class FoodMenuBeverage {
public:
    static constexpr int HISTORY_MONTHS = 120;

    int16_t beverage = 0; // `beverage_res` number
    int16_t menu = 0;
    float price = 0;
    int16_t history_a[HISTORY_MONTHS] = {}; // servings outside set menus
    float history_b[HISTORY_MONTHS] = {};   // average price
    uint16_t generation = 0;                // as a dish's

    float get_price() const;
    // Stores p within 0.2 and 3 x the beverage's default price.
    void set_price(float p);

    // The saved record; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
};
