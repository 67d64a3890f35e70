// Texture tables and option tags of mesh records on a real device: which names and kinds
// the table asks for, cached and embedded textures, the automatic alpha set-up of the old
// versions, and what every option tag makes of a material in both numberings.
#include "MeshRecordBytes.h"

#include "core/ErrorReport.h"
#include "platform/MessageBox.h"
#include "render/Texture.h"
#include "render/TextureTestDevice.h"
#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <functional>

using texfile::dds;
using texfile::tga;

namespace {

// Small mesh records are put together in memory, loaded through Plane, and judged by the textures
// and modes their materials end up with. The fixture first writes a handful of 4 by 4 texture
// files, filled by this helper with sixteen equal pixels, and indexes them so that table names can
// resolve. A record is a stream of head, geometry block, texture table and tags, so each part must
// be written in that order and at its exact size. The device abilities in sys3d are shared by the
// whole program, so the fixture saves them, fixes them for the test and restores them afterwards.
std::vector<uint32_t> texels(uint32_t argb) {
    return std::vector<uint32_t>(16, argb);
}

class MeshTextures : public TextureTestDevice {
protected:
    int32_t saved_cube = 0, saved_dot3 = 0;

    void SetUp() override {
        TextureTestDevice::SetUp();
        saved_cube = sys3d.has_cube_maps;
        saved_dot3 = sys3d.vs_dot3_usable;
        // Fixed values keep the expected modes independent of the device the tests run on. Tests
        // of the dot3 path switch it on themselves.
        sys3d.has_cube_maps = 1;
        sys3d.vs_dot3_usable = 0;
        // The files differ in their alpha: brick has 24-bit pixels and so stores none, glass has a
        // smooth alpha of 0x80, and cut has a single alpha bit. The automatic alpha choice depends
        // on this difference.
        write("brick.TGA", tga(4, 4, 24, texels(0xFF804020)));
        write("glass.TGA", tga(4, 4, 32, texels(0x80FFFFFF)));
        write("cut.DDS", dds(GFX_FMT_A1R5G5B5, 4, 4, 1, false, std::vector<uint8_t>(32, 0xFF)));
        write("brick_L.TGA", tga(4, 4, 24, texels(0xFFFFFF00)));
        // A cube has six faces, each of 4 x 4 pixels at 4 bytes, which makes 6 * 64 bytes.
        write("water#3D#.DDS", dds(GFX_FMT_A8R8G8B8, 4, 4, 1, true, std::vector<uint8_t>(6 * 64, 0x80)));
        write("env-reflection.DDS", dds(GFX_FMT_A8R8G8B8, 4, 4, 1, true, std::vector<uint8_t>(6 * 64, 0x40)));
        index();
        // The log is emptied last, so a test that expects no messages counts only its own.
        platform_message_box_reset_log();
    }
    void TearDown() override {
        sys3d.has_cube_maps = saved_cube;
        sys3d.vs_dot3_usable = saved_dot3;
        TextureTestDevice::TearDown();
    }

    // A one-material 500 record whose table holds `names` (the material uses entry 0),
    // followed by the tag bytes and the end tag.
    static std::vector<uint8_t> tagged(bool animated, const std::vector<std::string>& names,
                                       const std::function<void(MeshBytes&)>& tags) {
        const int32_t t = int32_t(names.size());
        // The two heads take their counts in different orders: bones, materials, textures for the
        // animated one, and materials, textures, levels for the static one.
        MeshBytes m = animated ? animated_head(500, 1, 1, t) : static_head(500, 1, t, 0);
        const std::vector<FixtureVertex> vs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // Three strip indices are stored as a length of 1, since the blocks write the index count
        // less two.
        animated ? animated_block(m, 500, {0, 1, 2}, vs, 0) : static_block(m, 500, {0, 1, 2}, vs, 0);
        for (const std::string& n : names)
            m.entry(n);
        tags(m);
        m.i32(0);
        return m.b;
    }
    static int32_t load(Plane& p, bool animated, const std::vector<uint8_t>& bytes) {
        // The skin data ends with this call, so the checks that follow may look only at the plane.
        SkinData skin;
        return animated ? load_animated(p, skin, bytes) : load_static(p, bytes);
    }
};

} // namespace

