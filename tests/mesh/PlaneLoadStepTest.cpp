// The time-sliced mesh readers against the whole reads: the same plane (and skin) from the
// sample models and from records of every version, slices that really pause, and damaged
// records that fail at their slice with the whole read's message.
#include "MeshRecordBytes.h"
#include "SampleModels.h"
#include "PlaneCompare.h"

#include "core/Misc.h"
#include "mesh/Material.h"
#include "mesh/ModelDir.h"
#include "mesh/PlaneLoadState.h"
#include "platform/MessageBox.h"
#include "render/GameFolderDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every reading of the clock moves it on by 3 ms, so a slice does one step and pauses.
uint32_t plane_now = 0;
uint32_t plane_clock() {
    return plane_now += 3;
}

// Reads the record a slice at a time as a background loader would: the file is sought to
// the resume offset before every further call. The number of calls goes to `calls`.
template <class Step> int32_t read_in_slices(FileMem& file, Step step, int32_t* calls) {
    int32_t result = -1, resume = 0;
    for (*calls = 0; result == -1 && *calls < 100000; ++*calls) {
        if (*calls) file.file_seek(resume, 0);
        result = step(&resume);
    }
    return result;
}

class MeshSlices : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        scan_sample_model_folders();
        platform_message_box_reset_log();
        Misc::time_source = plane_clock;
    }
    void TearDown() override {
        Misc::time_source = nullptr;
        GameFolderDevice::TearDown();
    }

    // A static record read whole and in slices; the slice count goes to `calls`.
    static void compare_static(const std::vector<uint8_t>& bytes, int32_t* calls) {
        Plane whole, sliced;
        FixtureFile a(bytes), b(bytes);
        ASSERT_EQ(whole.load_static(a.file, 0), 1);
        StaticLoadState st;
        ASSERT_EQ(read_in_slices(
                      b.file,
                      [&](int32_t* resume) {
                          const int32_t r = sliced.load_static_step(b.file, st, 0);
                          *resume = st.resume_offset;
                          return r;
                      },
                      calls),
                  1);
        EXPECT_EQ(st.resume_offset, int32_t(bytes.size()));
        EXPECT_EQ(b.file.file_pos(), a.file.file_pos());
        expect_same_plane(whole, sliced);
    }
    static void compare_animated(const std::vector<uint8_t>& bytes, int32_t hw, int32_t* calls) {
        Plane whole, sliced;
        SkinData whole_skin, sliced_skin;
        FixtureFile a(bytes, "fixture.am1"), b(bytes, "fixture.am1");
        ASSERT_EQ(whole.load_animated(a.file, &whole_skin, hw, 0), 1);
        PlaneLoadState st;
        ASSERT_EQ(read_in_slices(
                      b.file,
                      [&](int32_t* resume) {
                          const int32_t r = sliced.load_animated_step(b.file, &sliced_skin, st, hw, 0);
                          *resume = st.resume_offset;
                          return r;
                      },
                      calls),
                  1);
        EXPECT_EQ(st.resume_offset, int32_t(bytes.size()));
        expect_same_plane(whole, sliced);
        expect_same_skin(whole_skin, sliced_skin);
    }

    static std::vector<uint8_t> sample_bytes(const char* path) {
        FileMem f;
        EXPECT_TRUE(model_dir.open_file(f, path, 0)) << path;
        std::vector<uint8_t> bytes(size_t(f.file_size()));
        f.file_read(bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }
};

// A static 500/501 record of two materials with two levels, and an animated one of two
// materials with strips and vertex colours.
std::vector<uint8_t> static_with_levels(int32_t version) {
    MeshBytes m = static_head(version, 2, 0, 2, 4.0f);
    FixtureVertex red;
    red.rgb[0] = 1;
    red.rgb[1] = red.rgb[2] = 0;
    static_block(m, version, {0, 1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, red}, -1);
    static_block(m, version, {0, 1, 2}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, -1);
    for (int level = 0; level < 2; ++level) {
        level_block(m, {0, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        level_block(m, {}, {});
    }
    m.i32(0);
    return m.b;
}

std::vector<uint8_t> animated_two_blocks(int32_t version, bool three_influences) {
    MeshBytes m = animated_head(version, 3, 2, 0);
    FixtureVertex v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0}, v3{1, 1, 0};
    if (three_influences) v3.bones = {{0, 0.5f}, {1, 0.3f}, {2, 0.2f}};
    v1.rgb[2] = 0.25f;
    animated_block(m, version, {0, 1, 2, 3}, {v0, v1, v2, v3}, -1);
    animated_block(m, version, {0, 0, 1, 2}, {v0, v1, v2}, -1);
    m.i32(0);
    return m.b;
}

} // namespace

