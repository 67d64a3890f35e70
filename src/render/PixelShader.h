#pragma once
// One loaded pixel shader, owned by the pixel-shader manager, found again by its stage mode
// and kind (and, for the HDR passes, by its position).
#include "platform/gfx/GfxConstantTable.h"

#include <cstdint>

class GfxShader;
class ShaderParams;

class PixelShader {
public:
    uint32_t stage_mode = 0;               // as the selection rewrote it; first half of the key
    int32_t kind = 0;                      // second half of the key
    int32_t index = 0;                     // position in the manager's list; the device layer's shader id
    GfxShader* shader = nullptr;           // owned
    GfxConstantTable* constants = nullptr; // every kind but the HDR passes
    ShaderParams* params = nullptr;        // the HDR passes

    // Takes the parameter object of a shader being loaded and binds its names to the
    // shader's constants; a name the shader lacks keeps handle 0.
    void bind_params(GfxShader* code, ShaderParams* p);
};