TEST_F(MeshTextures, TableNamesLoseTheirLastExtensionAndCubeNamesAskForCubes) {
    // "wall.tga" is a cached name: only the name without ".bak" finds it.
    Texture* wall = texture_manager.new_texture_2d();
    wall->set_name("wall.tga");
    Plane p;
    SkinData skin;
    // Animated version 50: two materials, on "wall.tga.bak" and "water#3D#.dds".
    MeshBytes a;
    // The words are the version, one bone, two materials, two textures and a zero. Each material
    // then has two zero words, nine floats and its texture index, so material k uses table entry
    // k.
    a.i32(50).i32(1).i32(2).i32(2).i32(0);
    for (int k = 0; k < 2; ++k)
        a.i32(0).i32(0).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(k);
    a.entry("wall.tga.bak").entry("water#3D#.dds");
    ASSERT_EQ(load_animated(p, skin, a.b), 1);
    ASSERT_NE(p.materials[0].textures[0], nullptr);
    // Had both extensions been cut, the table would have asked for "wall" and missed the cached
    // texture.
    EXPECT_EQ(p.materials[0].textures[0], wall);
    ASSERT_NE(p.materials[1].textures[0], nullptr);
    EXPECT_STREQ(p.materials[1].textures[0]->name, "water#3D#");
    EXPECT_EQ(p.materials[1].textures[0]->kind, Texture::KIND_CUBE);
    EXPECT_EQ(p.materials[1].textures[0]->refcount, 1) << "the reader's own reference is given back";
    p.clear();
    texture_manager.release(wall);
}

TEST_F(MeshTextures, CachedNamesSkipTheirBytesAndEmbeddedImagesDecode) {
    // Getting the texture first puts it in the cache, and the reference is held until the end of
    // the test.
    Texture* brick = texture_manager.get("brick");
    ASSERT_NE(brick, nullptr);
    const std::vector<uint8_t> image = tga(4, 4, 24, texels(0xFF00FF00));
    // Static 50, three materials: the cached brick with bytes that are not an image, an
    // embedded image, and bytes that do not decode.
    MeshBytes m;
    m.i32(50).i32(3).i32(3).i32(0);
    for (int k = 0; k < 3; ++k)
        m.i32(0).i32(0).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(k);
    // The 37 bytes are no image, yet they must be stepped over exactly, or the next entry's name
    // would be read from the wrong place.
    m.entry("brick.tga", std::vector<uint8_t>(37, 0xEE))
        .entry("inside.tga", image)
        .entry("junk.tga", {1, 2, 3});
    Plane p;
    ASSERT_EQ(load_static(p, m.b), 1);
    EXPECT_EQ(p.materials[0].textures[0], brick);
    Texture* inside = p.materials[1].textures[0];
    ASSERT_NE(inside, nullptr);
    EXPECT_STREQ(inside->name, "inside");
    EXPECT_TRUE(inside->is_ready());
    EXPECT_EQ(texture_manager.find("inside"), inside) << "registered under its name";
    // Bytes that do not decode leave the slot empty, while the load as a whole still succeeds.
    EXPECT_EQ(p.materials[2].textures[0], nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 0) << "an undecodable image is no error";
    texture_manager.release(brick);
}

