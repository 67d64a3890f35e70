#pragma once
// CAMERA: the camera built-ins.
#include "script/ScriptFuncNode.h"

class ScriptCameraNode : public ScriptFuncNode {
public:
};
