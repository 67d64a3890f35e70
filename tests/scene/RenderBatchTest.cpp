// The render batch: its caches and their hints, entries kept and dropped by the drawn-frame
// counter, the flush order by light set, the node pools, and its draws on the device.
#include "mesh/PlaneDrawFixture.h"

#include "core/Mem.h"
#include "platform/gfx/GfxBuffer.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/DrawSwitches.h"
#include "scene/RenderBatch.h"
#include "scene/Sector.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Three memory vertices, one triangle.
const VertexLit TRIANGLE[3] = {};

// The global frame counter is held at 100 during a test, so entry ages count from a known frame,
// and is put back afterwards.
class RenderBatchTest : public ::testing::Test {
protected:
    RenderBatch batch;
    Material opaque, transparent;
    int32_t saved_frame = 0;

    void SetUp() override {
        saved_frame = sys.frame_count;
        sys.frame_count = 100;
        opaque.init();
        opaque.pass_kind = 1;
        transparent.init();
        transparent.pass_kind = 2;
        transparent.blend_mode = 15;
    }
    void TearDown() override {
        opaque.clear();
        transparent.clear();
        sys.frame_count = saved_frame;
    }

    // Files draws the way a caller must: choose the bucket, fill the pending key in place, select
    // the entry, then add. select_entry looks up whatever get_key holds at that moment, and
    // add_draw goes to the entry selected last.
    void submit(int32_t bucket, int32_t light_set, const Material& m, int32_t draws = 1) {
        batch.select_bucket(bucket);
        BatchKey& key = batch.get_key();
        key = BatchKey(light_set, 1, 0, batch.find_material(0, m), 4);
        batch.select_entry(0);
        for (int32_t i = 0; i < draws; ++i)
            batch.add_draw(TRIANGLE, 0, 3, 1, nullptr, 0);
    }

    // Moves the counter that entry ages are measured by, then lets begin_frame zero the draw
    // counts; the entries and their nodes stay.
    void next_frame() {
        ++sys.frame_count;
        batch.begin_frame();
    }
};
} // namespace

TEST_F(RenderBatchTest, KeyIsComparedByItsBytes) {
    // 256 is smaller than 1 byte by byte: its lowest byte is 0.
    submit(0, 1, opaque);
    // The pending key still holds the submitted values, so only the light set differs: 256 is
    // stored as 00 01 00 00 and 1 as 01 00 00 00.
    batch.get_key().light_set = 256;
    batch.select_entry(0);
    ASSERT_EQ(batch.buckets[0].size(), 2u);
    EXPECT_EQ(batch.buckets[0][0].key.light_set, 256);
    EXPECT_EQ(batch.buckets[0][1].key.light_set, 1);
    // The same key again finds its entry; force inserts a new one at the front.
    batch.select_entry(0);
    EXPECT_EQ(batch.buckets[0].size(), 2u);
    // Byte order would put 7 last, after 256 and 1, so finding it at the front shows that the
    // forced insert skips the sorted search.
    batch.get_key().light_set = 7;
    batch.select_entry(1);
    EXPECT_EQ(batch.buckets[0][0].key.light_set, 7);
    EXPECT_EQ(BatchKey(1, 2, 3, 4, 5).primitive, 5);
}

// The entry is used in frame 100. In frames 101 to 103 its age is one to three and it stays; in
// frame 104 the age is four and compact releases it.
TEST_F(RenderBatchTest, UnusedEntrySkippedThenReleasedFourFramesOn) {
    submit(2, 1, opaque);
    batch.compact();
    batch.flush(nullptr, nullptr, 1);
    EXPECT_EQ(batch.drawn_light_sets.size(), 1u);
    // The pool is shared between batches, so the test counts from its present size, not from zero.
    const int32_t pooled = RenderBatch::pooled_draw_nodes();
    for (int frame = 1; frame <= 3; ++frame) {
        next_frame();
        batch.compact();
        batch.flush(nullptr, nullptr, 1);
        // The list is rebuilt by flush. With its count zeroed and nothing submitted, the entry is
        // passed over although it is still in the bucket.
        EXPECT_TRUE(batch.drawn_light_sets.empty()) << frame;
        EXPECT_EQ(batch.buckets[2].size(), 1u) << "kept while three frames old";
    }
    EXPECT_EQ(batch.material_cache[0].id, 1);
    next_frame();
    batch.compact();
    EXPECT_EQ(batch.buckets[2].size(), 0u);
    // Ids are one more than the slot, so id 1 lives in slot 0, and an id of 0 marks a free slot.
    EXPECT_EQ(batch.material_cache[0].id, 0) << "the material record's slot is freed";
    // The entry's one node goes back to the pool unless that is full: 5 spare nodes become 6,
    // while a pool at its limit stays there.
    EXPECT_EQ(RenderBatch::pooled_draw_nodes(), std::min(pooled + 1, RenderBatch::POOL_LIMIT));
    // The freed slot is taken again.
    EXPECT_EQ(batch.find_material(0, transparent), 1);
}