TEST_F(MeshTextures, OldVersionsBlendTranslucentTexturesUnlessKeptOpaque) {
    // Static 50: glass, glass with bit 31, brick. Animated 0: glass.
    MeshBytes m;
    m.i32(50).i32(3).i32(2).i32(0);
    // The second index is entry 0 with bit 31 set: the low bits still pick glass, and the top bit
    // turns off the automatic blending.
    for (int32_t index : {0, int32_t(0x80000000u), 1})
        m.i32(0).i32(0).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(index);
    m.entry("glass").entry("brick");
    Plane p;
    ASSERT_EQ(load_static(p, m.b), 1);
    // Pass kind 2, blend mode 10 and stage mode 0x20000 together are the translucent set-up; the
    // kept-opaque glass and the brick stay in pass 1.
    EXPECT_EQ(p.materials[0].pass_kind, 2);
    EXPECT_EQ(p.materials[0].blend_mode, 10);
    EXPECT_EQ(p.materials[0].stage_mode, 0x20000);
    EXPECT_EQ(p.materials[1].textures[0], p.materials[0].textures[0]) << "bit 31 still takes the texture";
    EXPECT_EQ(p.materials[1].pass_kind, 1);
    EXPECT_EQ(p.materials[1].stage_mode, 1);
    EXPECT_EQ(p.materials[2].pass_kind, 1);

    MeshBytes a;
    // Version 0 has eight words before the first float, one more than version 50 has.
    a.i32(0).i32(1).i32(1).i32(1).i32(0).i32(0).i32(0);
    a.i32(0).f3(0, 0, 0).f3(0, 0, 0).f3(0, 0, 0).i32(0);
    a.entry("glass");
    Plane q;
    SkinData skin;
    ASSERT_EQ(load_animated(q, skin, a.b), 1);
    EXPECT_EQ(q.materials[0].pass_kind, 2);
    EXPECT_EQ(q.materials[0].blend_mode, 10);

    // Version 500 sets nothing up by itself.
    Plane r;
    // The same glass texture without an alpha tag stays in pass 1, so from this version on
    // blending has to be asked for.
    ASSERT_EQ(load(r, false, tagged(false, {"glass"}, [](MeshBytes&) {})), 1);
    EXPECT_EQ(r.materials[0].pass_kind, 1);
}

