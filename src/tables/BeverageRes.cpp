/*
 * Loads the drinks, sorts them by code and finds them by binary search. Recipe types and
 * ingredients are resolved to numbers while the rows are read, so `recipe_res` and `ingred_res`
 * must be filled before init; item names are looked up only when get_item is called. Sorting moves
 * the records, so numbers are handed out afterwards and match what find returns.
 */
#include "tables/BeverageRes.h"

#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "item/ItemRes.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int32_t ROW_WIDTH = 149;
constexpr int32_t WORD_LEN = 16;
constexpr int16_t DEFAULT_ACTION = 27, DEFAULT_APPLIANCE = 20, DEFAULT_TIME = 5;
} // namespace

int32_t BeverageInfo::get_item(int32_t kind) const {
    static const char* const SUFFIXES[] = {"", "_HA", "_GL", "_PL"};
    const char* suffix = kind >= 0 && kind <= 3 ? SUFFIXES[kind] : "";
    // The longest case fills the buffer exactly: 8 characters of code, 3 of suffix and the
    // terminator make 12.
    char name[CODE_LEN + 4];
    std::snprintf(name, sizeof name, "%s%s", code, suffix);
    return item_res.find_item(name);
}

int16_t BeverageRes::parse_serve_kind(const char* word) {
    if (!strcasecmp(word, "NORMAL")) return BeverageInfo::NORMAL;
    if (!strcasecmp(word, "BOTTLE")) return BeverageInfo::BOTTLE;
    if (!strcasecmp(word, "CUP")) return BeverageInfo::CUP;
    return 0;
}

void BeverageRes::init() {
    load_rows("BEVERAGE", ROW_WIDTH, [](BeverageInfo& rec, const uint8_t* row, int32_t) {
        char word[WORD_LEN + 1];
        read_code(rec.code, row, 0, BeverageInfo::CODE_LEN);
        read_name(rec.name, row, 8, BeverageInfo::NAME_LEN);
        read_code(word, row, 68, 8);
        rec.recipe_type = int16_t(recipe_res.find_type(word));
        rec.cost = read_real(row, 76, 5);
        // The row holds a factor, not a price, so the cost must be read first: 1.5 on a cost of 4
        // gives 6.
        rec.marked_up_value = read_real(row, 81, 5) * rec.cost;
        rec.flag = row[86] == 'Y';
        for (int32_t k = 0; k < 3; ++k) {
            read_code(word, row, 87 + 8 * k, 8);
            rec.ingredients[k] = int16_t(ingred_res.find_code(word));
        }
        read_code(word, row, 111, 16);
        rec.serve_kind = parse_serve_kind(word);

        rec.cooking.step.time = int16_t(read_whole(row, 135, 3));
        read_code(word, row, 127, 8);
        parse_cooking_method(word, rec.cooking.step);
        // An action of 0 replaces the whole step, including the time read from the row.
        if (rec.cooking.step.action == 0)
            rec.cooking.step = {DEFAULT_ACTION, DEFAULT_APPLIANCE, DEFAULT_TIME};
        rec.cooking.count = 1;

        rec.eating_method[1] = int16_t(read_whole(row, 146, 3));
        read_code(word, row, 138, 8);
        parse_eating_method(word, rec.eating_method, false);
    });
    std::sort(rec_array, rec_array + rec_count,
              [](const BeverageInfo& a, const BeverageInfo& b) { return std::strcmp(a.code, b.code) < 0; });
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].number = int16_t(i + 1);
    loaded = 1;
}

// Relies on the same strcmp order as the sort in init; changing the comparison in only one of them
// would make the halving miss codes.
int32_t BeverageRes::find(const char* code) const {
    int32_t lo = 1, hi = rec_count;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int c = std::strcmp(code, rec_array[mid - 1].code);
        if (c == 0) return mid;
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
