/*
 * Gives callers a pointer to a surface's pixels and carries their edits to the card. lock_rect
 * points into pixels when there is a memory copy, otherwise into lock_buffer, which the device
 * fills. It records the rectangle and flags, and unlock_rect uses them to choose between upload,
 * write_surface and sending nothing. A surface holds one lock at a time. Texture levels take their
 * device and reference count from their container.
 */
#include "platform/gfx/GfxSurface.h"

#include "platform/DxtDecode.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxFormatInfo.h"
#include "platform/gfx/GfxTexture.h"

#include <epoxy/gl.h>

#include <cstring>

GfxSurface::GfxSurface(GfxDevice* device, const GfxSurfaceDesc& desc, Kind kind, uint32_t samples,
                       bool sampled)
    : GfxResource(device, desc.pool), desc(desc), info(gfx_format_info(desc.format)), storage(kind),
      samples(samples) {
    if (kind == KIND_RENDERBUFFER && sampled && samples <= 1 && !info->is_depth) {
        glGenTextures(1, &sampled_texture);
        device->bind_for_upload(GL_TEXTURE_2D, sampled_texture);
        // Only level 0 gets storage. Under GL's default maximum level, a mipmapping minification
        // filter would find the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, info->gl_internal, desc.width, desc.height, 0, info->gl_format,
                     info->gl_type, nullptr);
    } else if (kind == KIND_RENDERBUFFER) {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, info->gl_internal, desc.width,
                                             desc.height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, info->gl_internal, desc.width, desc.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    } else {
        pixels.resize((size_t)pitch() * gfx_format_rows(info, desc.height));
    }
}

GfxSurface::GfxSurface(GfxTexture* container, const GfxSurfaceDesc& desc, uint32_t face, uint32_t level)
    : GfxResource(nullptr, desc.pool), desc(desc), info(gfx_format_info(desc.format)),
      storage(KIND_TEXTURE_LEVEL), container(container), face(face), level(level) {
    // Levels are not tracked on their own: their texture is.
    device = container->get_device();
    // has_memory_copy tests for an empty pixels, so leaving it unsized here is what marks the
    // level as held by the card only.
    if (!(desc.usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DEPTHSTENCIL)))
        pixels.resize((size_t)pitch() * gfx_format_rows(info, desc.height));
}

GfxSurface::~GfxSurface() {
    // Clearing device also stops the base destructor from untracking a level that was never
    // tracked.
    if (container) device = nullptr; // the texture is the tracked object
    if (renderbuffer && device) glDeleteRenderbuffers(1, &renderbuffer);
    if (sampled_texture && device) glDeleteTextures(1, &sampled_texture);
}

void GfxSurface::orphan() {
    if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
    if (sampled_texture) glDeleteTextures(1, &sampled_texture);
    // With the names zeroed and device null, the destructor neither deletes them again nor calls
    // the departed device.
    renderbuffer = sampled_texture = 0;
    device = nullptr;
}

uint32_t GfxSurface::add_ref() {
    // A reference to a level keeps the whole texture alive; the level's own refs is not touched.
    return container ? container->add_ref() : GfxResource::add_ref();
}

uint32_t GfxSurface::release() {
    return container ? container->release() : GfxResource::release();
}

uint32_t GfxSurface::pitch() const {
    return gfx_format_pitch(info, desc.width);
}

bool GfxSurface::has_memory_copy() const {
    return !pixels.empty();
}

GfxResult GfxSurface::get_desc(GfxSurfaceDesc* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = desc;
    return GFX_OK;
}

GfxResult GfxSurface::lock_rect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    if (!out || locked) return GFX_ERR_INVALID_CALL;
    GfxRect r = rect ? *rect : GfxRect{0, 0, (int32_t)desc.width, (int32_t)desc.height};
    // Empty and inverted rectangles are refused too, so the widths and heights computed below are
    // at least 1.
    if (r.left < 0 || r.top < 0 || r.right > (int32_t)desc.width || r.bottom > (int32_t)desc.height ||
        r.left >= r.right || r.top >= r.bottom)
        return GFX_ERR_INVALID_CALL;
    // A multisampled surface is read through its resolved picture (screenshots of an
    // antialiased frame, pixel tests); it cannot be written through a lock.
    if (desc.multisample_type != GFX_MULTISAMPLE_NONE && samples > 1 &&
        (!(flags & GFX_LOCK_READONLY) || info->is_depth || has_memory_copy()))
        return GFX_ERR_INVALID_CALL;
    if (gfx_format_is_block(info)) {
        // Whole blocks only: a rectangle starts on a block and ends on one or at the edge.
        const bool aligned = r.left % 4 == 0 && r.top % 4 == 0 &&
                             (r.right % 4 == 0 || r.right == (int32_t)desc.width) &&
                             (r.bottom % 4 == 0 || r.bottom == (int32_t)desc.height);
        if (!aligned || !has_memory_copy()) return GFX_ERR_INVALID_CALL;
        out->pitch = (int32_t)pitch();
        // Offsets count in blocks of 4 by 4 pixels: with a pitch of 128 and 8-byte blocks, top 4
        // and left 8 give 1 * 128 + 2 * 8 = 144.
        out->bits = pixels.data() + (size_t)(r.top / 4) * pitch() +
                    (size_t)(r.left / 4) * dxt_block_bytes(desc.format);
    } else if (!has_memory_copy()) {
        if (!device) return GFX_ERR_DEVICE_LOST;
        const uint32_t row = gfx_format_pitch(info, r.right - r.left);
        // The buffer holds just the rectangle, so callers must step by the returned pitch, not the
        // surface's. After a discarding lock it starts as zeros, and whatever the caller leaves
        // unwritten goes to the card as zeros at unlock.
        lock_buffer.assign((size_t)row * (r.bottom - r.top), 0);
        if (!(flags & GFX_LOCK_DISCARD)) device->read_surface(this, r, lock_buffer.data(), row);
        out->pitch = (int32_t)row;
        out->bits = lock_buffer.data();
    } else {
        out->pitch = (int32_t)pitch();
        out->bits = pixels.data() + (size_t)r.top * pitch() + (size_t)r.left * info->bytes_per_pixel;
    }
    locked = true;
    lock_flags = flags;
    locked_area = r;
    return GFX_OK;
}

GfxResult GfxSurface::unlock_rect() {
    if (!locked) return GFX_ERR_INVALID_CALL;
    locked = false;
    if (lock_flags & GFX_LOCK_READONLY) {
        lock_buffer.clear();
        return GFX_OK;
    }
    if (!has_memory_copy()) {
        // If the surface was orphaned while locked, the edits are dropped but the unlock still
        // succeeds.
        if (device) {
            const uint32_t row = gfx_format_pitch(info, locked_area.right - locked_area.left);
            device->write_surface(this, locked_area, lock_buffer.data(), row);
        }
        lock_buffer.clear();
    } else if (container && device) {
        upload(locked_area);
    }
    return GFX_OK;
}

void GfxSurface::upload(const GfxRect& r) {
    if (!container || !device || pixels.empty()) return;
    const GfxRect all = {0, 0, (int32_t)desc.width, (int32_t)desc.height};
    // While card_blank is set, r is widened to the full level: a 16 by 16 edit of a 256 by 256
    // level sends all of it, because the card has nothing outside the edit. Later uploads send r
    // alone.
    device->upload_level(container, face, level, card_blank ? all : r, pixels.data(), pitch());
    card_blank = false;
}
