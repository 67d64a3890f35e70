// Opinion conditions: the compiler's postfix output and each of its refusals, message for
// message.
#include "food/OpinRes.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The postfix list written back as text: names for variables, numbers as written, operators.
std::string postfix_text(const ConditionList& list) {
    // Indexed by operator number, 1 to 13, so the order here must match the numbers the compiler
    // gives: 7 is ">" and 13 is "||". Slot 0 stays empty because 0 means no operator.
    static const char* const OPS[] = {"",  "+",  "-",  "*",  "/",  "^",  "<",
                                      ">", "<=", ">=", "==", "!=", "&&", "||"};
    std::string out;
    for (const ConditionElement& e : list) {
        if (!out.empty()) out += ' ';
        // number() has two meanings: an index into OPS for an operator, a variable number for an
        // operand. The operand test must therefore come first.
        if (!e.is_operand()) {
            out += OPS[e.number()];
        } else if (e.number() == OPIN_OPERAND_NUMBER) {
            char buf[32];
            // %g drops trailing zeros and keeps six significant digits, so 2 prints as "2" and the
            // float nearest 1.2 as "1.2", which lets the expected strings be written plainly.
            std::snprintf(buf, sizeof buf, "%g", double(e.value));
            out += buf;
        } else {
            out += opin_res_variable_name(e.number());
        }
    }
    return out;
}

struct CompileCase {
    const char* text;
    const char* postfix;
};

TEST(OpinCond, CompilesToPostfixLeftToRight) {
    // Operators of equal precedence group from the left, powers included: "2 ^ 3 ^ 2" becomes (2 ^
    // 3) ^ 2, which is 64 and not 512. Parentheses only steer the order and leave no element of
    // their own.
    const CompileCase cases[] = {
        {"FIRM_RATING + FIRM_SERVICE_RATING * 2", "FIRM_RATING FIRM_SERVICE_RATING 2 * +"},
        {"(FIRM_RATING + 10) * 2", "FIRM_RATING 10 + 2 *"},
        {"10 - 3 - 2", "10 3 - 2 -"},
        {"2 ^ 3 ^ 2", "2 3 ^ 2 ^"},
        {"8 / 4 / 2", "8 4 / 2 /"},
        {"CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME >= 10 && FIRM_RATING < 30 || CUSTOMER_IS_MALE",
         "CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME 10 >= FIRM_RATING 30 < && CUSTOMER_IS_MALE ||"},
        {"firm_rating<=Firm_Light_Level", "FIRM_RATING FIRM_LIGHT_LEVEL <="},
        {"FIRM_RATING!=1.5", "FIRM_RATING 1.5 !="},
        {"1.2.3 == 0 - 5", "1.2 0 5 - =="}, // the conversion stops at a second point
        {"((FIRM_SEAT_COUNT))", "FIRM_SEAT_COUNT"},
        {"FOOD_MENU_VARIETY_MODIFIER*(CUR_FIRM_ITEM_COUNT-1)^2",
         "FOOD_MENU_VARIETY_MODIFIER CUR_FIRM_ITEM_COUNT 1 - 2 ^ *"},
    };
    for (const CompileCase& c : cases) {
        ConditionList list;
        ASSERT_EQ(OpinRes::compile_condition(c.text, list), 0) << c.text;
        EXPECT_EQ(postfix_text(list), c.postfix) << c.text;
    }
}

TEST(OpinCond, ElementCodesAndTheLineEnd) {
    // Starting with one stale element shows that compiling replaces the contents: appending would
    // give four elements, not three.
    ConditionList list = {ConditionElement{}}; // emptied first
    ASSERT_EQ(OpinRes::compile_condition("FIRM_RATING > 7\r\nthe next line is not read", list), 0);
    ASSERT_EQ(list.size(), 3u);
    // The low bit marks an operand and the number sits above it: variable 82 gives 165, a literal
    // (number 14) gives 29, and operator 7 gives 14 with the bit clear.
    EXPECT_EQ(list[0].code, (82 << 1) | 1);
    EXPECT_EQ(list[1].code, (14 << 1) | 1);
    EXPECT_FLOAT_EQ(list[1].value, 7.0f);
    EXPECT_EQ(list[2].code, 7 << 1);
    EXPECT_EQ(list[2].get_precedence(), 3);
    EXPECT_EQ(float(list[0].value), 0.0f);
}

