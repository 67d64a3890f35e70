#include "scene/RenderBatch.h"

#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstring>

RenderBatch::~RenderBatch() {
    clear();
}

uint32_t RenderBatch::frame() {
    return uint32_t(sys.frame_count);
}

void RenderBatch::clear() {
    current_entry = nullptr;
    buckets.clear();
    for (MaterialRecord& r : materials)
        if (r.id) r.material.clear();
    materials.clear();
}

void RenderBatch::begin_frame() {
    ++frames_begun;
    current_entry = nullptr;
    for (auto& bucket : buckets)
        for (BatchEntry& e : bucket) {
            e.draws.clear();
            e.indexed_draws.clear();
        }
}

void RenderBatch::select_bucket(int32_t i) {
    if (i < 0) i = 0;
    if (size_t(i) >= buckets.size()) buckets.resize(size_t(i) + 1);
    current_bucket = i;
    current_entry = nullptr;
}

void RenderBatch::select_entry(int32_t force) {
    std::vector<BatchEntry>& bucket = buckets[size_t(current_bucket)];
    auto at = bucket.begin();
    if (!force) {
        at = std::lower_bound(bucket.begin(), bucket.end(), key, [](const BatchEntry& e, const BatchKey& k) {
            return std::memcmp(&e.key, &k, sizeof k) < 0;
        });
    }
    if (force || at == bucket.end() || std::memcmp(&at->key, &key, sizeof key) != 0) {
        BatchEntry e{};
        e.key = key;
        at = bucket.insert(at, std::move(e));
    }
    current_entry = &*at;
    current_entry->last_use = frame();
}

int32_t RenderBatch::find_material(int32_t hint, const Material& material) {
    const auto matches = [&](int32_t id) {
        return id >= 1 && size_t(id) <= materials.size() && materials[size_t(id) - 1].id != 0 &&
               materials[size_t(id) - 1].material.equals(material);
    };
    int32_t id = 0;
    if (matches(hint)) {
        id = hint;
    } else {
        for (int32_t i = int32_t(materials.size()); i >= 1 && !id; --i)
            if (matches(i)) id = i;
    }
    if (!id) {
        MaterialRecord r{};
        r.material.init();
        r.material.copy_from(material);
        materials.push_back(r);
        id = int32_t(materials.size());
        materials.back().id = id;
    }
    materials[size_t(id) - 1].last_use = frame();
    return id;
}

int32_t RenderBatch::add_draw(const void* vertices, int32_t first, int32_t end, int32_t primitive_count,
                              TransformNode* node, int32_t bones) {
    if (!current_entry) return 0;
    const uint32_t stride = vertex_format_info(int8_t(key.vertex_format))->stride;
    BatchDraw d{};
    d.vertices = static_cast<const uint8_t*>(vertices) + size_t(first) * stride;
    d.vertex_count = end - first;
    d.min = first;
    d.max_plus_one = end;
    d.primitive_count = primitive_count;
    d.node = node;
    d.bones = bones;
    current_entry->draws.push_back(d);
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
        for (int32_t i = start; i < end; ++i) {
            if (indices[i] == 0xFFFF) continue;
            min = std::min<int32_t>(min, indices[i]);
            max_plus_one = std::max<int32_t>(max_plus_one, indices[i] + 1);
        }
    }
    BatchDraw d{};
    d.vertices = vertices;
    d.vertex_count = vertex_count;
    d.min = min;
    d.max_plus_one = max_plus_one;
    d.indices = indices + start;
    d.start = 0;
    d.end = end - start;
    d.primitive_count = primitive_count;
    d.node = node;
    d.bones = bones;
    current_entry->indexed_draws.push_back(d);
    return 0;
}

int32_t RenderBatch::add_buffer_indexed_draw(GfxBuffer* vertex_buffer, int32_t min, int32_t max_plus_one,
                                             GfxBuffer* index_buffer, int32_t start, int32_t end,
                                             int32_t primitive_count, TransformNode* node, int32_t bones) {
    if (!current_entry) return 0;
    BatchDraw d{};
    d.vertex_buffer = vertex_buffer;
    d.index_buffer = index_buffer;
    d.min = min;
    d.max_plus_one = max_plus_one;
    d.start = start;
    d.end = end;
    d.primitive_count = primitive_count;
    d.node = node;
    d.bones = bones;
    current_entry->indexed_draws.push_back(d);
    return 0;
}
