/*
 * Gathers the bone influences of a vertex and blends the bones' transforms into final positions
 * and directions. A record goes through init, then add_bone for each influence, then normalize,
 * before skin_deform reads it. skin_deform applies the weights as stored and does not divide by
 * their sum, so weights that don't sum to 1 scale the result.
 */
#include "platform/math/SkinVertex.h"

#include "platform/math/MathLib.h"

#include <cstring>

void SkinVertex::init() {
    std::memset(this, 0, sizeof(*this));
}

void SkinVertex::deinit() {
    count = 0;
}

int SkinVertex::add_bone(int bone, const D3DVECTOR& position, const D3DVECTOR& direction, float weight) {
    int slot = count;
    if (count >= MAX_INFLUENCE) {
        slot = 0;
        for (int i = 1; i < MAX_INFLUENCE; i++)
            if (influences[i].weight < influences[slot].weight) slot = i;
        // An equal weight or a NaN does not displace anything. With 0.4, 0.3, 0.2 and 0.1 held,
        // 0.15 takes the last slot and the sum becomes 1.05 until normalize runs.
        if (!(weight > influences[slot].weight)) return 0;
    } else {
        count++;
    }
    influences[slot] = {bone, position, direction, weight};
    return 1;
}

void SkinVertex::normalize() {
    if (count <= 0) return;
    float sum = 0.0f;
    for (int i = 0; i < count; i++)
        sum += influences[i].weight;
    for (int i = 0; i < count; i++)
        influences[i].weight = sum > 0.0f ? influences[i].weight / sum : 1.0f / count;
}

void skin_deform(int count, void* positions, int position_stride, void* directions, int direction_stride,
                 const SkinVertex* skins, int skin_stride, const D3DMATRIX* matrices, int matrix_stride) {
    auto* pos_out = static_cast<uint8_t*>(positions);
    auto* dir_out = static_cast<uint8_t*>(directions);
    auto* skin = reinterpret_cast<const uint8_t*>(skins);
    auto* mat_base = reinterpret_cast<const uint8_t*>(matrices);
    for (int v = 0; v < count; v++) {
        const auto* sv = reinterpret_cast<const SkinVertex*>(skin);
        D3DVECTOR pos = {0.0f, 0.0f, 0.0f};
        D3DVECTOR dir = {0.0f, 0.0f, 0.0f};
        // A vertex without influences comes out as the zero vector.
        for (int i = 0; i < sv->count && i < SkinVertex::MAX_INFLUENCE; i++) {
            const SkinInfluence& inf = sv->influences[i];
            const auto* m = reinterpret_cast<const D3DMATRIX*>(mat_base + (intptr_t)matrix_stride * inf.bone);
            D3DVECTOR t;
            if (pos_out) {
                point_transform(t, inf.position, *m);
                pos.x += t.x * inf.weight;
                pos.y += t.y * inf.weight;
                pos.z += t.z * inf.weight;
            }
            if (dir_out) {
                vector_transform(t, inf.direction, *m);
                dir.x += t.x * inf.weight;
                dir.y += t.y * inf.weight;
                dir.z += t.z * inf.weight;
            }
        }
        // Outputs may be interleaved in vertex records of any layout, hence the byte copies.
        if (pos_out) {
            std::memcpy(pos_out, &pos, sizeof(pos));
            // Advanced only when non-null; a stride added to a null pointer would make the next
            // vertex take it for a real output.
            pos_out += position_stride;
        }
        if (dir_out) {
            std::memcpy(dir_out, &dir, sizeof(dir));
            dir_out += direction_stride;
        }
        skin += skin_stride;
    }
}
