#pragma once
// The constants of the HDR down-sampling shader.
#include "render/ShaderParams.h"

class DownSampleParams : public ShaderParams {
public:
    void fill_names() override { fill({"tcDownSampleOffsets2"}); }
};
