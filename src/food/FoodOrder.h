#pragma once
// One dish or beverage that a seated customer ordered, as a plain 68-byte record copied by
// value. The dish and beverage slots hold stable references, never addresses: the menu's
// number in the upper 16 bits and the entry's generation in the lower, so an order for an
// entry that was removed never matches a later entry, even one of the same recipe.
#include <cstddef>
#include <cstdint>

class File;

class Firm;
class FoodMenuBeverage;
class FoodMenuDish;

#pragma pack(push, 1)
class FoodOrder {
public:
    enum : int32_t {
        STATE_WAITING = 0,
        STATE_COOKING = 1,
        STATE_READY = 2,
        STATE_CARRIED = 3,
        STATE_AT_TABLE = 4,
        STATE_SERVED = 5, // paid
        STATE_CANCELLED = 6,
    };
    enum : int32_t {
        CHECK_OK = 0,
        CHECK_DISH_GONE = 1,
        CHECK_BEVERAGE_GONE = 2,
        CHECK_CUSTOMER_GONE = 3,
        CHECK_CHAIR_GONE = 4,
        CHECK_MALFORMED = 5,
    };
    static constexpr int COOK_COUNT = 5;

    uint8_t in_use;
    int16_t id; // its slot in `food_order_array`
    int32_t state;
    uint32_t dish;     // reference to the dish, 0 for a beverage
    uint32_t beverage; // reference to the beverage, 0 for a dish
    int16_t customer;
    float ordered_at; // minute of the day
    float ready_at;
    int32_t chair;  // item number
    int16_t firm;   // occupier number
    uint8_t course; // courses still to wait
    int16_t recipe; // known-recipe number, 0 for a beverage
    int16_t beverage_id;
    int16_t chef;
    int16_t kitchen_room;
    int16_t server; // the staff code's
    int16_t porter;
    int16_t food_lift;
    int16_t reserved_46;
    int16_t rating; // -1 until a chef cooks it
    float price;
    uint8_t served;   // the staff code's mark
    uint8_t set_menu; // 0 single, 1 or 2 the page's set menu
    int16_t cooks[COOK_COUNT];
    int16_t unused_66;

    FoodOrder() { clear(); }
    void clear();
    void fill(int32_t customer, float ordered_at, int32_t chair, int32_t firm, int32_t course, float price,
              int32_t set_menu, const FoodMenuDish* dish, const FoodMenuBeverage* beverage);
    bool is_beverage() const { return recipe == 0; }
    // 0 when the order stands, otherwise the first reason it does not (CHECK_*).
    int32_t check() const;
    // The entry the order is for, null when it is gone from the restaurant's menu.
    FoodMenuDish* get_dish() const;
    FoodMenuBeverage* get_beverage() const;
    int16_t get_cook(int32_t n) const { return n >= 1 && n <= COOK_COUNT ? cooks[n - 1] : 0; }
    // Stores the unit after the last one; the count, which stays 5 once the list is full.
    int32_t add_cook(int32_t unit);
    void clear_cooks();

    // The saved record: the first SAVED_SIZE bytes, a byte 1 when the order stands (`check`
    // gives 0), and for a standing order each menu entry it names as its menu's number and
    // its position in that menu's list (uint16 each, position 0 when gone). Reading binds
    // the entries again through `food_menu_array`, whose menus are read first; an order
    // saved as not standing comes back naming no entry. A record of any other length (the
    // older 66-byte form among them) is refused with a message naming the file. 1 or 0.
    static constexpr int32_t SAVED_SIZE = 68;
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

    // The reference an order keeps of a menu entry.
    static uint32_t reference(int32_t menu, uint16_t generation) {
        return uint32_t(uint16_t(menu)) << 16 | generation;
    }

private:
    Firm* get_firm() const;
};
#pragma pack(pop)

static_assert(sizeof(FoodOrder) == 68, "food order record layout");
static_assert(offsetof(FoodOrder, state) == 3 && offsetof(FoodOrder, dish) == 7 &&
                  offsetof(FoodOrder, beverage) == 11 && offsetof(FoodOrder, customer) == 15 &&
                  offsetof(FoodOrder, ordered_at) == 17 && offsetof(FoodOrder, ready_at) == 21 &&
                  offsetof(FoodOrder, chair) == 25 && offsetof(FoodOrder, firm) == 29 &&
                  offsetof(FoodOrder, course) == 31 && offsetof(FoodOrder, recipe) == 32 &&
                  offsetof(FoodOrder, beverage_id) == 34 && offsetof(FoodOrder, chef) == 36 &&
                  offsetof(FoodOrder, kitchen_room) == 38 && offsetof(FoodOrder, server) == 40 &&
                  offsetof(FoodOrder, food_lift) == 44 && offsetof(FoodOrder, rating) == 48 &&
                  offsetof(FoodOrder, price) == 50 && offsetof(FoodOrder, served) == 54 &&
                  offsetof(FoodOrder, set_menu) == 55 && offsetof(FoodOrder, cooks) == 56,
              "food order record layout");
