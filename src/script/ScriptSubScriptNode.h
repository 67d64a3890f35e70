#pragma once
// SCRIPT("file"): a script of SCRIPT\RPG\ compiled into a root of its own, with its own
// variables and ID blocks, run as one statement.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

class ScriptSubScriptNode : public ScriptNode {
public:
    static constexpr const char* FOLDER = "SCRIPT\\RPG\\";
    static constexpr int32_t MAX_DEPTH = 16; // scripts open inside one another

    FixedStr name;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};
