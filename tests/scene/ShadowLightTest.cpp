// The stencil shadow's light choice and the chunked submission of large indexed geometry.
#include "../mesh/PlaneBuild.h"
#include "render/DeviceFixture.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "render/TransformNode.h"
#include "scene/IndexChunks.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Scales the vector to length 1 in place. The input must not be zero, as dividing by a zero length
// leaves no usable direction.
void normalise(float v[3]) {
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; i++)
        v[i] /= n;
}

// The direction is stored as given, so callers pass a unit vector. init runs first so that it
// cannot overwrite the values set after it.
void aim(Light* l, const float d[3], uint32_t type = Light::DIRECTIONAL) {
    l->init(type);
    l->d3d_light.direction = {d[0], d[1], d[2]};
    l->d3d_light.diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    l->device_index = 3;
}

} // namespace

TEST(ShadowLightTest, MostNearlyPerpendicularActiveDirectionalLightIsChosen) {
    View3D view;
    view.init();
    const D3DMATRIX* m = view.get_view_matrix();
    // The third row of the view matrix is the axis the lights are measured against. It is brought
    // to unit length because the projection below relies on that.
    float axis[3] = {m->_31, m->_32, m->_33};
    normalise(axis);
    // A direction across the axis, and one half way between.
    float across[3] = {1.0f - axis[0] * axis[0], -axis[0] * axis[1], -axis[0] * axis[2]};
    // Taking the x axis minus its part along `axis` leaves a perpendicular vector, but almost
    // nothing remains when `axis` itself lies near x: (1, 0, 0) would give (0, 0, 0). The y axis
    // is used then, giving (0, 1, 0) for the same input.
    if (std::fabs(axis[0]) > 0.9f)
        across[0] = -axis[1] * axis[0], across[1] = 1.0f - axis[1] * axis[1], across[2] = -axis[1] * axis[2];
    normalise(across);
    // The sum of two perpendicular unit vectors lies 45 degrees from both, so its cosine with the
    // axis is sqrt(0.5), about 0.707.
    float half[3] = {axis[0] + across[0], axis[1] + across[1], axis[2] + across[2]};
    normalise(half);

    // Form 0 gives the lights to the scene, form 1 to the sector. Both selections leave their
    // result in the scene's state, so the same checks serve for both.
    for (int form = 0; form < 2; form++) {
        Scene scene;
        Sector sector;
        auto add = [&]() { return form == 0 ? scene.add_light() : sector.add_light(); };
        Light* off = add(); // across the axis but switched off: skipped
        aim(off, across);
        off->enabled = 0;
        Light* point = add();
        aim(point, across, Light::POINT);
        // The eligible lights come with falling cosines, 1, then 0.707, then 0, so the last one
        // has to displace an earlier choice and 0.707 ends as the second value.
        aim(add(), axis);
        aim(add(), half);
        Light* best = add();
        aim(best, across);
        // The switched-off light and the point light share this direction, so direction alone
        // could not show which was taken. Alpha 0.4 against their 1.0 does.
        best->d3d_light.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
        if (form == 0)
            scene.select_shadow_light(&view);
        else
            sector.select_shadow_light(&view, scene);
        const ShadowLightState& s = *scene.get_shadow_light_state();
        EXPECT_EQ(s.selected_count, 1) << form;
        EXPECT_EQ(s.candidate_count, 2) << form;
        EXPECT_NEAR(s.best_value, 0.0f, 1e-5f) << form;
        EXPECT_NEAR(s.second_value, std::sqrt(0.5f), 1e-4f) << form;
        EXPECT_NEAR(s.light_direction[0], across[0], 1e-6f) << form;
        EXPECT_NEAR(s.light_direction[2], across[2], 1e-6f) << form;
        EXPECT_EQ(s.light_colour[3], 0.4f) << form;
    }
    // No directional light: nothing chosen, the values stay at their start.
    Scene empty;
    empty.select_shadow_light(&view);
    EXPECT_EQ(empty.shadow_light_state.selected_count, 0);
    // The start value lies far above 1, the largest cosine two unit vectors can have.
    EXPECT_EQ(empty.shadow_light_state.best_value, 999999.0f);
}

