/*
 * Parses a declaration of a type keyword and a name, storing the type's zero value in the node.
 */
#include "script/ScriptVariableNode.h"

#include "script/ScriptTokenList.h"

void ScriptVariableNode::parse(ScriptTokenList& list) {
    int32_t type = 0;
    switch (list.current()->kind) {
    case ScriptToken::INT:
        type = ScriptValue::INT;
        break;
    case ScriptToken::FLOAT:
        type = ScriptValue::FLOAT;
        break;
    case ScriptToken::STRING:
        type = ScriptValue::STRING;
        break;
    case ScriptToken::VECTOR:
        type = ScriptValue::VECTOR;
        break;
    default:
        list.fail("Token type does not correspond to a statement!");
    }
    const ScriptValue zero;
    // A fresh value supplies the zero in the layout store_value() takes; the cast is needed
    // because get() is not const.
    store_value(type, const_cast<ScriptValue&>(zero).get(type));
    list.next();
    name = list.current()->text;
    list.next();
}
