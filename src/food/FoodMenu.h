#pragma once
// A restaurant's food menu: the dishes (known recipes) and beverages it sells, and the two
// pages of its menu book, which are its two set menus. A chain keeps its restaurants' menus
// alike: changes to entries, dishes and beverages are repeated on the chain's other menus.
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodMenuPage.h"

#include <cstdint>
#include <memory>
#include <vector>

class Firm;
class File;

class FoodMenu {
public:
    int16_t id = 0;
    int16_t firm = 0;     // the restaurant's occupier number
    int16_t discount = 0; // percent off every price
    int16_t background = 0;
    int16_t title_style = 1; // 1-4
    int16_t text_style = 1;  // 1-3
    FoodMenuPage page2;
    FoodMenuPage page1;
    std::vector<std::unique_ptr<FoodMenuDish>> dishes;
    std::vector<std::unique_ptr<FoodMenuBeverage>> beverages;
    // The last generation given to a dish or beverage; bumped for each new one.
    uint16_t generation = 0;

    FoodMenu() = default;
    FoodMenu(const FoodMenu&) = delete;
    FoodMenu& operator=(const FoodMenu&) = delete;

    void init(int32_t firm, int32_t firm_kind);
    void deinit();
    Firm* get_firm() const;
    // Page 1 or 2, null otherwise.
    FoodMenuPage* get_page(int32_t n);

    int32_t get_dish_count() const { return int32_t(dishes.size()); }
    int32_t get_beverage_count() const { return int32_t(beverages.size()); }
    FoodMenuDish* get_dish(int32_t n) const {
        return n >= 1 && n <= get_dish_count() ? dishes[size_t(n - 1)].get() : nullptr;
    }
    FoodMenuBeverage* get_beverage(int32_t n) const {
        return n >= 1 && n <= get_beverage_count() ? beverages[size_t(n - 1)].get() : nullptr;
    }
    // Positions, searched from the end; 0 when none.
    int32_t find_dish(int32_t recipe) const;
    int32_t find_dish_by_recipe_info(int32_t recipe_info) const;
    int32_t find_beverage(int32_t beverage) const;

    void add_dish(int32_t recipe, float price, int32_t status, const char* text, int32_t chef);
    void remove_dish(int32_t n, bool local_only);
    void add_beverage(int32_t beverage, float price);
    void remove_beverage(int32_t n, bool local_only);
    // 1 when placed, 0 when refused.
    int32_t add_to_page(int32_t page, int32_t id, bool is_dish);
    void remove_from_page(int32_t page, int32_t id, int32_t kind, bool local_only);
    void copy_to_chain();
    void copy_from(int32_t menu_number);

    int32_t count_dishes_of_type(int32_t type) const;
    int32_t count_dishes_of_origin(int32_t value) const;
    bool is_empty() const;
    void shift_month();
    void update_ranks();

    // The saved record: the header, the dishes, the beverages, then page 1 and page 2. The
    // reader takes a fresh menu; on 0 the menu is the caller's to discard.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    // The menus of the chain's other restaurants.
    std::vector<FoodMenu*> chain_menus(bool include_self) const;
    uint16_t next_generation();
    // Points a loaded page's entries at this menu's dishes and beverages by id and kind; an
    // entry whose dish or beverage is gone points at none.
    void bind_page(FoodMenuPage& page);
};
