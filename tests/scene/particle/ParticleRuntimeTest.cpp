// A running copy of a compiled script: emission and its carry, one-shot sequences, delays on
// the game clock, texture frames, respawned slots, and the quads written into its mesh.
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/SysTestReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
// Items for the whole system come before the sequence, and are left out by default.
std::string script(const std::string& sequence, const std::string& system = "") {
    return "PARTICLESYSTEM \" T \" 1.00 { " + system + " EVENTSEQUENCE \" S \" { " + sequence + " } }";
}

// One particle at once, living long.
const std::string one_shot = "LOOP = 1 NUMPARTICLES = 1 EMITRATE = 1000 LIFETIME = 100 ";

// Laid over the raw vertex buffer of the mesh by a cast, so the order and sizes must match it
// exactly: 12 bytes of position, 4 of colour and 8 of texture coordinates.
struct Vertex {
    float x, y, z;
    uint8_t colour[4];
    float u, v;
};

// Runs e as a copy of the script compiled into tmpl. The order of the members matters: e borrows
// the sequences of tmpl, and being declared later it is destroyed first.
class ParticleRuntime : public ::testing::Test {
protected:
    ParticleEmitter tmpl;
    ParticleEmitter e;
    View3D view;
    VgaBuf target;

    void SetUp() override {
        // The clocks are global, so they are reset both before and after a test to keep one test's
        // time out of the next.
        reset_sys_clocks();
        view.init();
        // The tests read the mesh and not pixels, so the target only has to lend its size to the
        // viewport, whose last column and row are 639 and 479.
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
    }
    void TearDown() override { reset_sys_clocks(); }

    // The ASSERT macros here leave only this helper, not the test that called it, so a test goes
    // on after a failed start.
    void run(const std::string& sequence, const std::string& system = "") {
        ASSERT_TRUE(tmpl.compile(script(sequence, system).c_str())) << particle_compile_message;
        e.init();
        e.share_script(&tmpl);
        e.source_blend = tmpl.source_blend; // as the owner of a running copy does
        e.dest_blend = tmpl.dest_blend;
        ASSERT_TRUE(e.start(nullptr));
        // An emitter that is already running refuses a second start.
        ASSERT_FALSE(e.start(nullptr));
    }
    // Lists count from 0 while sequences count from 1, so this one belongs to sequence(1). There
    // are no lists before start().
    ParticleList& list() { return e.lists[0]; }
    // One frame: the game clock goes on by the frame's time.
    void tick(float seconds, View3D* v = nullptr) {
        // Rounded to the nearest millisecond, and moved before the update, so that delays and
        // texture periods measured on the clock see the new time.
        sys.game_time_ms += uint32_t(seconds * 1000 + 0.5f);
        e.update(seconds, v);
    }
    const Vertex* vertices() const { return static_cast<const Vertex*>(e.plane->own_vertices()); }
};
} // namespace

TEST_F(ParticleRuntime, ACopySharesItsTemplatesSequencesAndGivesThemBack) {
    ASSERT_TRUE(tmpl.compile(script(one_shot).c_str()));
    e.init();
    e.share_script(&tmpl);
    EXPECT_EQ(tmpl.users, 1);
    EXPECT_EQ(e.sequences, tmpl.sequences);
    ParticleEmitter second;
    second.init();
    second.share_script(&e); // a copy of a copy borrows from the template
    EXPECT_EQ(tmpl.users, 2);
    EXPECT_EQ(second.template_emitter, &tmpl);
    second.deinit(0);
    e.deinit(0);
    EXPECT_EQ(tmpl.users, 0);
    // Losing the last borrower leaves the template at the full countdown, so it is not dropped by
    // the next purge.
    EXPECT_EQ(tmpl.idle, ParticleEmitter::IDLE_COUNTDOWN);
    // The copies must not free sequences they only borrowed.
    EXPECT_EQ(tmpl.sequence_count(), 1);
}

