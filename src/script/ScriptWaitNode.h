#pragma once
// WAIT: starts its calls once, then holds the script until every call answers finished.
#include "script/ScriptNode.h"

class ScriptWaitNode : public ScriptNode {
public:
    bool started = false;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
