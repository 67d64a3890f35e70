/*
 * Checks what the events of a compiled script do to a particle. Each test wraps a few script items
 * in a system of one sequence, compiles it and applies single events by hand, so no emitter runs
 * and no time passes. Events are numbered from 1 in order of time, and next holds the number of
 * the event that one fades towards, or 0 for none. When an event is applied, that link turns the
 * distance to the target value into a rate per second.
 */
#include "scene/particle/ColorEvent.h"
#include "scene/particle/EventTimerEvent.h"
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEvent.h"
#include "scene/particle/ParticleSequence.h"
#include "scene/particle/SizeEvent.h"
#include "scene/particle/VelocityAxisEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// The one sequence of a compiled script.
class Compiled {
public:
    // A refused script does not stop the constructor, so check ok before calling seq() or event(),
    // which need a first sequence.
    explicit Compiled(const std::string& items) {
        emitter.init();
        const std::string script =
            "PARTICLESYSTEM \" T \" 1.00 { EVENTSEQUENCE \" S \" {\n" + items + "\n} }";
        ok = emitter.compile(script.c_str());
    }
    const ParticleSequence& seq() const { return *emitter.sequence(1); }
    const ParticleEvent& event(int i) const { return *seq().event(i); }
    ParticleEmitter emitter;
    bool ok = false;
};

Particle fresh_particle() {
    // Rates start at zero, so a rate seen after an event was put there by that event or by the
    // test itself.
    Particle p = {};
    p.size = 1.0f;
    for (auto& c : p.colour)
        c = 255;
    return p;
}
} // namespace

TEST(ParticleEvents, WorkedSizeExample) {
    Compiled c("INITIAL SIZE = 1 FADE SO AT 2 SIZE = 5 AT 3 SIZE = 2");
    ASSERT_TRUE(c.ok) << particle_compile_message;
    ASSERT_EQ(c.seq().event_count(), 3);
    EXPECT_EQ(c.event(1).time, 0.0f);
    EXPECT_EQ(c.event(2).time, 2.0f);
    EXPECT_EQ(c.event(3).time, 3.0f);
    EXPECT_EQ(c.event(1).next, 2);
    EXPECT_EQ(c.event(2).next, 0);
    EXPECT_EQ(c.event(3).next, 0);

    Particle p = fresh_particle();
    c.event(1).apply(p);
    EXPECT_EQ(p.size, 1.0f);
    // The link to event 2 gives (5 - 1) / (2 - 0) = 2 per second.
    EXPECT_EQ(p.size_rate, 2.0f);
    // Deliberately short of the target 5, so that an event writing its own value would be noticed.
    p.size = 4.9f; // what two seconds at that rate leave
    c.event(2).apply(p);
    EXPECT_EQ(p.size, 4.9f); // a fading event sets nothing
    EXPECT_EQ(p.size_rate, 0.0f);
    c.event(3).apply(p);
    EXPECT_EQ(p.size, 2.0f);
}

// Each event links to the first later event of its kind that fades, past those that do not.
TEST(ParticleEvents, FadeLinks) {
    struct Case {
        const char* items;
        std::vector<int16_t> next;
    } cases[] = {
        {"AT 0 SIZE = 1 AT 1 SIZE = 2 FADE SO AT 2 SIZE = 3 FADE SO AT 3 SIZE = 4", {3, 3, 4, 0}},
        {"AT 0 COLORRED = 1 AT 1 COLORGREEN = 2 FADE SO AT 2 COLORGREEN = 3 FADE SO AT 3 COLORRED = 4",
         {4, 3, 0, 0}},
        {"FADE SO AT 1 COLOR = RGBA(0, 0, 0, 0) AT 2 COLOR = RGBA(1, 1, 1, 1)", {0, 0}},
        {"AT 0 EVENTTIMER = 0 AT 0.5 SIZE = 1 FADE SO AT 1 VELOCITY = XYZ(0, 0, 0) AT 2 VELOCITY = XYZ(1, 1, "
         "1)",
         {0, 0, 0, 0}},
        {"AT 0 VELOCITY = XYZ(0, 0, 0) AT 1 VELOCITYX = 1 FADE SO AT 2 VELOCITY = XYZ(1, 1, 1)", {3, 0, 0}},
    };
    // In the first case event 1 passes over event 2, which does not fade, and links to event 3,
    // giving 3, 3, 4, 0. The last case shows that VELOCITYX is a kind of its own: event 1 links to
    // the later VELOCITY, event 2 does not.
    for (const Case& k : cases) {
        Compiled c(k.items);
        ASSERT_TRUE(c.ok) << k.items << ": " << particle_compile_message;
        std::vector<int16_t> next;
        for (int i = 1; i <= c.seq().event_count(); ++i)
            next.push_back(c.event(i).next);
        EXPECT_EQ(next, k.next) << k.items;
    }
}

