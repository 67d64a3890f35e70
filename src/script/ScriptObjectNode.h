#pragma once
// OBJECT: the item of the given name, found when compiled (0 when unknown).
#include "script/ScriptNode.h"

class ScriptObjectNode : public ScriptNode {
public:
    int32_t item = 0;

    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
