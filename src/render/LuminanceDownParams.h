#pragma once
// The constants of the HDR luminance down-sampling shader.
#include "render/ShaderParams.h"

class LuminanceDownParams : public ShaderParams {
public:
    void fill_names() override { fill({"tcDSOffsets"}); }
};
