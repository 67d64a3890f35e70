/*
 * Parsing chooses one source for the operand by its first token, either a child node or a variable
 * name, and running copies the value of that source into this node. The variable is looked up at
 * each run, not at parse.
 */
#include "script/ScriptOperandNode.h"

#include "script/ScriptTokenList.h"
#include "script/ScriptVariableNode.h"

int32_t ScriptOperandNode::run(uint8_t owner_kind, void* owner) {
    ScriptNode* source = get_child(1);
    if (source) {
        // A failed child passes its ERROR up before a value is copied, so this node keeps its old
        // one.
        if (source->run(owner_kind, owner) == ERROR) return ERROR;
    } else {
        source = find_variable(name);
        if (!source) return ERROR; // no scope declares the name
    }
    copy_value_from(source);
    return FINISHED;
}

void ScriptOperandNode::parse(ScriptTokenList& list) {
    ScriptToken* token = list.current();
    switch (token->kind) {
    case ScriptToken::INT_LITERAL:
    case ScriptToken::FLOAT_LITERAL:
    case ScriptToken::STRING_LITERAL:
    case ScriptToken::XYZ:
        get_child(add_child(CONSTANT))->parse(list);
        break;
    case ScriptToken::FUNC:
    case ScriptToken::DIALOG:
    case ScriptToken::CAMERA:
    case ScriptToken::ACTION:
    case ScriptToken::PARA:
        get_child(add_child(CALL))->parse(list);
        break;
    case ScriptToken::SCRIPT:
        get_child(add_child(SUB_SCRIPT))->parse(list);
        break;
    case ScriptToken::IDENTIFIER:
        // The name is not checked here: an undeclared one parses and gives ERROR at run.
        name = token->text;
        list.next();
        break;
    case ScriptToken::OPEN_PAREN:
        get_child(add_child(MATH))->parse(list);
        break;
    default:
        list.fail("Expecting script/function/variable/constant/math expression!");
    }
}
