/*
 * Compiles a parenthesised script expression into postfix order and evaluates it on a small stack.
 * parse() walks the tokens, turns each operand into an OPERAND child and notes the order in a
 * sequence, which build_postfix() checks and reorders by precedence(). run() evaluates the
 * children in postfix order, lets apply() combine the top two values for each operator and stores
 * the last one as the node's own value. The postfix list refers to children by position, so it
 * holds only while the children stay as parse() left them.
 */
#include "script/ScriptMathNode.h"

#include "core/Saturate.h"
#include "script/ScriptTokenList.h"

#include <cmath>
#include <cstring>

namespace {
// A stack entry keeps the type beside the value, because ScriptValue's set() and get() have to be
// told it.
struct Operand {
    ScriptValue value;
    int32_t type = 0;
};

// Maps a three-way result, negative, zero or positive, to the truth of a comparison, so numbers
// and texts share one table. With c = -1, LESS holds and GREATER_EQUAL does not.
bool compare(int32_t op, int c) {
    switch (op) {
    case ScriptToken::LESS:
        return c < 0;
    case ScriptToken::GREATER:
        return c > 0;
    case ScriptToken::LESS_EQUAL:
        return c <= 0;
    case ScriptToken::GREATER_EQUAL:
        return c >= 0;
    case ScriptToken::EQUAL:
        return c == 0;
    case ScriptToken::NOT_EQUAL:
        return c != 0;
    default:
        return false;
    }
}

template <typename T> int three_way(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Relies on the six comparison kinds being consecutive in ScriptToken, with LESS first and
// NOT_EQUAL last.
bool is_comparison(int32_t op) {
    return op >= ScriptToken::LESS && op <= ScriptToken::NOT_EQUAL;
}

void set_int(ScriptValue& out, int32_t& type, int32_t i) {
    out.i = i;
    type = ScriptValue::INT;
}

void set_float(ScriptValue& out, int32_t& type, float f) {
    out.f = f;
    type = ScriptValue::FLOAT;
}
} // namespace

int32_t ScriptMathNode::precedence(int32_t token_kind) {
    switch (token_kind) {
    case ScriptToken::POWER:
        return 6;
    case ScriptToken::MULTIPLY:
    case ScriptToken::DIVIDE:
        return 5;
    case ScriptToken::PLUS:
    case ScriptToken::MINUS:
        return 4;
    case ScriptToken::AND:
        return 2;
    case ScriptToken::OR:
        return 1;
    default:
        return is_comparison(token_kind) ? 3 : 0;
    }
}

// The pair of types picks the rule. Comparisons and logic give an int, 0 or 1. out must not be one
// of the operands, since it is written while they are still being read.
bool ScriptMathNode::apply(int32_t op, const ScriptValue& l, int32_t lt, const ScriptValue& r, int32_t rt,
                           ScriptValue& out, int32_t& type) {
    const bool l_number = lt == ScriptValue::INT || lt == ScriptValue::FLOAT;
    const bool r_number = rt == ScriptValue::INT || rt == ScriptValue::FLOAT;
    if (lt == ScriptValue::INT && rt == ScriptValue::INT) {
        const int32_t a = l.i, b = r.i;
        switch (op) {
        // 32-bit arithmetic wraps around.
        case ScriptToken::PLUS:
            set_int(out, type, int32_t(uint32_t(a) + uint32_t(b)));
            return true;
        case ScriptToken::MINUS:
            set_int(out, type, int32_t(uint32_t(a) - uint32_t(b)));
            return true;
        case ScriptToken::MULTIPLY:
            set_int(out, type, int32_t(uint32_t(a) * uint32_t(b)));
            return true;
        case ScriptToken::DIVIDE:
            // Two ints divide as floats: 7 / 2 gives 3.5, and a zero divisor gives an infinity or
            // a NaN where an integer division would trap.
            set_float(out, type, float(a) / float(b));
            return true;
        case ScriptToken::POWER:
            // A float power truncated toward zero; out of range saturates rather than overflowing.
            set_int(out, type, saturate_int32(std::pow(double(float(a)), double(float(b)))));
            return true;
        case ScriptToken::AND:
            set_int(out, type, a != 0 && b != 0);
            return true;
        case ScriptToken::OR:
            set_int(out, type, a != 0 || b != 0);
            return true;
        default:
            set_int(out, type, compare(op, three_way(a, b)));
            return true;
        }
    }
    if (l_number && r_number) {
        // At least one side is a float here. An int is converted to match, so 1 + 0.5 gives 1.5;
        // ints beyond 2^24 may lose their lowest digits.
        const float a = lt == ScriptValue::INT ? float(l.i) : l.f;
        const float b = rt == ScriptValue::INT ? float(r.i) : r.f;
        switch (op) {
        case ScriptToken::PLUS:
            set_float(out, type, a + b);
            return true;
        case ScriptToken::MINUS:
            set_float(out, type, a - b);
            return true;
        case ScriptToken::MULTIPLY:
            set_float(out, type, a * b);
            return true;
        case ScriptToken::DIVIDE:
            set_float(out, type, a / b);
            return true;
        case ScriptToken::POWER:
            set_float(out, type, std::pow(a, b));
            return true;
        case ScriptToken::AND:
            set_int(out, type, a != 0.0f && b != 0.0f);
            return true;
        case ScriptToken::OR:
            set_int(out, type, a != 0.0f || b != 0.0f);
            return true;
        default:
            set_int(out, type, compare(op, three_way(a, b)));
            return true;
        }
    }
    if (lt == ScriptValue::STRING && rt == ScriptValue::STRING) {
        if (op == ScriptToken::PLUS) {
            out.s.assign(l.s);
            out.s.append(r.s); // cut at the text capacity
            type = ScriptValue::STRING;
            return true;
        }
        // Texts can only be joined or compared. The comparison goes by character code, so case
        // counts and "B" comes before "a".
        if (!is_comparison(op)) return false;
        set_int(out, type, compare(op, std::strcmp(l.s.text, r.s.text)));
        return true;
    }
    if (lt == ScriptValue::VECTOR && rt == ScriptValue::VECTOR) {
        // Exact equality of all three components, with no tolerance.
        const bool equal = l.v[0] == r.v[0] && l.v[1] == r.v[1] && l.v[2] == r.v[2];
        switch (op) {
        case ScriptToken::PLUS:
        case ScriptToken::MINUS:
            for (int k = 0; k < 3; ++k)
                out.v[k] = op == ScriptToken::PLUS ? l.v[k] + r.v[k] : l.v[k] - r.v[k];
            type = ScriptValue::VECTOR;
            return true;
        case ScriptToken::EQUAL:
            set_int(out, type, equal);
            return true;
        case ScriptToken::NOT_EQUAL:
            set_int(out, type, !equal);
            return true;
        default:
            return false;
        }
    }
    // Mixed pairs, such as a number and a string, have no rule; run() turns this into ERROR.
    return false;
}

void ScriptMathNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::OPEN_PAREN)) list.fail("Expecting (!");
    list.next();
    std::vector<int32_t> sequence;
    // Nested parentheses go into the same sequence instead of a node of their own. The depth
    // starts at 1 for the one already passed, and the closing one that brings it to 0 ends the
    // expression and is not recorded.
    int32_t depth = 1;
    for (;;) {
        ScriptToken* token = list.current();
        const int32_t k = token->kind;
        if (k == ScriptToken::CLOSE_PAREN && --depth == 0) break;
        if (k == ScriptToken::OPEN_PAREN) ++depth;
        if (token->is_operator() || k == ScriptToken::OPEN_PAREN || k == ScriptToken::CLOSE_PAREN) {
            sequence.push_back(k);
            list.next();
        } else if (k == ScriptToken::INT_LITERAL || k == ScriptToken::FLOAT_LITERAL ||
                   k == ScriptToken::STRING_LITERAL || k == ScriptToken::XYZ || token->is_call() ||
                   k == ScriptToken::SCRIPT || k == ScriptToken::IDENTIFIER) {
            // Positions start at 1 and operator kinds are negative, so the sign alone tells them
            // apart in the sequence. The child's parse() must move the list past its own tokens,
            // or the loop would meet them again.
            const int32_t position = add_child(OPERAND);
            get_child(position)->parse(list);
            sequence.push_back(position);
        } else {
            list.fail("Unrecognized entity in math expression!");
        }
    }
    list.next();
    build_postfix(sequence, list);
}

