// One particle's step (ageing, motion by attach mode, rates and clamps) and the pools' slots.
#include "mesh/Actor.h"
#include "render/Math3D.h"
#include "scene/Sector.h"
#include "scene/particle/ParticleList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {
const D3DVECTOR zero = {0, 0, 0};

Particle fresh() {
    Particle p;
    std::memset(static_cast<void*>(&p), 0x5A, sizeof p);
    p.active = 1;
    p.reset();
    return p;
}

uint8_t step(Particle& p, float dt, D3DVECTOR movement = zero, uint8_t mode = 0) {
    return p.step(dt, zero, movement, mode, 0, matrix_identity);
}
} // namespace

TEST(ParticleStep, ResetKeepsTheSlotFlagAndStartsAWhiteOneSecondParticle) {
    Particle p = fresh();
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.in_use, 1);
    EXPECT_FLOAT_EQ(p.lifetime, 1.0f);
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    for (uint8_t c : p.colour)
        EXPECT_EQ(c, 255);
    EXPECT_EQ(p.model, nullptr);
    EXPECT_FLOAT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.next_event, 0);
}

TEST(ParticleStep, LivesItsLifetimeWithTheHeadStartCountedOnce) {
    Particle p = fresh();
    EXPECT_EQ(step(p, 0.5f), 1);
    EXPECT_FLOAT_EQ(p.event_time, 0.5f);
    EXPECT_EQ(step(p, 0.5f), 0);

    Particle q = fresh();
    q.age_bonus = 0.6f;
    EXPECT_EQ(step(q, 0.5f), 0);
    EXPECT_FLOAT_EQ(q.age_bonus, 0.0f);

    Particle dead = fresh();
    dead.in_use = 0;
    EXPECT_EQ(step(dead, 0.0f), 0);
}

TEST(ParticleStep, ZeroTimeChangesNothing) {
    Particle p = fresh();
    p.position = {1, 2, 3};
    p.velocity = {5, 5, 5};
    p.size_rate = 3;
    p.colour_rate[0] = -100;
    EXPECT_EQ(step(p, 0.0f), 1);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f);
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    EXPECT_EQ(p.colour[0], 255);
}

