#pragma once
// A two-dimensional image: a level (or cube face level) of a texture, a render target,
// a depth-stencil surface, the back buffer or an off-screen surface in system memory.
//
// Where the pixels live:
// - texture levels keep a copy in memory (filled by locks and uploaded at unlock) unless
//   the texture is a render target or a depth texture, whose pixels only the card holds;
// - render targets, depth-stencil surfaces and the back buffer are GL renderbuffers;
// - system-memory and scratch surfaces exist in memory only.
// A lock of a surface whose pixels only the card holds reads them back first (unless the
// lock discards), and its unlock writes them back (unless it was read-only).
#include "platform/gfx/GfxResource.h"
#include "platform/gfx/GfxTypes.h"

#include "platform/gfx/GfxZeroed.h"

#include <vector>

struct GfxFormatInfo;

class GfxTexture;

class GfxSurface : public GfxResource {
public:
    enum Kind : uint8_t { KIND_TEXTURE_LEVEL, KIND_RENDERBUFFER, KIND_MEMORY };

    // A surface of its own (render target, depth-stencil, back buffer, off-screen). A colour
    // renderbuffer of one sample made `sampled` keeps its pixels in a texture the device can
    // read in a draw (the back buffer, which the present reads through the gamma ramp).
    GfxSurface(GfxDevice* device, const GfxSurfaceDesc& desc, Kind kind, uint32_t samples,
               bool sampled = false);
    // A level of a texture; its references are the texture's.
    GfxSurface(GfxTexture* container, const GfxSurfaceDesc& desc, uint32_t face, uint32_t level);

    uint32_t add_ref() override;
    uint32_t release() override;
    void orphan() override;

    GfxResult get_desc(GfxSurfaceDesc* out) const;
    GfxResult lock_rect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    GfxResult unlock_rect();
    GfxTexture* get_container() const { return container; }

    const GfxSurfaceDesc& description() const { return desc; }
    const GfxFormatInfo* format_info() const { return info; }
    Kind kind() const { return storage; }
    uint32_t gl_renderbuffer() const { return renderbuffer; }
    // The texture that holds a sampled renderbuffer's pixels; 0 for any other surface.
    uint32_t gl_sampled_texture() const { return sampled_texture; }
    uint32_t sample_count() const { return samples; }
    uint32_t face_index() const { return face; }
    uint32_t level_index() const { return level; }
    uint32_t pitch() const;
    bool is_locked() const { return locked; }

    // The memory copy (texture levels and memory surfaces); empty for card-only pixels.
    GfxZeroedBytes& memory() { return pixels; }
    bool has_memory_copy() const;
    // Sends the memory copy of rectangle r to the card (texture levels); a level the card holds
    // nothing of yet gets its whole copy.
    void upload(const GfxRect& r);
    // The card holds nothing of this level yet: its memory copy goes up whole at its first upload.
    bool is_card_blank() const { return card_blank; }

protected:
    ~GfxSurface() override;
    friend class GfxTexture;

private:
    GfxSurfaceDesc desc;
    const GfxFormatInfo* info;
    Kind storage;
    GfxTexture* container = nullptr;
    uint32_t face = 0;
    uint32_t level = 0;
    uint32_t samples = 0;
    uint32_t renderbuffer = 0;
    uint32_t sampled_texture = 0;
    GfxZeroedBytes pixels; // zeroed when made
    bool card_blank = false;

    bool locked = false;
    uint32_t lock_flags = 0;
    GfxRect locked_area = {};
    std::vector<uint8_t> lock_buffer; // the rectangle of a card-only surface while locked
};
