/*
 * Reads the label after the Speaker token and keeps what unit_res.find_code returns for it.
 */
#include "script/ScriptSpeakerNode.h"

#include "script/ScriptTokenList.h"
#include "unit/UnitRes.h"

void ScriptSpeakerNode::parse(ScriptTokenList& list) {
    unit_record = unit_res.find_code(
        list.read_label(ScriptToken::SPEAKER, "Expecting Speaker!", "Expecting ':' after Speaker."));
}
