#pragma once
// SCRIPT("file"): a script of SCRIPT\RPG\ compiled into a root of its own, with its own
// variables and ID blocks, run as one statement.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

#include <string>
#include <vector>

class ScriptSubScriptNode : public ScriptNode {
public:
    static constexpr const char* FOLDER = "SCRIPT\\RPG\\";
    static constexpr int32_t MAX_DEPTH = 16; // scripts open inside one another

    FixedStr name;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
};

// The files being compiled, outermost first, so that a script reaching itself again is
// refused instead of recursing without end, and the refusal met inside the chain (every compile
// along the chain fails with it): global `script_open_chain`.
struct ScriptOpenChain {
    std::vector<std::string> files;
    std::string error;
};
extern ScriptOpenChain script_open_chain;
