/*
 * Runs a block of statements until it has finished once, then skips it.
 */
#include "script/ScriptInitNode.h"

#include "script/ScriptTokenList.h"

int32_t ScriptInitNode::run(uint8_t owner_kind, void* owner) {
    if (done || children.empty()) return FINISHED;
    const int32_t result = run_statements(owner_kind, owner, false);
    // Only FINISHED closes the block: after a suspension, for instance, the next run enters it
    // again.
    if (result == FINISHED) done = true;
    return result;
}

void ScriptInitNode::parse(ScriptTokenList& list) {
    parse_block(list, ScriptToken::INIT, "Expecting Init!", "Expecting '{' after Init.");
}

// The keyword and both error texts are parameters, so derived classes can parse their own blocks
// with it.
void ScriptInitNode::parse_block(ScriptTokenList& list, int32_t keyword, const char* not_keyword,
                                 const char* no_brace) {
    if (!list.at(keyword)) list.fail(not_keyword);
    list.next();
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail(no_brace);
    list.next();
    parse_statements(list);
    list.next();
    rewind();
}
