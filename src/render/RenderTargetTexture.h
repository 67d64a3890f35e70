#pragma once
// A texture the device renders into. It lives on the graphics card only, so it is released
// when the device is lost and made again, cleared to opaque black, after the reset.
#include "platform/gfx/GfxTypes.h"
#include "render/LostDeviceNode.h"
#include "render/Texture2D.h"

class RenderTargetTexture : public Texture2D {
public:
    uint32_t format = 0;       // the device format it was made with
    char second_name[65] = ""; // emptied when created, not otherwise used
    LostDeviceNode device_node;

    RenderTargetTexture();
    ~RenderTargetTexture() override;

    // Format choice: 0 the back buffer's, 1 A8R8G8B8, 2 R16F, 3 R32F, 4 D24X8 (a depth
    // texture; its failure is silent), 5 A16B16G16R16F, 6 A32B32G32R32F, 7 G16R16F,
    // 8 G32R32F, 9 A8, 10 G16R16. 0 for another choice or a silent failure; other failures
    // end the program. 1 on success.
    int32_t create(int32_t width, int32_t height, uint32_t levels, int32_t choice);
    void attach_d3d_texture(GfxTexture* texture, int32_t kind) override;

    // A target of the texture manager made at w x h with one level; null when that fails.
    static RenderTargetTexture* make(int32_t width, int32_t height, int32_t choice);
    // Gives the target back to the texture manager and nulls the pointer.
    static void give_back(RenderTargetTexture*& texture);

    // The format of a choice, 0 outside 0-10.
    static uint32_t format_of_choice(int32_t choice);
    // The choice of a format, 0 for formats that are no choice.
    static int32_t format_choice_of(uint32_t format);

protected:
    // Makes the device texture of `format` as the kind makes it; the device's result.
    virtual GfxResult create_device_texture(uint32_t format);
    // Event 0 releases the device texture, event 1 makes it again.
    static void device_event(void* user_data, int32_t event, int32_t value);
    virtual void restore();
    void register_node();
};
