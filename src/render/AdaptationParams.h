#pragma once
// The constants of the HDR eye adaptation shader.
#include "render/ShaderParams.h"

class AdaptationParams : public ShaderParams {
public:
    void fill_names() override { fill({"g_fElapsedTime"}); }
};