TEST_F(MeshTextures, OptionTagsInBothNumberings) {
    // Each case builds a whole record of its own, where tags writes the tag numbers with their
    // payloads and check sees the plane and its single material. The flag for animated matters
    // because the numbers differ: a second texture is tag 4 in static records but tag 3 in
    // animated ones, where static records use 3 for flat normals.
    struct Case {
        const char* what;
        bool animated;
        std::vector<std::string> table;
        std::function<void(MeshBytes&)> tags;
        std::function<void(const Plane&, const Material&)> check;
    };
    const Case cases[] = {
        {"alpha 1 tests even an opaque texture",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(1).i32(1).i32(0); },
         [](const Plane&, const Material& m) {
             // Alpha 1 asks for the test outright, so even brick gets blend mode 1. Alpha 2 lets
             // the texture decide: cut gets 1 and stays a test, while glass gets 10.
             EXPECT_EQ(m.pass_kind, 1);
             EXPECT_EQ(m.blend_mode, 1);
             EXPECT_EQ(m.stage_mode, 0x20000);
             EXPECT_EQ(m.alpha_mode, 1);
         }},
        {"alpha 2 on a one-bit texture tests",
         true,
         {"cut"},
         [](MeshBytes& m) { m.i32(1).i32(2).i32(0); },
         [](const Plane&, const Material& m) { EXPECT_EQ(m.blend_mode, 1); }},
        {"alpha 2 on a smooth texture blends",
         true,
         {"glass"},
         [](MeshBytes& m) { m.i32(1).i32(2).i32(0); },
         [](const Plane&, const Material& m) {
             EXPECT_EQ(m.pass_kind, 2);
             EXPECT_EQ(m.blend_mode, 10);
             EXPECT_EQ(m.lighting_word & 0x100u, 0x100u);
         }},
        {"alpha -1 changes nothing",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(1).i32(-1).i32(0); },
         [](const Plane&, const Material& m) {
             // The value itself is stored, but the stage mode keeps its starting value of 1.
             EXPECT_EQ(m.alpha_mode, -1);
             EXPECT_EQ(m.stage_mode, 1);
         }},
        {"specular, animated",
         true,
         {"brick"},
         [](MeshBytes& m) { m.i32(2).i32(1).i32(0).u8(1); },
         [](const Plane&, const Material& m) {
             // The specular payload is two words and then a single byte, so reading a third word
             // there would put the end tag out of step. The base texture is used a second time, in
             // slot 2.
             EXPECT_EQ(m.stage_mode, 19);
             EXPECT_EQ(m.textures[2], m.textures[0]);
             EXPECT_EQ(m.blend_mode, 30);
             EXPECT_FLOAT_EQ(m.power, 50);
             EXPECT_EQ(m.lighting_word & 0xFu, 2u);
         }},
        {"specular, static",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(2).i32(1).i32(0).u8(0); },
         [](const Plane&, const Material& m) {
             // The static case ends with a power of 32, where the animated one above gets 50.
             EXPECT_FLOAT_EQ(m.power, 32);
             EXPECT_EQ(m.specular, 0xC8FFFFFFu);
         }},
        {"second texture, static tag 4",
         false,
         {"brick", "glass"},
         [](MeshBytes& m) { m.i32(4).i16(2).i16(1).entry("brick"); },
         [](const Plane&, const Material& m) {
             // The first number counts from one, so 2 means entry 1, glass, which goes to slot 4.
             // The second number announces an entry that follows in the tag itself, here brick for
             // slot 1. The two parts set flag bits 0x01 and 0x02.
             EXPECT_EQ(m.stage_mode, 16) << "second texture, then the reflection";
             EXPECT_EQ(m.second_texture, 1);
             EXPECT_STREQ(m.textures[4]->name, "glass");
             EXPECT_STREQ(m.textures[1]->name, "brick");
             EXPECT_EQ(m.flags, 0x03);
         }},
        {"second texture, animated tag 3, number outside",
         true,
         {"brick"},
         [](MeshBytes& m) { m.i32(3).i16(5).i16(0).i32(1).i32(1).i32(0); },
         [](const Plane&, const Material& m) {
             // Number 5 lies outside a table of one entry, so the index becomes -1, though flag
             // bit 0x01 is still set.
             EXPECT_EQ(m.second_texture, -1);
             EXPECT_EQ(m.flags, 0x01);
             EXPECT_EQ(m.stage_mode, 0x20000) << "the alpha block after it is read in step";
         }},
        {"animated reading stops at tag 4",
         true,
         {"brick"},
         [](MeshBytes& m) {
             m.i32(1).i32(1).i32(0).i32(2).i32(1).i32(0).u8(0).i32(4).i16(1).i16(0).i32(7).i32(1).i16(1);
         },
         [](const Plane& p, const Material& m) {
             // Mode 19 comes from the specular tag, which was read after the alpha tag and
             // replaced its 0x20000. This shows that reading got as far as tag 4.
             EXPECT_EQ(m.stage_mode, 19);
             EXPECT_EQ(p.flags_b, 0) << "the glow after tag 4 is not read";
         }},
        {"flat normals, static tag 3",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(3).i32(1); },
         [](const Plane& p, const Material&) {
             // The corners all lie in the plane z = 0, so a flat normal has no x part and its full
             // length along z.
             EXPECT_FLOAT_EQ(static_cast<const VertexLit*>(p.own_vertices())[1].nz, 1);
             EXPECT_FLOAT_EQ(static_cast<const VertexLit*>(p.own_vertices())[1].nx, 0);
         }},
        {"doubled texture",
         true,
         {"brick"},
         [](MeshBytes& m) { m.i32(5).i16(1); },
         [](const Plane& p, const Material& m) {
             // The base texture is repeated in further slots, and the colour factor starts as
             // opaque white.
             EXPECT_EQ(m.stage_mode, 38);
             EXPECT_EQ(m.textures[1], m.textures[0]);
             EXPECT_EQ(m.textures[2], m.textures[0]) << "animated only";
             EXPECT_EQ(m.color_factor, 0xFFFFFFFFu);
             // Masking first lets the plane carry other flags too without failing the check.
             EXPECT_EQ(p.flags_a & Plane::A_TINT, Plane::A_TINT);
         }},
        {"glow",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(7).i32(1).i16(1); },
         [](const Plane& p, const Material& m) {
             // The glow changes both levels: the material gets its own modes, pass kind 3 and flag
             // 0x08, and the plane is marked as having a glow.
             EXPECT_EQ(m.stage_mode, 56);
             EXPECT_EQ(m.blend_mode, 43);
             EXPECT_EQ(m.pass_kind, 3);
             EXPECT_EQ(m.flags & 0x08, 0x08);
             EXPECT_EQ(m.color_factor >> 24, 0xFFu);
             EXPECT_EQ(p.flags_b & Plane::B_GLOW, Plane::B_GLOW);
         }},
        {"blend variant, both halves",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(8).i32(0).i16(1).i16(1); },
         [](const Plane&, const Material& m) { EXPECT_EQ(m.blend_mode, 12); }},
        {"blend variant, first half",
         true,
         {"brick"},
         [](MeshBytes& m) { m.i32(8).i32(0).i16(1).i16(0); },
         [](const Plane&, const Material& m) { EXPECT_EQ(m.blend_mode, 11); }},
        {"reflection with the default map and the companion texture",
         false,
         {"brick"},
         [](MeshBytes& m) { m.i32(6).i32(1).i32(-1).i32(0).i32(-1).i32(0).i32(1).i32(0).i32(-1); },
         [](const Plane& p, const Material& m) {
             // In the eight words A to H, H = -1 takes the default map for slot 1, and G = 0 takes
             // entry 0, brick, as the mask in slot 2. Because brick_L is among the fixture's
             // files, it fills slot 3 and moves the stage mode from 14 to 17.
             EXPECT_STREQ(m.textures[1]->name, "env-reflection");
             EXPECT_EQ(m.textures[2], m.textures[0]);
             EXPECT_EQ(m.stage_mode, 17) << "14, then the companion";
             EXPECT_STREQ(m.textures[3]->name, "brick_L");
             EXPECT_EQ(m.flags & 0x10, 0x10);
             EXPECT_EQ(p.flags_b & Plane::B_GLOW_MATERIALS, Plane::B_GLOW_MATERIALS);
             EXPECT_EQ(m.blend_mode, 10);
             EXPECT_EQ(m.pass_kind, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new plane for each case keeps flags and materials of one case out of the next. A
        // failed load ends the whole test, and the trace names the case.
        Plane p;
        ASSERT_EQ(load(p, c.animated, tagged(c.animated, c.table, c.tags)), 1);
        c.check(p, p.materials[0]);
    }
}

TEST_F(MeshTextures, SpecularMapTakesTheMaskFromTheMapAndOutsidePositionsAreEmpty) {
    sys3d.vs_dot3_usable = 1;
    // F = 1, G = -1, D = -1, C = 0: G becomes B and the reflection map H lands in slot 2.
    Plane p;
    ASSERT_EQ(load(p, false,
                   tagged(false, {"brick", "glass"},
                          [](MeshBytes& m) {
                              m.i32(6).i32(1).i32(0).i32(0).i32(-1).i32(0).i32(1).i32(-1).i32(1);
                          })),
              1);
    const Material& m = p.materials[0];
    // B = 0 puts brick in slot 1, and H = 1 puts glass in slot 2.
    EXPECT_EQ(m.stage_mode, 50);
    EXPECT_EQ(m.blend_mode, 21);
    EXPECT_STREQ(m.textures[1]->name, "brick");
    EXPECT_STREQ(m.textures[2]->name, "glass");

    // A map position outside the table is an empty entry; C = 1 with E = -1 sets the colour.
    Plane q;
    ASSERT_EQ(load(q, true,
                   tagged(true, {"brick"},
                          [](MeshBytes& m) {
                              m.i32(6).i32(0).i32(0).i32(1).i32(-1).i32(-1).i32(1).i32(-1).i32(99);
                          })),
              1);
    // Position 99 does not fail the load or change the mode; only slot 2 stays empty.
    EXPECT_EQ(q.materials[0].stage_mode, 50);
    EXPECT_EQ(q.materials[0].textures[2], nullptr);
    EXPECT_EQ(q.materials[0].specular, 0xFFEEEEEEu);
    EXPECT_EQ(q.materials[0].color_factor, 0xFFEEEEEEu);

    // Without the dot3 path the material stays as it was.
    sys3d.vs_dot3_usable = 0;
    Plane r;
    ASSERT_EQ(load(r, false,
                   tagged(false, {"brick"},
                          [](MeshBytes& m) {
                              m.i32(6).i32(1).i32(0).i32(0).i32(-1).i32(0).i32(1).i32(-1).i32(-1);
                          })),
              1);
    // Mode 1 is what a record without tags starts with; the entries above gave 50 while the switch
    // was on.
    EXPECT_EQ(r.materials[0].stage_mode, 1);
}

TEST_F(MeshTextures, ReflectionMessagesNameTheModel) {
    // Mask position 5 is outside the table: the non-fatal message, and reading goes on.
    Plane p;
    ASSERT_EQ(load(p, false,
                   tagged(false, {"brick"},
                          [](MeshBytes& m) {
                              m.i32(6).i32(0).i32(-1).i32(0).i32(-1).i32(0).i32(1).i32(5).i32(0);
                          })),
              1);
    // The text names the base texture and the file name that FixtureFile gave to the bytes.
    EXPECT_EQ(platform_message_box_last_text(),
              "Reflection mask texture not found (diffuse:brick)(model:fixture.smo)");
    EXPECT_EQ(p.materials[0].stage_mode, 17) << "14, then the companion brick_L";
}

TEST_F(MeshTextures, FatalTagsEndTheProgramNamingTheModel) {
    // The child starts the test again, with a device of its own.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        const char* text;
        std::vector<int32_t> entry; // A B C D E F G H
        int32_t dot3;
    };
    // In the first entry G and B are both -1, so falling back from G to B still finds no position.
    // The second has E = 3 with C = 1, and the third D = 2; these ask for separate specular
    // textures, which end the program even with the dot3 path on.
    const Case cases[] = {{"No reflection map assigned!", {0, -1, 0, -1, 0, 1, -1, 0}, 0},
                          {"not support specular color standalone texture", {0, 0, 1, -1, 3, 0, -1, -1}, 1},
                          {"not support specular mask standalone texture", {0, 0, 0, 2, 0, 0, -1, -1}, 1}};
    for (const Case& c : cases) {
        // This is set before the child starts, and the child, which runs the test from its
        // beginning, sets it again on its way to the same case.
        sys3d.vs_dot3_usable = c.dot3;
        const std::vector<uint8_t> bytes = tagged(false, {"brick"}, [&](MeshBytes& m) {
            m.i32(6);
            for (int32_t v : c.entry)
                m.i32(v);
        });
        // If the load returned, the child would exit with 0 and the check would fail. The expected
        // code is cut to eight bits, which is all that a POSIX wait status reports. The pattern
        // wants the model's name after the message.
        EXPECT_EXIT(
            {
                Plane p;
                load(p, false, bytes);
                std::exit(0);
            },
            testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
            std::string(c.text) + ".*fixture.smo");
    }
}
