#pragma once
// The view's render batcher: the opaque static draws of a frame, regrouped by light set,
// vertex format, flag word, material and primitive type so that lights, materials, textures
// and states change as rarely as possible. Entries live in buckets (one per plane kind),
// sorted by the bytes of their keys; each keeps two lists of draw nodes that are reused in
// order frame after frame. Cached copies of lights, light sets and materials give the ids the
// keys hold; whatever goes unused for more than three drawn frames is dropped by compact.
#include "mesh/Material.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
class Light;
class Scene;
class Sector;
class TransformNode;
class View3D;

// Compared byte for byte as stored (memcmp), so entries sort by bytes, not by number.
struct BatchKey {
    int32_t light_set = 0;
    int32_t vertex_format = 0; // only the low byte is written
    int32_t flags = 0;
    int32_t material = 0;
    int32_t primitive = 0; // engine primitive type: 1 points, 2 lines, 4 triangles

    BatchKey() = default;
    BatchKey(int32_t set, int32_t format, int32_t flag_word, int32_t material_id, int32_t primitive_type)
        : light_set(set), vertex_format(format), flags(flag_word), material(material_id),
          primitive(primitive_type) {}
};
static_assert(sizeof(BatchKey) == 20, "batch key: five packed 32-bit fields");

// A plain draw: memory vertices (vertices points at the first) or a vertex buffer.
struct BatchDrawNode {
    int32_t vertex_count;
    int32_t first; // first vertex in the buffer
    const uint8_t* vertices;
    GfxBuffer* vertex_buffer;
    int32_t primitive_count;
    TransformNode* node; // null: identity; vertex format 7: the first bone node
    int32_t bones;
    BatchDrawNode* next;
};

// An indexed draw: memory vertices and indices, or both buffers.
struct BatchIndexedNode {
    int32_t range_count;
    int32_t min;
    const uint8_t* vertices;
    GfxBuffer* vertex_buffer;
    int32_t index_count;
    int32_t start;
    const uint16_t* indices;
    GfxBuffer* index_buffer;
    int32_t primitive_count;
    TransformNode* node;
    int32_t bones;
    BatchIndexedNode* next;
};

struct BatchEntry {
    BatchKey key;
    uint32_t last_use;
    BatchDrawNode* plain_head;
    BatchDrawNode* plain_cursor; // the last node used this frame
    BatchIndexedNode* indexed_head;
    BatchIndexedNode* indexed_cursor;

    // This frame's nodes (those with non-zero counts), for inspection.
    int32_t plain_count() const;
    int32_t indexed_count() const;
    const BatchDrawNode* plain(int32_t i) const;
    const BatchIndexedNode* indexed(int32_t i) const;
};

struct BatchBucket {
    int32_t count;
    int32_t capacity;
    int32_t cursor; // read position of the flush
    BatchEntry* entries;

    size_t size() const { return size_t(count); }
    BatchEntry& operator[](size_t i) { return entries[i]; }
    const BatchEntry& operator[](size_t i) const { return entries[i]; }
};

// The spare nodes every batch draws from, at most 40 of each kind; emptied when the last
// batch using them goes.
struct BatchNodePool {
    BatchDrawNode* draw_head = nullptr;
    int32_t draw_count = 0;
    BatchIndexedNode* indexed_head = nullptr;
    int32_t indexed_count = 0;
    int32_t users = 0;
};
extern BatchNodePool batch_node_pool;

class RenderBatch {
public:
    static constexpr int32_t MAX_SET_LIGHTS = 32;
    static constexpr int32_t POOL_LIMIT = 40;
    static constexpr int32_t BONE_GROUP = 24;

    struct LightRecord {
        int32_t id; // 1-based slot, 0 free
        uint32_t last_use;
        Light* light; // owned copy
    };
    struct LightSetRecord {
        int32_t id;
        uint32_t last_use;
        int32_t count;
        int32_t light_ids[MAX_SET_LIGHTS];
        uint8_t lights_off;
    };
    struct MaterialRecord {
        int32_t id;
        uint32_t last_use;
        Material material;
    };

    std::vector<LightRecord> light_cache;
    std::vector<LightSetRecord> light_set_cache;
    std::vector<MaterialRecord> material_cache;
    std::vector<BatchBucket> buckets; // size: bucket count
    int32_t current_bucket = 0;
    BatchEntry* current_entry = nullptr;
    BatchKey key;
    bool pool_user = false;
    // What the last flush did: the light set of each drawn entry in order, and the number of
    // light-set switches.
    std::vector<int32_t> drawn_light_sets;
    int32_t light_switches = 0;

    RenderBatch();
    ~RenderBatch();
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // Registers one more user of the node pools (the constructor does it).
    void init();
    // Back to the constructed state: nodes to the pools, arrays and caches freed.
    void clear();
    // Rewinds every entry's node lists so this frame's submissions reuse the same nodes.
    void begin_frame();
    void end_frame() {}
    // Drops entries, materials, light sets and lights unused for more than three frames.
    void compact();
    // Draws the entries used this frame whose material has pass kind `pass`.
    void flush(Scene* scene, View3D* view, int32_t pass);

    int32_t find_light(int32_t hint, Light* light);
    // The sector's lights must have been given ids first (Sector::collect_batches).
    int32_t find_light_set(int32_t hint, Sector* sector);
    int32_t find_material(int32_t hint, const Material& material);

    void select_bucket(int32_t i);
    BatchKey& get_key() { return key; }
    // The entry of the current key in the current bucket, inserted in its sorted place when
    // absent (force: a new entry at the front without a search).
    void select_entry(int32_t force);
    int32_t add_draw(const void* vertices, int32_t first, int32_t end, int32_t primitive_count,
                     TransformNode* node, int32_t bones);
    int32_t add_indexed_draw(const void* vertices, int32_t vertex_count, int32_t min, int32_t max_plus_one,
                             const uint16_t* indices, int32_t start, int32_t end, int32_t primitive_count,
                             TransformNode* node, int32_t bones);
    int32_t add_buffer_draw(GfxBuffer* vertex_buffer, int32_t first, int32_t end, int32_t primitive_count,
                            TransformNode* node, int32_t bones);
    int32_t add_buffer_indexed_draw(GfxBuffer* vertex_buffer, int32_t min, int32_t max_plus_one,
                                    GfxBuffer* index_buffer, int32_t start, int32_t end,
                                    int32_t primitive_count, TransformNode* node, int32_t bones);

    // The frame number entries and records are stamped with: the shell's drawn-frame counter.
    static uint32_t frame();
    // Spare nodes in the global pools, and the batches using them.
    static int32_t pooled_draw_nodes();
    static int32_t pooled_indexed_nodes();
    static int32_t pool_users();
    // The bone matrices of a skinned draw into the vertex shader, in groups of at most 24;
    // answers the number of groups.
    static int32_t upload_bones(TransformNode* nodes, int32_t bones);

private:
    BatchDrawNode* next_draw_node();
    BatchIndexedNode* next_indexed_node();
    void add_plain(const uint8_t* vertices, GfxBuffer* buffer, int32_t first, int32_t end,
                   int32_t primitive_count, TransformNode* node, int32_t bones);
    void release_entry(BatchEntry& e);
    void switch_lights(int32_t set, bool on);
    void draw_entry(const BatchEntry& e, bool& committed);
    void bind_material(const Material& m, View3D* view);
    void transform(TransformNode* node, int32_t bones, int32_t format);
};
