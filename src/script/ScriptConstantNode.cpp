/*
 * Stores a literal under the value type that matches the current token's kind; a token that starts
 * no literal fails the compile.
 */
#include "script/ScriptConstantNode.h"

#include "script/ScriptTokenList.h"

void ScriptConstantNode::parse(ScriptTokenList& list) {
    ScriptToken* token = list.current();
    switch (token->kind) {
    case ScriptToken::INT_LITERAL: {
        const int32_t i = list.read_int();
        store_value(ScriptValue::INT, &i);
        break;
    }
    case ScriptToken::FLOAT_LITERAL: {
        const float f = list.read_float();
        store_value(ScriptValue::FLOAT, &f);
        break;
    }
    // No read call takes the string, so this case steps past the token itself.
    case ScriptToken::STRING_LITERAL:
        store_value(ScriptValue::STRING, &token->text);
        list.next();
        break;
    case ScriptToken::XYZ: {
        float v[3];
        list.read_vector(v);
        store_value(ScriptValue::VECTOR, v);
        break;
    }
    default:
        list.fail("Undefined Constant!");
    }
}
