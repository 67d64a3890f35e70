// Effects started through the manager: recycling by script, delays and durations, the catch-up
// of effects out of sight, attaching and following, and model particles of a supplied model.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/SysTestReset.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr uint32_t FRAME_MS = 50;

std::string script(const std::string& sequence) {
    return "PARTICLESYSTEM \" T \" 1.00 { EVENTSEQUENCE \" S \" { " + sequence + " } }";
}

int32_t actors_in(const Sector* s) {
    int32_t n = 0;
    for (const Actor* a = s->actor_head; a; a = a->sector_next)
        ++n;
    return n;
}

// A model of one material, as the model service would give it.
struct SuppliedModel {
    ActorDef def;
    SuppliedModel() {
        Plane* p = Plane::make_new();
        p->create(0, 0, 1, 1);
        def.load_from_plane(p, nullptr);
    }
};

class EffectManager : public ::testing::Test {
protected:
    ParticleEmitterManager manager;
    Scene scene;
    Sector* sector = nullptr;
    View3D view;
    VgaBuf target;
    ParticleEmitter smoke;   // a script that runs until stopped
    ParticleEmitter puff;    // one short puff
    ParticleEmitter nothing; // emits nothing

    void SetUp() override {
        reset_sys_clocks();
        sys.game_time_ms = 1000;
        sys.game_step_ms = FRAME_MS;
        scene.init();
        sector = scene.add_sector();
        sector->reset({{-100, -100, -100}, {100, 100, 100}});
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(&scene);
        compile(smoke, 1, "EMITRATE = 20 NUMPARTICLES = 100 LIFETIME = 0.5");
        compile(puff, 2, "LOOP = 1 NUMPARTICLES = 1 EMITRATE = 1000 LIFETIME = 0.2");
        compile(nothing, 3, "NUMPARTICLES = 0");
    }
    void TearDown() override {
        manager.delete_all();
        scene.reset(nullptr);
        reset_sys_clocks();
    }

    static void compile(ParticleEmitter& t, int32_t id, const std::string& sequence) {
        ASSERT_TRUE(t.compile(script(sequence).c_str())) << particle_compile_message;
        t.script_id = id;
    }
    int16_t start(ParticleEmitter& t, D3DVECTOR origin = {}, uint32_t delay = 0, uint32_t duration = 0,
                  uint8_t attach_mode = 1) {
        return manager.create(sector, &t, {1, 0, 0}, origin, attach_mode, 0, delay, duration, nullptr);
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            sys.game_time_ms += FRAME_MS;
            manager.process(&view);
        }
    }
    ParticleEmitterInstance& in(int32_t id) { return *manager.get(id); }
};
} // namespace

TEST_F(EffectManager, AnOverEffectIsRecycledAndItsIdReusedForTheSameScript) {
    const int16_t a = start(puff, {0, 0, 0}, 0, 100);
    const int16_t b = start(puff, {0, 0, 0}, 0, 100);
    EXPECT_NE(a, b);
    EXPECT_EQ(in(a).emitter.script_id, 2);
    EXPECT_EQ(puff.users, 2);
    tick(10);
    EXPECT_EQ(in(a).started, 0);
    EXPECT_EQ(in(b).started, 0);
    EXPECT_EQ(manager.recycled_count, 2);
    EXPECT_EQ(in(a).emitter.actor->sector, nullptr); // stopped: out of the scene

    // A new request of the script takes the oldest recycled instance, which begins at once
    // even with a delay, at its new place.
    const int16_t c = start(puff, {5, 5, 0}, 2000);
    EXPECT_EQ(c, b); // the higher slot was stepped, and recycled, first
    EXPECT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.recycled_count, 1);
    EXPECT_EQ(in(c).started, 1);
    EXPECT_EQ(in(c).emitter.running, 1);
    EXPECT_FLOAT_EQ(in(c).emitter.position.x, 6.0f);
    EXPECT_FLOAT_EQ(in(c).emitter.actor->get_position().y, 5.0f);
    EXPECT_EQ(in(c).emitter.actor->sector, sector);

    // Another script gets an instance of its own.
    EXPECT_EQ(start(smoke), 3);
    EXPECT_EQ(manager.recycled_count, 1);
}

