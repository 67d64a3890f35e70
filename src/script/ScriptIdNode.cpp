#include "script/ScriptIdNode.h"

#include "script/ScriptTokenList.h"

void ScriptIdNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::ID)) list.fail("Expecting Id!");
    list.next();
    if (!list.at(ScriptToken::INT_LITERAL)) list.fail("Expecting int after ID.");
    number = list.read_int();
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail("Expecting '{' after ID.");
    list.next();
    parse_statements(list);
    list.next();
    rewind();
    // Registered at the closing brace, so a nested block comes before the one around it.
    auto* entry = new ScriptIdNode;
    entry->kind = ID_BLOCK;
    entry->number = number;
    entry->parent = parent;
    entry->index = index;
    top()->id_blocks.push_back(entry);
}
