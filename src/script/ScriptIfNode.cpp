/*
 * Tests a condition and runs the body behind it, keeping its place in the cursor between runs. A
 * body statement that suspends is taken up again on the next run, without a new test of the
 * condition.
 */
#include "script/ScriptIfNode.h"

#include "script/ScriptTokenList.h"

int32_t ScriptIfNode::run(uint8_t owner_kind, void* owner) {
    // A cursor beyond 1 means that the body was entered before or that a GOTO placed the cursor
    // inside it; either way the condition is skipped.
    if (cursor <= 1) {
        ScriptNode* condition = get_child(1);
        if (!condition) return FINISHED;
        cursor = 1;
        if (condition->run(owner_kind, owner) == ERROR) return ERROR;
        const int32_t type = condition->get_value_type();
        if (type != ScriptValue::INT && type != ScriptValue::FLOAT && type != ScriptValue::STRING &&
            type != ScriptValue::VECTOR)
            return ERROR;
        // The cursor stays at 1 here, so the next run tests the condition afresh.
        if (!ScriptValue::is_true(type, condition->get_value())) return FINISHED;
        if (!advance()) return FINISHED;
    }
    for (;;) {
        const int32_t result = current_child()->run(owner_kind, owner);
        if (result == SUSPENDED) return SUSPENDED;
        // The jump has placed the cursors already, possibly on a block of this body.
        if (result == JUMPED) return JUMPED;
        if (result == EXITED) {
            rewind();
            return EXITED;
        }
        // Results not handled above, ERROR among them, also move on to the next statement.
        if (!advance()) {
            rewind();
            return FINISHED;
        }
    }
}

void ScriptIfNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::IF)) list.fail("Expecting IF!");
    list.next();
    get_child(add_child(MATH))->parse(list);
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail("Expecting { for the IF!");
    list.next();
    parse_statements(list);
    list.next();
    rewind();
}
