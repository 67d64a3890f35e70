// The mesh record readers and the static writer on records written by the tests: every
// version, the choice of the skinned vertex format, strips, texture coordinates, vertex
// colours, bounds, levels of detail, and damaged records that must end with 0.
#include "support/TestPaths.h"
#include "MeshRecordBytes.h"

#include "core/File.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <tuple>

namespace {

// A unit square at z = 0 whose texture coordinates equal x and y. The corner order lets the strip
// 0, 1, 2, 3 cover it with two triangles.
std::vector<FixtureVertex> quad() {
    return {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
}

// A minimal valid record of each version: one material with one face on three vertices.
std::vector<uint8_t> record(bool animated, int32_t version) {
    // Versions 0 and 50 are spelled out word by word here, so their layout is checked
    // independently of the block helpers used for 500 and 501. Neither of the two old versions has
    // an end tag: the record ends with its last vertex, or after the zero frame count's empty
    // list.
    MeshBytes m;
    m.i32(version);
    // An animated record carries its bone count straight after the version, which shifts every
    // later word by four bytes against the static one.
    if (animated) m.i32(2);
    if (version == 0) {
        // M, T, then V and C (animated) or C and V (static), then unused / frame count.
        m.i32(1).i32(0).i32(3).i32(3).i32(0);
        // The material's face count, three colours of three floats and its texture index. Version
        // 0 has no vertex count per material, since its vertices form one list for the whole
        // record.
        m.i32(1).f3(0.2f, 0.2f, 0.2f).f3(0.8f, 0.8f, 0.8f).f3(0.5f, 0.5f, 0.5f).i32(-1);
        // Each corner is a pair: vertex index, then index into the separate coordinate list. Here
        // the pairs are (0,0), (1,1) and (2,2).
        m.i16(0).i16(0).i16(1).i16(1).i16(2).i16(2);
        for (int c = 0; c < 3; ++c)
            m.f32(float(c)).f32(0.5f);
        // A static version-0 vertex is position, then normal. Version 50 below has the normal
        // first, so a reader that mixes the two up would find x = 0 at vertex 1.
        for (int v = 0; v < 3; ++v) {
            if (animated)
                m.i32(1).i32(0).i32(1).f3(float(v), 0, 0).f32(1);
            else
                m.f3(float(v), 0, 0).f3(0, 0, 1);
        }
        return m.b;
    }
    if (version == 50) {
        m.i32(1).i32(0).i32(0);
        // Version 50 gives each material its own face count and then vertex count. Its corners are
        // single indices, because the coordinates are stored in the vertices.
        m.i32(1).i32(3).f3(0.2f, 0.2f, 0.2f).f3(0.8f, 0.8f, 0.8f).f3(0.5f, 0.5f, 0.5f).i32(-1);
        m.i16(0).i16(1).i16(2);
        for (int v = 0; v < 3; ++v) {
            if (animated)
                m.f32(0).f32(0).i32(0).i32(1).i32(1).f32(1).f3(float(v), 0, 0);
            else
                m.f3(0, 0, 1).f3(float(v), 0, 0).f32(0).f32(0);
        }
        return m.b;
    }
    MeshBytes r = animated ? animated_head(version, 2, 1, 0) : static_head(version, 1, 0, 0);
    const std::vector<FixtureVertex> vs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    if (animated)
        animated_block(r, version, {0, 1, 2}, vs, -1);
    else
        static_block(r, version, {0, 1, 2}, vs, -1);
    // From version 500 on, tagged data follows the blocks, and tag 0 closes the record.
    r.i32(0);
    return r.b;
}

// Every face's corners lie inside the plane's vertices.
void expect_consistent(const Plane& p) {
    // Used after failed reads as well: a plane left half filled must still have no face that
    // points past its vertices. The ASSERT leaves only this helper, so the caller's loop goes on
    // to its next case.
    for (int32_t f = 0; f < p.face_count; ++f)
        for (uint16_t v : p.faces[f].v)
            ASSERT_LT(v, p.vertex_count) << "face " << f;
}

// The skinning flag and bone limit live in the global sys3d, so they are saved before and put back
// after each test. Otherwise one test's choice of vertex format would leak into the next. The
// message log is emptied so that texts and counts belong to the running test.
class MeshRead : public ::testing::Test {
protected:
    int32_t saved_hw = 0;
    uint32_t saved_limit = 0;
    void SetUp() override {
        saved_hw = sys3d.hw_skinning;
        saved_limit = sys3d.shader_bone_limit;
        platform_message_box_reset_log();
    }
    void TearDown() override {
        sys3d.hw_skinning = saved_hw;
        sys3d.shader_bone_limit = saved_limit;
    }
};

} // namespace

// Runs every known version through both readers and checks the common results, then feeds two
// unknown version numbers that must be refused before any count is used.
TEST_F(MeshRead, VersionsReadAndUnknownOnesStopAfterTheHead) {
    for (bool animated : {false, true})
        for (int32_t version : {0, 50, 500, 501}) {
            SCOPED_TRACE(testing::Message() << (animated ? "animated " : "static ") << version);
            Plane p;
            SkinData skin;
            const std::vector<uint8_t> bytes = record(animated, version);
            FixtureFile f(bytes);
            ASSERT_EQ(animated ? p.load_animated(f.file, &skin, 0, 0) : p.load_static(f.file, 0), 1);
            // The reader must consume exactly the bytes written. A wrong element size in any
            // layout shows up here even when the counts come out right.
            EXPECT_EQ(f.file.file_pos(), int32_t(bytes.size())) << "left after the record";
            EXPECT_EQ(p.face_count, 1);
            EXPECT_EQ(p.vertex_count, 3);
            EXPECT_EQ(p.material_count, 1);
            EXPECT_EQ(p.owner_kind, 4);
            EXPECT_EQ(p.vertex_format, 1);
            // A static plane still gets one bone, although its record names none.
            EXPECT_EQ(p.bone_count, animated ? 2 : 1);
            if (animated) {
                EXPECT_EQ(skin.vertex_count, 3);
            }
            // The positions come from the skin (animated 50 and later) or the file (static).
            if (animated && version == 0) continue;
            // Vertex v was written at x = v, so vertex 1 must stand at 1.
            EXPECT_FLOAT_EQ(static_cast<const VertexLit*>(p.own_vertices())[1].x, 1.0f);
            EXPECT_EQ(platform_message_box_shown_count(), 0);
        }
    for (bool animated : {false, true})
        for (int32_t version : {100, 7}) {
            MeshBytes m;
            m.i32(version).i32(1).i32(1).i32(1);
            Plane p;
            SkinData skin;
            FixtureFile f(m.b);
            EXPECT_EQ(animated ? p.load_animated(f.file, &skin, 0, 0) : p.load_static(f.file, 0), 0);
            // A static read stops after the version word (4 bytes), an animated one after version
            // and bone count (8 bytes). The remaining words stay unread.
            EXPECT_EQ(f.file.file_pos(), animated ? 8 : 4);
            // The fixture keeps its default name for the animated read too, so both messages must
            // contain the same file name.
            EXPECT_NE(platform_message_box_last_text().find("fixture.smo"), std::string::npos);
        }
}

TEST_F(MeshRead, SkinnedFormatOnlyWhenAllowedAndTheBonesFitTheShader) {
    // With a limit of 20 the cases sit on both sides of it: 20 bones still give format 7, 21 fall
    // back to format 1. Zero bones fall back as well, as does either flag being off.
    sys3d.shader_bone_limit = 20;
    // allow, device flag, bones -> format
    const std::tuple<int, int, int, int> cases[] = {{1, 1, 3, 7}, {1, 1, 20, 7}, {1, 1, 21, 1},
                                                    {1, 1, 0, 1}, {0, 1, 3, 1},  {1, 0, 3, 1}};
    for (auto [allow, device, bones, format] : cases) {
        SCOPED_TRACE(testing::Message() << allow << device << " bones " << bones);
        sys3d.hw_skinning = device;
        MeshBytes m;
        // A head without materials, closed by the end tag, is enough: the format follows from the
        // flags and the bone count, not from any vertex.
        m.i32(500).i32(bones).i32(0).i32(0).i32(0).f3(0, 0, 0).f32(2).i32(0);
        Plane p;
        SkinData skin;
        ASSERT_EQ(load_animated(p, skin, m.b, allow), 1);
        EXPECT_EQ(p.vertex_format, format);
    }
}

TEST_F(MeshRead, EmptyRecordWithTheEndTagKeepsTheHeadsBounds) {
    for (int32_t version : {500, 501}) {
        MeshBytes m = animated_head(version, 5, 0, 0);
        m.i32(0);
        Plane p;
        SkinData skin;
        ASSERT_EQ(load_animated(p, skin, m.b), 1);
        EXPECT_EQ(p.vertex_count, 0);
        EXPECT_EQ(p.material_count, 0);
        EXPECT_EQ(p.bone_count, 5);
        // With no vertices there is nothing to compute bounds from, so centre and radius can only
        // be the values in the head.
        EXPECT_EQ(skin.bounds_given, 1);
        EXPECT_FLOAT_EQ(skin.centre.x, 1);
        EXPECT_FLOAT_EQ(skin.centre.z, 3);
        EXPECT_FLOAT_EQ(skin.radius, 4);
    }
}

TEST_F(MeshRead, StripsSkipDegenerateWindowsAndReverseOddOnes) {
    const std::vector<FixtureVertex> vs = quad();
    struct Case {
        std::vector<uint16_t> strip;
        std::vector<std::array<uint16_t, 3>> faces;
    };
    // Each window of three indices gives a face unless two of them are equal. In 0, 1, 1, 2, 3 the
    // first two windows drop out and window 2, an even one, stays 1, 2, 3. In 0, 1, 2, 3 window 1
    // is odd, so its first two corners swap: 1, 2, 3 becomes 2, 1, 3, which keeps the facing.
    const Case cases[] = {
        {{0, 1, 1, 2, 3}, {{1, 2, 3}}}, {{0, 1, 2, 3}, {{0, 1, 2}, {2, 1, 3}}}, {{2, 2, 2}, {}}};
    for (bool animated : {false, true})
        for (const Case& c : cases) {
            // A first material moves the block's vertices up by four.
            MeshBytes m = animated ? animated_head(500, 1, 2, 0) : static_head(500, 2, 0, 0);
            // The first block has four vertices but an empty strip. It adds no faces and no strip
            // indices, only the offset of four that the second block's corners must receive.
            for (int k = 0; k < 2; ++k)
                animated ? animated_block(m, 500, k ? c.strip : std::vector<uint16_t>{}, vs, -1)
                         : static_block(m, 500, k ? c.strip : std::vector<uint16_t>{}, vs, -1);
            m.i32(0);
            Plane p;
            SkinData skin;
            ASSERT_EQ(animated ? load_animated(p, skin, m.b) : load_static(p, m.b), 1);
            ASSERT_EQ(p.face_count, int32_t(c.faces.size()));
            for (size_t f = 0; f < c.faces.size(); ++f)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(p.faces[f].v[k], c.faces[f][size_t(k)] + 4);
            EXPECT_EQ(p.use_strips, 1);
            // The empty first strip stores nothing, so entry 0 already belongs to the second
            // block.
            EXPECT_EQ(p.strip_indices[0], c.strip[0] + 4) << "the strip itself is kept, moved by vb";
        }
}

TEST_F(MeshRead, VersionZeroCornerWrittenLastGivesTheCoordinate) {
    // Static version 0: vertex 0 is used by two faces with coordinates 1 and then 2.
    MeshBytes m;
    // Version, one material, no textures, three coordinates, three vertices, two frame blocks. The
    // static head names coordinates before vertices.
    m.i32(0).i32(1).i32(0).i32(3).i32(3).i32(2);
    m.i32(2).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(-1);
    // Face 0 pairs vertex 0 with coordinate 1, face 1 pairs it with coordinate 2. A vertex can
    // hold only one coordinate, so the later face wins and vertex 0 ends with 0.75 instead of
    // 0.25.
    m.i16(0).i16(1).i16(1).i16(0).i16(2).i16(0);
    m.i16(0).i16(2).i16(2).i16(0).i16(1).i16(0);
    m.f32(0).f32(0).f32(0.25f).f32(0.25f).f32(0.75f).f32(0.75f);
    for (int v = 0; v < 3; ++v)
        m.f3(float(v), 0, 0).f3(0, 1, 0);
    // Two frame blocks: coordinates, vertices, then one face count per material.
    for (int r = 0; r < 2; ++r)
        m.i32(1).i32(1).f32(0).f32(0).f3(0, 0, 0).f3(0, 0, 0).i32(1).i16(0).i16(0).i16(0).i16(0).i16(0).i16(
            0);
    Plane p;
    FixtureFile f(m.b);
    ASSERT_EQ(p.load_static(f.file, 0), 1);
    // Each frame block has one coordinate, one vertex and one face, unlike the main mesh's three,
    // three and two. Landing on the record's end therefore needs the block's own counts.
    EXPECT_EQ(f.file.file_pos(), int32_t(m.b.size())) << "frame blocks skipped to the record's end";
    const VertexLit* v = static_cast<const VertexLit*>(p.own_vertices());
    EXPECT_FLOAT_EQ(v[0].u, 0.75f);
    EXPECT_FLOAT_EQ(v[1].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].ny, 1.0f);
    // The vertices of this record carry only position and normal, so the colour has to be the
    // default.
    EXPECT_EQ(v[0].diffuse, Material::DEFAULT_COLOR);
}

