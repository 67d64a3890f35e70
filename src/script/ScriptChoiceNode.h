#pragma once
// CHOICE: a list of answer texts kept for the dialogue; its run does nothing.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

#include <vector>

class ScriptChoiceNode : public ScriptNode {
public:
    std::vector<FixedStr> texts;

    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
