#pragma once
// A built-in call: the built-in's name as written and its argument operands as children.
// The four other call keywords derive from it.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

class ScriptBuiltinFamily;

class ScriptFuncNode : public ScriptNode {
public:
    // The family of each call keyword, by node kind FUNC to PARA; null: no built-ins.
    static ScriptBuiltinFamily* families[5];

    FixedStr name;
    uint8_t owner_kind = 0; // of the last run, for the polls that resolve the owner's unit

    // Arguments from the last to the first, then execute; a call never waits by itself.
    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
    ScriptFuncNode* as_call() override { return this; }

    int32_t evaluate_arguments(uint8_t owner_kind, void* owner);
    virtual void execute(uint8_t owner_kind, void* owner);
    virtual bool poll(void* owner);

protected:
    ScriptBuiltinFamily* family() const {
        return kind >= FUNC && kind <= PARA ? families[kind - FUNC] : nullptr;
    }
};
