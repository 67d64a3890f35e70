/*
 * Manages the device references, loading state and alpha answers that the texture kinds share.
 * attach_d3d_texture stores a device texture and passes it to attach, which records the sizes and
 * forgets the cached answers; get_alpha_bits and scan_alpha_kind then work an answer out from
 * level 0 on demand. While a background read is unfinished they return the cached value, so
 * nothing is decided before the texels arrive. A read that ended in error leaves the texture
 * neither loading nor ready.
 */
#include "render/Texture.h"

#include "core/AsyncFile.h"
#include "core/ErrorReport.h"
#include "platform/DxtDecode.h"
#include "platform/ImageLayout.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/TextureManager.h"

#include <cstring>

namespace {
// The formats whose texels the alpha scan looks at.
bool has_alpha_scan(uint32_t format) {
    switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_A8:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_A8P8:
        return true;
    default:
        return false;
    }
}

// Whether one texel is not (nearly) opaque, for a format of has_alpha_scan.
bool texel_is_translucent(uint32_t format, const uint8_t* t) {
    // Texels are stored low byte first, so alpha sits in the last byte. Formats with 8 bits of
    // alpha count 0xFC to 0xFF as opaque, the 4-bit format needs all four bits set, and the 1-bit
    // format its single bit.
    switch (format) {
    case GFX_FMT_A8R8G8B8:
        return t[3] < 0xFC;
    case GFX_FMT_A1R5G5B5:
        return !(t[1] & 0x80);
    case GFX_FMT_A4R4G4B4:
        return (t[1] >> 4) < 0xF;
    case GFX_FMT_A8:
        return t[0] < 0xFC;
    default: // A8R3G3B2, A8P8: the alpha byte above the colour byte
        return t[1] < 0xFC;
    }
}

bool is_opaque_format(uint32_t format) {
    switch (format) {
    case GFX_FMT_R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_R3G3B2:
    case GFX_FMT_X4R4G4B4:
    case GFX_FMT_P8:
        return true;
    default:
        return false;
    }
}
} // namespace

Texture::~Texture() {
    // Cancels a read still on its way, waiting when the loader is in the middle of it.
    delete pending_read;
    pending_read = nullptr;
    release_d3d_texture();
}

// Each pointer owns a reference of its own, even when both name the same device texture, so both
// are released.
void Texture::release_d3d_texture() {
    if (d3d_texture) d3d_texture->release();
    d3d_texture = nullptr;
    if (base_texture) base_texture->release();
    base_texture = nullptr;
}

int32_t Texture::get_memory_size() {
    return 0;
}

// Returns the cached answer without scanning; a kind that examines its texels overrides this with
// scan_alpha_kind, as Texture2D does.
int32_t Texture::get_alpha_kind() {
    return alpha_kind;
}

int32_t Texture::get_alpha_bits() {
    if (alpha_bits != -1 || is_loading()) return alpha_bits;
    GfxSurfaceDesc desc;
    // The -2 is cached too, and stays until attach sets the field back to -1.
    if (!is_ready() || !d3d_texture || d3d_texture->get_level_desc(0, &desc) != GFX_OK)
        return alpha_bits = -2;
    switch (desc.format) {
    case GFX_FMT_DXT1:
    case GFX_FMT_A1R5G5B5:
        return alpha_bits = 1;
    case GFX_FMT_DXT2:
    case GFX_FMT_DXT3:
    case GFX_FMT_A4R4G4B4:
        return alpha_bits = 4;
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_A8:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_A8P8:
        return alpha_bits = 8;
    default:
        if (is_opaque_format(desc.format)) return alpha_bits = 0;
        return -1; // not cached: asked again, it is worked out again
    }
}

int32_t Texture::scan_alpha_kind() {
    if (alpha_kind != -1 || is_loading()) return alpha_kind;
    GfxSurfaceDesc desc;
    if (!is_ready() || !d3d_texture || d3d_texture->get_level_desc(0, &desc) != GFX_OK)
        return alpha_kind = -2;
    if (is_opaque_format(desc.format)) return alpha_kind = 0;
    const int32_t bpp = format_bytes_per_pixel(desc.format);
    if (!has_alpha_scan(desc.format) || bpp <= 0) return alpha_kind = -2;

    GfxLockedRect lr;
    if (d3d_texture->lock_rect(0, &lr, nullptr, GFX_LOCK_READONLY) != GFX_OK) return alpha_kind = -2;
    int32_t found = 0;
    // One translucent texel settles the answer, so both loops stop at the first. Rows advance by
    // the pitch, which can be larger than the width times the texel size.
    for (uint32_t y = 0; y < desc.height && !found; y++) {
        const uint8_t* row = static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch;
        for (uint32_t x = 0; x < desc.width; x++) {
            if (texel_is_translucent(desc.format, row + size_t(x) * bpp)) {
                found = 1;
                break;
            }
        }
    }
    d3d_texture->unlock_rect(0);
    return alpha_kind = found;
}

void Texture::attach(GfxTexture* base, int32_t w, int32_t h, uint32_t levels, int32_t k) {
    // The new reference is taken before the old one is dropped: if base is the texture already
    // held, releasing first could destroy it.
    if (base) base->add_ref();
    if (base_texture) base_texture->release();
    base_texture = base;
    width = w;
    height = h;
    mip_levels = levels;
    kind = k;
    alpha_kind = -1;
    alpha_bits = -1;
}

void Texture::attach_d3d_texture(GfxTexture* texture, int32_t k) {
    // A successful call ends with two references to the texture, one for d3d_texture here and one
    // for base_texture in attach.
    if (texture) texture->add_ref();
    if (d3d_texture) d3d_texture->release();
    d3d_texture = texture;
    GfxSurfaceDesc desc;
    if (!texture || texture->get_level_desc(0, &desc) != GFX_OK) {
        error_report.fatal("Cannot read texture surface desc");
        return;
    }
    attach(texture, int32_t(desc.width), int32_t(desc.height), texture->get_level_count(), k);
}

void Texture::set_name(const char* new_name) {
    if (!new_name) new_name = "";
    // The manager receives the full name, while the copy kept here is cut to NAME_LEN: a
    // 70-character name loses its last 6 characters.
    if (manager) manager->register_name(this, new_name);
    size_t n = std::strlen(new_name);
    if (n > NAME_LEN) n = NAME_LEN;
    std::memcpy(name, new_name, n);
    name[n] = 0;
}

bool Texture::is_ready() const {
    return base_texture &&
           (!pending_read || (pending_read->done && pending_read->error == AsyncFile::NO_ERROR));
}

bool Texture::is_loading() const {
    return pending_read && !pending_read->done;
}

int32_t Texture::raise_priority(int32_t priority) {
    // Without a read object there is nothing to hurry, and the 0 returned tells the caller so.
    if (!pending_read) return 0;
    urgent_count = 2;
    pending_read->set_priority(priority);
    return priority;
}

void texture_creation_failed(int32_t result) {
    switch (result) {
    case GFX_ERR_NOT_AVAILABLE:
    case GFX_ERR_OUT_OF_VIDEO_MEMORY:
    case GFX_ERR_INVALID_CALL:
    case GFX_ERR_OUT_OF_MEMORY:
        error_report.fatal("Cannot create texture (%s)", gfx_result_name(result));
        break;
    default:
        error_report.fatal("Cannot create texture");
        break;
    }
}
