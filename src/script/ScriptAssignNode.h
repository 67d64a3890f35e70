#pragma once
// name = operand. The variable keeps its declared type: a number converts between int and
// float, anything else of another type is refused.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

class ScriptAssignNode : public ScriptNode {
public:
    FixedStr name;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