TEST_F(ParticleRuntime, AnEmitterThatIsNotRunningDoesNothing) {
    ASSERT_TRUE(tmpl.compile(script(one_shot).c_str()));
    e.init();
    e.share_script(&tmpl);
    // Four vertices put in by hand serve as a marker that a running update would wipe.
    e.plane->add_vertices(4, 0);
    e.update(0.1f, &view);
    EXPECT_EQ(e.plane->vertex_count, 4); // not even the mesh reset
    EXPECT_EQ(e.lists, nullptr);
}

TEST_F(ParticleRuntime, TheEmissionCarryOfOneIsNotMoreThanOne) {
    run("EMITRATE = 10 NUMPARTICLES = 10 LIFETIME = 5");
    // Ten a second over 0.05 seconds adds 0.5 each time. The carry reaches 0.5, then 1.0, which is
    // not more than one and emits nothing; at 1.5 one particle comes out and 0.5 stays, and the
    // fourth update brings it back to 1.0.
    const int32_t expected[4] = {0, 0, 1, 1};
    const float carry[4] = {0.5f, 1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        tick(0.05f);
        EXPECT_EQ(list().live_count(), expected[i]) << "update " << i + 1;
        EXPECT_FLOAT_EQ(list().emit_remainder, carry[i]);
    }
}

TEST_F(ParticleRuntime, AOneShotSequenceEmitsItsCountThenRunsOut) {
    run("LOOP = 1 NUMPARTICLES = 20 EMITRATE = 1000 LIFETIME = 0.5");
    // The rate alone would give 1000 * 0.1 = 100 particles, but a single loop stops at the 20 of
    // NUMPARTICLES and marks the list finished.
    tick(0.1f);
    EXPECT_EQ(list().live_count(), 20);
    EXPECT_EQ(list().emitted, 20);
    EXPECT_EQ(list().finished, 1);
    EXPECT_EQ(e.count_particles(), 20);
    // Three frames make 0.9 seconds, longer than the lifetime of 0.5.
    for (int i = 0; i < 3; ++i)
        tick(0.3f);
    EXPECT_EQ(e.count_particles(), 0);
    EXPECT_EQ(list().live_count(), 20); // the slots stay for later emissions
    for (int32_t s = 1; s <= 20; ++s)
        EXPECT_EQ(list().get(s)->in_use, 0);
}

TEST_F(ParticleRuntime, NoParticlesAllowedMeansNoneEmitted) {
    run("EMITRATE = 1000 NUMPARTICLES = 0 LIFETIME = 1");
    tick(0.5f);
    // Counts slots and not live particles, so a slot opened and emptied again would fail too.
    EXPECT_EQ(list().slot_count(), 0);
}

// A rate no script may give (a template made without the compiler's bounds, or a long frame)
// spawns at most a frame's bound; what is due beyond it is dropped, never carried.
TEST_F(ParticleRuntime, AFrameSpawnsAtMostItsBound) {
    run("EMITRATE = 10 NUMPARTICLES = 10 LIFETIME = 100");
    // The running copy borrows this very sequence, so changes made through the template take
    // effect at once. The huge particle limit leaves only the bound per frame to hold the emission
    // back.
    ParticleSequence* s = tmpl.sequence(1);
    s->max_particles = INT32_MAX;
    const float endless = std::numeric_limits<float>::infinity();
    const struct {
        float rate;
        int32_t live;
    } cases[] = {{1e30f, ParticleSequence::MAX_SPAWN_PER_FRAME},
                 {endless, 0}, // a draw between endless ends is no number
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {-1e30f, 0}};
    for (const auto& c : cases) {
        s->emit_rate = {c.rate, c.rate};
        list().reset();
        tick(1.0f);
        EXPECT_EQ(list().live_count(), c.live) << c.rate;
        // Comparisons with a value that is no number fail, so these two checks also prove that the
        // bad rates did not spoil the carry.
        EXPECT_LE(list().emit_remainder, 1.0f) << c.rate;
        EXPECT_GE(list().emit_remainder, 0.0f) << c.rate;
    }
}

