/*
 * Owns one GL texture and the GfxSurface objects for its faces and levels, all made together in
 * the constructor. Locks, descriptions and surface requests find their surface through
 * level_surface, and a null from it becomes GFX_ERR_INVALID_CALL. Level storage is allocated
 * without pixels, so card_blank on a surface and blank_levels on the texture record that a memory
 * copy may still have to go up. upload_blank_levels and generate_mip_sub_levels settle that before
 * the card's copy is relied on. After orphan there is no GL name or device left, and the
 * destructor skips its own GL cleanup.
 */
#include "platform/gfx/GfxTexture.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxFormatInfo.h"
#include "platform/gfx/GfxSurface.h"

#include <epoxy/gl.h>

#include <algorithm>

GfxTexture::GfxTexture(GfxDevice* device, uint32_t type, uint32_t width, uint32_t height, uint32_t levels,
                       uint32_t usage, uint32_t format, uint32_t pool)
    : GfxResource(device, pool), type(type), width(width), height(height), levels(levels), usage(usage),
      format(format), info(gfx_format_info(format)) {
    const uint32_t faces = type == GFX_RTYPE_CUBETEXTURE ? 6 : 1;
    const bool card_only = usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DEPTHSTENCIL);
    const GLenum target = gl_target();
    glGenTextures(1, &texture);
    device->bind_for_upload(target, texture);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is 1000, which would leave a shortened chain incomplete for
    // mipmapped sampling. One level gives a maximum of 0.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, (GLint)levels - 1);
    static const GLint IDENTITY[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    GLint swizzle[4];
    for (int i = 0; i < 4; i++) {
        const int32_t v = info->swizzle[i];
        // A table entry of 0 means "keep this channel". GL_ZERO is itself 0, so a forced zero
        // needs the separate marker GFX_SWIZZLE_ZERO.
        swizzle[i] = v == GFX_SWIZZLE_ZERO ? GL_ZERO : v ? v : IDENTITY[i];
    }
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);

    surfaces.resize((size_t)faces * levels, nullptr);
    for (uint32_t f = 0; f < faces; f++) {
        for (uint32_t l = 0; l < levels; l++) {
            GfxSurfaceDesc d = {};
            d.format = format;
            d.type = GFX_RTYPE_SURFACE;
            d.usage = usage;
            d.pool = pool;
            // Each side halves on its own and stops at 1: a 64 x 16 texture has 2 x 1 at level 5,
            // since 16 >> 5 is 0.
            d.width = std::max(1u, width >> l);
            d.height = std::max(1u, height >> l);
            GfxSurface* s = new GfxSurface(this, d, f, l);
            surfaces[(size_t)f * levels + l] = s;
            // New textures start out black (transparent) rather than with whatever the card held:
            // the memory copy is black, and goes up before the card reads a level no lock filled.
            s->card_blank = !card_only;
            // Stays false for render targets and depth-stencil textures, so make_card_current
            // never sends black over what was drawn.
            blank_levels = blank_levels || !card_only;
            const GLenum image_target = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D;
            const GLint internal = gfx_format_is_block(info) && !device->block_compression
                                       ? GL_RGBA8 // block levels go up decoded
                                       : (GLint)info->gl_internal;
            glTexImage2D(image_target, (GLint)l, internal, d.width, d.height, 0, info->gl_format, info->gl_type,
                         nullptr);
        }
    }
}

// The flag only says that some level may be blank; card_blank decides for each one, because
// generate_mip_sub_levels clears it on lower levels and leaves the flag set.
void GfxTexture::upload_blank_levels() {
    blank_levels = false;
    for (GfxSurface* s : surfaces)
        if (s->card_blank) s->upload(GfxRect{0, 0, (int32_t)s->desc.width, (int32_t)s->desc.height});
}

GfxTexture::~GfxTexture() {
    for (GfxSurface* s : surfaces)
        delete s;
    if (texture && device) {
        // The device must drop the texture before its name is deleted, as GL may give the same
        // name to a later texture.
        device->forget_texture(this);
        glDeleteTextures(1, &texture);
    }
}

// The object outlives its device here: zeroing the name and the device pointer keeps the later
// destructor from touching GL.
void GfxTexture::orphan() {
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
    for (GfxSurface* s : surfaces)
        s->orphan();
    device = nullptr;
}

uint32_t GfxTexture::gl_target() const {
    return type == GFX_RTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

GfxSurface* GfxTexture::level_surface(uint32_t face, uint32_t level) const {
    const uint32_t faces = type == GFX_RTYPE_CUBETEXTURE ? 6 : 1;
    if (face >= faces || level >= levels) return nullptr;
    // With 4 levels, face 2 level 1 is entry 2 * 4 + 1 = 9.
    return surfaces[(size_t)face * levels + level];
}

GfxResult GfxTexture::get_level_desc(uint32_t level, GfxSurfaceDesc* out) const {
    GfxSurface* s = level_surface(0, level);
    if (!s) return GFX_ERR_INVALID_CALL;
    return s->get_desc(out);
}

GfxResult GfxTexture::get_surface_level(uint32_t level, GfxSurface** out) {
    if (type != GFX_RTYPE_TEXTURE) return GFX_ERR_INVALID_CALL;
    return get_cube_map_surface(0, level, out);
}

GfxResult GfxTexture::get_cube_map_surface(uint32_t face, uint32_t level, GfxSurface** out) {
    GfxSurface* s = level_surface(face, level);
    if (!s || !out) return GFX_ERR_INVALID_CALL;
    // The reference is taken on the texture, after the checks, so a failed call takes none and
    // leaves *out alone.
    add_ref();
    *out = s;
    return GFX_OK;
}

GfxResult GfxTexture::lock_rect(uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    return lock_cube_rect(0, level, out, rect, flags);
}

GfxResult GfxTexture::unlock_rect(uint32_t level) {
    return unlock_cube_rect(0, level);
}

GfxResult GfxTexture::lock_cube_rect(uint32_t face, uint32_t level, GfxLockedRect* out, const GfxRect* rect,
                                     uint32_t flags) {
    GfxSurface* s = level_surface(face, level);
    if (!s) return GFX_ERR_INVALID_CALL;
    return s->lock_rect(out, rect, flags);
}

GfxResult GfxTexture::unlock_cube_rect(uint32_t face, uint32_t level) {
    GfxSurface* s = level_surface(face, level);
    if (!s) return GFX_ERR_INVALID_CALL;
    GfxResult r = s->unlock_rect();
    // On a cube texture, unlocking level 0 of one face rebuilds the chains of all six.
    if (r == GFX_OK && level == 0 && (usage & GFX_USAGE_AUTOGENMIPMAP)) generate_mip_sub_levels();
    return r;
}

void GfxTexture::generate_mip_sub_levels() {
    if (!device || levels < 2) return;
    const uint32_t faces = type == GFX_RTYPE_CUBETEXTURE ? 6 : 1;
    for (uint32_t f = 0; f < faces; f++) {
        GfxSurface* top = surfaces[(size_t)f * levels];
        // GL builds the chain from the card's level 0, so a top level still waiting in memory has
        // to go up first.
        if (top->card_blank) top->upload(GfxRect{0, 0, (int32_t)top->desc.width, (int32_t)top->desc.height});
        // The lower levels are the card's own from here on.
        for (uint32_t l = 1; l < levels; l++)
            surfaces[(size_t)f * levels + l]->card_blank = false;
    }
    device->bind_for_upload(gl_target(), texture);
    glGenerateMipmap(gl_target());
}
