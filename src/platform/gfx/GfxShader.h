#pragma once
// A vertex or pixel program written in GLSL 3.30 for this device.
//
// A vertex program defines `void vs_main()`. It reads the vertex through
//   in_position, in_blendweight, in_blendindices, in_normal (vec3), in_psize (float),
//   in_color0, in_color1, in_texcoord0 .. in_texcoord7, in_tangent      (vec4 unless noted)
// (missing inputs read as (0, 0, 0, 1)) and the constants `uniform vec4 vs_c[256]`, and
// writes o_position (clip space in the game's convention: depth 0 to w, y up), o_diffuse,
// o_specular, o_tex[8], o_fog (fog factor, 1 = no fog) and o_psize. Outputs it does not
// write keep their defaults: white, black, zero, 1 and 1.
// It may also read `uniform ivec4 vs_i[16]` and `uniform bool vs_b[16]`, the integer and
// boolean registers; o_diffuse and o_specular are clamped to 0 to 1 after it.
//
// A pixel program defines `void ps_main()`. It reads v_diffuse, v_specular, v_tex[8] and
// `uniform vec4 ps_c[32]`, samples textures through samplers it declares itself under
// the names s0 .. s7 (stage n's texture), and writes o_color. Fog and the alpha test of
// the current render states apply to its result, as they do to the fixed stages.
//
// Either kind pairs with the fixed-function emulation of the other half.
#include "platform/gfx/GfxResource.h"

#include <string>

class GfxShader : public GfxResource {
public:
    enum Kind : uint8_t { VERTEX, PIXEL };

    GfxShader(GfxDevice* device, Kind kind, const char* source);

    void orphan() override { device = nullptr; }

    Kind kind() const { return type; }
    const std::string& source() const { return text; }
    uint32_t serial() const { return id; }

    // Compiles the program alone to check it; false with the GL log in `log`.
    bool validate(std::string& log) const;

protected:
    ~GfxShader() override;

private:
    Kind type;
    std::string text;
    uint32_t id;
};