TEST(IndexChunksTest, SubmissionKeepsToTheDeviceLimits) {
    struct Case {
        const char* what;
        int32_t vertices, indices;
        std::vector<int32_t> chunk_ends;
    } cases[] = {
        {"whole, at the limits", 12287, 16380, {16380}},
        {"whole, 16382 indices", 100, 16382, {16382}},
        {"16383 indices: chunks of 16383", 100, 16383, {16383}},
        {"long list: 5461 triangles a chunk", 12000, 40000, {16383, 32766, 39999}},
        {"nothing", 100, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> idx(size_t(c.indices));
        for (size_t i = 0; i < idx.size(); i++)
            idx[i] = uint16_t(i % size_t(c.vertices));
        // A list sent whole keeps its stray indices: 16382 ends at 16382, though it holds 5460
        // full triangles. A split list ends on a full triangle: after 32766, 7234 indices remain,
        // of which 7233 are used, giving 39999.
        const std::vector<IndexChunk> chunks = IndexChunks::plan(idx.data(), c.indices, c.vertices);
        ASSERT_EQ(chunks.size(), c.chunk_ends.size()) << c.what;
        int32_t start = 0;
        for (size_t k = 0; k < chunks.size(); k++) {
            EXPECT_EQ(chunks[k].start, start) << c.what;
            EXPECT_EQ(chunks[k].end, c.chunk_ends[k]) << c.what;
            EXPECT_EQ(chunks[k].primitives, (chunks[k].end - chunks[k].start) / 3) << c.what;
            // The indices run round all the vertices, so even a last chunk meets both vertex 0 and
            // the highest one. With 12000 vertices it runs from 8766 to 11999, then from 0 to
            // 3998.
            EXPECT_EQ(chunks[k].max_plus_one - chunks[k].min, c.vertices) << c.what;
            start = chunks[k].end;
        }
    }
    EXPECT_TRUE(IndexChunks::plan(nullptr, 30, 30).empty());

    // More than 12287 vertices: triangles join a chunk while its range stays within 12287.
    const int32_t vertices = 30000;
    std::vector<uint16_t> idx;
    // No vertex is shared, so the ranges follow the list order. The triangle 12285 to 12287 still
    // fits the first chunk; the next would stretch the range to 12290. At 12288 indices the index
    // limit is not yet reached.
    for (int32_t v = 0; v + 2 < vertices; v += 3)
        idx.insert(idx.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2)});
    const std::vector<IndexChunk> chunks = IndexChunks::plan(idx.data(), int32_t(idx.size()), vertices);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].min, 0);
    EXPECT_EQ(chunks[0].max_plus_one, 12288); // vertices 0 to 12287: a range of 12287
    EXPECT_EQ(chunks[1].min, 12288);
    int32_t covered = 0;
    for (const IndexChunk& c : chunks) {
        // max_plus_one is exclusive, so 1 comes off to get the distance between the lowest and
        // highest vertex.
        EXPECT_LE(c.max_plus_one - 1 - c.min, IndexChunks::MAX_VERTEX_RANGE);
        // Starting where the previous chunk ended rules out gaps and overlaps; the check after the
        // loop shows that no index is left over.
        EXPECT_EQ(c.start, covered);
        covered = c.end;
    }
    EXPECT_EQ(covered, int32_t(idx.size()));
}

class SceneReflectionsTest : public DeviceFixture {};

TEST_F(SceneReflectionsTest, ReflectivePlanesOfSectorsInViewDrawTheirMirror) {
    View3D view;
    view.init();
    VgaBuf target;
    target.width = 640;
    target.height = 480;
    view.set_viewport(&target, &target, 0, 0, 639, 479);
    Scene scene;
    // Three sectors around everything the view sees, each with a mirror: reflective, plain,
    // and reflective but with a box far outside the view.
    for (int i = 0; i < 3; i++) {
        Sector* s = scene.add_sector();
        s->box = i < 2 ? BoundBox{{-1e5f, -1e5f, -1e5f}, {1e5f, 1e5f, 1e5f}}
                       : BoundBox{{9e6f, 9e6f, 9e6f}, {9.1e6f, 9.1e6f, 9.1e6f}};
        s->geometry = Plane::make_new();
        build_quad(*s->geometry);
        s->geometry->materials[0].blend_mode = 26;
        s->geometry->materials[0].reflection_amount = i == 1 ? 0 : 1;
    }
    // One mirror pass: its stencil clear and its depth clear.
    device()->reset_counters();
    scene.render_reflections(&view);
    // The counters were reset just before the call, so clears made during setup are not counted. A
    // mirror drawn for either of the other sectors would raise the number.
    EXPECT_EQ(device()->counters().clears, 2u);
    scene.reset(nullptr);
}

