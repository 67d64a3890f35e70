#pragma once
// An ID block: statements that run like any others, with a number that GOTO jumps to.
#include "script/ScriptNode.h"

class ScriptIdNode : public ScriptNode {
public:
    int32_t number = 0;

    int32_t run(uint8_t owner_kind, void* owner) override { return run_statements(owner_kind, owner, false); }
    void parse(ScriptTokenList& list) override;
    ScriptIdNode* as_id_block() override { return this; }
};
