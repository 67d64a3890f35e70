/*
 * Queues draw calls under a key of render state and later plays them back so that state changes
 * are few. A frame runs begin_frame(), then select_bucket(), select_entry() and the add calls,
 * then flush() once for a given pass; compact() drops what has gone unused for some frames. The
 * find functions turn lights, light sets and materials into 1-based ids that the key carries, with
 * 0 for none. Entries hold linked lists of draw nodes that are reused from frame to frame and go
 * back to pools common to all batches.
 */
#include "scene/RenderBatch.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "platform/gfx/GfxDevice.h"
#include "render/DrawWords.h"
#include "render/Fog.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstring>

// ---- the node pools, shared by every batch ------------------------------------------------------

namespace {
template <class Node> void pool_put(Node*& head, int32_t& count, Node* node) {
    if (count >= RenderBatch::POOL_LIMIT) {
        delete node;
        return;
    }
    node->next = head;
    head = node;
    ++count;
}

template <class Node> Node* pool_take(Node*& head, int32_t& count) {
    Node* n = head;
    // A reused node is reset to its defaults, so no pointer or count of its former entry survives.
    if (n) {
        head = n->next;
        --count;
        *n = Node{};
    } else {
        n = new Node{};
    }
    return n;
}

template <class Node> void pool_empty(Node*& head, int32_t& count) {
    while (head) {
        Node* n = head->next;
        delete head;
        head = n;
    }
    count = 0;
}

template <class Node> void release_list(Node*& head, Node*& pool, int32_t& pool_count) {
    while (head) {
        Node* n = head->next;
        // pool_put() overwrites or frees the node's link, which is why the next node is read
        // before the call.
        pool_put(pool, pool_count, head);
        head = n;
    }
}

const GfxMatrix* gfx(const D3DMATRIX& m) {
    return reinterpret_cast<const GfxMatrix*>(&m);
}

// Free slot reuse: the first record with id 0, else a new one at the end.
template <class Record> Record& add_record(std::vector<Record>& cache) {
    // Ids are index plus one, so freed records are refilled in place and never erased; the other
    // ids stay valid. Adding at the end can move the records, so callers should hold ids and not
    // pointers.
    for (Record& r : cache)
        if (r.id == 0) return r;
    cache.emplace_back();
    return cache.back();
}
} // namespace

int32_t RenderBatch::pooled_draw_nodes() {
    return batch_node_pool.draw_count;
}

int32_t RenderBatch::pooled_indexed_nodes() {
    return batch_node_pool.indexed_count;
}

int32_t RenderBatch::pool_users() {
    return batch_node_pool.users;
}

// ---- entries -------------------------------------------------------------------------------------

int32_t BatchEntry::plain_count() const {
    // Nodes left over from a busier frame stay linked with a count of 0, so they are passed over
    // here.
    int32_t n = 0;
    for (const BatchDrawNode* d = plain_head; d; d = d->next)
        n += d->vertex_count != 0;
    return n;
}

int32_t BatchEntry::indexed_count() const {
    int32_t n = 0;
    for (const BatchIndexedNode* d = indexed_head; d; d = d->next)
        n += d->index_count != 0;
    return n;
}

const BatchDrawNode* BatchEntry::plain(int32_t i) const {
    // The index runs over nodes in use only: with vertex counts 3, 0, 5, plain(1) returns the
    // third node. Past the end the result is null.
    for (const BatchDrawNode* d = plain_head; d; d = d->next)
        if (d->vertex_count != 0 && i-- == 0) return d;
    return nullptr;
}

const BatchIndexedNode* BatchEntry::indexed(int32_t i) const {
    for (const BatchIndexedNode* d = indexed_head; d; d = d->next)
        if (d->index_count != 0 && i-- == 0) return d;
    return nullptr;
}

// ---- life --------------------------------------------------------------------------------------

RenderBatch::RenderBatch() {
    light_cache.reserve(30);
    light_set_cache.reserve(30);
    material_cache.reserve(30);
    init();
}

RenderBatch::~RenderBatch() {
    clear();
}

void RenderBatch::init() {
    // Counts a batch once however often this is called. clear() gives the count up, so a cleared
    // batch should call init() again before it takes nodes.
    if (pool_user) return;
    pool_user = true;
    ++batch_node_pool.users;
}

