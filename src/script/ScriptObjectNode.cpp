/*
 * Turns an OBJECT label into an item id at parse time, not at run.
 */
#include "script/ScriptObjectNode.h"

#include "item/ItemRes.h"
#include "script/ScriptTokenList.h"

void ScriptObjectNode::parse(ScriptTokenList& list) {
    item = item_res.find_item(
        list.read_label(ScriptToken::OBJECT, "Expecting Object!", "Expecting : after Object."));
}
