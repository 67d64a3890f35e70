#pragma once
// The built-ins of one call keyword (FUNC, DIALOG, CAMERA, ACTION or PARA). A call node
// hands its execute and poll to the family installed for its keyword; with none installed
// a name does nothing and is finished at once.
#include <cstdint>

class ScriptFuncNode;

class ScriptBuiltinFamily {
public:
    virtual ~ScriptBuiltinFamily() = default;
    virtual void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) = 0;
    virtual bool poll(ScriptFuncNode& call, void* owner) = 0;
};