TEST(ParticleEvents, SameTimeFadeSpansOneSecond) {
    Compiled c("AT 1 SIZE = 1 FADE SO AT 1 SIZE = 5");
    ASSERT_TRUE(c.ok);
    Particle p = fresh_particle();
    const int first = c.event(1).fade ? 2 : 1; // equal times may sort either way
    c.event(first).apply(p);
    // A gap of zero counts as one second, so the rate is (5 - 1) / 1 instead of a division by
    // zero.
    EXPECT_EQ(p.size_rate, 4.0f);
}

TEST(ParticleEvents, ColoursAndChannels) {
    Compiled c(
        "AT 0 COLOR = RGBA(255, 0, 0, RANDOM(0, 255)) AT 1 COLORRED = 300 AT 2 COLORGREEN = RANDOM(-1, -1)");
    ASSERT_TRUE(c.ok);
    // Alpha is drawn at random, so several runs check that the draw never leaks into the other
    // channels.
    for (int run = 0; run < 20; ++run) {
        Particle p = fresh_particle();
        c.event(1).apply(p);
        EXPECT_EQ(p.colour[0], 255); // pure red whatever the weight
        EXPECT_EQ(p.colour[1], 0);
        EXPECT_EQ(p.colour[2], 0);
        c.event(2).apply(p);
        EXPECT_EQ(p.colour[0], 44); // 300 keeps its low eight bits
        c.event(3).apply(p);
        // -1 keeps its low eight bits too, which makes 255.
        EXPECT_EQ(p.colour[1], 255);
    }
}

TEST(ParticleEvents, ColourFadeRatesFromIntegerChannels) {
    Compiled c("INITIAL COLOR = RGBA(100, 100, 100, 200) FADE SO AT 2 COLOR = RGBA(200, 0, 100, 0) "
               "INITIAL COLORALPHA = 10 FADE SO AT 4 COLORALPHA = 250.5");
    ASSERT_TRUE(c.ok) << particle_compile_message;
    Particle p = fresh_particle();
    // Events at time 0 in either order: find the COLOR and the COLORALPHA one.
    const ParticleEvent* colour = nullptr;
    const ParticleEvent* alpha = nullptr;
    for (int i = 1; i <= 4; ++i)
        if (c.event(i).time == 0.0f) (c.event(i).kind == PEV_COLOR ? colour : alpha) = &c.event(i);
    ASSERT_TRUE(colour && alpha);
    colour->apply(p);
    // Each rate is the difference over two seconds: (200 - 100) / 2 = 50, (0 - 100) / 2 = -50 and,
    // for alpha, (0 - 200) / 2 = -100.
    EXPECT_EQ(p.colour_rate[0], 50.0f);
    EXPECT_EQ(p.colour_rate[1], -50.0f);
    EXPECT_EQ(p.colour_rate[2], 0.0f);
    EXPECT_EQ(p.colour_rate[3], -100.0f);
    // Applied after the COLOR event, so its own alpha rate of 60.125 has to replace the -100 set
    // above.
    alpha->apply(p);
    EXPECT_EQ(p.colour[3], 10);
    EXPECT_FLOAT_EQ(p.colour_rate[3], (250.5f - 10.0f) / 4.0f); // the target is not truncated
}

TEST(ParticleEvents, VelocityAxisFadeTouchesOnlyItsAxis) {
    Compiled c("INITIAL VELOCITYZ = 1 FADE SO AT 2 VELOCITYZ = 5 AT 3 VELOCITY = XYZ(1, 2, 3) "
               "FADE SO AT 5 VELOCITY = XYZ(3, 2, 1)");
    ASSERT_TRUE(c.ok);
    Particle p = fresh_particle();
    // Values the script never gives, so any write to x or y by the Z event would show.
    p.velocity = {7, 8, 0};
    p.acceleration = {9, 9, 9};
    c.event(1).apply(p);
    EXPECT_EQ(p.velocity.x, 7.0f);
    EXPECT_EQ(p.velocity.y, 8.0f);
    EXPECT_EQ(p.velocity.z, 1.0f);
    EXPECT_EQ(p.acceleration.x, 9.0f);
    EXPECT_EQ(p.acceleration.y, 9.0f);
    EXPECT_EQ(p.acceleration.z, 2.0f);
    // The target lies two seconds on, so the accelerations are (3 - 1) / 2, (2 - 2) / 2 and (1 -
    // 3) / 2.
    c.event(3).apply(p);
    EXPECT_EQ(p.velocity.y, 2.0f);
    EXPECT_EQ(p.acceleration.x, 1.0f);
    EXPECT_EQ(p.acceleration.y, 0.0f);
    EXPECT_EQ(p.acceleration.z, -1.0f);
}

TEST(ParticleEvents, EventTimerSetsTheClockAndCannotFade) {
    Compiled c("AT 2 EVENTTIMER = 0.5");
    ASSERT_TRUE(c.ok);
    Particle p = fresh_particle();
    // The clock stands at the event's own time; applying the event sets it back to 0.5.
    p.event_time = 2.0f;
    c.event(1).apply(p);
    EXPECT_EQ(p.event_time, 0.5f);
    EXPECT_FALSE(c.event(1).can_fade());
    EXPECT_TRUE(SizeEvent().can_fade());
}