TEST(ParticleStep, FreeParticlesMoveByVelocityAndCarriedOnesFollowTheEmitter) {
    Particle p = fresh();
    p.velocity = {2, 0, 0};
    p.acceleration = {0, 0, 10};
    step(p, 0.5f);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f); // the old velocity moves it, then it changes
    EXPECT_FLOAT_EQ(p.velocity.z, 5.0f);

    struct Case {
        uint8_t mode;
        float movement;
        float offset;
    };
    // k = clamp(10 |movement|, 1, 40), whole movement in mode 3.
    for (const Case& c : {Case{1, 0.05f, 0.05f}, Case{1, 10, 0.25f}, Case{4, 10, 0.25f}, Case{3, 10, 10}}) {
        Particle q = fresh();
        step(q, 0.1f, {c.movement, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(q.offset.x, c.offset) << int(c.mode) << " " << c.movement;
        EXPECT_FLOAT_EQ(q.position.x, c.offset); // origin + offset, never turned without a model
    }
}

TEST(ParticleStep, AModelOffsetIsTurnedExceptInModeTwo) {
    D3DMATRIX quarter;
    matrix_rotation_z(quarter, 1.5707964f);
    for (uint8_t mode : {1, 2}) {
        Particle p = fresh();
        Actor model;
        p.model = &model;
        p.offset = {1, 0, 0};
        p.step(0.1f, {10, 0, 0}, zero, mode, 0, quarter);
        if (mode == 1) {
            EXPECT_NEAR(p.position.x, 10.0f, 1e-5f);
            EXPECT_NEAR(p.position.y, 1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(p.position.x, 11.0f, 1e-5f);
        }
        EXPECT_FLOAT_EQ(model.get_position().x, p.position.x); // the model goes where the particle is
        p.model = nullptr;
    }
}

TEST(ParticleStep, ColoursAndSizeChangeByTheirRatesAndClamp) {
    Particle p = fresh();
    p.colour[1] = 200;
    p.colour_rate[1] = 300;
    p.colour_rate[0] = 300; // already 255: left alone
    p.size_rate = -1;
    step(p, 0.5f);
    EXPECT_EQ(p.colour[1], 255);
    EXPECT_EQ(p.colour[0], 255);
    EXPECT_FLOAT_EQ(p.size, 0.5f);

    Particle q = fresh();
    q.colour[2] = 100;
    q.colour_rate[2] = -30;
    step(q, 0.5f);
    EXPECT_EQ(q.colour[2], 85); // truncated

    // Rates an event can reach by fading over no time: the channel ends at its bound, and an
    // endless rate over no time (no number) leaves it as it is.
    const float endless = std::numeric_limits<float>::infinity();
    const struct {
        float rate, dt;
        uint8_t after;
    } cases[] = {{1e30f, 0.1f, 255}, {-1e30f, 0.1f, 0}, {endless, 0.0f, 100}, {-endless, 0.0f, 100}};
    for (const auto& c : cases) {
        Particle r = fresh();
        r.colour[0] = 100;
        r.colour_rate[0] = c.rate;
        step(r, c.dt);
        EXPECT_EQ(r.colour[0], c.after) << c.rate << " over " << c.dt;
    }
}

TEST(ParticleStep, AFadedOutModelStaysWhereItWasDrawnLast) {
    Particle p = fresh();
    Actor model;
    p.model = &model;
    p.colour[3] = 10;
    p.colour_rate[3] = -100;
    p.velocity = {1, 0, 0};
    step(p, 0.2f);
    EXPECT_EQ(p.colour[3], 0);
    EXPECT_FLOAT_EQ(model.get_position().x, 0.2f);
    step(p, 0.2f);
    EXPECT_FLOAT_EQ(p.position.x, 0.4f);
    EXPECT_FLOAT_EQ(model.get_position().x, 0.2f);
    p.model = nullptr;
}

TEST(ParticlePool, SlotsAreReusedAndCounted) {
    ParticleList list;
    EXPECT_EQ(list.add(), 1);
    EXPECT_EQ(list.add(), 2);
    EXPECT_EQ(list.add(), 3);
    EXPECT_EQ(list.busy, 1);
    list.remove(2);
    EXPECT_EQ(list.live_count(), 2);
    EXPECT_EQ(list.slot_count(), 3);
    EXPECT_EQ(list.is_free(2), 1);
    EXPECT_EQ(list.is_free(3), 0);
    EXPECT_EQ(list.is_free(0), 1);
    EXPECT_EQ(list.is_free(4), 1);
    EXPECT_EQ(list.add(), 2);
    EXPECT_EQ(list.live_count(), 3);
    EXPECT_EQ(list.get(2)->in_use, 1);

    // Busy follows the particles in use.
    for (int32_t i = 1; i <= 3; ++i)
        list.detach(*list.get(i));
    EXPECT_EQ(list.busy, 0);
    EXPECT_FLOAT_EQ(list.get(1)->age, 0.0f);
    EXPECT_EQ(list.attach(1, 0, nullptr), 1);
    EXPECT_EQ(list.busy, 1);
    EXPECT_EQ(list.attach(9, 0, nullptr), 0);
    list.emitted = 5;
    list.detach_all();
    EXPECT_EQ(list.busy, 0);
    EXPECT_EQ(list.emitted, 0);
    EXPECT_EQ(list.get(1)->in_use, 0);

    list.finished = 1;
    list.emit_remainder = 0.5f;
    list.reset();
    EXPECT_EQ(list.finished, 0);
    EXPECT_FLOAT_EQ(list.emit_remainder, 0.0f);
    EXPECT_EQ(list.live_count(), 0);
    list.clear();
    EXPECT_EQ(list.slot_count(), 0);
    EXPECT_EQ(list.add(), 1);
}

// Busy is kept from counts: a removal leaves it set while another particle's model is placed,
// and a model that the scene took out of its sector behind the list's back does not keep it.
TEST(ParticlePool, RemovalsKeepBusyWhileAModelIsPlaced) {
    Sector sector;
    ParticleList list;
    for (int i = 0; i < 3; ++i) {
        const int32_t slot = list.add();
        list.get(slot)->model = new Actor;
        list.attach(slot, 0, &sector);
    }
    list.remove(3);
    EXPECT_EQ(list.busy, 1);
    sector.remove_actor(list.get(2)->model);
    list.remove(1);
    EXPECT_EQ(list.busy, 0);
    list.attach(2, 0, &sector);
    EXPECT_EQ(list.busy, 1);
    list.detach(*list.get(2));
    EXPECT_EQ(list.busy, 0);
    EXPECT_EQ(sector.actor_head, nullptr);
}

// Thousands of particles dying in one frame: each death is one step, and the pool answers
// busy until the last one.
TEST(ParticlePool, ManyParticlesDieOneAfterAnother) {
    ParticleList list;
    constexpr int32_t n = 20000;
    int growths = 0; // doubling from 100 slots: 100, 200, ... 25,600
    for (int32_t i = 0; i < n; ++i) {
        const int32_t capacity = list.slots.capacity;
        list.add();
        growths += list.slots.capacity != capacity;
    }
    EXPECT_EQ(list.slot_count(), n);
    EXPECT_EQ(growths, 9);
    list.reserve(n); // room for as many again: one growth, doubling
    EXPECT_EQ(list.slots.capacity, 51200);
    list.reserve(100000);
    EXPECT_EQ(list.slots.capacity, n + 100000);
    for (int32_t i = n; i >= 2; --i)
        list.detach(*list.get(i));
    EXPECT_EQ(list.busy, 1);
    list.detach(*list.get(1));
    EXPECT_EQ(list.busy, 0);
    EXPECT_EQ(list.attach(n, 0, nullptr), 1);
    EXPECT_EQ(list.busy, 1);
    list.clear();
    EXPECT_EQ(list.slots.capacity, 100);
}

TEST(ParticlePool, RemovingAModelParticleTakesItsModelOutOfTheSector) {
    Sector sector;
    ParticleList list;
    const int32_t slot = list.add();
    Particle* p = list.get(slot);
    p->reset();
    p->model = new Actor;
    EXPECT_EQ(list.attach(slot, 0, &sector), 1);
    EXPECT_EQ(p->attach(0, &sector), 0); // already there
    EXPECT_EQ(sector.actor_head, p->model);
    list.detach(*p);
    EXPECT_EQ(sector.actor_head, nullptr);
    list.attach(slot, 0, &sector);
    list.remove(slot);
    EXPECT_EQ(sector.actor_head, nullptr);
    EXPECT_EQ(list.busy, 0);
    EXPECT_EQ(list.get(slot), nullptr);
}