TEST_F(MeshRead, VertexColoursMarkTheMaterialOnlyBeyondTheFirstWhiteVertex) {
    const FixtureVertex white{}, red{0, 0, 0, 0, 0, {1, 0, 0}};
    struct Case {
        std::vector<FixtureVertex> vs;
        bool marked;
    };
    // In these cases a mark needs at least two vertices and one that is not white. A lone red
    // vertex leaves the material unmarked, while red before or after white marks it.
    const Case cases[] = {{{white, white, white}, false},
                          {{red}, false},
                          {{red, red}, true},
                          {{white, red, white}, true},
                          {{red, white}, true}};
    for (bool animated : {false, true})
        for (const Case& c : cases) {
            MeshBytes m = animated ? animated_head(501, 1, 1, 0) : static_head(501, 1, 0, 0);
            animated ? animated_block(m, 501, {}, c.vs, -1) : static_block(m, 501, {}, c.vs, -1);
            m.i32(0);
            Plane p;
            SkinData skin;
            ASSERT_EQ(animated ? load_animated(p, skin, m.b) : load_static(p, m.b), 1);
            const Material& mat = p.materials[0];
            // The mark sits in bits 12 to 15 of the lighting word: 1 there when marked, 0
            // otherwise. The mask keeps the other lighting bits out of the comparison.
            EXPECT_EQ(mat.lighting_word & 0xF000u, c.marked ? 0x1000u : 0u);
            if (!c.marked) {
                EXPECT_EQ(mat.ambient, Material::DEFAULT_COLOR);
            }
            if (!animated) {
                // The vertex keeps its colour whether or not the material is marked, so the single
                // red vertex still reads FF0000. Alpha is masked off.
                EXPECT_EQ(static_cast<const VertexLit*>(p.own_vertices())[0].diffuse & 0xFFFFFF,
                          (c.vs[0].rgb[1] == 0 ? 0xFF0000u : 0xFFFFFFu));
            }
        }
}

