#pragma once
// A parenthesised expression: its operands are the children, and the postfix list holds
// the expression in evaluation order (a positive entry is an operand's position, a negative
// one an operator's token kind).
#include "script/ScriptNode.h"

#include <vector>

class ScriptMathNode : public ScriptNode {
public:
    std::vector<int32_t> postfix;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;

    // 6 "^", 5 "*" "/", 4 "+" "-", 3 the comparisons, 2 "&&", 1 "||"; 0 for anything else.
    static int32_t precedence(int32_t token_kind);
    // The result of L op R into out; false when the types have no rule.
    static bool apply(int32_t op, const ScriptValue& left, int32_t left_type, const ScriptValue& right,
                      int32_t right_type, ScriptValue& out, int32_t& out_type);

private:
    // Refuses a sequence out of order, empty, or ending with an operator, then converts it.
    void build_postfix(const std::vector<int32_t>& sequence, ScriptTokenList& list);
};
