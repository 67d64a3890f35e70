#pragma once
// A value source: a constant, call, sub-script or math child, or with no child the variable
// of its name.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

class ScriptOperandNode : public ScriptNode {
public:
    FixedStr name;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
