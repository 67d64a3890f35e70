#pragma once
// A RESET block: runs as an INIT block does.
#include "script/ScriptInitNode.h"

class ScriptResetNode : public ScriptInitNode {
public:
    void parse(ScriptTokenList& list) override;
};