void ScriptMathNode::build_postfix(const std::vector<int32_t>& sequence, ScriptTokenList& list) {
    // Before the first element counts as after an operator.
    bool want_operand = true;
    // Operands and operators must alternate; an opening parenthesis stands where an operand may, a
    // closing one where an operator may. "2 + ( 3 )" passes, while "2 3" and an inner "( )" are
    // refused.
    for (const int32_t e : sequence) {
        const bool operand_like = e > 0 || e == ScriptToken::OPEN_PAREN;
        if (want_operand != operand_like) list.fail("Error: Illegal expression.");
        want_operand = e < 0 && e != ScriptToken::CLOSE_PAREN;
    }
    // Empty, or ending with an operator: nothing would be left to take.
    if (want_operand) list.fail("Error: Illegal expression.");

    postfix.clear();
    std::vector<int32_t> stack;
    // Operators wait on the stack until a weaker or equal one, a closing parenthesis or the end
    // releases them. With three operands, "a + b * c" becomes 1 2 3 * +, because * outranks the
    // waiting +.
    for (const int32_t e : sequence) {
        if (e > 0) {
            postfix.push_back(e);
        } else if (e == ScriptToken::OPEN_PAREN) {
            stack.push_back(e);
        } else if (e == ScriptToken::CLOSE_PAREN) {
            while (!stack.empty() && stack.back() != ScriptToken::OPEN_PAREN) {
                postfix.push_back(stack.back());
                stack.pop_back();
            }
            if (!stack.empty()) stack.pop_back();
        } else {
            // Equal precedence releases too, so operators group to the left: 10 - 4 - 3 is 3, and
            // 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
            while (!stack.empty() && stack.back() != ScriptToken::OPEN_PAREN &&
                   precedence(stack.back()) >= precedence(e)) {
                postfix.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(e);
        }
    }
    while (!stack.empty()) {
        if (stack.back() != ScriptToken::OPEN_PAREN) postfix.push_back(stack.back());
        stack.pop_back();
    }
}

int32_t ScriptMathNode::run(uint8_t owner_kind, void* owner) {
    std::vector<Operand> stack;
    stack.reserve(postfix.size());
    // Both sides have run by the time their operator is reached, so && and || do not
    // short-circuit: a failing operand fails the expression even if the other side would decide
    // it.
    for (const int32_t e : postfix) {
        if (e > 0) {
            ScriptNode* operand = get_child(e);
            const int32_t result = operand->run(owner_kind, owner);
            // Leaving early skips store_value(), so the node keeps the value of its previous run.
            if (result == EXITED) return EXITED;
            if (result == ERROR || operand->get_value_type() == 0) return ERROR;
            Operand& pushed = stack.emplace_back();
            pushed.type = operand->get_value_type();
            pushed.value.set(pushed.type, operand->get_value());
        } else {
            if (stack.size() < 2) return ERROR;
            Operand result;
            // The right operand was pushed last. Both references point into the stack, so the
            // result is built apart and the pop waits until apply() has read them.
            const Operand& right = stack[stack.size() - 1];
            const Operand& left = stack[stack.size() - 2];
            if (!apply(e, left.value, left.type, right.value, right.type, result.value, result.type))
                return ERROR;
            stack.pop_back();
            stack.back() = result;
        }
    }
    // A complete expression leaves exactly one value; an empty postfix list ends here as an error.
    if (stack.size() != 1) return ERROR;
    store_value(stack.back().type, stack.back().value.get(stack.back().type));
    return FINISHED;
}
