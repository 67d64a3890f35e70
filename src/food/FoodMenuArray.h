#pragma once
// The restaurants' food menus, global `food_menu_array`; a menu's number is its slot.
#include "food/FoodMenu.h"
#include "food/FoodSlots.h"

#include <cstdint>

class File;

class FoodMenuArray {
public:
    // A new menu of the restaurant; its number.
    int16_t add(int32_t firm, int32_t firm_kind);
    void remove(int32_t n);
    FoodMenu* get(int32_t n) const { return slots.get(n); }
    int32_t size() const { return slots.size(); }
    void init() { deinit(); }
    // Every menu, the last first.
    void deinit();
    // The calendar's month step: every menu's histories move on by one month.
    void new_month();

    // The saved section: the array form with a 16-bit slot count and one menu record per slot.
    int32_t write(File* file) const;
    // Refuses a damaged section with a message naming the file and leaves the array as it was.
    int32_t read(File* file);

private:
    FoodSlots<FoodMenu> slots;
};

extern FoodMenuArray food_menu_array;

// A price as menu `menu` sells it: less its discount, to the nearest cent (a half cent goes
// toward zero). The product is first rounded to four places so that 8.991 is 899.1 cents on
// every machine.
float menu_price(int32_t menu, float price);
