// Materials: the 83-byte image and its defaults, texture references through the slots,
// equality and copying.
#include "mesh/Material.h"

#include "core/Mem.h"
#include "platform/gfx/GfxTypes.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Materials are filled through their setters and public fields, then checked as raw image bytes,
// by equals, or by texture reference counts. The fixture gives each test two initialised materials
// and two textures that only the fixture holds, so a count of 2 means that one material slot holds
// the texture as well. The helper copies a field out of the image with memcpy, because a byte
// buffer promises no alignment for wider types.
template <class T> T at(const uint8_t* image, size_t offset) {
    T v;
    std::memcpy(&v, image + offset, sizeof v);
    return v;
}

struct MaterialTest : ::testing::Test {
    Material a{}, b{};
    Texture* t1 = nullptr;
    Texture* t2 = nullptr;
    void SetUp() override {
        a.init();
        b.init();
        t1 = texture_manager.new_texture_2d();
        t2 = texture_manager.new_texture_2d();
    }
    // The materials give back their slot references first, and then the fixture drops the
    // references it got when it created the textures.
    void TearDown() override {
        a.clear();
        b.clear();
        texture_manager.release(t1);
        texture_manager.release(t2);
    }
};
} // namespace

TEST_F(MaterialTest, ImageHasTheDefaultsAtTheirOffsets) {
    // The spare byte is a guard. The 0xAB fill also keeps a field that was never written from
    // passing as a zero.
    uint8_t image[Material::IMAGE_SIZE + 1];
    std::memset(image, 0xAB, sizeof image);
    // Slot 0 holds a live pointer, so the zeros expected at offsets 36 to 55 show that no address
    // reaches the image.
    a.set_texture(0, t1);
    a.slot_times = nullptr;
    a.write_image(image);
    EXPECT_EQ(image[Material::IMAGE_SIZE], 0xAB); // nothing past the record
    const uint8_t grey[4] = {240, 240, 240, 255};
    for (size_t off : {0u, 4u, 8u})
        EXPECT_EQ(std::memcmp(image + off, grey, 4), 0) << off;
    EXPECT_EQ(at<uint32_t>(image, 12), 0u);
    EXPECT_EQ(at<float>(image, 16), 32.0f);
    EXPECT_EQ(at<uint32_t>(image, 20), 0u);
    EXPECT_EQ(at<float>(image, 24), 0.0f);
    EXPECT_EQ(at<uint32_t>(image, 28), 0xFFFFFFFFu);
    EXPECT_EQ(at<uint32_t>(image, 32), 0u);
    for (size_t off = 36; off < 56; off += 4)
        EXPECT_EQ(at<uint32_t>(image, off), 0u) << "pointer slots are written as 0";
    EXPECT_EQ(at<int32_t>(image, 56), 1);
    EXPECT_EQ(at<int32_t>(image, 60), 0);
    EXPECT_EQ(at<int32_t>(image, 64), 0);
    EXPECT_EQ(at<int32_t>(image, 68), 1);
    EXPECT_EQ(at<uint32_t>(image, 72), 0u);
    EXPECT_EQ(at<int16_t>(image, 76), 0);
    EXPECT_EQ(at<int16_t>(image, 78), 0);
    EXPECT_EQ(at<int16_t>(image, 80), 0);
    EXPECT_EQ(image[82], 0);
}

TEST_F(MaterialTest, ImageRoundTripAndShortImageRefused) {
    a.set_diffuse(0x11223344);
    a.set_ambient(0x55667788);
    a.set_specular(0x99AABBCC, 7.5f);
    a.set_emissive(0x01020304);
    a.set_reflection(0x0A0B0C0D, 0.25f);
    a.set_color_factor(0x80FF00FF);
    // This comes after set_ambient, which clears bit 0x2000 of the word.
    a.lighting_word = 0x1234;
    a.stage_mode = 0x1020003;
    a.blend_mode = 26;
    a.filter_mode = 5;
    a.pass_kind = 2;
    a.texture_control = 3;
    a.alpha_mode = -1;
    a.second_texture = 7;
    a.flags = 0x1B;
    uint8_t image[Material::IMAGE_SIZE];
    a.write_image(image);
    EXPECT_EQ(at<int32_t>(image, 60), 26);
    EXPECT_EQ(at<int16_t>(image, 78), -1);
    EXPECT_EQ(image[82], 0x1B);

    Material r;
    r.init();
    ASSERT_TRUE(r.read_image(image, sizeof image));
    EXPECT_TRUE(r.equals(a));

    Material untouched;
    untouched.init();
    // One byte too few is refused before anything is stored, so the material still equals a fresh
    // one.
    EXPECT_FALSE(untouched.read_image(image, Material::IMAGE_SIZE - 1));
    Material fresh;
    fresh.init();
    EXPECT_TRUE(untouched.equals(fresh));
    EXPECT_FALSE(untouched.read_image(nullptr, 200));
}