uint32_t RenderBatch::frame() {
    // Unsigned, so that ages taken as now minus last_use stay right when the counter wraps.
    return uint32_t(sys.frame_count);
}

void RenderBatch::release_entry(BatchEntry& e) {
    release_list(e.plain_head, batch_node_pool.draw_head, batch_node_pool.draw_count);
    release_list(e.indexed_head, batch_node_pool.indexed_head, batch_node_pool.indexed_count);
    e.plain_cursor = nullptr;
    e.indexed_cursor = nullptr;
}

void RenderBatch::clear() {
    current_entry = nullptr;
    // The nodes go to the pool before the user count drops, so the last batch to leave frees its
    // own nodes along with the rest.
    for (BatchBucket& b : buckets) {
        for (int32_t i = 0; i < b.count; ++i)
            release_entry(b.entries[i]);
        mem_del(b.entries);
    }
    buckets.clear();
    buckets.shrink_to_fit();
    if (pool_user) {
        pool_user = false;
        if (--batch_node_pool.users <= 0) {
            batch_node_pool.users = 0;
            pool_empty(batch_node_pool.draw_head, batch_node_pool.draw_count);
            pool_empty(batch_node_pool.indexed_head, batch_node_pool.indexed_count);
        }
    }
    // Records with id 0 had their material cleared when compact() freed them.
    for (MaterialRecord& r : material_cache)
        if (r.id) r.material.clear();
    material_cache.clear();
    light_set_cache.clear();
    for (LightRecord& r : light_cache)
        delete r.light;
    light_cache.clear();
}

void RenderBatch::begin_frame() {
    current_entry = nullptr;
    for (BatchBucket& b : buckets)
        for (int32_t i = 0; i < b.count; ++i) {
            BatchEntry& e = b.entries[i];
            e.plain_cursor = nullptr;
            e.indexed_cursor = nullptr;
            // Nodes keep their place in the list and only their counts go to 0, so the same entry
            // can refill them next frame without touching the pool. A count of 0 is also what
            // makes draw_entry() skip them.
            for (BatchDrawNode* d = e.plain_head; d; d = d->next)
                d->vertex_count = d->primitive_count = 0;
            for (BatchIndexedNode* d = e.indexed_head; d; d = d->next)
                d->range_count = d->primitive_count = d->index_count = 0;
        }
}

// Entries close up in their old order, which keeps the binary search in select_entry() working.
// Cache records are only marked free, because moving them would change the ids held in keys and
// sectors.
void RenderBatch::compact() {
    const uint32_t now = frame();
    for (BatchBucket& b : buckets) {
        int32_t kept = 0;
        for (int32_t i = 0; i < b.count; ++i) {
            BatchEntry& e = b.entries[i];
            // An entry last used in frame 10 survives through frame 13 and goes in frame 14.
            if (now - e.last_use > 3) {
                release_entry(e);
                continue;
            }
            // The copy takes over the node lists. The slot it came from is not released, only
            // overwritten later or left beyond count.
            if (kept != i) b.entries[kept] = e;
            ++kept;
        }
        b.count = kept;
    }
    for (size_t i = material_cache.size(); i-- > 0;) {
        MaterialRecord& r = material_cache[i];
        if (r.id && now - r.last_use > 3) {
            r.id = 0;
            r.material.clear();
        }
    }
    for (size_t i = light_set_cache.size(); i-- > 0;)
        if (light_set_cache[i].id && now - light_set_cache[i].last_use > 3) light_set_cache[i].id = 0;
    for (size_t i = light_cache.size(); i-- > 0;) {
        LightRecord& r = light_cache[i];
        if (r.id && now - r.last_use > 3) {
            r.id = 0;
            delete r.light;
            r.light = nullptr;
        }
    }
    // Entries may have moved, so nothing can be added until an entry is selected again.
    current_entry = nullptr;
}

// ---- caches ------------------------------------------------------------------------------------

