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
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/SysTestReset.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Out of sight past its end time, an effect is stepped by the whole time since its last step,
// so its particles run out at once; one that runs on is stepped by a frame only.
TEST_F(EffectManager, AnEndedEffectOutOfSightCatchesUpByTheWholeElapsedTime) {
    const int16_t ending = start(smoke, {}, 0, 300);
    const int16_t endless = start(smoke);
    tick(3);
    for (int16_t id : {ending, endless}) {
        ASSERT_GT(in(id).emitter.count_particles(), 0);
        in(id).emitter.actor->visible = 0;
    }
    const uint32_t seen = in(endless).last_update;
    // Until the catch-up nothing moves: the particles of half a second still live.
    while (sys.game_time_ms - seen <= 10000 + 100 * uint32_t(ending))
        tick();
    EXPECT_EQ(in(ending).emitter.count_particles(), 0) << "stepped by the whole ten seconds";
    EXPECT_EQ(in(ending).started, 0);
    while (sys.game_time_ms - seen <= 10000 + 100 * uint32_t(endless))
        tick();
    EXPECT_EQ(in(endless).last_update, sys.game_time_ms);
    EXPECT_GT(in(endless).emitter.count_particles(), 0) << "stepped by one frame";
}

// Model particles in attach mode 2 hang under the emitter's node and move with it; in mode 1
// they are placed in the world.
TEST_F(EffectManager, ModelParticlesOfAttachModeTwoHangUnderTheEmitter) {
    ParticleEmitter boxes;
    compile(boxes, 4, "ISSMO = 1 MODEL = \" BOX \" LOOP = 1 NUMPARTICLES = 1 EMITRATE = 1000 LIFETIME = 10");
    SuppliedModel box;
    boxes.sequence(1)->model = &box.def;
    boxes.sequence(1)->model_handle = 1;
    const int16_t hung = start(boxes, {5, 0, 0}, 0, 0, 2);
    const int16_t free = start(boxes, {5, 0, 0}, 0, 0, 1);
    tick();
    Actor* h = in(hung).emitter.lists[0].get(1)->model;
    Actor* f = in(free).emitter.lists[0].get(1)->model;
    ASSERT_NE(h, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(h->get_root()->parent, in(hung).emitter.actor->get_root());
    EXPECT_EQ(f->get_root()->parent, nullptr);
    // Moving the emitter's node carries the hung model along.
    TransformNode* node = in(hung).emitter.actor->get_root();
    node->local._41 += 100;
    node->dirty = 1;
    D3DMATRIX world;
    h->get_world_matrix(&world);
    EXPECT_NEAR(world._41, node->local._41 + h->get_position().x, 1e-3f);
    manager.remove(hung);
    manager.remove(free);
}

// Self-rotating model particles: facing the camera (mode 2) they roll by their own angle;
// in mode 0 the turn about a vertical axis becomes their yaw, about the x axis their roll.
TEST_F(EffectManager, ModelParticlesTurnByTheirSelfRotation) {
    SuppliedModel box;
    struct Case {
        int follow;
        const char* axis;
    } cases[] = {{2, "XYZ(0, 0, 1)"}, {0, "XYZ(0, 0, 1)"}, {0, "XYZ(1, 0, 0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("follow ") + std::to_string(c.follow) + " axis " + c.axis);
        ParticleEmitter spinning;
        compile(spinning, 5,
                "ISSMO = 1 MODEL = \" BOX \" LOOP = 1 NUMPARTICLES = 1 EMITRATE = 1000 LIFETIME = 10 "
                "FOLLOWCAMERA = " +
                    std::to_string(c.follow) +
                    " SELFROTATION = 1 SELFROTSPEED = 0.25 SELFROTAXIS = " + c.axis);
        spinning.sequence(1)->model = &box.def;
        spinning.sequence(1)->model_handle = 1;
        const int16_t id = start(spinning);
        tick(6);
        Particle* p = in(id).emitter.lists[0].get(1);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->model, nullptr);
        // A quarter turn a second, 50 ms a frame: 4.5 degrees a drawn frame.
        EXPECT_GT(p->self_angle, 0.05f);
        EXPECT_LT(p->self_angle, 1.0f);
        if (c.follow == 2) {
            EXPECT_NEAR(p->model->get_roll(), p->self_angle, 1e-4f);
        } else if (c.axis[4] == '0') {
            EXPECT_NEAR(p->model->get_yaw(), p->self_angle, 1e-3f);
            EXPECT_NEAR(p->model->get_pitch(), 0.0f, 1e-3f);
            EXPECT_NEAR(p->model->get_roll(), 0.0f, 1e-3f);
        } else {
            EXPECT_NEAR(p->model->get_yaw(), 0.0f, 1e-3f);
            EXPECT_NEAR(std::fabs(p->model->get_roll()), p->self_angle, 1e-3f);
        }
        manager.remove(id);
    }
}
