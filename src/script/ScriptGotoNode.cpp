#include "script/ScriptGotoNode.h"

#include "script/ScriptIdNode.h"
#include "script/ScriptTokenList.h"

int32_t ScriptGotoNode::run(uint8_t owner_kind, void* owner) {
    ScriptNode* operand = get_child(1);
    if (!operand || operand->run(owner_kind, owner) == ERROR) return ERROR;
    int32_t number = 0;
    const void* target = operand->get_value();
    if (operand->get_value_type() == ScriptValue::INT) {
        number = *static_cast<const int32_t*>(target);
    } else if (operand->get_value_type() == ScriptValue::FLOAT) {
        // A target beyond the ID numbers (or no number at all) is an error of the script, as a
        // missing ID is; cut toward zero, it would name a block the script never meant.
        const double f = *static_cast<const float*>(target);
        if (!(f >= -2147483648.0 && f < 2147483648.0)) return ERROR;
        number = int32_t(f);
    } else {
        return ERROR;
    }
    ScriptIdNode* entry = nullptr;
    for (ScriptIdNode* candidate : top()->id_blocks) {
        if (candidate->number == number) {
            entry = candidate;
            break;
        }
    }
    if (!entry) return ERROR;
    for (ScriptNode* block = parent; block; block = block->parent)
        block->rewind();
    ScriptNode* block = entry->parent->get_child(entry->index);
    if (block) block->rewind();
    entry->parent->set_cursor(entry->index);
    for (ScriptNode* node = entry->parent; node->parent; node = node->parent)
        node->parent->set_cursor(node->index);
    return JUMPED;
}

void ScriptGotoNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::GOTO)) list.fail("Expecting Goto!");
    list.next();
    if (!list.at(ScriptToken::COLON)) list.fail("Expecting ':' after Goto.");
    list.next();
    get_child(add_child(OPERAND))->parse(list);
}
