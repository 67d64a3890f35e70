#pragma once
// GOTO: moves the cursors of the tree to the ID block of the target number.
#include "script/ScriptNode.h"

class ScriptGotoNode : public ScriptNode {
public:
    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
