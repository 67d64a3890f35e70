/*
 * Compiles the text of an opinion condition into a postfix list of operators and operands. Three
 * steps run in order, each relying on the one before: tokenize splits the text, check_syntax makes
 * sure that values and operators alternate and parentheses match, and to_postfix looks up the
 * names and reorders by precedence. A failing step shows a message and returns 1, and
 * compile_condition then empties the output. Numbers link it all: operators are 1-13, a literal is
 * 14, variables are 15-100, and the tables here are indexed from them.
 */
#include "food/OpinCond.h"

#include "food/OpinRes.h"
#include "platform/MessageBox.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An operator's number is its position here plus one, so "+" is 1 and "||" is 13. The order must
// match the precedence table below and the cases of opin_apply_operator.
const char* const OPERATOR_TEXT[OPIN_OPERATOR_COUNT] = {"+",  "-",  "*",  "/",  "^",  "<", ">",
                                                        "<=", ">=", "==", "!=", "&&", "||"};
// Same order as the texts above. All six comparisons share level 3, unlike in C, so a == b < c
// groups as (a == b) < c.
const int8_t OPERATOR_PRECEDENCE[OPIN_OPERATOR_COUNT] = {4, 4, 5, 5, 6, 3, 3, 3, 3, 3, 3, 2, 1};

