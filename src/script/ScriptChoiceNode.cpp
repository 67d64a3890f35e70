/*
 * Reads the quoted texts between the braces in written order. An empty list and a comma after the
 * last text are accepted; two texts with no comma between them are refused.
 */
#include "script/ScriptChoiceNode.h"

#include "script/ScriptTokenList.h"

void ScriptChoiceNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::CHOICE)) list.fail("Expecting Choice!");
    list.next();
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail("Expecting '{' after Choice.");
    list.next();
    while (list.at(ScriptToken::STRING_LITERAL)) {
        texts.emplace_back(list.current()->text.text);
        list.next();
        if (!list.at(ScriptToken::COMMA)) break;
        list.next();
    }
    if (!list.at(ScriptToken::CLOSE_BRACE)) list.fail("Expecting '}' after Choice.");
    list.next();
}
