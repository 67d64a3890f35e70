/*
 * Resolves a UNIT label to its record at compile time, so running needs no lookup.
 */
#include "script/ScriptUnitNode.h"

#include "script/ScriptTokenList.h"
#include "unit/UnitRes.h"

void ScriptUnitNode::parse(ScriptTokenList& list) {
    unit_record = unit_res.find_code(
        list.read_label(ScriptToken::UNIT, "Expecting Unit!", "Expecting ':' after Unit."));
}
