#pragma once
// An INIT block: runs to its end once in the life of the compiled tree.
#include "script/ScriptNode.h"

class ScriptInitNode : public ScriptNode {
public:
    bool done = false;

    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;

protected:
    void parse_block(ScriptTokenList& list, int32_t keyword, const char* not_keyword, const char* no_brace);
};
