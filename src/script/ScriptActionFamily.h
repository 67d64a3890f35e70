#pragma once
// ACTION: orders, custom animations, tasks, pauses, walks and looks of the world's people.
// A WAIT on a started order or walk ends when the unit is idle, standing or seated.
#include "script/ScriptBuiltinFamily.h"

class ScriptActionFamily : public ScriptBuiltinFamily {
public:
    void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) override;
    bool poll(ScriptFuncNode& call, void* owner) override;
};

extern ScriptActionFamily script_action_family;
