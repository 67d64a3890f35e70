#include "platform/gfx/GfxBuffer.h"

#include "platform/gfx/GfxDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>

GfxBuffer::GfxBuffer(GfxDevice* device, uint32_t type, uint32_t size, uint32_t usage, uint32_t fvf,
                     uint32_t format, uint32_t pool)
    : GfxResource(device, pool) {
    desc = {};
    desc.format = format;
    desc.type = type;
    desc.usage = usage;
    desc.pool = pool;
    desc.size = size;
    desc.fvf = fvf;
    data.assign(size, 0);
    glGenBuffers(1, &buffer);
    ring[0] = buffer;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, size, data.data(),
                 (usage & GFX_USAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GfxBuffer::~GfxBuffer() {
    if (buffer && device) {
        device->forget_buffer(this);
        for (uint32_t& b : ring)
            if (b) glDeleteBuffers(1, &b);
    }
}

void GfxBuffer::orphan() {
    for (uint32_t& b : ring)
        if (b) glDeleteBuffers(1, &b);
    std::fill(std::begin(ring), std::end(ring), 0u);
    buffer = 0;
    device = nullptr;
}

GfxResult GfxBuffer::get_desc(GfxBufferDesc* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = desc;
    return GFX_OK;
}

GfxResult GfxBuffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) {
    if (!out) return GFX_ERR_INVALID_CALL;
    if (size == 0) size = offset < desc.size ? desc.size - offset : 0;
    if (offset > desc.size || size > desc.size - offset) return GFX_ERR_INVALID_CALL;
    if ((flags & GFX_LOCK_DISCARD) && (desc.usage & GFX_USAGE_DYNAMIC)) discard = true;
    if (!(flags & GFX_LOCK_READONLY)) {
        if (dirty_end <= dirty_begin) {
            dirty_begin = offset;
            dirty_end = offset + size;
        } else {
            dirty_begin = std::min(dirty_begin, offset);
            dirty_end = std::max(dirty_end, offset + size);
        }
    }
    lock_count++;
    *out = data.data() + offset;
    return GFX_OK;
}

GfxResult GfxBuffer::unlock() {
    if (lock_count == 0) return GFX_ERR_INVALID_CALL;
    if (--lock_count > 0) return GFX_OK;
    if (!device || !buffer) return GFX_OK;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    if (discard) {
        next_store();
        discard = false;
    }
    if (dirty_end > dirty_begin) {
        glBufferSubData(GL_COPY_WRITE_BUFFER, dirty_begin, dirty_end - dirty_begin,
                        data.data() + dirty_begin);
    }
    dirty_begin = dirty_end = 0;
    return GFX_OK;
}

// A fresh store for a discard: the next buffer of the ring, made on first use. Draws
// already queued keep reading the store they were given; the one taken back was left
// RING - 1 discards ago, and GL orders the writes into it after any draw that still reads
// it. What the lock did not write is undefined after a discard, as the caller expects.
void GfxBuffer::next_store() {
    ring_at = (ring_at + 1) % RING;
    if (!ring[ring_at]) {
        glGenBuffers(1, &ring[ring_at]);
        glBindBuffer(GL_COPY_WRITE_BUFFER, ring[ring_at]);
        glBufferData(GL_COPY_WRITE_BUFFER, desc.size, nullptr, GL_STREAM_DRAW);
    }
    buffer = ring[ring_at];
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // The device's vertex input names the card buffer: a stream bound to this one rebinds.
    device->forget_buffer(this);
}
