/*
 * Keeps each GL buffer paired with a copy in main memory. Callers write into that copy through
 * lock, which also widens a pending byte range, and the last matching unlock uploads the range to
 * GL. Uploads go through GL_COPY_WRITE_BUFFER, which leaves the vertex and index bindings used for
 * drawing alone.
 */
#include "platform/gfx/GfxBuffer.h"

#include "platform/gfx/GfxDevice.h"

#include <epoxy/gl.h>

#include <algorithm>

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
    data.resize(size);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, size, data.data(),
                 (usage & GFX_USAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GfxBuffer::~GfxBuffer() {
    // After orphan both are cleared, so the GL name is not deleted twice and the device is not
    // called.
    if (buffer && device) {
        device->forget_buffer(this);
        glDeleteBuffers(1, &buffer);
    }
}

void GfxBuffer::orphan() {
    if (buffer) glDeleteBuffers(1, &buffer);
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
    // Size 0 means the rest of the buffer: offset 40 of 100 bytes gives 60.
    if (size == 0) size = offset < desc.size ? desc.size - offset : 0;
    // Comparing with the remaining bytes avoids the wrap-around that offset + size could have.
    if (offset > desc.size || size > desc.size - offset) return GFX_ERR_INVALID_CALL;
    if ((flags & GFX_LOCK_DISCARD) && (desc.usage & GFX_USAGE_DYNAMIC)) discard = true;
    if (!(flags & GFX_LOCK_READONLY)) {
        // An empty range is replaced, since merging with its zero start would stretch the upload
        // back to byte 0. Otherwise the union is kept: 0 to 16 and 64 to 80 become 0 to 80.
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
    // Locks nest, and only the outermost unlock uploads.
    if (--lock_count > 0) return GFX_OK;
    if (!device || !buffer) return GFX_OK;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    if (discard) {
        // A fresh store: draws already queued keep reading the old one; what the lock did
        // not write is undefined after a discard, as the caller expects.
        glBufferData(GL_COPY_WRITE_BUFFER, desc.size, nullptr, GL_STREAM_DRAW);
        discard = false;
    }
    if (dirty_end > dirty_begin) {
        glBufferSubData(GL_COPY_WRITE_BUFFER, dirty_begin, dirty_end - dirty_begin,
                        data.data() + dirty_begin);
    }
    dirty_begin = dirty_end = 0;
    return GFX_OK;
}