// Variable n stands at index n - 15. Moving or inserting a name changes the number that
// OpinionMeasure::measure receives for it, so the order must stay in step with the measuring code.
const char* const VARIABLE_NAME[OPIN_LAST_VARIABLE - OPIN_FIRST_VARIABLE + 1] = {
    "CUR_FIRM_ITEM_COUNT",
    "CUR_FIRM_FOOD_RATING",
    "CUR_FIRM_RATING",
    "CUR_FLOOR_ITEM_COUNT",
    "CUR_FOOD_PRICE",
    "CUR_FIRM_SIZE",
    "CUR_FLOOR_SIZE",
    "CUSTOMER_QUALITY_EXPECTATION",
    "CUSTOMER_AVERAGE_FOOD_QUALITY",
    "CUSTOMER_CURRENT_FOOD_QUALITY",
    "CUSTOMER_CURRENT_FOOD_ORDER_TIME",
    "CUSTOMER_CURRENT_FOOD_ARRIVAL_TIME",
    "CUSTOMER_CURRENT_FOOD_READY_TIME",
    "CUSTOMER_CURRENT_FOOD_COST",
    "CUSTOMER_CURRENT_FOOD_IS_RECIPE",
    "CUSTOMER_SELECTED_FOOD_COUNT",
    "CUSTOMER_IS_LOCAL",
    "CUSTOMER_IS_TOURIST",
    "CUSTOMER_TOTAL_MEAL_COST",
    "CUSTOMER_TOTAL_CASH_ON_HAND",
    "CUSTOMER_ARRIVAL_TIME",
    "CUSTOMER_START_WAIT_ORDER_TIME",
    "CUSTOMER_END_WAIT_ORDER_TIME",
    "CUSTOMER_START_WAIT_PAY_TIME",
    "CUSTOMER_END_WAIT_PAY_TIME",
    "CUSTOMER_CHAIR_COMFORT_RATING",
    "CUSTOMER_IS_MALE",
    "CUSTOMER_IS_FEMALE",
    "CUSTOMER_WAIT_FOR_TABLE_EXCESS_TIME",
    "CUSTOMER_WAIT_FOR_ORDER_EXCESS_TIME",
    "CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME",
    "CUSTOMER_WAIT_FOR_CHECK_EXCESS_TIME",
    "CUSTOMER_WAIT_FOR_TOILET_EXCESS_TIME",
    "STAFF_SKILL",
    "FIRM_DISH_COUNT",
    "FIRM_SEAT_COUNT",
    "FIRM_SATISFY_MENU_VARIETY_REQUIREMENT",
    "FIRM_SATISFY_MENU_VARIETY_RATIO",
    "FIRM_MISMATCHED_RECIPE_COUNT",
    "FIRM_BREAKFAST_RECIPE_COUNT",
    "FIRM_APPETIZER_RECIPE_COUNT",
    "FIRM_SOUP_RECIPE_COUNT",
    "FIRM_MAIN_COURSE_RECIPE_COUNT",
    "FIRM_DESSERT_RECIPE_COUNT",
    "FIRM_COFFEE_HOT_RECIPE_COUNT",
    "FIRM_COFFEE_ICED_RECIPE_COUNT",
    "FIRM_COFFEE_TEA_RECIPE_COUNT",
    "FIRM_COFFEE_OTHER_RECIPE_COUNT",
    "FIRM_COFFEE_FOOD_RECIPE_COUNT",
    "FIRM_DESSERT_CAKES_RECIPE_COUNT",
    "FIRM_DESSERT_PASTRIES_RECIPE_COUNT",
    "FIRM_DESSERT_SORBETS_RECIPE_COUNT",
    "FIRM_DESSERT_OTHER_RECIPE_COUNT",
    "FIRM_DESSERT_BEVERAGES_RECIPE_COUNT",
    "FIRM_FOOD_RECIPE_COUNT",
    "FIRM_BEVERAGE_RECIPE_COUNT",
    "FIRM_MISS_RECIPE_COUNT_1",
    "FIRM_MISS_RECIPE_COUNT_2",
    "FIRM_MISS_RECIPE_COUNT_3",
    "FIRM_MISS_RECIPE_COFFEE_COUNT_1",
    "FIRM_MISS_RECIPE_COFFEE_COUNT_2",
    "FIRM_MISS_RECIPE_COFFEE_COUNT_3",
    "FIRM_MISS_RECIPE_DESSERT_COUNT_1",
    "FIRM_MISS_RECIPE_DESSERT_COUNT_2",
    "FIRM_MISS_RECIPE_DESSERT_COUNT_3",
    "FIRM_AVERAGE_FOOD_COST",
    "FIRM_RECEPTIONIST_COUNT",
    "FIRM_RATING",
    "FIRM_NOISE_LEVEL",
    "FIRM_DECORATION_RATING",
    "FIRM_SERVICE_RATING",
    "FIRM_LIGHT_LEVEL",
    "FIRM_RECEPTION_DESK_COUNT",
    "FIRM_TABLE_COUNT",
    "FIRM_CHAIR_COUNT",
    "FIRM_MALE_RESTROOM_COUNT",
    "FIRM_FEMALE_RESTROOM_COUNT",
    "FIRM_MALE_RESTROOM_WITHOUT_DOORS_COUNT",
    "FIRM_FEMALE_RESTROOM_WITHOUT_DOORS_COUNT",
    "FIRM_MALE_RESTROOM_WITHOUT_TOILETS_COUNT",
    "FIRM_FEMALE_RESTROOM_WITHOUT_TOILETS_COUNT",
    "FIRM_IS_DIVISION_RESTAURANT",
    "FIRM_IS_DIVISION_COFFEE",
    "FIRM_IS_DIVISION_DESSERT",
    "TOTAL_BEVERAGE_RECIPE_COUNT",
    "FOOD_MENU_VARIETY_MODIFIER",
};

// The values also index AFTER_TEXT, so both must keep the same order.
enum TokenKind : uint8_t {
    TOKEN_NONE = 0,
    TOKEN_IDENTIFIER = 1,
    TOKEN_OPERATOR = 2,
    TOKEN_OPEN = 3,
    TOKEN_CLOSE = 4,
    TOKEN_NUMBER = 5,
};

// A token may reach 126 characters; one more that would extend it is refused.
constexpr int32_t TOKEN_TEXT_MAX = 126;

struct ConditionToken {
    uint8_t kind = TOKEN_NONE;
    std::string text;
};

