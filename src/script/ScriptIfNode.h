#pragma once
// IF: child 1 is the condition, the rest the body. There is no ELSE.
#include "script/ScriptNode.h"

class ScriptIfNode : public ScriptNode {
public:
    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
