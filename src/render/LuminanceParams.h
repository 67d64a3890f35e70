#pragma once
// The constants of the HDR luminance shader.
#include "render/ShaderParams.h"

class LuminanceParams : public ShaderParams {
public:
    void fill_names() override { fill({"tcLumOffsets"}); }
};