// The cast matters: isalpha is undefined for a negative char, which a letter outside ASCII can be.
bool is_ident_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Line ends are missing here because tokenize stops at them before asking.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The kind of token a character starts, TOKEN_NONE for white space and anything else.
uint8_t starting_kind(char c) {
    if (is_ident_start(c)) return TOKEN_IDENTIFIER;
    if (is_digit(c)) return TOKEN_NUMBER;
    if (is_operator_char(c)) return TOKEN_OPERATOR;
    if (c == '(') return TOKEN_OPEN;
    if (c == ')') return TOKEN_CLOSE;
    return TOKEN_NONE;
}

const char* const AFTER_TEXT[] = {"", "identifer", "operator", "parenthesis", "parenthesis", "number"};

// Splits the text into tokens; 1 after a message.
int32_t tokenize(const char* text, std::vector<ConditionToken>& tokens) {
    // The token being gathered; TOKEN_NONE means the scan stands between tokens.
    ConditionToken cur;
    auto finish = [&] {
        if (cur.kind != TOKEN_NONE) tokens.push_back(cur);
        cur = ConditionToken();
    };
    // Only the first line of the text is compiled: a carriage return or line feed ends the scan
    // like the terminating null.
    for (const char* p = text; *p && *p != '\r' && *p != '\n'; ++p) {
        const char c = *p;
        bool extends = false;
        // Decides whether the character belongs to the current token. Parentheses never extend, so
        // "((" gives two tokens, while operator characters run together: "<-" becomes one token,
        // which to_postfix later refuses as an unknown operator.
        switch (cur.kind) {
        case TOKEN_IDENTIFIER:
            extends = is_ident_char(c);
            break;
        case TOKEN_OPERATOR:
            extends = is_operator_char(c);
            break;
        case TOKEN_NUMBER:
            extends = is_digit(c) || c == '.';
            break;
        default:
            break;
        }
        if (extends) {
            if (int32_t(cur.text.size()) >= TOKEN_TEXT_MAX) {
                opin_show_message("Error: token too long.%s", cur.text.c_str());
                return 1;
            }
            cur.text += c;
            continue;
        }
        const uint8_t next = starting_kind(c);
        // A number may not run straight into a name; every other token ends at any character
        // that starts one.
        const bool may_start = next != TOKEN_NONE && !(cur.kind == TOKEN_NUMBER && next == TOKEN_IDENTIFIER);
        // "12ab" fails here, whereas "12 ab" passes as two tokens and is refused by check_syntax,
        // because two values stand side by side.
        if (!may_start && !is_white(c)) {
            if (cur.kind == TOKEN_NONE)
                opin_show_message("Error: Unknown character '%c'.\r\n%s", c, cur.text.c_str());
            else
                opin_show_message("Error: Invalid character '%c' after %s %s.", c, AFTER_TEXT[cur.kind],
                                  cur.text.c_str());
            return 1;
        }
        // White space comes here too: it closes the current token and starts none.
        finish();
        if (next != TOKEN_NONE) {
            cur.kind = next;
            cur.text = std::string(1, c);
        }
    }
    // The last token has no following character to close it.
    finish();
    return 0;
}

