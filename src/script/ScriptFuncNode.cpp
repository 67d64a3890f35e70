/*
 * Runs a built-in call of the script language. run() evaluates the argument operands and then
 * hands the node to the family picked by its kind; poll() later asks the same family whether the
 * call is finished.
 */
#include "script/ScriptFuncNode.h"

#include "script/ScriptActionFamily.h"
#include "script/ScriptBuiltinFamily.h"
#include "script/ScriptCameraFamily.h"
#include "script/ScriptDialogFamily.h"
#include "script/ScriptFuncFamily.h"
#include "script/ScriptParaFamily.h"
#include "script/ScriptTokenList.h"

// The order must follow the node kinds from FUNC to PARA, since family() indexes this table with
// kind - FUNC.
ScriptBuiltinFamily* ScriptFuncNode::families[5] = {&script_func_family, &script_dialog_family,
                                                    &script_camera_family, &script_action_family,
                                                    &script_para_family};

int32_t ScriptFuncNode::run(uint8_t owner_kind, void* owner) {
    evaluate_arguments(owner_kind, owner);
    execute(owner_kind, owner);
    return FINISHED;
}

int32_t ScriptFuncNode::evaluate_arguments(uint8_t owner_kind, void* owner) {
    // An argument's result code is dropped, so one that ends in ERROR does not keep the call from
    // executing.
    for (int32_t i = child_count(); i >= 1; --i)
        get_child(i)->run(owner_kind, owner);
    return FINISHED;
}

void ScriptFuncNode::execute(uint8_t owner_kind, void* owner) {
    // Kept because poll() is passed the owner but not its kind.
    this->owner_kind = owner_kind;
    if (ScriptBuiltinFamily* f = family()) f->execute(*this, owner_kind, owner);
}

bool ScriptFuncNode::poll(void* owner) {
    ScriptBuiltinFamily* f = family();
    // Without a family there is nothing to wait for, so the call counts as finished.
    return f ? f->poll(*this, owner) : true;
}

void ScriptFuncNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::STRING_LITERAL)) list.fail("Expecting a function name!");
    name = list.current()->text;
    list.next();
    while (list.at(ScriptToken::COMMA)) {
        list.next();
        get_child(add_child(OPERAND))->parse(list);
    }
}
