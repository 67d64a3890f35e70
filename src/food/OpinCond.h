#pragma once
// Opinion conditions: the small expression language of the opinion rules, compiled to a list
// of elements in postfix order that the evaluator runs against one customer.
#include <cstdint>
#include <vector>

enum : int32_t {
    OPIN_OPERATOR_COUNT = 13,
    OPIN_OPERAND_NUMBER = 14, // a number literal
    OPIN_FIRST_VARIABLE = 15,
    OPIN_LAST_VARIABLE = 100,
    OPIN_MAX_ELEMENTS = 127, // the rule file keeps a condition's length in one signed byte
};

// One element of a compiled condition, 5 bytes as the rule file stores it.
#pragma pack(push, 1)
struct ConditionElement {
    uint8_t code = 0;   // bit 0: operand; bits 1-7: operator number 1-13 or operand number 14-100
    float value = 0.0f; // the value of a number literal, 0 for every other element

    bool is_operand() const { return (code & 1) != 0; }
    int32_t number() const { return code >> 1; }
    int32_t get_precedence() const;
};
#pragma pack(pop)
static_assert(sizeof(ConditionElement) == 5);

using ConditionList = std::vector<ConditionElement>;

// Operator number of an operator text, 0 if none.
int32_t get_operator_id(const char* text);
// Precedence of an operator number (a larger one binds tighter); 0 for no operator.
int32_t get_operator_precedence(int32_t number);
// Operand number of a variable name (any case) or 14 for a number text; 0 if neither.
int32_t opin_res_variable_id(const char* text);
// The name of variable 15-100, or null.
const char* opin_res_variable_name(int32_t number);
bool is_operator_char(char c);
bool is_parenthesis(char c);

// Shows one of the compilers' messages in a box that only says OK.
void opin_show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
