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
//
// Named constants. Besides the registers, a pixel program may declare uniforms of its own
// (float, int and bool scalars and vectors, float matrices, and arrays of them, with or
// without an initial value; names beginning "u_" belong to the device). They are set by
// name through the program's constant table (GfxConstantTable): names compare without
// regard to case, an array is one constant, samplers are not constants, SetDefaults puts
// back the initial values the program declares (0 where it declares none), and setting a
// name the program does not use fails and changes nothing. A value set by name belongs to
// the program and stays until it is set again, whichever vertex half the program is drawn
// with, as registers do. Only uniforms the program actually reads are constants.
#include "platform/gfx/GfxResource.h"

#include <string>
#include <vector>

// One named constant of a pixel program.
struct GfxNamedConstant {
    std::string name;  // without the array brackets
    uint8_t base;      // 0 float, 1 int, 2 bool
    uint8_t rows;      // 1, or the columns of a square matrix
    uint8_t columns;   // 1 to 4
    uint32_t elements; // array length, 1 for a single value
    uint32_t offset;   // first word in the value store
    uint32_t words() const { return elements * rows * columns; }
};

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

    // ---- named constants (pixel programs) ----
    const std::vector<GfxNamedConstant>& constants() const { return named; }
    // The index of a name, compared without regard to case; -1 when the program lacks it.
    int find_constant(const char* name) const;
    // Writes up to `count` words (floats or int32 by the constant's base) from element 0 on,
    // converted to the constant's base; answers the words written.
    uint32_t write_constant(int index, const void* data, uint32_t count, bool data_is_float);
    const uint32_t* constant_value(int index) const { return &values[named[index].offset]; }
    const uint32_t* constant_default(int index) const { return &defaults[named[index].offset]; }
    void set_defaults();
    // Raised by every change of a named value, so that programs send them again.
    uint32_t constant_generation() const { return generation; }
    // Filled once at creation from the linked program.
    void set_constant_layout(std::vector<GfxNamedConstant> layout, std::vector<uint32_t> initial);

protected:
    ~GfxShader() override;

private:
    Kind type;
    std::string text;
    uint32_t id;
    std::vector<GfxNamedConstant> named;
    std::vector<uint32_t> values;
    std::vector<uint32_t> defaults;
    uint32_t generation = 1;
};
