#pragma once
// ACTION: the animation built-ins.
#include "script/ScriptFuncNode.h"

class ScriptActionNode : public ScriptFuncNode {
public:
};
