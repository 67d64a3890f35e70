// Material textures animated frame by frame by their texture effect, per slot or locked to
// the clock, and the projected reflection texture.
#include "mesh/PlaneDrawFixture.h"

#include "core/Mem.h"
#include "render/TextureEffectRes.h"
#include "shell/Sys.h"

#include <cstring>
#include <string>

namespace {
// Puts a one-entry effect table in place of the global one for the length of a test, so frames()
// can change how the plane's single material is animated. The frame tests pick a starting texture
// with hold() and read back what a draw at a chosen time leaves in slot 0.
class PlaneFrames : public PlaneDrawFixture {
protected:
    TextureEffect effect{};
    TextureEffect* saved_records = nullptr;
    int16_t saved_count = 0;
    Plane p;

    void SetUp() override {
        PlaneDrawFixture::SetUp();
        saved_records = texture_effect_res.records;
        saved_count = texture_effect_res.count;
        texture_effect_res.records = &effect;
        texture_effect_res.count = 1;
        effect.stage_count[0] = 1;
        start(p, 1);
        material(p.materials[0], 14, 1);
        p.materials[0].stage_mode = 0x01000001; // effect 1, layer 0
        add_quad(p, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
    }
    // The plane lets go of its textures before the base class tears down: p is a member and would
    // otherwise be destroyed only after that. The global table must be put back too, because
    // effect dies with the fixture.
    void TearDown() override {
        p.clear();
        texture_effect_res.records = saved_records;
        texture_effect_res.count = saved_count;
        PlaneDrawFixture::TearDown();
    }

    // Sets layer 0 of the effect. The draw adds a frame number counted from 1 to the base name, so
    // FRM with 4 frames runs from FRM1 to FRM4; the duration is in milliseconds.
    void frames(const char* base, int count, float duration) {
        std::snprintf(effect.frame_texture[0], sizeof effect.frame_texture[0], "%s", base);
        effect.frame_count[0] = count;
        effect.frame_duration[0] = duration;
    }
    // Puts the named texture in slot 0 as if its frame had begun at since, making a white one if
    // the manager finds none. The 20 bytes hold five 32-bit times and are allocated when the
    // material has none yet.
    void hold(const char* name, uint32_t since) {
        Texture* t = texture_manager.find(name);
        if (!t) t = texture(name, {0xFFFFFFFF});
        p.materials[0].set_texture(0, t);
        if (!p.materials[0].slot_times)
            p.materials[0].slot_times = static_cast<uint32_t*>(mem_alloc_zero(20));
        p.materials[0].slot_times[0] = since;
    }
    // The slot's texture name after a draw at that time.
    std::string draw_at(uint32_t now, bool locked = false) {
        sys.frame_time_ms = now;
        begin();
        if (locked)
            p.draw_filtered(&view, 1, 0);
        else
            p.draw(&view, 1);
        end();
        const Texture* t = p.materials[0].textures[0];
        return t ? t->name : "(none)";
    }
};
} // namespace

TEST_F(PlaneFrames, FramesCycleAndStayInTheSlot) {
    frames("FRM", 4, 100);
    for (const char* n : {"FRM1", "FRM2", "FRM3", "FRM4"})
        texture(n, {0xFFFFFFFF});
    hold("FRM1", 0);
    EXPECT_EQ(draw_at(50), "FRM1");
    EXPECT_EQ(draw_at(100), "FRM2");
    // The change at 100 also restamped the slot, so only 50 of the 100 ms have passed here.
    EXPECT_EQ(draw_at(150), "FRM2");
    EXPECT_EQ(draw_at(200), "FRM3");
    EXPECT_EQ(draw_at(300), "FRM4");
    EXPECT_EQ(draw_at(400), "FRM1");
    EXPECT_EQ(p.materials[0].slot_times[0], 400u);

    // The frame texture holds the fixture's and the material's references, stamped old.
    Texture* shown = p.materials[0].textures[0];
    EXPECT_EQ(shown->refcount, 2);
    EXPECT_EQ(shown->age, -5000);
    EXPECT_NE(texture_manager.age_stamp, -5000);

    // A number above the frame count counts as frame 1.
    hold("FRM9", 400);
    EXPECT_EQ(draw_at(500), "FRM2");
}

TEST_F(PlaneFrames, NextFrameNotLoadedWaitsTenFramesAtMostHalfASecond) {
    struct Case {
        float duration;
        uint32_t waits_until;
    };
    // The wait is ten durations, capped at 500 ms: 10 x 100 = 1000 is cut to 500, while 10 x 20 =
    // 200 stands.
    for (const Case& c : {Case{100, 500}, Case{20, 200}}) {
        frames("WAIT", 4, c.duration);
        hold("WAIT3", 1000);
        ASSERT_EQ(texture_manager.find("WAIT4"), nullptr);
        EXPECT_EQ(draw_at(1000 + uint32_t(c.duration)), "WAIT3") << c.duration;
        EXPECT_EQ(draw_at(1000 + c.waits_until - 1), "WAIT3") << c.duration;
        EXPECT_EQ(draw_at(1000 + c.waits_until), "(none)") << "a frame that cannot be found empties the slot";
        EXPECT_EQ(p.materials[0].slot_times[0], 1000 + c.waits_until);
    }
}

TEST_F(PlaneFrames, ClockLockedFramesShowTheSameFrameEverywhere) {
    frames("clk", 4, 250);
    for (const char* n : {"CLK1", "CLK2", "CLK3", "CLK4"})
        texture(n, {0xFFFFFFFF});
    hold("CLK3", 990);
    // The frame is the clock divided by the duration, modulo the count, plus 1: 1000 / 250 = 4,
    // and 4 mod 4 + 1 = 1. Neither CLK3 nor its time 990 matters. At 1750 the quotient is 7, which
    // gives CLK4.
    EXPECT_EQ(draw_at(1000, true), "CLK1");
    EXPECT_EQ(draw_at(1100, true), "CLK1");
    EXPECT_EQ(draw_at(1250, true), "CLK2");
    hold("CLK2", 1200);
    EXPECT_EQ(draw_at(1750, true), "CLK4");

    // A frame shorter than a millisecond is a still frame.
    frames("clk", 4, 0.5f);
    hold("CLK3", 0);
    EXPECT_EQ(draw_at(5000, true), "CLK3");
}

TEST_F(PlaneFrames, ProjectedReflectionTextureAtQualityTwoAndThree) {
    // The reflection: left texel red, right texel green; the plane's own coordinates point at
    // green, the projection maps screen x to u.
    p.clear();
    start(p, 1);
    material(p.materials[0], 14, 1, texture(nullptr, {0xFFFF0000, 0xFF00FF00}, 2, 1));
    p.materials[0].set_reflection(0xFFFFFFFF, 1.0f);
    add_quad(p, -1, -1, 1, 1, 0.5f, 0);
    VertexLit* v = static_cast<VertexLit*>(p.get_vertices(nullptr));
    for (int i = 0; i < 4; ++i) {
        v[i].u = 0.75f;
        v[i].v = 0.5f;
    }
    p.material_texture_stage[0] = 0;
    D3DMATRIX& t = p.material_texture_matrices[0];
    t = identity_matrix();
    // u = 0.5x + 0.5 takes the screen's -1..1 to 0..1: x = -0.5 falls on u = 0.25, the red texel,
    // and x = 0.5 on 0.75, the green one. v is turned over because screen y grows upwards.
    t._11 = 0.5f;
    t._22 = -0.5f;
    t._33 = 0;
    t._41 = 0.5f;
    t._42 = 0.5f;
    for (int quality : {0, 1, 2, 3}) {
        game_option.water_reflection_level = uint8_t(quality);
        clear();
        begin();
        p.draw(&view, 1);
        end();
        const bool projected = quality >= 2;
        expect_rgb(at(-0.5f, 0), projected ? 255 : 0, projected ? 0 : 255, 0);
        expect_rgb(at(0.5f, 0), 0, 255, 0);
        // Starting at 99 makes a query that writes nothing fail the checks below.
        uint32_t index = 99, flags = 99;
        device()->get_texture_stage_state(0, GFX_TSS_TEXCOORDINDEX, &index);
        device()->get_texture_stage_state(0, GFX_TSS_TEXTURETRANSFORMFLAGS, &flags);
        EXPECT_EQ(index, 0u) << "off again after the draw";
        EXPECT_EQ(flags, 0u);
    }
}