TEST_F(EffectManager, ADelayedEffectIsPlacedAtOnceAndBeginsOnTheGameClock) {
    const int16_t id = start(smoke, {10, 0, 0}, 2000);
    Actor* model = in(id).emitter.actor;
    EXPECT_EQ(model->sector, sector);
    EXPECT_FLOAT_EQ(model->get_position().x, 11.0f);
    EXPECT_EQ(model->owner, &in(id).emitter);
    EXPECT_EQ(in(id).emitter.type, 2);
    EXPECT_EQ(in(id).emitter.plane, model->plane);
    tick(39);
    EXPECT_EQ(in(id).emitter.running, 0);
    EXPECT_EQ(in(id).last_update, 0u);
    tick();
    EXPECT_EQ(in(id).emitter.running, 1);
    tick(2);
    EXPECT_GT(in(id).emitter.count_particles(), 0);
}

TEST_F(EffectManager, AnEffectWithADurationStopsEmittingAndEndsWithItsLastParticle) {
    const int16_t id = start(smoke, {}, 0, 3000);
    tick(60); // 3000 ms
    EXPECT_EQ(in(id).emitter.lists[0].finished, 0);
    EXPECT_GT(in(id).emitter.count_particles(), 0);
    tick();
    EXPECT_EQ(in(id).emitter.lists[0].finished, 1);
    EXPECT_EQ(in(id).started, 1);
    tick(11); // the last particles live half a second
    EXPECT_EQ(in(id).started, 0);
    EXPECT_EQ(in(id).emitter.count_particles(), 0);
    EXPECT_EQ(manager.recycled_count, 1);
    EXPECT_EQ(manager.recycled[0], id);
}

TEST_F(EffectManager, TheHundredAndFirstRecycledInstanceDeletesTheOldest) {
    for (int i = 0; i < 101; ++i)
        start(nothing, {}, 0, 1);
    tick(); // all over at once; stepped from the highest slot down
    EXPECT_EQ(manager.recycled_count, 100);
    EXPECT_EQ(manager.get(101), nullptr);
    EXPECT_EQ(manager.recycled[0], 100);
    EXPECT_EQ(manager.recycled[99], 1);
    EXPECT_EQ(start(smoke), 101); // the freed slot is taken again
    // A removed effect leaves the recycling too, so its slot's next effect is never deleted by it.
    manager.remove(50);
    EXPECT_EQ(manager.recycled_count, 99);
    EXPECT_EQ(manager.get(50), nullptr);
}

TEST_F(EffectManager, AnEffectOutOfSightCatchesUpInTurns) {
    const int16_t id = start(smoke);
    tick(3);
    ASSERT_GT(in(id).emitter.plane->vertex_count, 0);
    const uint32_t seen = in(id).last_update;
    in(id).emitter.actor->visible = 0;
    // 10000 + 100 x id ms pass before it is stepped again.
    while (sys.game_time_ms - seen <= 10100) {
        tick();
        if (sys.game_time_ms - seen <= 10100) {
            ASSERT_EQ(in(id).last_update, seen);
        }
    }
    EXPECT_EQ(in(id).last_update, sys.game_time_ms);
    EXPECT_EQ(in(id).emitter.plane->vertex_count, 0); // stepped without drawing
}

