#pragma once
// Device textures made from texture files and image data: the texture side of the
// utility library the renderer was written against. Textures made here choose a format the
// device can hold: one it lacks becomes 32-bit texels (A8R8G8B8 when it has alpha, else
// X8R8G8B8).
#include "platform/ImageLoad.h"
#include "platform/gfx/GfxTypes.h"

#include <string>

class GfxDevice;
class GfxTexture;

// A 2D texture; levels 0 gives a full chain; format 0 lets the device choose (A8R8G8B8).
GfxResult texture_create(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, GfxTexture** out);
GfxResult cube_texture_create(GfxDevice* device, uint32_t edge, uint32_t levels, uint32_t usage,
                              uint32_t format, uint32_t pool, GfxTexture** out);

// A managed texture holding the image (a cube texture when it has six faces). The image
// may be converted on the way.
GfxResult texture_from_image(GfxDevice* device, ImageData& image, GfxTexture** out);

// Decodes a texture file held in memory (see image_decode for `levels` and `cube`) and
// makes its texture. A file that cannot be decoded gives GFX_ERR_INVALID_CALL and, when
// asked, the reason.
GfxResult texture_from_file_in_memory(GfxDevice* device, const void* bytes, size_t size, uint32_t levels,
                                      bool cube, GfxTexture** out, std::string* error = nullptr);
