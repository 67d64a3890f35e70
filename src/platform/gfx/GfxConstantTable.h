#pragma once
// The constant table of a pixel program: its named constants (GfxShader.h) listed, described
// and set by handle. A handle is the constant's position + 1; 0 is no constant, and a set call
// with it fails. Every set call converts the values to the constant's type and leaves the
// rest of the constant as it was.
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

class GfxDevice;
class GfxShader;

using GfxHandle = uint32_t;

enum GfxRegisterSet : uint32_t { GFX_REGSET_BOOL, GFX_REGSET_INT4, GFX_REGSET_FLOAT4, GFX_REGSET_SAMPLER };

struct GfxConstantTableDesc {
    uint32_t constants;
};

struct GfxConstantDesc {
    const char* name;
    uint32_t register_set; // GfxRegisterSet
    uint32_t rows;
    uint32_t columns;
    uint32_t elements;
    uint32_t bytes;
    const void* default_value;
};

class GfxConstantTable {
public:
    // A table of a pixel program, holding one reference; GFX_ERR_INVALID_CALL for a vertex
    // program or none.
    static GfxResult create(GfxShader* shader, GfxConstantTable** out);

    uint32_t add_ref() { return ++refs; }
    uint32_t release();

    GfxResult get_desc(GfxConstantTableDesc* out) const;
    // Constants have no members: a parent other than 0 gives 0.
    GfxHandle get_constant(GfxHandle parent, uint32_t index) const;
    GfxHandle get_constant_by_name(GfxHandle parent, const char* name) const;
    GfxResult get_constant_desc(GfxHandle constant, GfxConstantDesc* out, uint32_t* count) const;

    GfxResult set_defaults(GfxDevice* device);
    GfxResult set_vector(GfxDevice* device, GfxHandle constant, const float* four);
    GfxResult set_vector_array(GfxDevice* device, GfxHandle constant, const float* fours, uint32_t count);
    GfxResult set_float_array(GfxDevice* device, GfxHandle constant, const float* values, uint32_t count);
    GfxResult set_float(GfxDevice* device, GfxHandle constant, float value);
    GfxResult set_int(GfxDevice* device, GfxHandle constant, int32_t value);
    GfxResult set_bool(GfxDevice* device, GfxHandle constant, int32_t value);

private:
    explicit GfxConstantTable(GfxShader* shader);
    ~GfxConstantTable();
    GfxConstantTable(const GfxConstantTable&) = delete;
    GfxConstantTable& operator=(const GfxConstantTable&) = delete;
    bool valid(GfxDevice* device, GfxHandle constant) const;

    GfxShader* shader;
    uint32_t refs = 1;
};
