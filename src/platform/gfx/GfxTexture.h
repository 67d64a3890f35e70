#pragma once
// A 2D or cube texture with its chain of levels. Each level is a GfxSurface that shares
// the texture's references. Locks go through the level surfaces.
#include "platform/gfx/GfxResource.h"
#include "platform/gfx/GfxTypes.h"

#include <vector>

struct GfxFormatInfo;
class GfxSurface;

class GfxTexture : public GfxResource {
public:
    // type: GFX_RTYPE_TEXTURE or GFX_RTYPE_CUBETEXTURE; levels already resolved (>= 1).
    GfxTexture(GfxDevice* device, uint32_t type, uint32_t width, uint32_t height, uint32_t levels,
               uint32_t usage, uint32_t format, uint32_t pool);

    void orphan() override;

    uint32_t get_type() const { return type; }
    uint32_t get_level_count() const { return levels; }
    GfxResult get_level_desc(uint32_t level, GfxSurfaceDesc* out) const;
    // The level surface with one more reference (on the texture).
    GfxResult get_surface_level(uint32_t level, GfxSurface** out);
    GfxResult get_cube_map_surface(uint32_t face, uint32_t level, GfxSurface** out);
    GfxResult lock_rect(uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    GfxResult unlock_rect(uint32_t level);
    GfxResult lock_cube_rect(uint32_t face, uint32_t level, GfxLockedRect* out, const GfxRect* rect,
                             uint32_t flags);
    GfxResult unlock_cube_rect(uint32_t face, uint32_t level);
    // Rebuilds the lower levels from level 0 (textures made with automatic mipmaps).
    void generate_mip_sub_levels();
    // Sends up the memory copy of every level the card holds nothing of yet, before the card
    // reads the texture (a draw samples it, a framebuffer takes it).
    void make_card_current() {
        if (blank_levels) upload_blank_levels();
    }

    uint32_t gl_texture() const { return texture; }
    uint32_t gl_target() const;
    uint32_t get_format() const { return format; }
    uint32_t get_usage() const { return usage; }
    uint32_t get_width() const { return width; }
    uint32_t get_height() const { return height; }
    const GfxFormatInfo* format_info() const { return info; }
    GfxSurface* level_surface(uint32_t face, uint32_t level) const;
    // Mipmapped sampling is only allowed when every level exists on the card.
    uint32_t gl_level_count() const { return levels; }

protected:
    ~GfxTexture() override;

private:
    uint32_t type;
    uint32_t width;
    uint32_t height;
    uint32_t levels;
    uint32_t usage;
    uint32_t format;
    const GfxFormatInfo* info;
    uint32_t texture = 0;
    std::vector<GfxSurface*> surfaces; // face-major: face * levels + level
    // A level's storage is made on the card without its (black) pixels, which are sent only if
    // the card reads the level before a lock has filled it: a texture made from an image is
    // filled level by level at once, and its black pixels need never go up.
    bool blank_levels = false;
    void upload_blank_levels();
};
