// Opinion evaluation: the stack machine's arithmetic and comparisons, damaged element lists,
// the most serious holding level, and the menu shortfall sums.
#include "food/OpinEval.h"
#include "food/OpinRes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Variables as a test sets them; unset ones measure 0.
class TableMeasure : public OpinionMeasure {
public:
    std::map<int32_t, float> values;
    int32_t calls = 0;
    float measure(int32_t number) override {
        ++calls;
        auto it = values.find(number);
        return it == values.end() ? 0.0f : it->second;
    }
};

bool opin_holds(const char* text, TableMeasure& m) {
    ConditionList list;
    EXPECT_EQ(OpinRes::compile_condition(text, list), 0) << text;
    return opin_evaluate(list, m);
}

TEST(OpinEval, ArithmeticAndComparisons) {
    TableMeasure m;
    m.values[82] = 25.0f; // FIRM_RATING
    m.values[45] = 3.0f;  // CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"FIRM_RATING / 0 > 5", false},
        {"FIRM_RATING / 0 == 0", true},
        {"0 ^ 0 == 1", true},
        {"0 ^ (0 - 2) == 1", true},
        {"0 ^ 2 == 0", true},
        {"2 ^ 3 ^ 2 == 64", true},
        {"2 ^ 0.5 > 1.41 && 2 ^ 0.5 < 1.42", true},
        {"10 - 3 - 2 == 5", true},
        {"FIRM_RATING + FIRM_RATING * 2 == 75", true},
        {"CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME > 0 && FIRM_RATING < 30", true},
        {"CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME > 5 || FIRM_RATING >= 26", false},
        {"CUSTOMER_IS_MALE || 0", false},
        {"FIRM_RATING != 25 || FIRM_RATING <= 24", false},
        {"FIRM_RATING", true},
        {"CUSTOMER_IS_LOCAL", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opin_holds(c.text, m), c.holds) << c.text;
}

ConditionElement opin_operand(int32_t number, float value = 0.0f) {
    ConditionElement e;
    e.code = uint8_t((number << 1) | 1);
    e.value = value;
    return e;
}

ConditionElement opin_operator(int32_t number) {
    ConditionElement e;
    e.code = uint8_t(number << 1);
    return e;
}

TEST(OpinEval, DamagedListsDoNotHold) {
    TableMeasure m;
    const ConditionList cases[] = {
        {},
        {opin_operand(14, 1), opin_operator(1)},                       // an operator short of a value
        {opin_operator(13)},                                           // an operator on an empty stack
        {opin_operand(14, 1), opin_operand(14, 1), opin_operator(14)}, // operator 14
        {opin_operand(14, 1), opin_operand(14, 1), opin_operator(0)},
        {opin_operand(13, 1)},  // operand below 14
        {opin_operand(101, 1)}, // operand above 100
    };
    for (const ConditionList& list : cases)
        EXPECT_FALSE(opin_evaluate(list, m));
    EXPECT_TRUE(opin_evaluate({opin_operand(14, 1), opin_operand(14, 1), opin_operator(12)}, m));
}

TEST(OpinEval, TheMostSeriousHoldingLevelWins) {
    OpinRes res;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(res.compile_text("[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n"
                               "[STR]a\r\n[COND]CUSTOMER_TOTAL_MEAL_COST > 10\r\n[SERIOUS]2\r\n"
                               "[STR]b\r\n[COND]CUSTOMER_TOTAL_MEAL_COST > 20\r\n[SERIOUS]5\r\n"
                               "[STR]c\r\n[COND]CUSTOMER_TOTAL_MEAL_COST > 30\r\n[SERIOUS]8\r\n",
                               "rules.txt", bytes),
              0);
    ASSERT_TRUE(res.read_bytes(bytes.data(), bytes.size()));
    const OpinionInfo& info = *res.get(1);
    TableMeasure m;
    const struct {
        float cost;
        int32_t level;
    } cases[] = {{5, 0}, {10, 0}, {10.5f, 1}, {25, 2}, {31, 3}};
    for (const auto& c : cases) {
        m.values[33] = c.cost;
        EXPECT_EQ(opin_get_level(info, m), c.level) << c.cost;
    }
    // Once the most serious level holds, the lesser ones are not run.
    m.calls = 0;
    EXPECT_EQ(opin_get_level(info, m), 3);
    EXPECT_EQ(m.calls, 1);
}

TEST(OpinEval, VarietyModifierAndMenuShortfalls) {
    EXPECT_EQ(opin_variety_modifier(50), -1);
    EXPECT_EQ(opin_variety_modifier(51), 0);
    EXPECT_EQ(opin_variety_modifier(80), 0);
    EXPECT_EQ(opin_variety_modifier(81), 1);
    // One appetizer, one soup, two main courses, one dessert (and breakfasts, which never count).
    int32_t menu[16] = {};
    menu[1] = 4;
    menu[2] = 1;
    menu[3] = 1;
    menu[4] = 2;
    menu[5] = 1;
    EXPECT_EQ(opin_menu_shortfall(71, opin_variety_modifier(50), menu), 0);
    EXPECT_EQ(opin_menu_shortfall(71, opin_variety_modifier(90), menu), 5);
    EXPECT_EQ(opin_menu_shortfall(72, 0, menu), 1 + 1 + 2 + 1);
    // No coffee on the menu: every pair falls short by its base plus the modifier.
    EXPECT_EQ(opin_menu_shortfall(74, 0, menu), 1 + 1 + 1 + 1 + 3);
    EXPECT_EQ(opin_menu_shortfall(79, -1, menu), 2 + 2 + 3 + 3 + 4);
    EXPECT_EQ(opin_menu_shortfall(70, 0, menu), 0);
}

} // namespace
