#pragma once
// A literal: its value is set when compiled.
#include "script/ScriptNode.h"

class ScriptConstantNode : public ScriptNode {
public:
    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