// Checks the order of the tokens and the parentheses; 1 after a message.
int32_t check_syntax(const std::vector<ConditionToken>& tokens) {
    // Starting as if an operator came before means the text must open with a value or "(". A
    // leading minus is therefore refused, and a negative value has to be written as 0 - 5.
    uint8_t prev = TOKEN_OPERATOR;
    int32_t depth = 0;
    for (const ConditionToken& t : tokens) {
        // After a value only an operator or ")" may follow; anywhere else only a value or "(".
        // This also refuses "()" and a name directly followed by "(".
        const bool after_value = prev == TOKEN_IDENTIFIER || prev == TOKEN_NUMBER || prev == TOKEN_CLOSE;
        const bool bad = after_value
                             ? (t.kind == TOKEN_IDENTIFIER || t.kind == TOKEN_NUMBER || t.kind == TOKEN_OPEN)
                             : (t.kind == TOKEN_OPERATOR || t.kind == TOKEN_CLOSE);
        if (bad) {
            opin_show_message("Error: Illegal expression.");
            return 1;
        }
        if (t.kind == TOKEN_OPEN) ++depth;
        // Testing at each step catches "a) + (b", whose parentheses would balance in a final
        // count.
        if (t.kind == TOKEN_CLOSE && --depth < 0) {
            opin_show_message("Error: Unmatched closing parenthesis.\r\n");
            return 1;
        }
        prev = t.kind;
    }
    if (depth != 0) {
        opin_show_message("Error: %d unmatched opening parenthesis.", depth);
        return 1;
    }
    // Nothing at all, or an operator left without its right operand, can never be evaluated.
    if (tokens.empty() || prev == TOKEN_OPERATOR) {
        opin_show_message("Error: Illegal expression.");
        return 1;
    }
    return 0;
}

// The number goes into the upper seven bits and bit 0 stays clear: && is 12 and is stored as 24.
ConditionElement operator_element(int32_t number) {
    ConditionElement e;
    e.code = uint8_t(number << 1);
    return e;
}

// Bit 0 marks an operand: a literal, 14, is stored as 29 and variable 100 as 201, which still fits
// the byte.
ConditionElement operand_element(int32_t number, float value) {
    ConditionElement e;
    e.code = uint8_t((number << 1) | 1);
    e.value = value;
    return e;
}

void internal_error(int line) {
    opin_show_message("Error on line %d in file \"%s\".", line, __FILE__);
}

// Operator precedence with a stack; 1 after a message.
int32_t to_postfix(const std::vector<ConditionToken>& tokens, ConditionList& out) {
    // Operators and opening parentheses waiting for their right side, as pointers into tokens,
    // which must not change meanwhile. A + B * 2 > C gives A B 2 * + C >: the "*" is pushed above
    // "+", then ">" binds looser than both and sends them out, "*" first.
    std::vector<const ConditionToken*> stack;
    // Moves the top operator to the output, false if the top is something else. The stack must not
    // be empty, which each caller checks first.
    auto pop_operator = [&]() -> bool {
        const ConditionToken* top = stack.back();
        stack.pop_back();
        if (top->kind != TOKEN_OPERATOR) return false;
        out.push_back(operator_element(get_operator_id(top->text.c_str())));
        return true;
    };
    for (const ConditionToken& t : tokens) {
        switch (t.kind) {
        case TOKEN_IDENTIFIER:
        case TOKEN_NUMBER: {
            // The lookup must agree with the token's kind: a number token has to give 14, a name a
            // variable number.
            const int32_t id = opin_res_variable_id(t.text.c_str());
            const bool ok =
                t.kind == TOKEN_NUMBER ? id == OPIN_OPERAND_NUMBER : id != 0 && id != OPIN_OPERAND_NUMBER;
            if (!ok) {
                opin_show_message("Error: Illegal operand \"%s\".", t.text.c_str());
                return 1;
            }
            out.push_back(operand_element(
                id, t.kind == TOKEN_NUMBER ? float(std::strtod(t.text.c_str(), nullptr)) : 0.0f));
            break;
        }
        case TOKEN_OPERATOR: {
            // Looked up before the stack is touched, so an unknown operator never gets on it. As
            // equal precedence pops, 2 ^ 3 ^ 2 becomes 2 3 ^ 2 ^, which is 64 and not 512.
            const int32_t id = get_operator_id(t.text.c_str());
            if (id == 0) {
                opin_show_message("Error: Illegal operator \"%s\".", t.text.c_str());
                return 1;
            }
            // Equal precedence pops too: every operator groups from the left.
            while (!stack.empty() && stack.back()->kind != TOKEN_OPEN &&
                   get_operator_precedence(get_operator_id(stack.back()->text.c_str())) >=
                       get_operator_precedence(id)) {
                if (!pop_operator()) {
                    internal_error(__LINE__);
                    return 1;
                }
            }
            stack.push_back(&t);
            break;
        }
        case TOKEN_OPEN:
            stack.push_back(&t);
            break;
        case TOKEN_CLOSE:
            // Sends out the operators back to the matching "(", which is then dropped, since
            // postfix order needs no parentheses. check_syntax has already matched them, so the
            // empty stack is only a guard.
            for (;;) {
                if (stack.empty()) {
                    internal_error(__LINE__);
                    return 1;
                }
                if (stack.back()->kind == TOKEN_OPEN) {
                    stack.pop_back();
                    break;
                }
                if (!pop_operator()) {
                    internal_error(__LINE__);
                    return 1;
                }
            }
            break;
        default:
            internal_error(__LINE__);
            return 1;
        }
    }
    // What remains binds tighter toward the top, so popping from the top gives the right order.
    while (!stack.empty()) {
        if (!pop_operator()) {
            internal_error(__LINE__);
            return 1;
        }
    }
    return 0;
}

} // namespace

