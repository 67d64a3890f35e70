#pragma once
// UNIT: the unit record of the named unit, found when compiled (0 when unknown).
#include "script/ScriptNode.h"

class ScriptUnitNode : public ScriptNode {
public:
    int32_t unit_record = 0;

    int32_t run(uint8_t, void*) override { return FINISHED; }
    void parse(ScriptTokenList& list) override;
};
