#pragma once
// Large indexed geometry goes to a render batch in ranges the device can draw at once: at
// most 12287 vertices and 16383 indices a draw.
#include <cstdint>
#include <vector>

class RenderBatch;
class TransformNode;

struct IndexChunk {
    int32_t min = 0;          // first vertex used
    int32_t max_plus_one = 0; // one past the last vertex used
    int32_t start = 0;        // first index
    int32_t end = 0;          // one past the last index
    int32_t primitives = 0;
};

class IndexChunks {
public:
    static constexpr int32_t MAX_VERTEX_RANGE = 12287;
    static constexpr int32_t MAX_WHOLE_INDICES = 16382;
    static constexpr int32_t MAX_CHUNK_INDICES = 16383; // 5461 triangles

    // The draws that submit the geometry; none when a pointer is null or a count is not positive.
    static std::vector<IndexChunk> plan(const uint16_t* indices, int32_t index_count, int32_t vertex_count);
};

// Adds the geometry to the batch in the chunks `IndexChunks::plan` gives.
void submit_indexed_in_chunks(RenderBatch* batch, TransformNode* node, int32_t bones, const void* vertices,
                              int32_t vertex_count, const uint16_t* indices, int32_t index_count);
