/*
 * Evaluates one or two sides joined by && or ||, where a side in parentheses is a whole condition
 * of its own.
 */
#include "script/ScriptConditionNode.h"

#include "script/ScriptTokenList.h"

int32_t ScriptConditionNode::run(uint8_t owner_kind, void* owner) {
    int32_t sides[2] = {};
    // Both sides run even when the first already decides the result. A missing or non-INT side
    // counts as 0.
    for (int32_t i = 1; i <= 2 && i <= child_count(); ++i) {
        ScriptNode* side = get_child(i);
        side->run(owner_kind, owner);
        if (side->get_value_type() == ScriptValue::INT)
            sides[i - 1] = *static_cast<const int32_t*>(side->get_value());
    }
    int32_t truth = sides[0];
    if (op == ScriptToken::AND) truth = sides[0] && sides[1];
    if (op == ScriptToken::OR) truth = sides[0] || sides[1];
    store_value(ScriptValue::INT, &truth);
    return FINISHED;
}

void ScriptConditionNode::parse(ScriptTokenList& list) {
    parse_side(list);
    // One operator is taken per level: in a && b || c the parse stops before ||, so longer chains
    // need parentheses.
    if (list.at(ScriptToken::AND) || list.at(ScriptToken::OR)) {
        op = list.current()->kind;
        list.next();
        parse_side(list);
    }
}

void ScriptConditionNode::parse_side(ScriptTokenList& list) {
    if (!list.at(ScriptToken::OPEN_PAREN)) {
        get_child(add_child(COMPARISON))->parse(list);
        return;
    }
    list.next();
    get_child(add_child(CONDITION))->parse(list);
    if (!list.at(ScriptToken::CLOSE_PAREN)) list.fail("Conditions must be ended with )");
    list.next();
}
