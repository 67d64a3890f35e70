#pragma once
// DIALOG: the conversation built-ins.
#include "script/ScriptFuncNode.h"

class ScriptDialogNode : public ScriptFuncNode {
public:
    ScriptDialogNode* as_dialog_call() override { return this; }
};
