/*
 * Splits indexed triangle geometry into draws and adds them to a render batch. Small geometry
 * gives one draw, geometry with too many vertices is cut by vertex range, and the rest is cut by
 * index count. Every chunk is submitted with the full vertex and index arrays, so its positions
 * count from their beginnings.
 */
#include "scene/IndexChunks.h"

#include "scene/RenderBatch.h"

#include <algorithm>

std::vector<IndexChunk> IndexChunks::plan(const uint16_t* indices, int32_t index_count,
                                          int32_t vertex_count) {
    std::vector<IndexChunk> chunks;
    if (!indices || index_count <= 0 || vertex_count <= 0) return chunks;
    if (vertex_count <= MAX_VERTEX_RANGE && index_count <= MAX_WHOLE_INDICES) {
        chunks.push_back({0, vertex_count, 0, index_count, index_count / 3});
        return chunks;
    }
    const int32_t whole = index_count / 3 * 3;
    if (vertex_count > MAX_VERTEX_RANGE) {
        // Triangles join a chunk while its vertex range stays within the limit.
        IndexChunk c;
        int32_t lo = 0, hi = -1;
        for (int32_t i = 0; i < whole; i += 3) {
            const int32_t t_lo = std::min({indices[i], indices[i + 1], indices[i + 2]});
            const int32_t t_hi = std::max({indices[i], indices[i + 1], indices[i + 2]});
            // After triangle 0, 1, 2 the triangle 12000, 12001, 12300 would stretch the range to
            // 12300, so the chunk closes with vertices 0 to 2 and indices 0 to 2, and the next one
            // starts at index 3.
            if (hi >= 0 && std::max(hi, t_hi) - std::min(lo, t_lo) > MAX_VERTEX_RANGE) {
                chunks.push_back({lo, hi + 1, c.start, i, (i - c.start) / 3});
                c.start = i;
                hi = -1;
            }
            lo = hi < 0 ? t_lo : std::min(lo, t_lo);
            hi = hi < 0 ? t_hi : std::max(hi, t_hi);
        }
        if (hi >= 0) chunks.push_back({lo, hi + 1, c.start, whole, (whole - c.start) / 3});
        return chunks;
    }
    // The step is a multiple of 3, so no triangle is cut in two: 20000 indices are trimmed to
    // 19998 and give chunks of 5461 and 1205 triangles.
    for (int32_t start = 0; start < whole; start += MAX_CHUNK_INDICES) {
        const int32_t end = std::min(whole, start + MAX_CHUNK_INDICES);
        chunks.push_back({0, vertex_count, start, end, (end - start) / 3});
    }
    return chunks;
}

void submit_indexed_in_chunks(RenderBatch* batch, TransformNode* node, int32_t bones, const void* vertices,
                              int32_t vertex_count, const uint16_t* indices, int32_t index_count) {
    if (!batch || !vertices) return;
    for (const IndexChunk& c : IndexChunks::plan(indices, index_count, vertex_count))
        batch->add_indexed_draw(vertices, vertex_count, c.min, c.max_plus_one, indices, c.start, c.end,
                                c.primitives, node, bones);
}
