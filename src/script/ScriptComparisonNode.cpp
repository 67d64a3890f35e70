/*
 * Evaluates one operand, or two joined by a comparison, and stores the truth as an INT. The
 * comparing itself is left to ScriptMathNode::apply, which receives the operator's token kind.
 */
#include "script/ScriptComparisonNode.h"

#include "script/ScriptMathNode.h"
#include "script/ScriptTokenList.h"

int32_t ScriptComparisonNode::run(uint8_t owner_kind, void* owner) {
    for (ScriptNode* operand : children)
        operand->run(owner_kind, owner);
    ScriptNode* left = get_child(1);
    ScriptNode* right = get_child(2);
    int32_t truth = 0;
    if (left && right && left->get_value()) {
        // Compared by the first operand's type: both sides read as it.
        const int32_t type = left->get_value_type();
        ScriptValue a, b, result;
        a.set(type, left->get_value());
        if (right->get_value_type() == type) b.set(type, right->get_value());
        int32_t result_type = 0;
        if ((type == ScriptValue::INT || type == ScriptValue::FLOAT || type == ScriptValue::STRING) &&
            ScriptMathNode::apply(op, a, type, b, type, result, result_type))
            truth = result.i;
    } else if (left && left->get_value_type() == ScriptValue::INT && left->get_value()) {
        // A lone INT operand passes through unchanged, so 7 stays 7 and is not reduced to 1; a
        // lone operand of another type gives 0.
        truth = *static_cast<const int32_t*>(left->get_value());
    }
    store_value(ScriptValue::INT, &truth);
    return FINISHED;
}

void ScriptComparisonNode::parse(ScriptTokenList& list) {
    get_child(add_child(OPERAND))->parse(list);
    const int32_t k = list.current()->kind;
    // The range test relies on the comparison kinds being contiguous in ScriptToken, from LESS to
    // NOT_EQUAL.
    if (k >= ScriptToken::LESS && k <= ScriptToken::NOT_EQUAL) {
        op = k;
        list.next();
        get_child(add_child(OPERAND))->parse(list);
    }
}
