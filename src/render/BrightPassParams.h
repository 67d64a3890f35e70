#pragma once
// The constants of the HDR bright pass shader.
#include "render/ShaderParams.h"

class BrightPassParams : public ShaderParams {
public:
    void fill_names() override { fill({"fBrightPassThreshold", "tcDownSampleOffsets"}); }
};