TEST(IndexChunksTest, SubmissionAddsThePlannedChunksToTheBatch) {
    struct Case {
        const char* what;
        int32_t vertices, indices;
    } cases[] = {
        {"whole", 100, 300},
        {"16383 indices a chunk", 100, 40000},
        {"vertex ranges", 30000, 29997},
    };
    const std::vector<uint8_t> vertices(32 * 30000);
    TransformNode node;
    for (const Case& c : cases) {
        std::vector<uint16_t> idx(size_t(c.indices));
        for (size_t i = 0; i < idx.size(); i++)
            idx[i] = uint16_t(i % size_t(c.vertices));
        // A new batch for each case keeps earlier nodes out of the count. The bucket, its key and
        // the entry are set up before submitting, and the nodes are then read from bucket 0, entry
        // 0.
        RenderBatch batch;
        batch.select_bucket(0);
        batch.get_key() = BatchKey(1, 1, 0, 1, 4);
        batch.select_entry(0);
        submit_indexed_in_chunks(&batch, &node, 2, vertices.data(), c.vertices, idx.data(), c.indices);
        const std::vector<IndexChunk> plan = IndexChunks::plan(idx.data(), c.indices, c.vertices);
        ASSERT_GT(plan.size(), 0u) << c.what;
        const BatchEntry& entry = batch.buckets[0][0];
        ASSERT_EQ(entry.indexed_count(), int32_t(plan.size())) << c.what;
        for (size_t k = 0; k < plan.size(); k++) {
            const BatchIndexedNode* d = entry.indexed(int32_t(k));
            ASSERT_NE(d, nullptr) << c.what;
            EXPECT_EQ(d->min, plan[k].min) << c.what << k;
            // This is a count of vertices, one more than the range the limit is measured by:
            // vertices 0 to 12287 give 12288.
            EXPECT_EQ(d->range_count, plan[k].max_plus_one - plan[k].min) << c.what << k;
            // The node points into the caller's index list instead of holding a copy, so that list
            // has to live as long as the node is used.
            EXPECT_EQ(d->indices, idx.data() + plan[k].start) << c.what << k;
            EXPECT_EQ(d->index_count, plan[k].end - plan[k].start) << c.what << k;
            EXPECT_EQ(d->primitive_count, plan[k].primitives) << c.what << k;
            // The vertex pointer stays at the start of the array for every chunk, because the
            // indices are not rebased to the chunk's lowest vertex.
            EXPECT_EQ(d->vertices, vertices.data()) << c.what << k;
            EXPECT_EQ(d->node, &node) << c.what << k;
            EXPECT_EQ(d->bones, 2) << c.what << k;
        }
    }
    // A null pointer or an empty list adds nothing.
    RenderBatch batch;
    batch.select_bucket(0);
    batch.get_key() = BatchKey(1, 1, 0, 1, 4);
    batch.select_entry(0);
    const uint16_t three[3] = {0, 1, 2};
    // The three calls differ in what is lacking: the vertices, the indices (a count of 0), then
    // the batch itself.
    submit_indexed_in_chunks(&batch, nullptr, 0, nullptr, 3, three, 3);
    submit_indexed_in_chunks(&batch, nullptr, 0, vertices.data(), 3, three, 0);
    submit_indexed_in_chunks(nullptr, nullptr, 0, vertices.data(), 3, three, 3);
    EXPECT_EQ(batch.buckets[0][0].indexed_count(), 0);
}