TEST_F(MeshRead, ThreeInfluencesInTheSkinnedAndTheProcessorFormat) {
    sys3d.hw_skinning = 1;
    sys3d.shader_bone_limit = 20;
    FixtureVertex v{2, 0, 0};
    // The weights 0.25 of bones 2 and 1 tie on purpose: the one that comes first in the record
    // must be kept, which the register check below shows.
    v.bones = {{0, 0.5f}, {2, 0.25f}, {1, 0.25f}};
    for (int hw : {1, 0}) {
        MeshBytes m = animated_head(500, 3, 1, 0);
        animated_block(m, 500, {}, {v}, -1);
        m.i32(0);
        Plane p;
        SkinData skin;
        ASSERT_EQ(load_animated(p, skin, m.b, hw), 1);
        ASSERT_EQ(p.vertex_format, hw ? 7 : 1);
        // The skin keeps all three influences when the device format is used, but only two for
        // processor skinning.
        EXPECT_EQ(skin.vertices[0].count, hw ? 3 : 2);
        if (hw) {
            const VertexSkinned& s = static_cast<const VertexSkinned*>(p.own_vertices())[0];
            EXPECT_EQ(s.bone_register_a, 0);
            // Bone 2 becomes register 6, three registers for each bone; bone 1 would have given 3.
            EXPECT_EQ(s.bone_register_b, 6);
            EXPECT_FLOAT_EQ(s.pos_a[0], 2);
            // The two kept weights in their proportion, adding up to one: the skinning
            // matrices carry the world position, so a lost weight would pull the vertex
            // towards the origin.
            EXPECT_FLOAT_EQ(s.weight_a, 2.0f / 3);
            EXPECT_FLOAT_EQ(s.weight_b, 1.0f / 3);
            EXPECT_EQ(s.diffuse, Material::DEFAULT_COLOR);
        }
    }
}