int32_t ConditionElement::get_precedence() const {
    return is_operand() ? 0 : get_operator_precedence(number());
}

// Compares the whole text, so "<" does not match "<=". Counting from 1 leaves 0 free for no match.
int32_t get_operator_id(const char* text) {
    for (int32_t i = 0; i < OPIN_OPERATOR_COUNT; ++i)
        if (std::strcmp(text, OPERATOR_TEXT[i]) == 0) return i + 1;
    return 0;
}

int32_t get_operator_precedence(int32_t number) {
    return number >= 1 && number <= OPIN_OPERATOR_COUNT ? OPERATOR_PRECEDENCE[number - 1] : 0;
}

int32_t opin_res_variable_id(const char* text) {
    for (int32_t n = OPIN_FIRST_VARIABLE; n <= OPIN_LAST_VARIABLE; ++n)
        if (strcasecmp(text, VARIABLE_NAME[n - OPIN_FIRST_VARIABLE]) == 0) return n;
    // Without this test an empty text would pass the loop below and count as a number.
    if (!*text) return 0;
    for (const char* p = text; *p; ++p)
        if (!is_digit(*p) && *p != '.') return 0;
    return OPIN_OPERAND_NUMBER;
}

const char* opin_res_variable_name(int32_t number) {
    if (number < OPIN_FIRST_VARIABLE || number > OPIN_LAST_VARIABLE) return nullptr;
    return VARIABLE_NAME[number - OPIN_FIRST_VARIABLE];
}

// strchr also finds the terminating null, so a null character has to be excluded first. A lone
// "=", "&", "|" or "!" passes here and is refused later by get_operator_id.
bool is_operator_char(char c) {
    return c && std::strchr("!&*+-/<=>^|", c) != nullptr;
}

bool is_parenthesis(char c) {
    return c == '(' || c == ')';
}

void opin_show_message(const char* format, ...) {
    // A longer message is cut to 2047 characters and still ends in a null.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    platform_message_box(platform_main_window(), text, "Opinion rules", MBT_OK | MBT_ICON_ERROR, MBA_OK);
}

int32_t OpinRes::compile_condition(const char* text, ConditionList& out) {
    out.clear();
    std::vector<ConditionToken> tokens;
    // The || stops at the first step that fails, so at most one message appears and later steps
    // see only checked tokens.
    if (tokenize(text, tokens) || check_syntax(tokens) || to_postfix(tokens, out)) {
        out.clear();
        return 1;
    }
    // Operators all take two values, so 127 elements are 64 operands and 63 operators; parentheses
    // cost nothing.
    if (int32_t(out.size()) > OPIN_MAX_ELEMENTS) {
        // The rule file keeps the length in one signed byte: a longer list would not read back.
        opin_show_message("Error: Expression too long (%d elements, at most %d).", int32_t(out.size()),
                          int32_t(OPIN_MAX_ELEMENTS));
        out.clear();
        return 1;
    }
    return 0;
}
