#pragma once
// A depth texture (shadow maps). Like a render target it lives on the graphics card only
// and is made again after a device reset.
#include "render/RenderTargetTexture.h"

class DepthTexture : public RenderTargetTexture {
public:
    // format 0: the device's depth-stencil format. A failure ends the program. 1 on success.
    int32_t create_with_format(int32_t width, int32_t height, uint32_t levels, uint32_t format);
    // The format of a render-target choice; an unknown choice ends the program.
    int32_t create(int32_t width, int32_t height, uint32_t levels, int32_t choice);

protected:
    GfxResult create_device_texture(uint32_t format) override;
    void restore() override;
};
