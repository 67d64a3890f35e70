#pragma once
// CAMERA: the camera flights of the city view and the interior view.
#include "script/ScriptBuiltinFamily.h"

class ScriptCameraFamily : public ScriptBuiltinFamily {
public:
    void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) override;
    bool poll(ScriptFuncNode& call, void* owner) override;
};

extern ScriptCameraFamily script_camera_family;
