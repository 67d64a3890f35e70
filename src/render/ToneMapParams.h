#pragma once
// The constants of the HDR tone-mapping shader.
#include "render/ShaderParams.h"

class ToneMapParams : public ShaderParams {
public:
    void fill_names() override { fill({"fExposure", "fGaussianScalar", "bEnableBloom"}); }
};
