#pragma once
// PARA: the parameter built-ins; they never wait.
#include "script/ScriptFuncNode.h"

class ScriptParaNode : public ScriptFuncNode {
public:
    bool poll(void*) override { return true; }
};
