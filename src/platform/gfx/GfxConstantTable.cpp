/*
 * Lets a caller list, describe and set the named constants of one pixel program. The values and
 * their layout live in the GfxShader; the table holds only a counted reference to it and a count
 * of its own, so two tables of one program see the same values. Each setter turns its handle back
 * into a position and passes the numbers to write_constant, whose last argument is true for floats
 * and false for integers. The device argument is only tested for null.
 */
#include "platform/gfx/GfxConstantTable.h"

#include "platform/gfx/GfxShader.h"

#include <algorithm>
#include <vector>

GfxResult GfxConstantTable::create(GfxShader* shader, GfxConstantTable** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    // The result was set to null just above, so a refused program leaves the caller no stale
    // pointer.
    if (!shader || shader->kind() != GfxShader::PIXEL) return GFX_ERR_INVALID_CALL;
    *out = new GfxConstantTable(shader);
    return GFX_OK;
}

GfxConstantTable::GfxConstantTable(GfxShader* s) : shader(s) {
    shader->add_ref();
}

GfxConstantTable::~GfxConstantTable() {
    shader->release();
}

uint32_t GfxConstantTable::release() {
    // The count is copied because the member is gone once the table has deleted itself.
    const uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

GfxResult GfxConstantTable::get_desc(GfxConstantTableDesc* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    out->constants = (uint32_t)shader->constants().size();
    return GFX_OK;
}

GfxHandle GfxConstantTable::get_constant(GfxHandle parent, uint32_t index) const {
    if (parent != 0 || index >= shader->constants().size()) return 0;
    return index + 1;
}

GfxHandle GfxConstantTable::get_constant_by_name(GfxHandle parent, const char* name) const {
    if (parent != 0) return 0;
    // Position 0 becomes handle 1, and a result of -1 becomes 0, the handle of no constant.
    return (GfxHandle)(shader->find_constant(name) + 1);
}

GfxResult GfxConstantTable::get_constant_desc(GfxHandle constant, GfxConstantDesc* out,
                                              uint32_t* count) const {
    // With three constants the handles 1 to 3 pass and 4 is refused.
    if (!out || constant == 0 || constant > shader->constants().size()) return GFX_ERR_INVALID_CALL;
    const int i = (int)constant - 1;
    const GfxNamedConstant& c = shader->constants()[i];
    // The name points into the shader's own list and is not a copy, so it must not be used after
    // the shader has gone.
    out->name = c.name.c_str();
    out->register_set = c.base == 0 ? GFX_REGSET_FLOAT4 : c.base == 1 ? GFX_REGSET_INT4 : GFX_REGSET_BOOL;
    out->rows = c.rows;
    out->columns = c.columns;
    out->elements = c.elements;
    out->bytes = c.words() * 4;
    out->default_value = shader->constant_default(i);
    if (count) *count = 1;
    return GFX_OK;
}

bool GfxConstantTable::valid(GfxDevice* device, GfxHandle constant) const {
    return device && constant != 0 && constant <= shader->constants().size();
}

GfxResult GfxConstantTable::set_defaults(GfxDevice* device) {
    if (!device) return GFX_ERR_INVALID_CALL;
    shader->set_defaults();
    return GFX_OK;
}

GfxResult GfxConstantTable::set_vector(GfxDevice* device, GfxHandle constant, const float* four) {
    if (!valid(device, constant) || !four) return GFX_ERR_INVALID_CALL;
    const GfxNamedConstant& c = shader->constants()[constant - 1];
    // A vec3 takes the first three floats and a single float only the first; the limit of four is
    // the length of the input.
    shader->write_constant((int)constant - 1, four, std::min<uint32_t>(4, c.rows * c.columns), true);
    return GFX_OK;
}

GfxResult GfxConstantTable::set_vector_array(GfxDevice* device, GfxHandle constant, const float* fours,
                                             uint32_t count) {
    if (!valid(device, constant) || !fours) return GFX_ERR_INVALID_CALL;
    const GfxNamedConstant& c = shader->constants()[constant - 1];
    // A matrix takes the vectors as its rows; otherwise each vector fills one element.
    if (c.rows > 1) {
        shader->write_constant((int)constant - 1, fours, count * 4, true);
        return GFX_OK;
    }
    // Vectors beyond the array's length are ignored. For two vec3 elements, floats 0 to 2 and 4 to
    // 6 are packed into six values, because the input is spaced four floats apart whatever the
    // constant's width.
    const uint32_t n = std::min(count, c.elements);
    std::vector<float> packed;
    for (uint32_t e = 0; e < n; e++)
        packed.insert(packed.end(), fours + 4 * e, fours + 4 * e + c.columns);
    shader->write_constant((int)constant - 1, packed.data(), (uint32_t)packed.size(), true);
    return GFX_OK;
}

GfxResult GfxConstantTable::set_float_array(GfxDevice* device, GfxHandle constant, const float* values,
                                            uint32_t count) {
    if (!valid(device, constant) || !values) return GFX_ERR_INVALID_CALL;
    shader->write_constant((int)constant - 1, values, count, true);
    return GFX_OK;
}

GfxResult GfxConstantTable::set_float(GfxDevice* device, GfxHandle constant, float value) {
    return set_float_array(device, constant, &value, 1);
}

GfxResult GfxConstantTable::set_int(GfxDevice* device, GfxHandle constant, int32_t value) {
    if (!valid(device, constant)) return GFX_ERR_INVALID_CALL;
    shader->write_constant((int)constant - 1, &value, 1, false);
    return GFX_OK;
}

GfxResult GfxConstantTable::set_bool(GfxDevice* device, GfxHandle constant, int32_t value) {
    // Any value but zero counts as true and goes on as the integer 1.
    const int32_t b = value ? 1 : 0;
    return set_int(device, constant, b);
}
