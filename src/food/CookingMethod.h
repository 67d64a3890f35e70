#pragma once
// The cooking and eating methods that recipe and beverage tables name by word: a cooking
// word gives a chef's action and the appliance it needs, an eating word a customer's action.
// An unknown word is reported (when not empty) and replaced by its table's default.
#include <cstdint>

// One step of a chef's work on a dish or drink.
struct CookingStep {
    int16_t action;
    int16_t appliance;
    int16_t time;
};
static_assert(sizeof(CookingStep) == 6, "cooking step layout");

// A known word sets the action and the appliance and turns a time of 0 into 5; an unknown one
// clears the step. False for an unknown word.
bool parse_cooking_method(const char* word, CookingStep& step);
// `method` holds the action and its time. A known word sets the action. An unknown one sets
// action 14 and time 5 for a recipe, else action 17 and time 2. For a recipe a time below 5
// becomes 5. False for an unknown word.
bool parse_eating_method(const char* word, int16_t method[2], bool for_recipe);