TEST_F(MeshRead, StaticLevelsShareTheMainBonesAndMaterials) {
    for (int32_t version : {500, 501}) {
        MeshBytes m = static_head(version, 2, 0, 2, 6.0f);
        FixtureVertex red{0, 0, 0, 0, 0, {1, 0, 0}};
        static_block(m, version, {0, 1, 2}, {red, red, red}, -1);
        static_block(m, version, {0, 1, 2}, quad(), -1);
        for (int level = 0; level < 2; ++level) {
            // Each level leaves material 0's block empty, so its single face must carry index 1. A
            // level that numbered only its filled blocks would give 0.
            level_block(m, {}, {});
            level_block(m, {0, 1, 2}, {red, red, red});
        }
        // This tag comes after the levels in the record, so the levels can show its effect only if
        // they take the materials once the tags are read.
        m.i32(1).i32(-1).i32(0).i32(1).i32(0); // the second material alpha-tested
        m.i32(0);
        Plane p;
        ASSERT_EQ(load_static(p, m.b), 1);
        EXPECT_EQ(p.lod_count, 2);
        EXPECT_FLOAT_EQ(p.lod_distance, 12.0f);
        for (int k = 0; k < 2; ++k) {
            const Plane* level = p.lods[k];
            ASSERT_NE(level, nullptr);
            // Pointer equality is meant: the level refers to the main mesh's bone array and has no
            // copy of its own.
            EXPECT_EQ(level->bones, p.bones);
            ASSERT_EQ(level->face_count, 1);
            EXPECT_EQ(level->face_materials[0], 1) << "the main mesh's material index";
            // ...which the level holds as the tags left it, not the plain default.
            ASSERT_EQ(level->material_count, 2);
            EXPECT_TRUE(level->materials[1].equals(p.materials[1]));
            EXPECT_EQ(level->materials[1].pass_kind, 1);
            // Material 0 has no vertices in the level, so this value can only come from the main
            // mesh, whose red vertices set it.
            EXPECT_EQ(level->materials[0].emissive, 0xFF7F1919u);
            EXPECT_EQ(static_cast<const VertexLit*>(level->own_vertices())[0].diffuse,
                      Material::DEFAULT_COLOR);
        }
        EXPECT_EQ(p.lods[2], nullptr);
        EXPECT_EQ(p.materials[0].emissive, 0xFF7F1919u);
        EXPECT_EQ(p.materials[0].specular, 0xC8C8C8C8u);
    }
}

