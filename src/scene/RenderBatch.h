#pragma once
// The view's render batcher: the draws of a frame's static geometry, kept in buckets of
// entries sorted by their 20-byte keys, and the material records the keys name. What stands
// here keeps the entries, their draw records and the material records, counts the frame's
// steps and hands out light and light-set ids (each its previous id, or 1 for a new one); it
// draws nothing.
#include "mesh/Material.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
class Light;
class Scene;
class Sector;
class TransformNode;
class View3D;

// Compared byte for byte as stored.
struct BatchKey {
    int32_t light_set;
    int32_t vertex_format; // only the low byte is written
    int32_t flags;
    int32_t material;
    int32_t primitive; // 1 points, 2 lines, 4 triangles
};
static_assert(sizeof(BatchKey) == 20, "batch key layout");

// One submitted draw: memory vertices (and indices) or device buffers.
struct BatchDraw {
    const void* vertices;
    GfxBuffer* vertex_buffer;
    int32_t vertex_count;
    int32_t min;
    int32_t max_plus_one;
    const uint16_t* indices;
    GfxBuffer* index_buffer;
    int32_t start;
    int32_t end;
    int32_t primitive_count;
    TransformNode* node;
    int32_t bones;
};

struct BatchEntry {
    BatchKey key;
    uint32_t last_use;
    std::vector<BatchDraw> draws;         // plain draws
    std::vector<BatchDraw> indexed_draws; // indexed draws
};

class RenderBatch {
public:
    struct MaterialRecord {
        int32_t id; // 1-based slot, 0 free
        uint32_t last_use;
        Material material;
    };

    std::vector<std::vector<BatchEntry>> buckets;
    std::vector<MaterialRecord> materials;
    int32_t current_bucket = 0;
    BatchEntry* current_entry = nullptr;
    BatchKey key = {};
    int32_t frames_begun = 0;
    int32_t flushes = 0;

    RenderBatch() = default;
    ~RenderBatch();
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // Empties the buckets and gives back the material records' textures.
    void clear();
    // The entries' draws of the last frame are dropped; their entries stay.
    void begin_frame();
    void end_frame() {}
    void compact() {}
    void flush(Scene*, View3D*, int32_t) { ++flushes; }
    int32_t find_light(int32_t previous, Light*) { return previous ? previous : 1; }
    int32_t find_light_set(int32_t previous, Sector*) { return previous ? previous : 1; }
    void select_bucket(int32_t i);
    BatchKey& get_key() { return key; }
    // The entry of the current key in the current bucket, inserted in its sorted place when
    // absent (force: a new entry at the front without a search).
    void select_entry(int32_t force);
    // The id of the record equal to the material: the hint when it matches, else a search from
    // the last record, else a new record holding a copy.
    int32_t find_material(int32_t hint, const Material& material);
    int32_t add_draw(const void* vertices, int32_t first, int32_t end, int32_t primitive_count,
                     TransformNode* node, int32_t bones);
    int32_t add_indexed_draw(const void* vertices, int32_t vertex_count, int32_t min, int32_t max_plus_one,
                             const uint16_t* indices, int32_t start, int32_t end, int32_t primitive_count,
                             TransformNode* node, int32_t bones);
    int32_t add_buffer_indexed_draw(GfxBuffer* vertex_buffer, int32_t min, int32_t max_plus_one,
                                    GfxBuffer* index_buffer, int32_t start, int32_t end,
                                    int32_t primitive_count, TransformNode* node, int32_t bones);

    // The frame number entries and records are stamped with.
    static uint32_t frame();
};