TEST(OpinCond, NamesAndOperatorTables) {
    EXPECT_EQ(opin_res_variable_id("CUR_FIRM_ITEM_COUNT"), 15);
    EXPECT_EQ(opin_res_variable_id("firm_chair_count"), 89);
    EXPECT_EQ(opin_res_variable_id("FOOD_MENU_VARIETY_MODIFIER"), 100);
    // Every literal shares operand number 14, its value being kept in the element; 0 is the answer
    // for a name that is not known.
    EXPECT_EQ(opin_res_variable_id("12.5"), 14);
    EXPECT_EQ(opin_res_variable_id("X"), 0);
    EXPECT_EQ(opin_res_variable_id(""), 0);
    EXPECT_EQ(get_operator_id("||"), 13);
    EXPECT_EQ(get_operator_id("=>"), 0);
    EXPECT_EQ(get_operator_precedence(5), 6);
    // 0 and 14 lie just outside the operator numbers 1 to 13 and get precedence 0 instead of
    // reading past the table.
    EXPECT_EQ(get_operator_precedence(0), 0);
    EXPECT_EQ(get_operator_precedence(14), 0);
    EXPECT_TRUE(is_operator_char('|'));
    EXPECT_FALSE(is_operator_char('('));
    EXPECT_TRUE(is_parenthesis(')'));
    EXPECT_FALSE(is_parenthesis('['));
}

struct RefusalCase {
    const char* text;
    const char* message;
};

TEST(OpinCond, RefusalsShowTheirMessage) {
    // A token of 127 characters is refused, and the message quotes its first 126. Both built
    // strings need names because the cases keep only their c_str() pointers.
    const std::string long_name(127, 'A');
    const std::string too_long = long_name + " > 1";
    const std::string too_long_message = "Error: token too long." + std::string(126, 'A');
    // Operator characters are read as one run, so ">-5" fails on the token ">-". With a space the
    // tokens are legal, but "-" lacks a left operand: there is no unary minus, hence "0 - 5" in
    // the cases that compile.
    const RefusalCase cases[] = {
        {"X > 1", "Error: Illegal operand \"X\"."},
        {"FIRM_RATING >-5", "Error: Illegal operator \">-\"."},
        {"FIRM_RATING > - 5", "Error: Illegal expression."},
        {"5 ! 3", "Error: Illegal operator \"!\"."},
        {"! FIRM_RATING", "Error: Illegal expression."},
        {"5 < ! 3", "Error: Illegal expression."},
        {"5x > 1", "Error: Invalid character 'x' after number 5."},
        {"FIRM_RATING# > 1", "Error: Invalid character '#' after identifer FIRM_RATING."},
        {"FIRM_RATING >$ 1", "Error: Invalid character '$' after operator >."},
        {"(FIRM_RATING)# > 1", "Error: Invalid character '#' after parenthesis )."},
        {"#", "Error: Unknown character '#'.\r\n"},
        {"FIRM_RATING >", "Error: Illegal expression."},
        {"", "Error: Illegal expression."},
        {"FIRM_RATING FIRM_RATING", "Error: Illegal expression."},
        {"(1 + 2", "Error: 1 unmatched opening parenthesis."},
        {"1 + 2)", "Error: Unmatched closing parenthesis.\r\n"},
        {"1 + ()", "Error: Illegal expression."},
        {too_long.c_str(), too_long_message.c_str()},
    };
    for (const RefusalCase& c : cases) {
        // The log outlives a single case, so without this reset the count of 1 below would fail
        // from the second case on.
        platform_message_box_reset_log();
        ConditionList list;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpinRes::compile_condition(c.text, list), 1) << c.text;
        testing::internal::GetCapturedStderr();
        // Elements gathered before the error must not remain, as with "(1 + 2", which fails only
        // at its end.
        EXPECT_TRUE(list.empty()) << c.text;
        EXPECT_EQ(platform_message_box_shown_count(), 1) << c.text;
        EXPECT_EQ(platform_message_box_last_text(), c.message) << c.text;
    }
}

TEST(OpinCond, AListPastItsOneByteCountIsRefused) {
    std::string text = "1";
    // Each round adds an operand and an operator: 1 + 63 * 2 = 127. Binary operators always give
    // an odd count, so the next size to try is 129.
    for (int i = 0; i < 63; ++i)
        text += " + 1"; // 127 elements
    ConditionList list;
    ASSERT_EQ(OpinRes::compile_condition(text.c_str(), list), 0);
    EXPECT_EQ(list.size(), 127u);
    text += " + 1";
    testing::internal::CaptureStderr();
    // The list still holds the 127 elements of the successful compile, so finding it empty
    // afterwards shows that a refusal also clears earlier results.
    EXPECT_EQ(OpinRes::compile_condition(text.c_str(), list), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(list.empty());
}

} // namespace
