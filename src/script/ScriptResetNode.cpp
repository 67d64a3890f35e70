/*
 * Supplies the RESET token and its two messages to parse_block.
 */
#include "script/ScriptResetNode.h"

#include "script/ScriptTokenList.h"

void ScriptResetNode::parse(ScriptTokenList& list) {
    parse_block(list, ScriptToken::RESET, "Expecting Reset!", "Expecting '{' after Reset.");
}
