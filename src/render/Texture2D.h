#pragma once
// A plain 2D texture, loaded from a file or made by code.
#include "render/Texture.h"

class Texture2D : public Texture {
public:
    ~Texture2D() override = default;

    int32_t get_memory_size() override;
    int32_t get_alpha_kind() override { return scan_alpha_kind(); }

    // A texture of an engine pixel format (2 X1R5G5B5, 3 R5G6B5, 5 R8G8B8, 7 X8R8G8B8,
    // 8 P8, 11 A8R8G8B8; any other lets the device choose) in the given memory pool. A
    // failure ends the program. 1 on success.
    int32_t create(int32_t width, int32_t height, uint32_t levels, int32_t pixel_format, uint32_t pool);

    // Level 0 locked for reading (GFX_LOCK_READONLY) or for writing, which reaches the device
    // at the unlock; false when the texture has no level to lock.
    bool lock_level0(struct GfxLockedRect* out, uint32_t flags);
    void unlock_level0();

protected:
    // Texture2D::create for a kind of its own.
    int32_t create_as(int32_t width, int32_t height, uint32_t levels, int32_t pixel_format, uint32_t pool,
                      int32_t kind);
    // Bytes of every level of `faces` faces of the device texture.
    int32_t levels_memory_size(int32_t faces) const;
    // Keeps a newly created device texture (its creation reference) as this kind.
    void keep_created(GfxTexture* texture, int32_t kind);
};
