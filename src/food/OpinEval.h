#pragma once
// Evaluation of compiled opinion conditions: the postfix elements run over one stack of floats,
// each variable measured by the caller's measure.
#include "food/OpinCond.h"

#include <cstdint>

struct OpinionLevel;
struct OpinionInfo;

// Measures condition variables 15-100 for one judgement (a customer in its restaurant).
class OpinionMeasure {
public:
    virtual ~OpinionMeasure() = default;
    virtual float measure(int32_t number) = 0;
};

// Runs a condition: true when its final value is nonzero. An element out of range, or a list
// that would take more values from the stack than it holds, gives false.
bool opin_evaluate(const ConditionList& condition, OpinionMeasure& measure);
bool opin_evaluate_level(const OpinionLevel& level, OpinionMeasure& measure);
// The most serious level (1-based) whose condition holds, 0 when none does.
int32_t opin_get_level(const OpinionInfo& info, OpinionMeasure& measure);

// One binary operator on two values; `ok` false for a number outside 1-13.
float opin_apply_operator(int32_t op, float left, float right, bool* ok);

// The menu variety modifier from the customer's quality expectation: -1, 0 or 1.
int32_t opin_variety_modifier(int32_t expectation);
// Menu shortfall sum of variable 71-79 (0 for another number): `dishes_of_type` gives the
// menu's dish count of cuisine types 1-15 (index 0 unused).
int32_t opin_menu_shortfall(int32_t number, int32_t modifier, const int32_t dishes_of_type[16]);
