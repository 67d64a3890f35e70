#pragma once
// comparison-or-(condition) [&& or || comparison-or-(condition)]. No statement makes one;
// every condition of the language is a math expression.
#include "script/ScriptNode.h"

class ScriptConditionNode : public ScriptNode {
public:
    int32_t op = 34; // none

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;

private:
    void parse_side(ScriptTokenList& list);
};