TEST_F(ParticleRuntime, AStoppedClockNeverEmits) {
    run("TIMEDELAY = 2 EMITRATE = 100 NUMPARTICLES = 10 LIFETIME = 1");
    // Five seconds of frames exceed the delay of two, so any emission here would mean that the
    // delay is counted in frame time.
    for (int i = 0; i < 50; ++i)
        e.update(0.1f, nullptr); // frames go on, the game clock does not
    EXPECT_EQ(list().slot_count(), 0);
    sys.game_time_ms += 2000;
    e.update(0.1f, nullptr);
    EXPECT_EQ(list().live_count(), 10);

    // Without a delay a paused game's frames are of no time, and emit nothing either.
    ParticleEmitter other;
    other.init();
    other.share_script(&tmpl);
    // The delay is taken away in the shared sequence, so that only the frame time of zero can hold
    // the emission back: 100 * 0 = 0 particles due.
    tmpl.sequence(1)->time_delay = 0;
    other.start(nullptr);
    other.update(0.0f, nullptr);
    EXPECT_EQ(other.lists[0].slot_count(), 0);
}

TEST_F(ParticleRuntime, TextureFramesLastAtLeastTheirPeriod) {
    run(one_shot + "TEXTURENUMBER = 4 TEXTUREPERIOD = 0.25");
    tick(0.1f);
    ASSERT_EQ(list().live_count(), 1);
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) {
        tick(0.1f);
        frames.push_back(list().get(1)->frame);
    }
    // A frame of 0.25 seconds seen in steps of 0.1 changes on every third update, when 0.3 has
    // passed. The 0.05 left over is not carried on; otherwise the second change would come at the
    // fifth update and not the sixth.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));

    // From here each step of 0.3 is longer than the period, so every update picks a frame, which
    // must stay within 0 to 3.
    tmpl.sequence(1)->random_frames = 1;
    for (int i = 0; i < 30; ++i) {
        tick(0.3f);
        EXPECT_GE(list().get(1)->frame, 0);
        EXPECT_LT(list().get(1)->frame, 4);
    }
}

TEST_F(ParticleRuntime, ARespawnedSlotKeepsWhatItsLastParticleLeft) {
    run("LOOP = 0 NUMPARTICLES = 1 EMITRATE = 1000 LIFETIME = 1.5 AT 1 SIZE = 3");
    tick(0.01f);
    ASSERT_EQ(list().live_count(), 1);
    EXPECT_FLOAT_EQ(list().get(1)->size, 1.0f);
    tick(1.2f);
    EXPECT_FLOAT_EQ(list().get(1)->size, 3.0f);
    tick(0.5f); // dies, and its slot comes back at once
    EXPECT_EQ(list().slot_count(), 1);
    EXPECT_EQ(list().get(1)->in_use, 1);
    // A low age shows that this is a new particle in the old slot, not the first one living on.
    EXPECT_LT(list().get(1)->age, 0.5f);
    // The script gives no initial size, so the newcomer starts with the 3 its predecessor reached,
    // not with 1.
    EXPECT_FLOAT_EQ(list().get(1)->size, 3.0f);
}

TEST_F(ParticleRuntime, EventTimersThatSendEachOtherBackDoNotHang) {
    run("LIFETIME = 10 LOOP = 1 NUMPARTICLES = 1 EMITRATE = 1000 AT 0.5 EVENTTIMER = 0.8 AT 0.8 EVENTTIMER = "
        "0.5");
    tick(0.01f);
    // Moves the particle past 0.5, where the timer jumps to 0.8 and the event there jumps back to
    // 0.5. Following such jumps without a limit would never return, so the main check is that this
    // call ends.
    tick(0.6f);
    EXPECT_EQ(list().get(1)->in_use, 1);
}

