/*
 * Starts a block of calls together and suspends the script until they are done. The first run
 * starts each child; later runs only poll, because the started flag outlives a suspension.
 */
#include "script/ScriptWaitNode.h"

#include "script/ScriptCallNode.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptTokenList.h"

int32_t ScriptWaitNode::run(uint8_t owner_kind, void* owner) {
    if (children.empty()) return FINISHED;
    if (!started) {
        for (ScriptNode* child : children)
            child->run(owner_kind, owner);
        started = true;
        rewind();
    }
    for (ScriptNode* child : children) {
        // An assignment waits on the call that gives its value; one of anything else has
        // nothing to wait for.
        ScriptNode* call = child;
        if (child->kind == ASSIGN) {
            // The call sits two levels down: the assignment's first child is the operand, and the
            // operand's first child is the call.
            ScriptNode* operand = child->get_child(1);
            call = operand ? operand->get_child(1) : nullptr;
        }
        if (!call || call->kind != CALL) continue;
        // The first unfinished call ends the step; the next run polls again from the first child.
        if (!static_cast<ScriptCallNode*>(call)->poll_call(owner)) {
            rewind();
            return SUSPENDED;
        }
    }
    rewind();
    // Cleared so that a script coming back to this WAIT starts its calls afresh.
    started = false;
    return FINISHED;
}

void ScriptWaitNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::WAIT)) list.fail("Expecting Wait!");
    list.next();
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail("Expecting '{' after Wait.");
    list.next();
    while (list.current()->is_call() || list.at(ScriptToken::IDENTIFIER)) {
        add_statement(list.current()->kind, list)->parse(list);
    }
    if (!list.at(ScriptToken::CLOSE_BRACE)) list.fail("Expecting '}' after Wait.");
    list.next();
    rewind();
}
