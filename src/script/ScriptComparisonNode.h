#pragma once
// operand [op operand] with op one of the comparisons; only a condition holds one.
#include "script/ScriptNode.h"

class ScriptComparisonNode : public ScriptNode {
public:
    int32_t op = 34; // none

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