TEST_F(ParticleRuntime, AttachModeThreeSpreadsAFramesParticlesAlongThePath) {
    run("EMITRATE = 40 NUMPARTICLES = 100 LIFETIME = 10");
    e.attach_mode = 3;
    e.previous_position = {0, 0, 0};
    e.position = {1, 0, 0};
    tick(0.1f);
    // 40 a second over 0.1 seconds makes four particles, which share a path of length 1 and so lie
    // a quarter apart.
    ASSERT_EQ(list().live_count(), 4);
    std::vector<float> xs;
    for (int32_t s = 1; s <= 4; ++s)
        xs.push_back(list().get(s)->position.x);
    // Sorted because the order of the slots does not matter here. Quarters are exact in binary,
    // which allows the plain comparison.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-0.75f, -0.5f, -0.25f, 0.0f}));
}

TEST_F(ParticleRuntime, AQuadCarriesItsColourBlueFirstAndTheCustomWords) {
    run(one_shot + "FOLLOWCAMERA = 1 COLOROP = COLOR_TEXTURE ALPHAOP = ALPHA_VERTEX INITIAL COLOR = "
                   "RGBA(255, 128, 0, 64)",
        "SOURCEBLENDING = 5 DESTBLENDING = 2");
    tick(0.01f, &view);
    ASSERT_EQ(e.plane->vertex_count, 4);
    ASSERT_EQ(e.plane->face_count, 2);
    ASSERT_EQ(e.plane->material_count, 1);
    const Material& m = e.plane->materials[0];
    EXPECT_EQ(m.blend_mode, 0x10025);
    EXPECT_EQ(m.stage_mode, 0x20012);
    EXPECT_EQ(m.pass_kind, 2);
    EXPECT_EQ(m.lighting_word & 0xF00u, 0u);
    const Vertex* v = vertices();
    // Corners run down the left edge and then down the right one.
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    D3DVECTOR centre = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // RGBA(255, 128, 0, 64) is stored as blue 0, green 128, red 255, alpha 64.
        EXPECT_EQ(v[k].colour[0], 0);
        EXPECT_EQ(v[k].colour[1], 128);
        EXPECT_EQ(v[k].colour[2], 255);
        EXPECT_EQ(v[k].colour[3], 64);
        EXPECT_FLOAT_EQ(v[k].u, uv[k][0]);
        EXPECT_FLOAT_EQ(v[k].v, uv[k][1]);
        // The mean of the four corners is the centre of the quad, which has to lie on the
        // particle.
        centre = vector_add(centre, {v[k].x / 4, v[k].y / 4, v[k].z / 4});
    }
    const D3DVECTOR& at = list().get(1)->position;
    EXPECT_NEAR(centre.x, at.x, 1e-5f);
    EXPECT_NEAR(centre.z, at.z, 1e-5f);
    // The quad faces the camera, which looks along +x: it stands in a plane of one x.
    EXPECT_NEAR(v[0].x, v[3].x, 1e-5f);
    EXPECT_NEAR(v[0].y - v[3].y, 1.0f, 1e-5f); // size 1: the first corner at -right, right being -y
    // Two triangles share the edge between corners 1 and 2 and run along it in opposite
    // directions, which gives both the same winding.
    const PlaneFace* f = e.plane->faces;
    EXPECT_EQ(f[0].v[0], 0);
    EXPECT_EQ(f[0].v[1], 1);
    EXPECT_EQ(f[0].v[2], 2);
    EXPECT_EQ(f[1].v[0], 2);
    EXPECT_EQ(f[1].v[1], 1);
    EXPECT_EQ(f[1].v[2], 3);

    // Without a view the particles live on and nothing is written.
    tick(0.01f);
    // The quad of the previous frame is gone as well, since a running update empties the mesh even
    // when it writes nothing new.
    EXPECT_EQ(e.plane->vertex_count, 0);
    EXPECT_EQ(e.count_particles(), 1);
}

