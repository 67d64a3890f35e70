#pragma once
// A vertex or index buffer. The device keeps a copy in memory so that locks never wait
// for the card: a lock hands out the copy, the unlock sends the written range. A lock
// with the discard flag gives the card a fresh buffer (the old contents stay with draws
// already queued); a no-overwrite lock promises not to touch data a queued draw reads.
#include "platform/gfx/GfxResource.h"
#include "platform/gfx/GfxZeroed.h"
#include "platform/gfx/GfxTypes.h"

#include <vector>

class GfxBuffer : public GfxResource {
public:
    // type: GFX_RTYPE_VERTEXBUFFER (format 0, fvf given) or GFX_RTYPE_INDEXBUFFER (format INDEX16/32).
    GfxBuffer(GfxDevice* device, uint32_t type, uint32_t size, uint32_t usage, uint32_t fvf, uint32_t format,
              uint32_t pool);

    void orphan() override;

    // size 0 locks from the offset to the end.
    GfxResult lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    GfxResult unlock();
    GfxResult get_desc(GfxBufferDesc* out) const;
    const GfxBufferDesc& description() const { return desc; }
    uint32_t gl_buffer() const { return buffer; }
    bool is_locked() const { return lock_count > 0; }
    const uint8_t* memory() const { return data.data(); }

protected:
    ~GfxBuffer() override;

private:
    GfxBufferDesc desc;
    uint32_t buffer = 0;
    GfxZeroedBytes data; // zeroed when made
    int lock_count = 0;
    bool discard = false;
    uint32_t dirty_begin = 0;
    uint32_t dirty_end = 0;
};

using GfxVertexBuffer = GfxBuffer;
using GfxIndexBuffer = GfxBuffer;
