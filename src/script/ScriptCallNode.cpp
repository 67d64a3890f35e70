/*
 * Wraps one built-in call: parse creates a single child of the keyword's node kind, and running,
 * polling and reading the value are passed on to it. Without a child the call counts as finished
 * and reads as the integer 0.
 */
#include "script/ScriptCallNode.h"

#include "script/ScriptFuncNode.h"
#include "script/ScriptTokenList.h"

int32_t ScriptCallNode::run(uint8_t owner_kind, void* owner) {
    ScriptNode* call = get_child(1);
    return call ? call->run(owner_kind, owner) : FINISHED;
}

void ScriptCallNode::parse(ScriptTokenList& list) {
    ScriptToken* keyword = list.current();
    if (!keyword->is_call()) list.fail("Expecting FUNC/DIALOG/CAMERA/ACTION/PARA!");
    // Maps keyword to node kind by offset, so both enumerations must list the call keywords in the
    // same order.
    const int32_t call_kind = FUNC + (keyword->kind - ScriptToken::FUNC);
    list.next();
    if (!list.at(ScriptToken::OPEN_PAREN)) list.fail("Expecting ( after a function.");
    list.next();
    get_child(add_child(call_kind))->parse(list);
    if (!list.at(ScriptToken::CLOSE_PAREN)) list.fail("Expecting ) at the end of a function.");
    list.next();
}

namespace {
// What a call reads as when its built-in yields nothing: the integer 0.
int32_t no_result = 0;
} // namespace

void* ScriptCallNode::get_value() {
    ScriptNode* call = get_child(1);
    void* value = call ? call->get_value() : nullptr;
    if (value) return value;
    // Reset on each read, since callers receive a writable pointer to this shared cell.
    no_result = 0;
    return &no_result;
}

int32_t ScriptCallNode::get_value_type() {
    ScriptNode* call = get_child(1);
    // Has to agree with get_value: whenever that falls back to no_result, the type is INT.
    return call && call->get_value() ? call->get_value_type() : int32_t(ScriptValue::INT);
}

bool ScriptCallNode::poll_call(void* owner) {
    ScriptNode* call = get_child(1);
    ScriptFuncNode* func = call ? call->as_call() : nullptr;
    return func ? func->poll(owner) : true;
}