TEST_F(ParticleRuntime, AParticleAtRestAlongItsMotionWritesNoQuad) {
    // With no spawn direction the particles have no velocity, and so no direction along which a
    // quad could be stretched.
    run("FOLLOWCAMERA = 3 LOOP = 1 NUMPARTICLES = 2 EMITRATE = 1000 LIFETIME = 10 SPAWNDIR = XYZ(0, 0, 0)");
    tick(0.01f, &view);
    EXPECT_EQ(e.plane->vertex_count, 0);
    EXPECT_EQ(e.plane->face_count, 0);
    // Only one of the two particles is set moving, so exactly one quad of four vertices must
    // appear.
    list().get(1)->velocity = {0, 0, 1};
    tick(0.01f, &view);
    EXPECT_EQ(e.plane->vertex_count, 4);
    EXPECT_EQ(e.plane->face_count, 2);
    // Stretched along the motion: two corners above the other two.
    const Vertex* v = vertices();
    EXPECT_NEAR(v[0].z - v[1].z, 1.0f, 1e-5f);
    EXPECT_NEAR(v[2].z - v[3].z, 1.0f, 1e-5f);
}

TEST_F(ParticleRuntime, TextureFramesLieSideBySide) {
    // Four frames split the texture into quarters, so frame 2 covers 0.5 to 0.75. Counts of 1 and
    // 0 both use the full width; 0 must not end up as a divisor.
    for (int count : {4, 1, 0}) {
        SCOPED_TRACE(count);
        ParticleEmitter t;
        ASSERT_TRUE(t.compile(
            script(one_shot + "FOLLOWCAMERA = 1 TEXTUREPERIOD = 100 TEXTURENUMBER = " + std::to_string(count))
                .c_str()));
        ParticleEmitter copy;
        copy.init();
        copy.share_script(&t);
        copy.start(nullptr);
        copy.update(0.01f, nullptr);
        // Set by hand after a first update that only spawns the particle; the period of 100
        // seconds keeps the next update from moving it on.
        copy.lists[0].get(1)->frame = int16_t(count > 1 ? 2 : 0);
        copy.update(0.01f, &view);
        ASSERT_EQ(copy.plane->vertex_count, 4);
        const auto* v = static_cast<const Vertex*>(copy.plane->own_vertices());
        EXPECT_FLOAT_EQ(v[0].u, count > 1 ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(v[3].u, count > 1 ? 0.75f : 1.0f);
    }
}

TEST_F(ParticleRuntime, FixedQuadsLieFlatUnlessTurnedTowardsTheirOrientation) {
    struct Case {
        const char* orientation;
        bool flat; // all corners at one z
    };
    // No orientation and one along z both leave the quad lying in the XY plane, while one along x
    // stands it up in the YZ plane.
    for (const Case& c : {Case{"", true}, Case{"ORIENTATION = XYZ(0, 0, 1)", true},
                          Case{"ORIENTATION = XYZ(1, 0, 0)", false}}) {
        SCOPED_TRACE(c.orientation);
        ParticleEmitter t;
        ASSERT_TRUE(t.compile(script(one_shot + "FOLLOWCAMERA = 0 " + c.orientation).c_str()));
        ParticleEmitter copy;
        copy.init();
        copy.share_script(&t);
        copy.start(nullptr);
        copy.update(0.01f, &view);
        ASSERT_EQ(copy.plane->vertex_count, 4);
        const auto* v = static_cast<const Vertex*>(copy.plane->own_vertices());
        float lo = v[0].z, hi = v[0].z, xlo = v[0].x, xhi = v[0].x;
        // The extent along each axis tells how the quad of size 1 stands, whatever the order of
        // its corners: flat gives 1 along x and 0 along z, upright the reverse.
        for (int k = 1; k < 4; ++k) {
            lo = std::min(lo, v[k].z), hi = std::max(hi, v[k].z);
            xlo = std::min(xlo, v[k].x), xhi = std::max(xhi, v[k].x);
        }
        if (c.flat) {
            EXPECT_NEAR(hi - lo, 0.0f, 1e-5f);
            EXPECT_NEAR(xhi - xlo, 1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(hi - lo, 1.0f, 1e-5f); // standing in the YZ plane
            EXPECT_NEAR(xhi - xlo, 0.0f, 1e-5f);
        }
    }
}