int32_t RenderBatch::find_light(int32_t hint, Light* light) {
    if (!light) return 0;
    const auto matches = [&](int32_t id) {
        return id >= 1 && size_t(id) <= light_cache.size() && light_cache[size_t(id) - 1].id != 0 &&
               light_cache[size_t(id) - 1].light->same_as(*light);
    };
    // The hint is normally the id found last time, which saves the search; a stale or out-of-range
    // hint just fails the match. The search then runs from the newest record back.
    int32_t id = matches(hint) ? hint : 0;
    for (int32_t i = int32_t(light_cache.size()); i >= 1 && !id; --i)
        if (matches(i)) id = i;
    if (!id) {
        LightRecord& r = add_record(light_cache);
        r = LightRecord{};
        r.light = new Light;
        // The cache keeps its own copy, so a light that changes later no longer matches and
        // receives another id.
        r.light->copy_from(*light);
        id = r.id = int32_t(&r - light_cache.data()) + 1;
    }
    // This stamp on a hit or a new record is what keeps it alive; an id reused without asking
    // again ages out in compact().
    light_cache[size_t(id) - 1].last_use = frame();
    return id;
}

int32_t RenderBatch::find_light_set(int32_t hint, Sector* sector) {
    if (!sector) return 0;
    // Lights beyond the limit take no part in the set, so sectors differing only in those share
    // one id.
    const int32_t count = std::min(sector->light_count, MAX_SET_LIGHTS);
    // Lights not given ids yet count as id 0.
    if (sector->light_batch_ids.size() < size_t(sector->light_count))
        sector->light_batch_ids.resize(size_t(sector->light_count), 0);
    // Taken after the resize, which may move the ids.
    const int32_t* ids = sector->light_batch_ids.data();
    const auto matches = [&](int32_t id) {
        if (id < 1 || size_t(id) > light_set_cache.size()) return false;
        // Ids are compared in order, so the same lights listed differently form another set. The
        // lights_off state is part of the identity, as flush() applies it to the scene.
        const LightSetRecord& r = light_set_cache[size_t(id) - 1];
        return r.id != 0 && r.count == count && r.lights_off == sector->lights_off &&
               (count == 0 || std::memcmp(r.light_ids, ids, sizeof(int32_t) * size_t(count)) == 0);
    };
    int32_t id = matches(hint) ? hint : 0;
    for (int32_t i = int32_t(light_set_cache.size()); i >= 1 && !id; --i)
        if (matches(i)) id = i;
    if (!id) {
        LightSetRecord& r = add_record(light_set_cache);
        r = LightSetRecord{};
        r.count = count;
        if (count) std::memcpy(r.light_ids, ids, sizeof(int32_t) * size_t(count));
        r.lights_off = sector->lights_off;
        id = r.id = int32_t(&r - light_set_cache.data()) + 1;
    }
    light_set_cache[size_t(id) - 1].last_use = frame();
    return id;
}

int32_t RenderBatch::find_material(int32_t hint, const Material& material) {
    const auto matches = [&](int32_t id) {
        return id >= 1 && size_t(id) <= material_cache.size() && material_cache[size_t(id) - 1].id != 0 &&
               material_cache[size_t(id) - 1].material.equals(material);
    };
    int32_t id = matches(hint) ? hint : 0;
    for (int32_t i = int32_t(material_cache.size()); i >= 1 && !id; --i)
        if (matches(i)) id = i;
    if (!id) {
        MaterialRecord& r = add_record(material_cache);
        // The record is reused field by field, and its material is initialised before the copy
        // because compact() left it cleared.
        r.last_use = 0;
        r.material.init();
        r.material.copy_from(material);
        id = r.id = int32_t(&r - material_cache.data()) + 1;
    }
    material_cache[size_t(id) - 1].last_use = frame();
    return id;
}

// ---- submission --------------------------------------------------------------------------------

void RenderBatch::select_bucket(int32_t i) {
    if (i < 0) i = 0;
    // Grows with 16 buckets to spare: index 20 on an empty list reserves 36 and creates 21.
    if (size_t(i) >= buckets.size()) {
        if (size_t(i) >= buckets.capacity()) buckets.reserve(size_t(i) + 16);
        buckets.resize(size_t(i) + 1, BatchBucket{});
    }
    current_bucket = i;
    current_entry = nullptr;
}

