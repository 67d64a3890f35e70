/*
 * Runs compiled conditions and picks the opinion level they lead to. opin_evaluate walks the
 * postfix list once: an operand pushes its value, an operator replaces the top two values with its
 * result, and the value on top at the end decides. The stack is shared, so a measure must not
 * start another evaluation from inside measure. The menu variety functions at the end work out
 * numbers that a measure can return.
 */
#include "food/OpinEval.h"

#include "food/OpinRes.h"

#include <cmath>
#include <vector>

namespace {

// One stack shared by every evaluation: it only grows when a condition needs more depth than
// any before, so judging allocates nothing once the game has run a while.
std::vector<float>& shared_eval_stack() {
    static std::vector<float> stack;
    return stack;
}

struct ShortfallPair {
    int8_t type;
    int8_t base;
};

// One row per variable from 71 on, each entry a dish type and its wanted count before the
// modifier; type 0 fills unused places.
const ShortfallPair SHORTFALL[9][5] = {
    {{2, 1}, {3, 1}, {4, 3}, {5, 1}, {0, 0}},      {{2, 2}, {3, 2}, {4, 4}, {5, 2}, {0, 0}},
    {{2, 3}, {3, 3}, {4, 5}, {5, 3}, {0, 0}},      {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 3}},
    {{6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 4}},     {{6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 5}},
    {{11, 1}, {12, 1}, {13, 2}, {14, 2}, {15, 3}}, {{11, 2}, {12, 2}, {13, 3}, {14, 3}, {15, 4}},
    {{11, 3}, {12, 3}, {13, 4}, {14, 4}, {15, 5}},
};

} // namespace

float opin_apply_operator(int32_t op, float l, float r, bool* ok) {
    *ok = true;
    switch (op) {
    case 1:
        return l + r;
    case 2:
        return l - r;
    case 3:
        return l * r;
    case 4:
        // Division by zero counts as 0, so no infinity enters later comparisons.
        return r == 0.0f ? 0.0f : l / r;
    case 5:
        if (l == 0.0f && r <= 0.0f) return 1.0f;
        return float(std::pow(double(l), double(r)));
    case 6:
        return l < r ? 1.0f : 0.0f;
    case 7:
        return l > r ? 1.0f : 0.0f;
    case 8:
        return l <= r ? 1.0f : 0.0f;
    case 9:
        return l >= r ? 1.0f : 0.0f;
    case 10:
        return l == r ? 1.0f : 0.0f;
    case 11:
        return l != r ? 1.0f : 0.0f;
    case 12:
        return l != 0.0f && r != 0.0f ? 1.0f : 0.0f;
    case 13:
        return l == 0.0f && r == 0.0f ? 0.0f : 1.0f;
    default:
        *ok = false;
        return 0.0f;
    }
}

bool opin_evaluate(const ConditionList& condition, OpinionMeasure& measure) {
    std::vector<float>& eval_stack = shared_eval_stack();
    eval_stack.clear();
    for (const ConditionElement& e : condition) {
        const int32_t number = e.number();
        if (e.is_operand()) {
            if (number < OPIN_OPERAND_NUMBER || number > OPIN_LAST_VARIABLE) return false;
            eval_stack.push_back(number == OPIN_OPERAND_NUMBER ? e.value : measure.measure(number));
            continue;
        }
        // A damaged list may name an operator with too few values below it.
        if (eval_stack.size() < 2) return false;
        // The right operand was pushed last and comes off first: 10 4 - gives 6.
        const float r = eval_stack.back();
        eval_stack.pop_back();
        const float l = eval_stack.back();
        bool ok = false;
        eval_stack.back() = opin_apply_operator(number, l, r, &ok);
        if (!ok) return false;
    }
    if (eval_stack.empty()) return false;
    return eval_stack.back() != 0.0f;
}

bool opin_evaluate_level(const OpinionLevel& level, OpinionMeasure& measure) {
    return opin_evaluate(level.condition, measure);
}

int32_t opin_get_level(const OpinionInfo& info, OpinionMeasure& measure) {
    // Going from the highest level down makes the first match the most serious one.
    for (int32_t k = info.level_count(); k >= 1; --k)
        if (opin_evaluate_level(info.levels[size_t(k - 1)], measure)) return k;
    return 0;
}

int32_t opin_variety_modifier(int32_t expectation) {
    if (expectation <= 50) return -1;
    if (expectation <= 80) return 0;
    return 1;
}

int32_t opin_menu_shortfall(int32_t number, int32_t modifier, const int32_t dishes_of_type[16]) {
    if (number < 71 || number > 79) return 0;
    int32_t sum = 0;
    for (const ShortfallPair& p : SHORTFALL[number - 71]) {
        if (!p.type) continue;
        // A surplus of one type never offsets a lack of another. For variable 71 with modifier 0,
        // types 2 to 5 want 1, 1, 3 and 1; a menu with 0, 2, 1 and 1 is short by 1 + 0 + 2 + 0 =
        // 3.
        const int32_t shortfall = modifier + p.base - dishes_of_type[p.type];
        if (shortfall > 0) sum += shortfall;
    }
    return sum;
}
