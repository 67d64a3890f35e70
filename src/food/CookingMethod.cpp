/*
 * Turns method words into numbers by scanning two fixed tables from the top, ignoring case. Both
 * parsers change the caller's record in place and may read the time already in it, so that has to
 * be set before the call. An empty word takes the same default as an unknown one but raises no
 * message.
 */
#include "food/CookingMethod.h"

#include "core/ErrorReport.h"

#include <strings.h>

namespace {
struct CookingWord {
    const char* word;
    int16_t action;
    int16_t appliance;
};

const CookingWord COOKING_WORDS[] = {
    {"boil", 27, 20},      {"bake", 38, 20},      {"fry", 26, 20},       {"mix", 36, 14},
    {"blender", 36, 14},   {"chop", 25, 20},      {"sprinkle", 30, 20},  {"pour", 29, 20},
    {"heat", 34, 17},      {"grill", 31, 16},     {"icecream", 99, 143}, {"blend_n", 100, 149},
    {"make_t", 101, 12},   {"make_i", 102, 155},  {"make_c", 103, 151},  {"sandwich", 104, 12},
    {"deco_cf", 105, 180}, {"mold", 106, 12},     {"knead", 107, 20},    {"mix_cake", 108, 20},
    {"mix_d", 109, 20},    {"freeze_p", 110, 15}, {"bake_c", 111, 20},   {"bake_d", 113, 20},
};

struct EatingWord {
    const char* word;
    int16_t action;
};

const EatingWord EATING_WORDS[] = {
    {"kniffork", 14}, {"fork", 15},   {"soup", 16},   {"spoon", 16},  {"d_hot_1", 115}, {"d_hot_2", 116},
    {"d_ice", 117},   {"d_lat", 118}, {"d_mug", 119}, {"d_spz", 120}, {"d_str", 121},
};
} // namespace

bool parse_cooking_method(const char* word, CookingStep& step) {
    for (const CookingWord& w : COOKING_WORDS) {
        // strcasecmp gives 0 for a match, so a nonzero result moves on to the next word.
        if (strcasecmp(w.word, word)) continue;
        step.action = w.action;
        step.appliance = w.appliance;
        // Only a missing time is filled in: 0 becomes 5, 3 stays 3.
        if (step.time == 0) step.time = 5;
        return true;
    }
    step = {};
    if (*word) error_report.show("Invalid Cooking Method: \"%s\"", word);
    return false;
}

bool parse_eating_method(const char* word, int16_t method[2], bool for_recipe) {
    bool known = false;
    for (const EatingWord& w : EATING_WORDS) {
        if (strcasecmp(w.word, word)) continue;
        method[0] = w.action;
        known = true;
        break;
    }
    if (!known) {
        method[0] = for_recipe ? 14 : 17;
        method[1] = for_recipe ? 5 : 2;
        if (*word) error_report.show("Invalid Eating Method: \"%s\"", word);
    }
    // Applies to known words too: a recipe's "fork" with time 3 ends as action 15 and time 5.
    if (for_recipe && method[1] < 5) method[1] = 5;
    return known;
}