void RenderBatch::select_entry(int32_t force) {
    if (size_t(current_bucket) >= buckets.size()) select_bucket(current_bucket);
    BatchBucket& b = buckets[size_t(current_bucket)];
    int32_t at = 0;
    if (!force) {
        // Finds the first entry not below the key. With keys A, C, D and a search for B, mid 1
        // sets hi to 1, mid 0 sets lo to 1, and B belongs at 1. The comparison is over raw bytes,
        // so any padding in the key has to be set alike too.
        int32_t lo = 0, hi = b.count;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            if (std::memcmp(&b.entries[mid].key, &key, sizeof key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
    }
    // With force a new entry goes in at position 0 without a search, even if an equal key exists.
    if (force || at == b.count || std::memcmp(&b.entries[at].key, &key, sizeof key) != 0) {
        if (b.count == b.capacity) {
            b.capacity += 128;
            // The array may move here, so pointers to entries taken earlier, current_entry
            // included, are void; it is set anew below.
            b.entries =
                static_cast<BatchEntry*>(mem_resize(b.entries, sizeof(BatchEntry) * size_t(b.capacity)));
        }
        std::memmove(&b.entries[at + 1], &b.entries[at], sizeof(BatchEntry) * size_t(b.count - at));
        ++b.count;
        b.entries[at] = BatchEntry{};
        b.entries[at].key = key;
    }
    current_entry = &b.entries[at];
    // flush() draws only entries stamped with the current frame, so an entry must be selected in
    // the frame it is drawn in.
    current_entry->last_use = frame();
}

namespace {
// The node after the cursor, or a new one from the pool linked at the end.
template <class Node> Node* next_node(Node*& head, Node*& cursor, Node*& pool, int32_t& pool_count) {
    // A null cursor means nothing was added this frame yet, so filling starts over at the head and
    // last frame's nodes are used up before new ones are taken.
    Node* n = cursor ? cursor->next : head;
    if (!n) {
        n = pool_take(pool, pool_count);
        (cursor ? cursor->next : head) = n;
    }
    return cursor = n;
}
} // namespace

BatchDrawNode* RenderBatch::next_draw_node() {
    return next_node(current_entry->plain_head, current_entry->plain_cursor, batch_node_pool.draw_head,
                     batch_node_pool.draw_count);
}

BatchIndexedNode* RenderBatch::next_indexed_node() {
    return next_node(current_entry->indexed_head, current_entry->indexed_cursor, batch_node_pool.indexed_head,
                     batch_node_pool.indexed_count);
}

void RenderBatch::add_plain(const uint8_t* vertices, GfxBuffer* buffer, int32_t first, int32_t end,
                            int32_t primitive_count, TransformNode* node, int32_t bones) {
    BatchDrawNode* d = next_draw_node();
    // Only pointers are stored. The vertices, the buffer and the node must stay valid until the
    // last flush, and the node's matrix is the one it has then.
    d->vertices = vertices;
    d->vertex_buffer = buffer;
    d->first = first;
    d->vertex_count = end - first;
    d->primitive_count = primitive_count;
    d->node = node;
    d->bones = bones;
}

int32_t RenderBatch::add_draw(const void* vertices, int32_t first, int32_t end, int32_t primitive_count,
                              TransformNode* node, int32_t bones) {
    if (!current_entry) return 0;
    // The stride comes from the batch's key while drawing uses the entry's own, so the vertex
    // format must not change between select_entry() and this call.
    const uint32_t stride = vertex_format_info(int8_t(key.vertex_format & 0xFF))->stride;
    // The pointer already starts at the first vertex, so draw_entry() draws such nodes from 0.
    add_plain(static_cast<const uint8_t*>(vertices) + size_t(first) * stride, nullptr, first, end,
              primitive_count, node, bones);
    return 0;
}

int32_t RenderBatch::add_buffer_draw(GfxBuffer* vertex_buffer, int32_t first, int32_t end,
                                     int32_t primitive_count, TransformNode* node, int32_t bones) {
    if (current_entry) add_plain(nullptr, vertex_buffer, first, end, primitive_count, node, bones);
    return 0;
}

int32_t RenderBatch::add_indexed_draw(const void* vertices, int32_t vertex_count, int32_t min,
                                      int32_t max_plus_one, const uint16_t* indices, int32_t start,
                                      int32_t end, int32_t primitive_count, TransformNode* node,
                                      int32_t bones) {
    if (!current_entry) return 0;
    if (max_plus_one < min) {
        // An empty range: the indices give it.
        min = vertex_count;
        max_plus_one = 0;
        // With 100 vertices and indices 4, 7, 5 this gives min 4 and max_plus_one 8, a range of 4
        // vertices. When start equals end the range is meaningless, but the index count of 0 keeps
        // the node from being drawn.
        for (int32_t i = start; i < end; ++i) {
            min = std::min<int32_t>(min, indices[i]);
            max_plus_one = std::max<int32_t>(max_plus_one, indices[i] + 1);
        }
    }
    // The node is already linked, so its next pointer is written back to itself; otherwise the
    // rest of the list would be lost. Start is stored as 0 because the index pointer has been
    // moved on by it.
    BatchIndexedNode* d = next_indexed_node();
    *d = {max_plus_one - min,
          min,
          static_cast<const uint8_t*>(vertices),
          nullptr,
          end - start,
          0,
          indices + start,
          nullptr,
          primitive_count,
          node,
          bones,
          d->next};
    return 0;
}

int32_t RenderBatch::add_buffer_indexed_draw(GfxBuffer* vertex_buffer, int32_t min, int32_t max_plus_one,
                                             GfxBuffer* index_buffer, int32_t start, int32_t end,
                                             int32_t primitive_count, TransformNode* node, int32_t bones) {
    if (!current_entry) return 0;
    // A buffer cannot be advanced like a pointer, so here start is kept for the draw call.
    BatchIndexedNode* d = next_indexed_node();
    *d = {max_plus_one - min, min,  nullptr, vertex_buffer, end - start, start, nullptr, index_buffer,
          primitive_count,    node, bones,   d->next};
    return 0;
}

// ---- the flush ---------------------------------------------------------------------------------

void RenderBatch::switch_lights(int32_t set, bool on) {
    if (set < 1 || size_t(set) > light_set_cache.size()) return;
    const LightSetRecord& r = light_set_cache[size_t(set) - 1];
    for (int32_t k = 0; k < r.count; ++k) {
        const int32_t id = r.light_ids[k];
        // A set can outlive one of its lights, since the two age separately in compact(); a freed
        // light has a null pointer and is passed over.
        if (id < 1 || size_t(id) > light_cache.size() || !light_cache[size_t(id) - 1].light) continue;
        Light* light = light_cache[size_t(id) - 1].light;
        if (!light->is_active()) continue;
        if (on)
            light->turn_on();
        else
            light->turn_off();
    }
}

void RenderBatch::bind_material(const Material& m, View3D* view) {
    GfxMaterial d3d;
    m.to_d3d_material(&d3d);
    if (sys3d.device) sys3d.device->set_material(&d3d);
    for (int s = 0; s < Material::TEXTURE_SLOTS; ++s)
        sys3d.bind_texture(s, m.textures[s] ? m.textures[s]->base_texture : nullptr);
    sys3d.set_blend_mode(m.blend_mode);
    sys3d.set_stage_mode(m.stage_mode);
    sys3d.set_texture_control(m.texture_control);
    sys3d.set_filter_mode(m.filter_mode);
    sys3d.set_lighting_mode(int32_t(m.lighting_word));
    sys3d.commit_states();
    if (sys3d.vs_manager) sys3d.vs_manager->material_scale = 1.0f;
    if (!view) return;
    // This reads the flags in force, which is why flush() sets the material flags before it binds
    // the material.
    if (sys3d.current.material_flags & 0x0E)
        view->apply_fog(sys3d.current_overlay_stage);
    else if (view->fog)
        view->fog->end_pass();
}

int32_t RenderBatch::upload_bones(TransformNode* nodes, int32_t bones) {
    int32_t groups = 0;
    float rows[BONE_GROUP * 12];
    // Takes an array of consecutive nodes and sends it in groups that fit the rows buffer.
    for (int32_t first = 0; first < bones; first += BONE_GROUP) {
        const int32_t n = std::min(BONE_GROUP, bones - first);
        for (int32_t b = 0; b < n; ++b) {
            TransformNode& node = nodes[first + b];
            node.update(1);
            D3DMATRIX t;
            // Transposed, the translation moves into the fourth column, so three rows of four
            // floats hold the whole affine matrix. A bone takes three constants: bone 5 starts at
            // constant 15.
            matrix_transpose(t, node.world);
            std::memcpy(&rows[12 * b], &t._11, 12 * sizeof(float));
        }
        if (sys3d.vs_manager)
            sys3d.vs_manager->set_constant(nullptr, VSC_HARDWARE_BONE_MATRIX, 3 * first, 3 * n, rows);
        ++groups;
    }
    return groups;
}

void RenderBatch::transform(TransformNode* node, int32_t bones, int32_t format) {
    // For this format the matrices go to the shader as bones, and the device's world matrix stays
    // as it was.
    if (format == 7 && node) {
        upload_bones(node, bones);
        return;
    }
    if (!sys3d.device) return;
    if (node) {
        node->update(1);
        sys3d.world_state = 2;
        sys3d.world_matrix = *gfx(node->world);
    } else {
        // Without a node the vertices are taken as they stand; the matrix has to be reset or the
        // previous draw's would still apply.
        sys3d.world_state = 1;
        sys3d.world_matrix = gfx_matrix_identity();
    }
    sys3d.object_matrix = sys3d.world_matrix;
    sys3d.device->set_transform(GFX_TS_WORLD, &sys3d.world_matrix);
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= VertexShaderManager::CHANGED_WORLD;
}

namespace {
void bind_vertex_buffer(GfxBuffer* buffer, uint32_t stride, int32_t format) {
    const GfxResult r = sys3d.device->set_stream_source(0, buffer, 0, stride);
    if (gfx_failed(r)) error_report.fatal("Cannot set vertex buffer (%s)", Sys3D::error_text(r));
    sys3d.set_vertex_format(uint8_t(format));
}
} // namespace

void RenderBatch::draw_entry(const BatchEntry& e, bool& committed) {
    const int32_t format = e.key.vertex_format & 0xFF;
    const uint32_t stride = vertex_format_info(int8_t(format))->stride;
    const int32_t type = e.key.primitive;
    // States are committed after the first vertex source is in place, since binding it also sets
    // the vertex format. Later draws of the entry share its key, so once is enough.
    const auto commit_once = [&] {
        if (committed) return;
        committed = true;
        sys3d.commit_states();
    };
    for (const BatchDrawNode* d = e.plain_head; d; d = d->next) {
        if (d->vertex_count == 0) continue;
        transform(d->node, d->bones, format);
        if (d->vertex_buffer) {
            if (sys3d.device) bind_vertex_buffer(d->vertex_buffer, stride, format);
        } else if (sys3d.write_dynamic_vertices(format, d->vertices, uint32_t(d->vertex_count)) < 0) {
            // Vertices that could not be written cost only this draw; the rest of the entry still
            // goes out.
            continue;
        }
        commit_once();
        if (d->vertex_buffer) {
            if (!sys3d.device) continue;
            sys3d.device->draw_primitive(to_d3d_primitive_type(type), uint32_t(d->first),
                                         uint32_t(d->primitive_count));
            if (counts_triangles(type)) sys3d.frame_stats.add_triangles(uint32_t(d->primitive_count));
        } else {
            sys3d.draw_primitive(type, 0, d->primitive_count);
        }
    }
    for (const BatchIndexedNode* d = e.indexed_head; d; d = d->next) {
        if (d->index_count == 0) continue;
        transform(d->node, d->bones, format);
        // Both buffers are needed. A node with just one falls to the memory path, where its null
        // pointers make it skipped.
        const bool buffers = d->vertex_buffer && d->index_buffer;
        if (buffers) {
            if (sys3d.device) {
                bind_vertex_buffer(d->vertex_buffer, stride, format);
                const GfxResult r = sys3d.device->set_indices(d->index_buffer);
                if (gfx_failed(r)) error_report.fatal("Cannot set index buffer (%s)", Sys3D::error_text(r));
            }
        } else {
            if (!d->vertices || !d->indices) continue;
            // Only the used range is copied, so the indices are shifted down by min to match: 4,
            // 7, 5 with min 4 become 0, 3, 1.
            if (sys3d.write_dynamic_vertices(format, d->vertices + size_t(d->min) * stride,
                                             uint32_t(d->range_count)) < 0)
                continue;
            if (sys3d.write_dynamic_indices(d->indices + d->start, uint32_t(d->index_count),
                                            uint32_t(-d->min)) < 0)
                continue;
        }
        commit_once();
        if (buffers) {
            if (!sys3d.device) continue;
            // The buffer holds its vertices at their original places, so the indices are used
            // unshifted with the range given as it is.
            sys3d.device->draw_indexed_primitive(to_d3d_primitive_type(type), 0, uint32_t(d->min),
                                                 uint32_t(d->range_count), uint32_t(d->start),
                                                 uint32_t(d->primitive_count));
            if (counts_triangles(type)) sys3d.frame_stats.add_triangles(uint32_t(d->primitive_count));
        } else {
            sys3d.draw_indexed_primitive(type, 0, d->primitive_count);
        }
    }
}

void RenderBatch::flush(Scene* scene, View3D* view, int32_t pass) {
    const uint32_t now = frame();
    // Rewinding the cursors lets the same queue be flushed again for another pass.
    for (BatchBucket& b : buckets)
        b.cursor = 0;
    if (sys3d.device) {
        sys3d.world_state = 1;
        sys3d.world_matrix = gfx_matrix_identity();
        sys3d.device->set_transform(GFX_TS_WORLD, &sys3d.world_matrix);
    }
    bool any = false;
    // Holds nothing meaningful until an entry has been drawn; first_drawn forces the state changes
    // until then.
    BatchKey previous;
    drawn_light_sets.clear();
    light_switches = 0;
    for (;;) {
        // Finds the lowest light set waiting at the head of a bucket and the span of buckets
        // having it. Heads 2, 1, 3, 1 give set 1 and buckets 1 to 3; bucket 2 is visited but its
        // head 3 is too high, so it draws nothing. Lights thus switch less often, while bucket
        // order holds within a round.
        int32_t smallest = int32_t(light_set_cache.size()) + 1;
        int32_t first = -1, last = -1;
        for (int32_t i = 0; i < int32_t(buckets.size()); ++i) {
            const BatchBucket& b = buckets[size_t(i)];
            if (b.cursor >= b.count) continue;
            const int32_t set = b.entries[b.cursor].key.light_set;
            if (first < 0 || set < smallest) {
                smallest = set;
                first = last = i;
            } else if (set == smallest) {
                last = i;
            }
        }
        if (first < 0) break;
        for (int32_t i = first; i <= last; ++i) {
            BatchBucket& b = buckets[size_t(i)];
            while (b.cursor < b.count && b.entries[b.cursor].key.light_set <= smallest) {
                // The cursor moves on for skipped entries too, so every round consumes something
                // and the loop ends.
                const BatchEntry& e = b.entries[b.cursor++];
                const int32_t mid = e.key.material;
                if (e.last_use != now || mid < 1 || size_t(mid) > material_cache.size()) continue;
                const MaterialRecord& mr = material_cache[size_t(mid) - 1];
                if (mr.id == 0 || mr.material.pass_kind != pass) continue;
                const bool first_drawn = !any;
                if (first_drawn || e.key.light_set != previous.light_set) {
                    ++light_switches;
                    // The old set goes off before the new one comes on; the other way round, a
                    // light in both would end up off.
                    if (!first_drawn) switch_lights(previous.light_set, false);
                    switch_lights(e.key.light_set, true);
                    const int32_t set = e.key.light_set;
                    if (scene && set >= 1 && size_t(set) <= light_set_cache.size()) {
                        const uint8_t off = light_set_cache[size_t(set) - 1].lights_off;
                        // The scene's own lights are touched only when the state differs, and they
                        // keep the state of the last set drawn after the flush.
                        if (off != scene->lights_off) {
                            if (off)
                                scene->turn_off_lights();
                            else
                                scene->turn_on_lights();
                            scene->lights_off = off;
                        }
                    }
                }
                if (first_drawn || e.key.flags != previous.flags)
                    sys3d.set_material_flags((view ? view->get_effect_flags() : 0) | uint32_t(e.key.flags));
                if (first_drawn || mid != previous.material) bind_material(mr.material, view);
                any = true;
                drawn_light_sets.push_back(e.key.light_set);
                bool committed = false;
                draw_entry(e, committed);
                previous = e.key;
            }
        }
    }
    // Leaves no cached light burning for whatever is drawn after this pass.
    if (any) switch_lights(previous.light_set, false);
}
