#pragma once
// The constants of the HDR horizontal bloom shader.
#include "render/ShaderParams.h"

class HorizontalBloomParams : public ShaderParams {
public:
    void fill_names() override { fill({"HBloomWeights", "HBloomOffsets"}); }
};
