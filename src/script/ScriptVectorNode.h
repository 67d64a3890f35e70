#pragma once
// A vector read from XYZ(...). The factory can make one; the language itself makes vector
// constants instead.
#include "script/ScriptNode.h"

class ScriptVectorNode : public ScriptNode {
public:
    float vector[3] = {};

    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
