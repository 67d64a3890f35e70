/*
 * Creates a shader's constant table and stores the handles of its constants in the parameter
 * entries of the same name, so that values can later be set without a lookup by name.
 */
#include "render/PixelShader.h"

#include "render/ShaderParams.h"
#include "render/Sys3D.h"

void PixelShader::bind_params(GfxShader* code, ShaderParams* p) {
    params = p;
    p->fill_names();
    if (GfxConstantTable::create(code, &p->constants) != GFX_OK) return;
    p->constants->set_defaults(sys3d.device);
    GfxConstantTableDesc desc{};
    p->constants->get_desc(&desc);
    for (uint32_t i = 0; i < desc.constants; i++) {
        const GfxHandle h = p->constants->get_constant(0, i);
        GfxConstantDesc d{};
        uint32_t n = 1;
        if (p->constants->get_constant_desc(h, &d, &n) != GFX_OK || d.register_set == GFX_REGSET_SAMPLER)
            continue;
        if (ShaderParams::Entry* e = p->find(d.name)) e->handle = h;
    }
}