TEST_F(MaterialTest, SettingTheSameTextureKeepsItsCount) {
    a.set_texture(1, t1);
    // One reference is the fixture's and one is the slot's; setting the same texture again must
    // not add a third.
    EXPECT_EQ(t1->refcount, 2);
    a.set_texture(1, t1);
    EXPECT_EQ(t1->refcount, 2);
    a.set_texture(1, t2); // the old one is given back
    EXPECT_EQ(t1->refcount, 1);
    EXPECT_EQ(t2->refcount, 2);
    a.set_texture(1, nullptr);
    EXPECT_EQ(t2->refcount, 1);
    EXPECT_EQ(a.textures[1], nullptr);
}

TEST_F(MaterialTest, EqualityByFieldsAndTextureIdentity) {
    EXPECT_TRUE(a.equals(b));
    a.set_texture(2, t1);
    EXPECT_FALSE(a.equals(b));
    b.set_texture(2, t1); // separate references, same texture
    EXPECT_TRUE(a.equals(b));
    b.set_texture(2, t2);
    // Both textures are newly made and nothing was set on either, so only their identity can tell
    // them apart.
    EXPECT_TRUE(a.differs(b));
    b.set_texture(2, t1);

    // Floats compare by their bits: -0 is not 0.
    b.reflection_amount = -0.0f;
    EXPECT_FALSE(a.equals(b));
    b.reflection_amount = 0.0f;
    b.flags = 0x04;
    EXPECT_FALSE(a.equals(b));
}

TEST_F(MaterialTest, CopyMovesReferencesAndSlotTimes) {
    a.set_texture(0, t1);
    a.set_texture(4, t2);
    a.flags = 0x1F;
    a.stage_mode = 14;
    a.alpha_mode = 3;
    // Twenty bytes hold five 4-byte times, so the 777 at index 4 is the last one and shows that
    // the block is copied to its end.
    a.slot_times = static_cast<uint32_t*>(mem_alloc_zero(20));
    a.slot_times[4] = 777;
    b.flags = 0x02;
    b.copy_from(a);
    EXPECT_EQ(t1->refcount, 3);
    EXPECT_EQ(t2->refcount, 3);
    // The source's 0x1F gives 0x1C, and the target adds its own 0x02. The source's 0x01 is not
    // taken.
    EXPECT_EQ(b.flags, 0x1E) << "bits 0x01 and 0x02 of the target stay";
    EXPECT_EQ(b.stage_mode, 14);
    EXPECT_EQ(b.alpha_mode, 3);
    ASSERT_NE(b.slot_times, nullptr);
    EXPECT_NE(b.slot_times, a.slot_times);
    EXPECT_EQ(b.slot_times[4], 777u);

    Material plain;
    plain.init();
    b.copy_from(plain);
    EXPECT_EQ(b.slot_times, nullptr);
    EXPECT_EQ(b.textures[0], nullptr);
    // The copy of an empty material dropped b's reference; the fixture and a still hold theirs.
    EXPECT_EQ(t1->refcount, 2);
}

TEST_F(MaterialTest, ClearOfADefaultMaterialReleasesNothing) {
    a.clear();
    for (Texture* t : a.textures)
        EXPECT_EQ(t, nullptr);
    EXPECT_EQ(t1->refcount, 1);
    a.set_texture(3, t1);
    a.clear();
    EXPECT_EQ(t1->refcount, 1);
    EXPECT_EQ(a.textures[3], nullptr);
}

TEST_F(MaterialTest, AmbientTakesBackTheAmbientSourceAndViewFlag) {
    a.lighting_word = 0x2F31;
    a.set_ambient(0x10203040);
    EXPECT_EQ(a.lighting_word, 0x0F31u);

    GfxMaterial d;
    a.to_d3d_material(&d);
    // Colours are packed with alpha in the top byte, so 0x10203040 has alpha 0x10 and red 0x20.
    EXPECT_FLOAT_EQ(d.ambient.r, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(d.ambient.a, 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(d.diffuse.b, 240 / 255.0f);
    EXPECT_EQ(d.power, 32.0f);

    View3D view;
    a.stage_mode = 14;
    EXPECT_EQ(a.view_flags(&view), 0u);
    view.stage_flag_switch = 1;
    EXPECT_EQ(a.view_flags(&view), 0x1000u);
    a.stage_mode = 1;
    a.blend_mode = 31;
    // With the switch on, either stage mode 14 or blend mode 31 is enough for the flag.
    EXPECT_EQ(a.view_flags(&view), 0x1000u);
    a.blend_mode = 14;
    EXPECT_EQ(a.view_flags(&view), 0u);
}
