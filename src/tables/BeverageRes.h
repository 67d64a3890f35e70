#pragma once
// The drinks a restaurant can put on its food menu (table BEVERAGE): sorted by code after
// loading and found by halving the range.
#include "food/CookingMethod.h"
#include "tables/TableRes.h"

#include <cstdint>

// A cooking list of one step, as a chef's cooking task reads it: the count, then the step.
struct BeverageCooking {
    int16_t count; // always 1
    CookingStep step;
};

struct BeverageInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 20;
    enum ServeKind : int16_t { NORMAL = 1, BOTTLE = 2, CUP = 3 };

    int16_t number; // position after sorting by code, from 1
    int16_t recipe_type;
    int16_t serve_kind; // 0 for an unknown word
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    float cost;
    float marked_up_value;
    uint8_t flag;
    int16_t ingredients[3];
    BeverageCooking cooking;
    int16_t eating_method[2]; // the customer's action and its value

    const BeverageCooking& get_cooking_steps() const { return cooking; }
    const int16_t* get_eating_method() const { return eating_method; }
    // The item named after the code with the kind's suffix (0 none, 1 "_HA", 2 "_GL",
    // 3 "_PL"), case ignored; 0 when no item has that name.
    int32_t get_item(int32_t kind) const;
};

class BeverageRes : public TableRes<BeverageInfo> {
public:
    void init();
    // The beverage of exactly that code (case counts), by halving; -1 when none.
    int32_t find(const char* code) const;
    // Beverage n, for numbers a find gave.
    BeverageInfo* operator[](int32_t n) const { return get_unchecked(n); }
    // The serve kind of a word, case ignored; 0 for any other word.
    static int16_t parse_serve_kind(const char* word);
};

extern BeverageRes beverage_res;
