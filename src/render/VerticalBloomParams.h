#pragma once
// The constants of the HDR vertical bloom shader.
#include "render/ShaderParams.h"

class VerticalBloomParams : public ShaderParams {
public:
    void fill_names() override { fill({"VBloomWeights", "VBloomOffsets"}); }
};
