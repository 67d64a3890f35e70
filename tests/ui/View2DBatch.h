/*
 * Walks the faces of the batch's plane and joins two neighbouring triangles with a common edge
 * back into one rectangle. batch_quads takes the top left corner from the first face and the
 * bottom right from the second, then undoes the centring, the half-pixel offset and the colour
 * order. A view without a batch gives an empty list.
 */
#pragma once
// Reads the quads of the 2D view's batch back from its plane, as a caller queued them:
// screen rectangle, colour (red in the low byte), texture and source rectangle (rotation 0).
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"

#include <cmath>
#include <vector>

struct BatchQuad {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
    Texture* texture;
    int32_t src_x1, src_y1, src_x2, src_y2;
    int32_t material; // index in the plane
};

// Must match the plane's vertex layout byte for byte, since the raw vertices are cast to it.
struct BatchVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

inline std::vector<BatchQuad> batch_quads(const View2D& view) {
    std::vector<BatchQuad> out;
    const Plane* p = view.batch();
    if (!p) return out;
    const auto* v = static_cast<const BatchVertex*>(p->own_vertices());
    const float hw = float(cur_display_mode.width) / 2, hh = float(cur_display_mode.height) / 2;
    for (int32_t f = 0; f + 1 < p->face_count; ++f) {
        const PlaneFace& a = p->faces[f];
        const PlaneFace& b = p->faces[f + 1];
        // Faces that do not pair up are skipped one at a time.
        if (a.v[2] == Plane::NO_INDEX || b.v[0] != a.v[2] || b.v[1] != a.v[1]) continue;
        const BatchVertex& tl = v[a.v[0]];
        const BatchVertex& br = v[b.v[2]];
        BatchQuad q{};
        // Positions are relative to the screen centre: at a width of 640, -320.5 becomes 0.
        q.x1 = int32_t(std::lround(tl.x + 0.5f + hw));
        q.y1 = int32_t(std::lround(tl.y + 0.5f + hh));
        q.x2 = int32_t(std::lround(br.x - 0.5f + hw));
        q.y2 = int32_t(std::lround(br.y - 0.5f + hh));
        const uint32_t c = tl.colour;
        // Swaps the lowest and third bytes: 0xFF112233 becomes 0xFF332211.
        q.colour = (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
        q.material = p->face_materials[f];
        q.texture = p->materials[q.material].textures[0];
        q.src_x1 = q.src_y1 = q.src_x2 = q.src_y2 = -1;
        if (q.texture) {
            const float tw = float(q.texture->width), th = float(q.texture->height);
            q.src_x1 = int32_t(std::lround(tl.u * tw));
            q.src_y1 = int32_t(std::lround(tl.v * th));
            q.src_x2 = int32_t(std::lround(br.u * tw + 0.5f)) - 1;
            q.src_y2 = int32_t(std::lround(br.v * th + 0.5f)) - 1;
        }
        out.push_back(q);
        // Steps over the second triangle, already used.
        ++f;
    }
    return out;
}
