// The shared dynamic buffers: one vertex buffer per vertex format and one index buffer,
// filled by appending behind what earlier draws of the frame use and started over (with a
// discard, so the card keeps its old copy) only when the next block does not fit. Beside them,
// the processor-side scratch in which planes build their shadow volumes.
#include "render/Sys3D.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxDevice.h"
#include "render/VertexFormat.h"

#include <cstring>

namespace {
// A block larger than a whole buffer cannot be drawn from it. It is refused (and said once,
// so a frame loop does not bury the player in boxes) instead of ending the program.
void refuse_block(const char* what, uint32_t n, uint32_t limit) {
    static bool said = false;
    if (said) return;
    said = true;
    error_report.show("Too many %s for one draw: %u (at most %u); the draw is left out.", what, n, limit);
}
} // namespace

void* Sys3D::lock_dynamic_vertices(int32_t format, uint32_t n) {
    const int f = int8_t(format);
    const VertexFormatInfo* info = vertex_format_info(f);
    if (f < 0 || f >= DYNAMIC_FORMATS || !dynamic_vb[f]) {
        stream_buffer = nullptr;
        return nullptr;
    }
    if (n > DYNAMIC_VERTICES) {
        refuse_block("vertices", n, DYNAMIC_VERTICES);
        stream_buffer = nullptr;
        return nullptr;
    }
    const uint32_t stride = info->stride;
    uint32_t c = uint32_t(vb_fill[f]);
    void* bits = nullptr;
    GfxResult result;
    if (c != 0 && c + n <= DYNAMIC_VERTICES) {
        result = dynamic_vb[f]->lock(c * stride, n * stride, &bits, GFX_LOCK_NOOVERWRITE);
    } else {
        c = 0;
        result = dynamic_vb[f]->lock(0, n * stride, &bits, GFX_LOCK_DISCARD | GFX_LOCK_NOSYSLOCK);
    }
    if (gfx_failed(result)) {
        error_report.fatal("Cannot lock vertex buffer (%s)", error_text(result));
        return nullptr;
    }
    stream_buffer = dynamic_vb[f];
    stream_format = f;
    stream_first = c;
    stream_stride = stride;
    stream_count = n;
    vb_fill[f] = int32_t(c + n);
    return bits;
}

uint32_t Sys3D::unlock_dynamic_vertices() {
    if (!stream_buffer) return 0;
    stream_buffer->unlock();
    if (device) {
        device->set_stream_source(0, stream_buffer, 0, stream_stride);
        device->set_indices(dynamic_ib);
    }
    if (requested.vertex_format != uint8_t(stream_format)) {
        requested.vertex_format = uint8_t(stream_format);
        dirty = 1;
    }
    return stream_first;
}

int32_t Sys3D::write_dynamic_vertices(int32_t format, const void* source, uint32_t n) {
    void* bits = lock_dynamic_vertices(format, n);
    if (!bits) return -1;
    std::memcpy(bits, source, size_t(n) * stream_stride);
    return int32_t(unlock_dynamic_vertices());
}

uint16_t* Sys3D::lock_dynamic_indices(uint32_t n) {
    if (!dynamic_ib) return nullptr;
    if (n > DYNAMIC_INDICES) {
        refuse_block("indices", n, DYNAMIC_INDICES);
        index_count = 0;
        stream_buffer = nullptr; // the draw that would follow is left out too
        return nullptr;
    }
    uint32_t c = uint32_t(ib_fill);
    void* bits = nullptr;
    GfxResult result;
    if (c != 0 && c + n <= DYNAMIC_INDICES) {
        result = dynamic_ib->lock(c * 2, n * 2, &bits, GFX_LOCK_NOOVERWRITE | GFX_LOCK_NOSYSLOCK);
    } else {
        c = 0;
        result = dynamic_ib->lock(0, n * 2, &bits, GFX_LOCK_DISCARD | GFX_LOCK_NOSYSLOCK);
    }
    if (gfx_failed(result)) {
        error_report.fatal("Cannot lock index buffer (%s)", error_text(result));
        return nullptr;
    }
    index_first = c;
    index_count = n;
    ib_fill = int32_t(c + n);
    return static_cast<uint16_t*>(bits);
}

uint32_t Sys3D::unlock_dynamic_indices() {
    if (!dynamic_ib) return 0;
    dynamic_ib->unlock();
    if (device) device->set_indices(dynamic_ib);
    return index_first;
}

int32_t Sys3D::write_dynamic_indices(const uint16_t* source, uint32_t n, uint32_t base) {
    uint16_t* out = lock_dynamic_indices(n);
    if (!out) return -1;
    if (base == 0)
        std::memcpy(out, source, size_t(n) * 2);
    else
        for (uint32_t i = 0; i < n; ++i)
            out[i] = uint16_t(source[i] + base);
    return int32_t(unlock_dynamic_indices());
}

// ---- shadow-volume scratch -----------------------------------------------------------------

void Sys3D::grow_shadow_scratch(int32_t vertices, int32_t indices, int32_t edges) {
    if (vertices > shadow_vertex_capacity) {
        shadow_vertices =
            static_cast<VertexLit*>(mem_resize(shadow_vertices, sizeof(VertexLit) * size_t(vertices)));
        shadow_vertex_capacity = vertices;
    }
    if (indices > shadow_index_capacity) {
        shadow_indices =
            static_cast<uint16_t*>(mem_resize(shadow_indices, sizeof(uint16_t) * size_t(indices)));
        shadow_index_capacity = indices;
    }
    if (edges > shadow_edge_capacity) {
        shadow_edges = static_cast<uint32_t*>(mem_resize(shadow_edges, sizeof(uint32_t) * size_t(edges)));
        shadow_edge_capacity = edges;
    }
}

void Sys3D::release_shadow_scratch() {
    mem_del(shadow_vertices);
    mem_del(shadow_indices);
    mem_del(shadow_edges);
    shadow_vertex_capacity = shadow_index_capacity = shadow_edge_capacity = 0;
    shadow_edge_count = 0;
}
