/*
 * Runs a script assignment: parse reads the name, the equals sign and the operand, and run
 * evaluates the operand and stores its value. The variable is looked up by name on each run.
 */
#include "script/ScriptAssignNode.h"

#include "core/Saturate.h"
#include "script/ScriptTokenList.h"
#include "script/ScriptVariableNode.h"

#include <cstdint>

int32_t ScriptAssignNode::run(uint8_t owner_kind, void* owner) {
    ScriptVariableNode* variable = find_variable(name);
    ScriptNode* operand = get_child(1);
    if (!variable || !operand) return ERROR;
    const int32_t result = operand->run(owner_kind, owner);
    // An error or exit inside the operand is passed on, and the variable keeps its old value.
    if (result == ERROR || result == EXITED) return result;
    if (result == SUSPENDED) return FINISHED;
    const int32_t from = operand->get_value_type();
    const void* value = operand->get_value();
    if (from == 0) return FINISHED; // a built-in that yields nothing
    const int32_t to = variable->get_value_type();
    // Equal types are stored as they are; between INT and FLOAT the value is converted, so 2.9
    // goes into an INT as 2. Other mixtures are an error.
    if (to == from) {
        variable->store_value(to, value);
    } else if (to == ScriptValue::INT && from == ScriptValue::FLOAT) {
        // Toward zero; out of range (or not a number) saturates rather than overflowing.
        const int32_t i = saturate_int32(*static_cast<const float*>(value));
        variable->store_value(to, &i);
    } else if (to == ScriptValue::FLOAT && from == ScriptValue::INT) {
        const float f = float(*static_cast<const int32_t*>(value));
        variable->store_value(to, &f);
    } else {
        return ERROR;
    }
    return FINISHED;
}

void ScriptAssignNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::IDENTIFIER)) list.fail("Expecting Variable Name!");
    name = list.current()->text;
    list.next();
    if (!list.at(ScriptToken::ASSIGN)) list.fail("Expecting = after Variable Name.");
    list.next();
    // The operand becomes the first child, which run fetches as get_child(1).
    get_child(add_child(OPERAND))->parse(list);
}