TEST_F(MeshSlices, SampleModelsGiveTheWholeReadsPlanes) {
    int32_t calls = 0;
    // The chair (version 500 with its level) pauses between its steps.
    compare_static(sample_bytes("MODEL\\INTERIOR\\ITEM\\CHAIR.SMO"), &calls);
    EXPECT_GT(calls, 3);
    // The table's version-50 record is read whole in the first call.
    compare_static(sample_bytes("MODEL\\INTERIOR\\ITEM\\TABLE.SMO"), &calls);
    EXPECT_EQ(calls, 1);
    // The person (version 501), skinned on the processor and on the device.
    for (int32_t hw : {0, 1}) {
        SCOPED_TRACE(hw);
        compare_animated(sample_bytes("MODEL\\INTERIOR\\UNIT\\PERSON.AM1"), hw, &calls);
        EXPECT_GT(calls, 3);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(MeshSlices, EveryVersionGivesTheWholeReadsPlane) {
    int32_t calls = 0;
    for (int32_t version : {500, 501}) {
        SCOPED_TRACE(version);
        compare_static(static_with_levels(version), &calls);
        // Per material three steps, then the table with the rest.
        EXPECT_EQ(calls, 2 * 3 + 1);
        compare_animated(animated_two_blocks(version, false), 0, &calls);
        EXPECT_EQ(calls, 2 * 3 + 1);
    }
    // Versions 0 and 50 are read whole.
    for (int32_t version : {0, 50}) {
        MeshBytes s;
        s.i32(version).i32(0).i32(0).i32(0);
        if (version == 0) s.i32(0).i32(0);
        compare_static(s.b, &calls);
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(MeshSlices, ProcessorSkinningKeepsTwoInfluencesAlsoInSlices) {
    int32_t calls = 0;
    for (int32_t hw : {0, 1}) {
        SCOPED_TRACE(hw);
        compare_animated(animated_two_blocks(500, true), hw, &calls);
    }
}

TEST_F(MeshSlices, DamagedRecordsFailAtTheirSliceWithTheWholeReadsMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool animated;
    };
    std::vector<uint8_t> cut_static = static_with_levels(501);
    cut_static.resize(cut_static.size() - 60);
    std::vector<uint8_t> cut_animated = animated_two_blocks(501, false);
    cut_animated.resize(cut_animated.size() / 2);
    // The second block's strip names vertex 9 of a three-vertex block.
    MeshBytes bad_strip = animated_head(500, 3, 2, 0);
    animated_block(bad_strip, 500, {0, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1);
    animated_block(bad_strip, 500, {0, 1, 9}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1);
    bad_strip.i32(0);
    const Case cases[] = {
        {"static record cut in its levels", cut_static, false},
        {"animated record cut in a block", cut_animated, true},
        {"strip outside its block", bad_strip.b, true},
        {"unknown version", MeshBytes().i32(100).i32(1).i32(0).b, true},
        {"empty file", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plane whole, sliced;
        SkinData ws, ss;
        platform_message_box_reset_log();
        FixtureFile a(c.bytes, c.animated ? "fixture.am1" : "fixture.smo");
        FixtureFile b(c.bytes, c.animated ? "fixture.am1" : "fixture.smo");
        ASSERT_EQ(c.animated ? whole.load_animated(a.file, &ws, 0, 0) : whole.load_static(a.file, 0), 0);
        const std::string message = platform_message_box_last_text();
        ASSERT_FALSE(message.empty());
        platform_message_box_reset_log();
        PlaneLoadState pst;
        StaticLoadState sst;
        int32_t calls = 0;
        const int32_t r = read_in_slices(
            b.file,
            [&](int32_t* resume) {
                const int32_t res = c.animated ? sliced.load_animated_step(b.file, &ss, pst, 0, 0)
                                               : sliced.load_static_step(b.file, sst, 0);
                *resume = c.animated ? pst.resume_offset : sst.resume_offset;
                return res;
            },
            &calls);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(platform_message_box_last_text(), message);
        EXPECT_EQ(platform_message_box_shown_count(), 1);
        // The state is left ready for another record.
        EXPECT_EQ(c.animated ? pst.phase : sst.phase, MESH_PHASE_START);
        EXPECT_EQ(c.animated ? pst.at.texture_indices : sst.at.texture_indices, nullptr);
    }
}

TEST_F(MeshSlices, ResetStartsAFreshRecord) {
    const std::vector<uint8_t> bytes = static_with_levels(500);
    FixtureFile f(bytes);
    Plane p;
    StaticLoadState st;
    ASSERT_EQ(p.load_static_step(f.file, st, 0), -1);
    ASSERT_NE(st.at.texture_indices, nullptr);
    st.reset();
    EXPECT_EQ(st.phase, MESH_PHASE_START);
    EXPECT_EQ(st.at.texture_indices, nullptr);
    EXPECT_EQ(st.version, 0);
    // Started over from the first byte, the record reads to its end.
    f.file.file_seek(0, 0);
    int32_t calls = 0;
    EXPECT_EQ(read_in_slices(
                  f.file,
                  [&](int32_t* resume) {
                      const int32_t r = p.load_static_step(f.file, st, 0);
                      *resume = st.resume_offset;
                      return r;
                  },
                  &calls),
              1);
    EXPECT_EQ(p.lod_count, 2);
}
