/*
 * Asks the device for a managed 24-bit cube texture and hands it to keep_created, or reports the
 * failure and returns 0.
 */
#include "render/CubeTexture.h"

#include "platform/TextureLoad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"

int32_t CubeTexture::create(int32_t edge, uint32_t levels) {
    GfxTexture* t = nullptr;
    const GfxResult r =
        cube_texture_create(sys3d.device, uint32_t(edge), levels, 0, GFX_FMT_R8G8B8, GFX_POOL_MANAGED, &t);
    if (r != GFX_OK) {
        texture_creation_failed(r);
        return 0;
    }
    keep_created(t, KIND_CUBE);
    return 1;
}
