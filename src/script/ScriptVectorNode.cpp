/*
 * Fills the node's vector through the token list's XYZ reader.
 */
#include "script/ScriptVectorNode.h"

#include "script/ScriptTokenList.h"

void ScriptVectorNode::parse(ScriptTokenList& list) {
    list.read_vector(vector);
}