TEST_F(MeshRead, DamagedRecordsEndWithZeroAndAMessage) {
    auto fixture = [](const char* name) {
        std::ifstream in(std::string(MV_TEST_FIXTURES) + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Builds a version-50 record with w vertices and f faces; `corner` is the third index of each
    // face, the one the cases push out of range.
    auto static50 = [](int32_t w, int32_t f, uint16_t corner) {
        MeshBytes m;
        m.i32(50).i32(1).i32(0).i32(0).i32(f).i32(w).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(-1);
        for (int k = 0; k < f; ++k)
            m.i16(0).i16(1).i16(corner);
        for (int v = 0; v < w; ++v)
            m.f3(0, 0, 1).f3(0, 0, 0).f32(0).f32(0);
        return m.b;
    };
    // The skin has two bones, so bone numbers 0 and 1 are valid, while 2 and -1 lie just outside.
    auto animated = [](int32_t bone, int32_t influences) {
        FixtureVertex v;
        v.bones.assign(size_t(influences), {bone, 0.2f});
        MeshBytes m = animated_head(500, 2, 1, 0);
        animated_block(m, 500, {}, {v}, -1);
        m.i32(0);
        return m.b;
    };
    // The record has a single coordinate, so index 0 is the only valid one and 1 is the first past
    // the list.
    auto v0_uv = [](uint16_t uv) {
        MeshBytes m;
        m.i32(0).i32(1).i32(0).i32(1).i32(3).i32(0);
        m.i32(1).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(-1).i16(0).i16(0).i16(1).i16(uv).i16(2).i16(0);
        m.f32(0).f32(0);
        for (int v = 0; v < 3; ++v)
            m.f3(0, 0, 0).f3(0, 0, 1);
        return m.b;
    };
    auto strip_out = []() {
        MeshBytes m = static_head(500, 1, 0, 0);
        static_block(m, 500, {0, 1, 7}, quad(), -1);
        m.i32(0);
        return m.b;
    };
    // The head promises a million materials and nothing follows, so the count has to be checked
    // against the bytes left.
    auto counts = []() {
        MeshBytes m = static_head(500, 1000000, 0, 0);
        return m.b;
    };
    // The control for the first case: the same record with corner 2 instead of 3 reads, so only
    // the corner can be what makes that case fail.
    ASSERT_EQ(load_static(*std::make_unique<Plane>(), static50(3, 1, 2)), 1) << "the valid form reads";
    std::vector<uint8_t> without_end_tag = record(false, 500);
    // Takes off the closing tag 0 and nothing else. All mesh data is still complete, yet the
    // record must be refused.
    without_end_tag.resize(without_end_tag.size() - 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool animated;
    };
    const Case cases[] = {
        {"face corner past the block", static50(3, 1, 3), false},
        {"vertex count past 16-bit indices", static50(65535, 0, 0), false},
        {"version-0 coordinate past C", v0_uv(1), false},
        {"strip index past the block", strip_out(), false},
        {"counts past the bytes left", counts(), false},
        {"levels without materials", fixture("damaged/mesh/v50-levels-without-materials.smo"), false},
        {"strip count of 2147483647", fixture("damaged/mesh/v500-strip-count-int-max.smo"), false},
        {"bone number past the skin", animated(2, 1), true},
        {"negative bone number", animated(-1, 1), true},
        {"more influences than a skin vertex holds", animated(0, 5), true},
        {"no end tag", without_end_tag, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_message_box_reset_log();
        Plane p;
        SkinData skin;
        EXPECT_EQ(c.animated ? load_animated(p, skin, c.bytes) : load_static(p, c.bytes), 0);
        EXPECT_NE(platform_message_box_last_text().find(c.animated ? "fixture.am1" : "fixture.smo"),
                  std::string::npos);
        expect_consistent(p);
        // 65534 is the highest vertex count a plane may hold, even after a failed read; the case
        // with 65535 is one past it.
        EXPECT_LE(p.vertex_count, 65534);
    }
    // Four influences still read.
    Plane p;
    SkinData skin;
    // The upper edge that still passes: four influences on bone 1, the last valid bone, against
    // the five refused above.
    EXPECT_EQ(load_animated(p, skin, animated(1, 4)), 1);
}

TEST_F(MeshRead, CutAndScrambledRecordsNeverCrash) {
    sys3d.hw_skinning = 1;
    sys3d.shader_bone_limit = 20;
    // A fixed seed gives the same changed bytes on every run, so a failure can be repeated.
    std::mt19937 random(40);
    for (bool animated : {false, true})
        for (int32_t version : {0, 50, 500, 501}) {
            std::vector<uint8_t> bytes = record(animated, version);
            if (version >= 500) {
                // Add a level (static) and a block of every tag, so that they are cut too.
                MeshBytes m = animated ? animated_head(version, 2, 1, 1) : static_head(version, 1, 1, 1);
                const std::vector<FixtureVertex> vs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
                animated ? animated_block(m, version, {0, 1, 2}, vs, 0)
                         : static_block(m, version, {0, 1, 2}, vs, 0);
                m.entry("nothing.tga");
                if (!animated) level_block(m, {0, 1, 2}, vs);
                m.i32(1)
                    .i32(1)
                    .i32(0)
                    .i32(2)
                    .i32(0)
                    .i32(0)
                    .u8(1)
                    .i32(animated ? 3 : 4)
                    .i16(1)
                    .i16(0)
                    .i32(5)
                    .i16(1);
                m.i32(7).i32(1).i16(1).i32(8).i32(1).i16(1).i16(0).i32(0);
                bytes = m.b;
            }
            // Every shorter length is tried, from the empty file to one byte missing. None may
            // count as a complete record, and whatever was read so far must be consistent.
            for (size_t n = 0; n < bytes.size(); ++n) {
                std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
                Plane p;
                SkinData skin;
                EXPECT_EQ(animated ? load_animated(p, skin, cut, 1) : load_static(p, cut), 0)
                    << "cut at " << n;
                expect_consistent(p);
            }
            // Three random bytes may hit harmless values such as a colour, so a changed record may
            // still read. The result is therefore not asserted; only an accepted plane must have
            // its corners in range.
            for (int round = 0; round < 300; ++round) {
                std::vector<uint8_t> changed = bytes;
                for (int k = 0; k < 3; ++k)
                    changed[random() % changed.size()] = uint8_t(random());
                Plane p;
                SkinData skin;
                if (animated ? load_animated(p, skin, changed, 1) : load_static(p, changed))
                    expect_consistent(p);
            }
        }
}

TEST(MeshWrite, WrittenPlaneReadsBackWithItsUsedMaterialsInOrderOfFirstUse) {
    FileTestDir dir;
    Plane p;
    p.create(5, 3, 3, 1);
    VertexLit* v = static_cast<VertexLit*>(p.own_vertices());
    for (int i = 0; i < 5; ++i)
        v[i] = {float(i), 0, 0, 0, 0, 1, 0xFFFFFFFF, float(i) / 4, 0};
    // Material 2 is used first, material 1 never; vertex 2 is shared by both used ones.
    p.set_face(0, 2, 2, 3, 4);
    p.set_face(1, 0, 0, 1, 2);
    p.set_face(2, 2, 4, 3, 2);
    for (int m = 0; m < 3; ++m)
        p.materials[m].init();
    // The colour marks old material 0 and the pass kind marks old material 2, so both can be told
    // apart once their order has changed.
    p.materials[0].set_diffuse(0xFF336699);
    p.materials[2].pass_kind = 2;
    p.set_changed(Plane::CHANGED_ALL);

    File out;
    ASSERT_TRUE(out.file_create(dir.path("t.smo").c_str()));
    ASSERT_EQ(p.write_static(out), 1);
    out.file_close();

    Plane back;
    FileMem in;
    ASSERT_TRUE(in.file_open(dir.path("t.smo").c_str()));
    ASSERT_EQ(back.load_static(in, 0), 1);
    ASSERT_EQ(back.material_count, 2);
    // Old material 2 uses vertices 2, 3, 4 and old material 0 uses 0, 1, 2. That makes two blocks
    // of three, with vertex 2 in both.
    ASSERT_EQ(back.vertex_count, 6) << "the shared vertex is written once per material";
    ASSERT_EQ(back.face_count, 3);
    // First the faces of old material 2 on their own vertices 0 to 2, then material 0's.
    EXPECT_EQ(back.face_materials[0], 0);
    EXPECT_EQ(back.face_materials[2], 1);
    const VertexLit* bv = static_cast<const VertexLit*>(back.own_vertices());
    EXPECT_FLOAT_EQ(bv[back.faces[0].v[0]].x, 2);
    // Faces are grouped by material, so old face 2 (corners 4, 3, 2) moves ahead of old face 1 and
    // is read back as face 1.
    EXPECT_FLOAT_EQ(bv[back.faces[1].v[0]].x, 4);
    EXPECT_FLOAT_EQ(bv[back.faces[2].v[0]].x, 0);
    EXPECT_EQ(back.faces[2].v[0], 3) << "material 0's vertices renumbered from its own block";
    EXPECT_EQ(back.materials[1].diffuse, 0xFF336699u);
    // The stored index 0 equals the texture count 0, which the reader takes as no texture.
    EXPECT_EQ(back.materials[0].textures[0], nullptr);

    // The index of a material without a texture is the texture count (0 here), with bit 31
    // for an opaque material.
    std::vector<uint8_t> bytes(size_t(in.file_size()));
    std::memcpy(bytes.data(), in.buffer, bytes.size());
    auto word = [&](size_t at) {
        int32_t w;
        std::memcpy(&w, bytes.data() + at, 4);
        return w;
    };
    EXPECT_EQ(word(0), 50);
    EXPECT_EQ(word(4), 2);
    EXPECT_EQ(word(8), 0);
    // Offset 60 is the first material's texture index: 16 bytes of head, 8 for its face and vertex
    // counts, 36 for three colours of three floats. Bit 31 is clear because the material is not
    // opaque.
    EXPECT_EQ(word(16 + 8 + 36), 0) << "material 2 has pass kind 2";
    // The second block starts behind the first one's index word (4), two faces of three 16-bit
    // corners (12) and three 32-byte vertices (96): 60 + 4 + 12 + 96 = 172.
    const size_t second = 16 + 8 + 36 + 4 + 2 * 6 + 3 * 32;
    EXPECT_EQ(uint32_t(word(second + 8 + 36)), 0x80000000u);

    Plane empty(5);
    File none;
    ASSERT_TRUE(none.file_create(dir.path("n.smo").c_str()));
    EXPECT_EQ(empty.write_static(none), 0) << "no vertex-format-1 vertices";
}
