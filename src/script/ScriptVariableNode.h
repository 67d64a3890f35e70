#pragma once
// A declared variable of a scope. INT, FLOAT and VECTOR start at 0, STRING empty.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

class ScriptVariableNode : public ScriptNode {
public:
    FixedStr name;

    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