TEST_F(EffectManager, AttachedEffectsRideOnTheirParentUnlessTheModeIsZero) {
    SuppliedModel body;
    Actor parent;
    parent.def = &body.def;
    parent.init();
    parent.set_position({10, 0, 0});
    Sector* other = scene.add_sector();
    other->add_actor(&parent);

    const int16_t riding = start(smoke);
    in(riding).attach_to(&parent, nullptr);
    const int16_t left = start(smoke, {}, 0, 0, 0);
    in(left).attach_to(&parent, nullptr);
    tick();
    EXPECT_FLOAT_EQ(in(riding).emitter.position.x, 11.0f);
    EXPECT_FLOAT_EQ(in(riding).emitter.actor->get_position().x, 11.0f);
    EXPECT_EQ(in(riding).emitter.actor->sector, other);
    EXPECT_EQ(in(left).attached, 0);
    parent.set_position({20, 0, 0});
    tick();
    EXPECT_FLOAT_EQ(in(riding).emitter.position.x, 21.0f);
    EXPECT_FLOAT_EQ(in(left).emitter.position.x, 11.0f); // where the first step left it

    manager.stop(riding);
    EXPECT_EQ(in(riding).attached, 0);
    EXPECT_EQ(in(riding).emitter.actor->sector, nullptr);
    EXPECT_FLOAT_EQ(in(riding).emitter.actor->get_position().x, 0.0f);
    other->remove_actor(&parent);
    parent.deinit();
}

TEST_F(EffectManager, AFollowingEffectTakesItsLeadersPlaceWhenItBegins) {
    SuppliedModel body;
    Actor leader;
    leader.def = &body.def;
    leader.init();
    leader.set_angles(1.5707964f, 0, 0);
    leader.set_position({5, 5, 0});
    const int16_t id = start(smoke, {}, 100);
    in(id).follow(&leader);
    tick(2);
    EXPECT_EQ(in(id).emitter.running, 1);
    EXPECT_FLOAT_EQ(in(id).angle, 1.5707964f);
    EXPECT_NEAR(in(id).emitter.position.x, 5.0f, 1e-5f); // local (1, 0, 0) turned a quarter
    EXPECT_NEAR(in(id).emitter.position.y, 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(in(id).emitter.actor->get_yaw(), 1.5707964f);
    leader.deinit();
}

TEST_F(EffectManager, ModelParticlesAreMadeOnlyOfAModelThatExists) {
    ParticleEmitter boxes;
    compile(boxes, 4,
            "ISSMO = 1 MODEL = \" BOX \" FOLLOWCAMERA = 2 LOOP = 1 NUMPARTICLES = 2 EMITRATE = 1000 "
            "LIFETIME = 10 ORIENTATION = XYZ(0, 1, 0) INITIAL COLOR = RGBA(255, 0, 0, 255)");
    boxes.source_blend = 5;
    boxes.dest_blend = 6;
    // The game's model service gives none: nothing is emitted.
    const int16_t none = start(boxes);
    tick();
    EXPECT_EQ(in(none).emitter.lists[0].slot_count(), 0);
    EXPECT_EQ(actors_in(sector), 1);
    manager.remove(none);

    SuppliedModel box;
    boxes.sequence(1)->model = &box.def;
    boxes.sequence(1)->model_handle = 1;
    const int16_t id = start(boxes);
    tick();
    ParticleList& list = in(id).emitter.lists[0];
    ASSERT_EQ(list.live_count(), 2);
    EXPECT_EQ(actors_in(sector), 3);
    Actor* m = list.get(1)->model;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->def, &box.def);
    EXPECT_EQ(m->reflection_levels[0], 0);
    EXPECT_EQ(m->colour_override, 1);
    EXPECT_EQ(m->plane->color, 0xFFFF0000u);
    EXPECT_EQ(m->plane->materials[0].blend_mode, 0x10065);
    EXPECT_EQ(m->plane->materials[0].pass_kind, 2);
    // Turned to the camera's heading (0) less a quarter turn, in whole degrees.
    EXPECT_NEAR(m->get_yaw(), -1.5707964f, 1e-4f);
    EXPECT_EQ(in(id).emitter.plane->vertex_count, 0); // models, no quads

    manager.remove(id);
    EXPECT_EQ(actors_in(sector), 0);
}
