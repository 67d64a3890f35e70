#pragma once
// A built-in call used as a statement or an operand: holds the call node of its keyword and
// answers with that node's value.
#include "script/ScriptNode.h"

class ScriptCallNode : public ScriptNode {
public:
    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
    void* get_value() override;
    int32_t get_value_type() override;
    bool poll_call(void* owner);
};
