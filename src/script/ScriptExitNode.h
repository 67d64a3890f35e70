#pragma once
// EXIT: ends the current pass of the script.
#include "script/ScriptNode.h"

class ScriptExitNode : public ScriptNode {
public:
    int32_t run(uint8_t, void*) override { return EXITED; }
    void parse(ScriptTokenList& list) override;
};
