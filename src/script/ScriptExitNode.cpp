/*
 * Checks for the EXIT token and consumes it, nothing more.
 */
#include "script/ScriptExitNode.h"

#include "script/ScriptTokenList.h"

void ScriptExitNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::EXIT)) list.fail("Expecting Exit!");
    list.next();
}