TEST_F(RenderBatchTest, NodesAreReusedInOrderEachFrame) {
    submit(0, 1, opaque, 3);
    // The reference outlives the frame change because the second submit finds this same entry;
    // inserting another into the bucket could move it.
    const BatchEntry& e = batch.buckets[0][0];
    const BatchDrawNode* first = e.plain(0);
    ASSERT_EQ(e.plain_count(), 3);
    next_frame();
    EXPECT_EQ(e.plain_count(), 0) << "counts zeroed by begin_frame";
    submit(0, 1, opaque, 2);
    EXPECT_EQ(e.plain(0), first);
    EXPECT_EQ(e.plain_count(), 2);
}

TEST_F(RenderBatchTest, LightSetsDrawnInAscendingOrderAcrossBuckets) {
    submit(0, 1, opaque);
    submit(0, 3, opaque);
    submit(1, 2, opaque);
    submit(1, 3, opaque);
    batch.flush(nullptr, nullptr, 1);
    // Bucket 0 holds sets 1 and 3, bucket 1 holds 2 and 3. The flush merges them, and the second 3
    // needs no new switch, hence four draws but three switches.
    EXPECT_EQ(batch.drawn_light_sets, (std::vector<int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(batch.light_switches, 3);
}

TEST_F(RenderBatchTest, OtherPassKindsAreNotDrawnAndKeepTheirNodes) {
    submit(0, 1, transparent);
    submit(0, 2, opaque);
    batch.flush(nullptr, nullptr, 1);
    EXPECT_EQ(batch.drawn_light_sets, (std::vector<int32_t>{2}));
    // The pass 1 flush must leave the transparent draw in place, or the pass 2 flush below would
    // have nothing to draw.
    EXPECT_EQ(batch.buckets[0][0].plain_count(), 1);
    batch.flush(nullptr, nullptr, 2);
    EXPECT_EQ(batch.drawn_light_sets, (std::vector<int32_t>{1}));
}

TEST_F(RenderBatchTest, LightAndLightSetCaches) {
    Sector big, small;
    Light* first = nullptr;
    // Ranges run from 10 to 49, so no two lights are equal and forty records are needed. The small
    // sector gets copies of the first 32.
    for (int i = 0; i < 40; ++i) {
        Light* l = big.add_light();
        l->init(Light::POINT);
        l->range = float(10 + i);
        if (i < 32) small.add_light()->copy_from(*l);
        if (!first) first = l;
    }
    RenderBatch other;
    big.collect_batches(&batch, nullptr, 0);
    EXPECT_EQ(batch.light_cache.size(), 40u);
    const int32_t set = big.light_set_id;
    ASSERT_GT(set, 0);
    // Set ids also start at 1, so the set is found one slot lower. It takes 32 lights at most,
    // though the other eight still got light records.
    EXPECT_EQ(batch.light_set_cache[size_t(set) - 1].count, 32);
    // Its first 32 lights make the same set, whatever follows them.
    small.collect_batches(&batch, nullptr, 0);
    EXPECT_EQ(small.light_set_id, set);
    EXPECT_EQ(batch.light_cache.size(), 40u) << "equal lights share their records";
    // The lights-off byte is part of the set.
    small.lights_off = 1;
    small.collect_batches(&batch, nullptr, 0);
    EXPECT_NE(small.light_set_id, set);

    // A hint that still matches is kept; a changed light gets a record of its own.
    const int32_t id = batch.find_light(0, first);
    EXPECT_EQ(batch.find_light(id, first), id);
    first->range = 99;
    // Range 99 matches none of the forty records, so the hint fails, the search fails too, and a
    // 41st record is appended.
    EXPECT_EQ(batch.find_light(id, first), 41);
    EXPECT_EQ(batch.find_light(0, nullptr), 0);
}

TEST_F(RenderBatchTest, PoolsKeepFortySpareNodesAndEmptyWithTheirLastUser) {
    const int32_t users = RenderBatch::pool_users();
    {
        RenderBatch extra;
        EXPECT_EQ(RenderBatch::pool_users(), users + 1);
        extra.select_bucket(0);
        extra.get_key() = BatchKey(1, 1, 0, extra.find_material(0, opaque), 4);
        extra.select_entry(0);
        // Sixty nodes of both kinds are more than a pool may keep, so releasing them must stop at
        // the limit.
        for (int i = 0; i < 60; ++i) {
            extra.add_draw(TRIANGLE, 0, 3, 1, nullptr, 0);
            extra.add_indexed_draw(TRIANGLE, 3, 0, 3, nullptr, 0, 0, 0, nullptr, 0);
        }
        // Five frames is past the age of three at which an entry is still kept, so one compact
        // releases it with its nodes.
        sys.frame_count += 5;
        extra.compact();
        EXPECT_EQ(RenderBatch::pooled_draw_nodes(), RenderBatch::POOL_LIMIT);
        EXPECT_EQ(RenderBatch::pooled_indexed_nodes(), RenderBatch::POOL_LIMIT);
    }
    EXPECT_EQ(RenderBatch::pool_users(), users);
    if (users == 0) {
        EXPECT_EQ(RenderBatch::pooled_draw_nodes(), 0);
    }
}

TEST_F(RenderBatchTest, EmptyIndexRangeComesFromTheIndices) {
    const uint16_t indices[6] = {9, 4, 7, 5, 6, 8};
    batch.select_bucket(0);
    batch.get_key() = BatchKey(1, 1, 0, 1, 4);
    batch.select_entry(0);
    batch.add_indexed_draw(TRIANGLE, 12, 12, 0, indices, 1, 4, 1, nullptr, 0);
    const BatchIndexedNode* d = batch.buckets[0][0].indexed(0);
    ASSERT_NE(d, nullptr);
    // A range count of 0 makes the batch scan the indices the draw uses, 4, 7 and 5. The lowest is
    // 4 and the highest 7, so the range is 7 - 4 + 1 = 4; the 12 passed in is dropped.
    EXPECT_EQ(d->min, 4);
    EXPECT_EQ(d->range_count, 4); // 4 .. 7
    EXPECT_EQ(d->indices, indices + 1);
    EXPECT_EQ(d->start, 0);
    EXPECT_EQ(d->index_count, 3);
}

TEST_F(RenderBatchTest, BonesUploadInGroupsOfAtMost24) {
    TransformNode bones[50];
    EXPECT_EQ(RenderBatch::upload_bones(bones, 0), 0);
    EXPECT_EQ(RenderBatch::upload_bones(bones, 24), 1);
    EXPECT_EQ(RenderBatch::upload_bones(bones, 25), 2);
    // Fifty bones go up as 24, 24 and 2; the result is the number of groups.
    EXPECT_EQ(RenderBatch::upload_bones(bones, 50), 3);
}

// ---- on the device ---------------------------------------------------------------------------

namespace {
class RenderBatchDraw : public PlaneDrawFixture {
protected:
    uint8_t saved_batching = draw_batching;

    void TearDown() override {
        draw_batching = saved_batching;
        scene.reset(nullptr); // the planes go before the textures they hold
        PlaneDrawFixture::TearDown();
    }

    // A sector whose geometry is a red and a green quad, the only visible sector.
    Sector* red_green_sector() {
        Sector* s = scene.add_sector();
        s->reset({{-1, -1, -1}, {1, 1, 1}});
        Plane* p = Plane::make_new();
        start(*p, 2);
        material(p->materials[0], 14, 1, texture(nullptr, {0xFFFF0000}));
        material(p->materials[1], 14, 1, texture(nullptr, {0xFF00FF00}));
        add_quad(*p, -0.9f, -0.5f, -0.1f, 0.5f, 0.5f, 0);
        add_quad(*p, 0.1f, -0.5f, 0.9f, 0.5f, 0.5f, 1);
        s->set_plane(p, {});
        // pre_render draws from the visible list, which is filled by hand here so that culling has
        // no part in the picture. The array may still be empty and must be grown before the write.
        if (scene.visible_capacity < 1) {
            scene.visible = static_cast<Sector**>(mem_resize(scene.visible, sizeof(Sector*) * 4));
            scene.visible_capacity = 4;
        }
        scene.visible[0] = s;
        scene.visible_count = 1;
        return s;
    }

    // The grid reaches past the quads' edges and into the gap between them, so pixels drawn where
    // none belong show up as well.
    std::vector<uint32_t> picture() {
        std::vector<uint32_t> out;
        for (float y = -0.8f; y <= 0.8f; y += 0.2f)
            for (float x = -0.95f; x <= 0.95f; x += 0.1f)
                out.push_back(at(x, y));
        return out;
    }
};
} // namespace

TEST_F(RenderBatchDraw, SceneThroughTheBatchDrawsTheSamePixels) {
    red_green_sector();
    RenderBatch unused;
    draw_batching = 0;
    clear();
    begin();
    scene.pre_render(&unused, &view);
    end();
    const std::vector<uint32_t> direct = picture();
    EXPECT_EQ(at(-0.5f, 0), 0xFFFF0000u);
    EXPECT_EQ(at(0.5f, 0), 0xFF00FF00u);

    draw_batching = 1;
    view.set_batching(true);
    // The first frame creates the entries and the second finds them again; both must match the
    // direct picture.
    for (int frame = 0; frame < 2; ++frame) {
        clear();
        begin();
        scene.pre_render(view.batch, &view);
        end();
        EXPECT_EQ(picture(), direct) << frame;
    }
    size_t entries = 0;
    for (const BatchBucket& b : view.batch->buckets)
        entries += b.size();
    // The two textures make two materials and so two keys. A second frame that failed to find them
    // would leave four.
    EXPECT_EQ(entries, 2u);
    view.set_batching(false);
}

TEST_F(RenderBatchDraw, FailedBindingsEndTheProgram) {
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    ASSERT_EQ(device()->create_vertex_buffer(3 * sizeof(VertexLit), 0, 0, GFX_POOL_DEFAULT, &vb), GFX_OK);
    ASSERT_EQ(device()->create_index_buffer(6, 0, GFX_FMT_INDEX16, GFX_POOL_DEFAULT, &ib), GFX_OK);
    Material m;
    m.init();
    m.pass_kind = 1;
    // Flushes one indexed triangle through a batch of its own, which is gone before the caller
    // releases the buffers.
    const auto flush_with = [&](GfxBuffer* vertices, GfxBuffer* indices) {
        RenderBatch batch;
        batch.select_bucket(0);
        batch.get_key() = BatchKey(0, 1, 0, batch.find_material(0, m), 4);
        batch.select_entry(0);
        batch.add_buffer_indexed_draw(vertices, 0, 3, indices, 0, 3, 1, nullptr, 0);
        batch.flush(&scene, &view, 1);
    };
    // The child starts afresh with a device of its own.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // An index buffer given as vertex buffer cannot be bound, and the program must exit with code
    // 254. EXPECT_EXIT runs this in a child process, so the test itself goes on.
    EXPECT_EXIT(flush_with(ib, ib), ::testing::ExitedWithCode(254), "Cannot set vertex buffer \\(");
    EXPECT_EXIT(flush_with(vb, vb), ::testing::ExitedWithCode(254), "Cannot set index buffer \\(");
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // The right pair goes through the same path in this process and must return, which shows that
    // the exits above come from the buffers alone.
    flush_with(vb, ib); // bound fine
    m.clear();
    vb->release();
    ib->release();
}
