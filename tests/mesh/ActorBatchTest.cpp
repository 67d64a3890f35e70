// Actors of one definition collected into batches and drawn together on the offscreen device:
// a batch of 16 draws at once, the actors a batch refuses, the level an actor batches at, the
// scene's flushes when the definition changes, static batches drawn material by material, the
// near-person count, and sample chairs and persons that look the same batched as drawn alone.
#include "unit/FacingViewer.h"
#include "ActorBuild.h"
#include "SampleModelDrawFixture.h"

#include "core/Mem.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "render/VgaBuf.h"
#include "scene/Sector.h"
#include "scene/WorldObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ActorBatch : public SampleModelDrawFixture {
protected:
    ActorDef::BatchList list;

    static uint32_t draws() { return sys3d.device->counters().draw_calls; }

    // Offers the actor for the pass and answers what add_to_batch answered.
    int32_t offer(Actor& a, int32_t pass = 1) { return a.def->add_to_batch(&a, &view, pass, &list); }

    // Every pixel of the back buffer, row by row.
    static std::vector<uint32_t> frame_pixels() {
        const GfxSurfaceDesc d = sys3d.back_buffer->description();
        std::vector<uint32_t> out(size_t(d.width) * d.height);
        GfxLockedRect lr{};
        if (sys3d.back_buffer->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) != GFX_OK) return {};
        for (uint32_t y = 0; y < d.height; ++y)
            std::memcpy(&out[size_t(y) * d.width],
                        static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch, 4 * size_t(d.width));
        sys3d.back_buffer->unlock_rect();
        return out;
    }

    static constexpr uint32_t BLUE = 0xFF0000FF;

    // The pixels not of the blue background.
    static int shown(const std::vector<uint32_t>& picture) {
        int n = 0;
        for (uint32_t c : picture)
            n += c != BLUE;
        return n;
    }

    // The actor scaled into a cell of a cols x rows grid of the picture.
    static void place_in_grid(Actor& a, int i, int cols, int rows) {
        const Model* m = a.def->model;
        const float s = 0.7f / float(cols > rows ? cols : rows) / m->bound_radius;
        const float cx = -1 + (float(i % cols) + 0.5f) * 2 / float(cols);
        const float cy = -1 + (float(i / cols) + 0.5f) * 2 / float(rows);
        a.set_scale(s);
        // The sample chair and person stand on z: turned to stand up the picture.
        a.set_rotation(facing_viewer());
        const D3DVECTOR c = {m->bound_centre.x, m->bound_centre.z, -m->bound_centre.y};
        a.set_position_xyz(cx - c.x * s, cy - c.y * s, 0.5f - c.z * s);
    }

    // A definition of two unit quads side by side at z = 0: material 0 (first) from x = 0 to 1,
    // material 1 (second, another material, not only another texture) from x = 1 to 2.
    static void two_materials(ActorDef& def, Texture* first, Texture* second) {
        Plane* p = Plane::make_new();
        p->create(0, 0, 2, 1);
        material(p->materials[0], 0, 1, first);
        material(p->materials[1], 0, 1, second);
        p->materials[1].power = 16;
        add_quad(*p, 0, 0, 1, 1, 0, 0);
        add_quad(*p, 1, 0, 2, 1, 0, 1);
        p->update_pass2_state();
        const float bounds[4] = {1, 0.5f, 0, 1.2f};
        def.load_from_plane(p, bounds);
    }
};

} // namespace

TEST_F(ActorBatch, SixteenthActorDrawsTheBatchAndTheSeventeenthStartsANewOne) {
    QuadDef def;
    material(def.def.get_mesh()->materials[0], 0, 1);
    Actor actors[17];
    for (Actor& a : actors) {
        def.make(a);
        a.set_scale(0.05f);
    }
    begin();
    const uint32_t before = draws();
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(offer(actors[i]), 1);
    EXPECT_EQ(def.def.batch_fill[0], 15);
    EXPECT_EQ(draws(), before) << "nothing drawn while collecting";
    EXPECT_EQ(list.first, &def.def);
    EXPECT_EQ(list.last, &def.def);
    EXPECT_EQ(actors[3].last_plane, def.def.batch_meshes[0]);

    ASSERT_EQ(offer(actors[15]), 1);
    EXPECT_EQ(def.def.batch_fill[0], 0);
    EXPECT_EQ(draws(), before + 16);
    EXPECT_EQ(list.first, &def.def) << "a full level flushes alone: the definition stays listed";

    ASSERT_EQ(offer(actors[16]), 1);
    EXPECT_EQ(def.def.batch_fill[0], 1);
    def.def.flush_batches(&view, 1, -1);
    EXPECT_EQ(draws(), before + 17);
    EXPECT_EQ(def.def.batch_fill[0], 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    end();
}

TEST_F(ActorBatch, BatchesLiveFromTheFirstOfferUntilDeinit) {
    const int32_t blocks = mem.count;
    {
        QuadDef def;
        Actor a;
        def.make(a);
        EXPECT_EQ(def.def.batches_built, 0);
        ASSERT_EQ(offer(a), 1);
        EXPECT_EQ(def.def.batches_built, 1);
        EXPECT_NE(def.def.batch_meshes[0], nullptr);
        EXPECT_NE(def.def.batch_matrices, nullptr);
        EXPECT_EQ(def.def.batch_capacity[0], ActorDef::BATCH_SIZE);
        a.deinit();
        // Still collected and listed: deinit leaves the list and frees what the batches hold.
        def.def.deinit();
        EXPECT_EQ(list.first, nullptr);
        EXPECT_EQ(def.def.batches_built, 0);
        EXPECT_EQ(def.def.batch_meshes[0], nullptr);
        EXPECT_EQ(def.def.batch_matrices, nullptr);
        EXPECT_EQ(def.def.batch_fill[0], 0);
    }
    EXPECT_EQ(mem.count, blocks);
}

TEST_F(ActorBatch, RefusedActorsAreLeftToTheirOwnDraw) {
    QuadDef quad;
    material(quad.def.get_mesh()->materials[0], 0, 1);
    struct Case {
        const char* what;
        void (*set)(Actor&);
        void (*undo)(Actor&);
    };
    const Case cases[] = {
        {"colour override", [](Actor& a) { a.colour_override = 1, a.alpha_distance = 255; },
         [](Actor& a) { a.colour_override = 0; }},
        {"applied alpha", [](Actor& a) { a.alpha_applied = 1, a.alpha_distance = 1; },
         [](Actor& a) { a.alpha_applied = 0; }},
        {"stage override", [](Actor& a) { a.stage_override = 1; }, [](Actor& a) { a.stage_override = 0; }},
        {"modified mesh", [](Actor& a) { a.plane->modified = 1; }, [](Actor& a) { a.plane->modified = 0; }},
        {"timed fade", [](Actor& a) { a.fade_rate = 0.5f; }, [](Actor& a) { a.fade_rate = 0; }},
        {"morphs", [](Actor& a) { a.morph_count = 1; }, [](Actor& a) { a.morph_count = 0; }},
    };
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor a;
        quad.make(a);
        c.set(a);
        EXPECT_EQ(offer(a), 0);
        EXPECT_EQ(quad.def.batch_fill[0], 0);
        c.undo(a);
        EXPECT_EQ(offer(a), 1) << "the same actor batches once the reason is gone";
        quad.def.flush_batches(&view, 1, -1);
    }

    // Fully faded: taken care of, and nothing is drawn.
    Actor faded;
    quad.make(faded);
    faded.alpha_applied = 1;
    faded.alpha_distance = 0;
    const uint32_t before = draws();
    EXPECT_EQ(offer(faded), 1);
    EXPECT_EQ(quad.def.batch_fill[0], 0);
    quad.def.flush_batches(&view, 1, -1);
    EXPECT_EQ(draws(), before);

    // Models skinned on the processor and sprites always draw alone; device skinning batches.
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef on_processor, on_device, smoke;
    on_processor.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 0, "PERSON", &set, 0);
    on_device.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    smoke.load("MODEL\\INTERIOR\\ITEM\\", "SMOKE", 0, ".SPR", nullptr, 0);
    ASSERT_NE(on_processor.get_mesh()->vertex_format, 7);
    ASSERT_EQ(on_device.get_mesh()->vertex_format, 7);
    for (ActorDef* d : {&on_processor, &on_device, &smoke}) {
        Actor a;
        a.def = d;
        a.init();
        EXPECT_EQ(offer(a), d == &on_device ? 1 : 0) << d->model->name;
        EXPECT_EQ(d->batch_meshes[0] != nullptr, d == &on_device);
        d->flush_batches(&view, 1, -1);
    }

    // The sample set animates material colours: the first pose changes the mesh, and from
    // then on the actor draws alone (its tinted materials are its own).
    Actor walker;
    walker.def = &on_device;
    walker.init();
    walker.set_animation(&set, "walk", 0, 1, 0, 0);
    sys.game_time_ms = 100;
    EXPECT_EQ(offer(walker), 0);
    EXPECT_EQ(walker.pose_time, 100u) << "posed all the same";
    EXPECT_EQ(on_device.batch_fill[0], 0);
    walker.draw(&view, 1);
    EXPECT_EQ(offer(walker, 2), 0);
    end();
}

TEST_F(ActorBatch, StaticActorWithoutAMaterialOfThePassCountsAsAGlowPlane) {
    QuadDef glowing(1, 2); // drawn in pass 2, and in the glow pass
    glowing.def.get_mesh()->materials[0].flags |= 0x08;
    QuadDef plain(1, 2);
    Actor a, b;
    glowing.make(a);
    plain.make(b);
    view.glow_draws = 0;
    EXPECT_EQ(offer(a, 1), 1);
    EXPECT_EQ(offer(b, 1), 1);
    EXPECT_EQ(view.glow_draws, 1u);
    EXPECT_EQ(glowing.def.batch_fill[0], 0) << "accepted, not collected";
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(offer(a, 2), 1);
    EXPECT_EQ(glowing.def.batch_fill[0], 1);
    begin();
    glowing.def.flush_batches(&view, 2, -1);
    end();
}

TEST_F(ActorBatch, AMissingLevelBatchesAtTheNearestLevelBelow) {
    QuadDef def;
    Plane* mesh = def.def.get_mesh();
    for (int level : {1, 3}) {
        Plane* sub = mesh->set_lod(level, nullptr);
        build_quad(*sub);
    }
    mesh->set_lod_params(3, 10);
    Actor a;
    def.make(a);
    view.lod_mode = 1;
    begin();
    for (auto [forced, expected] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {7, 3}}) {
        SCOPED_TRACE(forced);
        view.forced_lod = int16_t(forced);
        ASSERT_EQ(offer(a), 1);
        for (int l = 0; l < ActorDef::BATCH_LEVELS; ++l)
            EXPECT_EQ(def.def.batch_fill[l], l == expected ? 1 : 0) << l;
        def.def.flush_batches(&view, 1, -1);
    }
    end();
    EXPECT_EQ(def.def.batch_capacity[2], 0) << "no level-2 mesh, no level-2 batch";
    EXPECT_EQ(def.def.batch_meshes[4], nullptr);
}

namespace {
// What the other definition had collected whenever an actor of the watched one was collected.
ActorDef* watched[2];
std::vector<int> other_fill;
int32_t note_other_fill(Actor* a, View3D*, int32_t, Plane***, int32_t*, void**) {
    const ActorDef* other = a->def == watched[0] ? watched[1] : watched[0];
    other_fill.push_back(other->batch_fill[0]);
    return 0;
}
} // namespace

TEST_F(ActorBatch, TheScenesActorPassFlushesWheneverTheDefinitionChanges) {
    scene.init();
    view.init();
    VgaBuf target;
    target.width = 640;
    target.height = 480;
    view.set_viewport(&target, &target, 0, 0, 639, 479);
    view.set_scene(&scene);
    view.update_matrices();
    Sector* sector = scene.add_sector();
    QuadDef defs[2];
    watched[0] = &defs[0].def;
    watched[1] = &defs[1].def;
    other_fill.clear();
    // Front to back from the camera at x = -100: A B A A B.
    const int order[5] = {0, 1, 0, 0, 1};
    Actor actors[5];
    for (int i = 0; i < 5; ++i) {
        defs[order[i]].make(actors[i]);
        actors[i].set_position({float(i), 0, 0});
        actors[i].set_draw_hook(note_other_fill);
        sector->add_actor(&actors[i]);
    }
    begin();
    sector->render(&view, 1, 1, 0, 0);
    end();
    EXPECT_EQ(other_fill, (std::vector<int>{0, 0, 0, 0, 0})) << "each change flushed the batch before";
    for (Actor& a : actors)
        EXPECT_EQ(a.last_drawn_pass, 1);
    for (QuadDef& d : defs) {
        EXPECT_EQ(d.def.batch_fill[0], 0);
        EXPECT_EQ(d.def.batch_list, nullptr);
    }

    // Without the scene's flushes both stay collected, listed in the order they came.
    begin();
    for (int i : {0, 1, 2})
        offer(actors[i]);
    EXPECT_EQ(defs[0].def.batch_fill[0], 2);
    EXPECT_EQ(list.first, &defs[0].def);
    EXPECT_EQ(list.last, &defs[1].def);
    EXPECT_EQ(defs[0].def.batch_next, &defs[1].def);
    defs[0].def.flush_batches(&view, 1, -1);
    EXPECT_EQ(list.first, &defs[1].def);
    EXPECT_EQ(defs[1].def.batch_prev, nullptr);
    defs[1].def.flush_batches(&view, 1, -1);
    end();
    EXPECT_EQ(list.last, nullptr);
    for (Actor& a : actors)
        sector->remove_actor(&a);
    view.deinit();
    scene.reset(nullptr);
}

TEST_F(ActorBatch, StaticBatchesDrawMaterialByMaterialOverAllTheirActors) {
    Texture* red = texture(nullptr, {0xFFFF0000});
    Texture* green = texture(nullptr, {0xFF00FF00});
    const bool later_wins = later_draw_wins();

    // Actor A's green half overlaps actor B's red half. Alone: A red, A green, B red, B green;
    // batched: A red, B red, A green, B green.
    ActorDef def;
    two_materials(def, red, green);
    Actor a, b;
    for (Actor* x : {&a, &b}) {
        x->def = &def;
        x->init();
        x->set_scale(0.4f);
    }
    a.set_position_xyz(-0.6f, 0, 0.5f);
    b.set_position_xyz(-0.3f, 0, 0.5f);
    const float overlap_x = 0, overlap_y = 0.2f;

    clear();
    begin();
    a.draw(&view, 1);
    b.draw(&view, 1);
    end();
    expect_rgb(at(overlap_x, overlap_y), later_wins ? 255 : 0, later_wins ? 0 : 255, 0);

    clear();
    begin();
    const uint32_t before = draws();
    ASSERT_EQ(offer(a), 1);
    ASSERT_EQ(offer(b), 1);
    def.flush_batches(&view, 1, -1);
    EXPECT_EQ(draws(), before + 4);
    end();
    expect_rgb(at(overlap_x, overlap_y), later_wins ? 0 : 255, later_wins ? 255 : 0, 0);
    expect_rgb(at(-0.5f, 0.2f), 255, 0, 0);
    expect_rgb(at(0.3f, 0.2f), 0, 255, 0);
}

TEST_F(ActorBatch, NearPersonsAreCountedOnceAsTheirBatchIsDrawn) {
    QuadDef def;
    material(def.def.get_mesh()->materials[0], 0, 1);
    WorldObject person, thing;
    person.type = WORLD_TYPE_UNIT_BODY;
    Actor actors[4];
    const int near_frames[4] = {10, 10, 9, 10};
    for (int i = 0; i < 4; ++i) {
        def.make(actors[i]);
        actors[i].owner = i == 3 ? &thing : &person;
        actors[i].near_frames = near_frames[i];
    }
    view.drawn_count = 0;
    begin();
    for (Actor& a : actors)
        offer(a, 1);
    EXPECT_EQ(view.drawn_count, 0u) << "counted as drawn, not as collected";
    def.def.flush_batches(&view, 1, -1);
    EXPECT_EQ(view.drawn_count, 2u);
    for (Actor& a : actors)
        offer(a, 2);
    def.def.flush_batches(&view, 2, -1);
    EXPECT_EQ(view.drawn_count, 2u) << "only in pass 1";
    end();
}

TEST_F(ActorBatch, TwentySampleChairsLookTheSameBatchedWithFewerStateChanges) {
    // The sample chair draws its seat in pass 1 and its glowing back later, one material a
    // pass, so one by one already repeats the same states; drawn with its back in pass 1 too,
    // one by one switches between the two materials at every chair and the batch does not.
    ActorDef chair, chair_one_pass;
    chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    chair_one_pass.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    Plane* mesh = chair_one_pass.get_mesh();
    ASSERT_EQ(mesh->material_count, 2);
    ASSERT_NE(mesh->materials[1].pass_kind, 1);
    mesh->materials[1].pass_kind = 1;
    mesh->update_pass2_state();
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    // Its colour and alpha tracks change the posed mesh, which then draws alone: left out here.
    ColourTrack* colours = set.colour_tracks;
    AlphaTrack* alphas = set.alpha_tracks;
    ASSERT_TRUE(colours || alphas);
    set.colour_tracks = nullptr;
    set.alpha_tracks = nullptr;
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    constexpr int CHAIRS = 20, PERSONS = 4;
    // Two equal groups of persons, both posed first at the same clock.
    Actor chairs[CHAIRS], persons[PERSONS], twins[PERSONS];
    for (int i = 0; i < PERSONS; ++i)
        for (Actor* a : {&persons[i], &twins[i]}) {
            a->def = &person;
            a->init();
            place_in_grid(*a, CHAIRS + i, 6, 4);
            a->set_animation(&set, "walk", 0, 1, 0, 0);
        }
    auto alone = [&](Actor* actors, int n) {
        for (int pass = 1; pass <= 3; ++pass)
            for (int i = 0; i < n; ++i)
                actors[i].draw(&view, pass);
    };
    auto batched = [&](Actor* actors, int n) {
        for (int pass = 1; pass <= 3; ++pass) {
            for (int i = 0; i < n; ++i)
                if (!offer(actors[i], pass)) actors[i].draw(&view, pass);
            actors[0].def->flush_batches(&view, pass, -1);
        }
    };
    // The picture of a frame, and the state changes the device received in it.
    auto picture = [&](auto how, Actor* actors, int n, uint32_t* state_changes) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        device()->reset_counters();
        how(actors, n);
        const GfxCounters& c = device()->counters();
        *state_changes = c.render_state_calls + c.stage_state_calls + c.sampler_state_calls + c.texture_calls;
        end();
        return frame_pixels();
    };

    for (ActorDef* def : {&chair, &chair_one_pass}) {
        SCOPED_TRACE(def == &chair ? "sample chair" : "back in pass 1");
        for (int i = 0; i < CHAIRS; ++i) {
            chairs[i].deinit();
            chairs[i].def = def;
            chairs[i].init();
            place_in_grid(chairs[i], i, 6, 4);
        }
        // Each way after a frame of its own, so that neither finds the other's states.
        uint32_t alone_changes = 0, batched_changes = 0;
        picture(alone, chairs, CHAIRS, &alone_changes);
        const std::vector<uint32_t> one_by_one = picture(alone, chairs, CHAIRS, &alone_changes);
        picture(batched, chairs, CHAIRS, &batched_changes);
        const std::vector<uint32_t> together = picture(batched, chairs, CHAIRS, &batched_changes);
        ASSERT_FALSE(one_by_one.empty());
        int differing = 0;
        for (size_t k = 0; k < one_by_one.size(); ++k)
            differing += one_by_one[k] != together[k];
        EXPECT_GT(shown(one_by_one), 2000) << "the chairs show";
        EXPECT_EQ(differing, 0);
        if (def == &chair)
            EXPECT_LE(batched_changes, alone_changes);
        else
            EXPECT_LT(batched_changes * 4, alone_changes);
        EXPECT_EQ(chairs[7].last_plane, def->batch_meshes[0]) << "drawn by the batch";
        EXPECT_EQ(def->batch_fill[0], 0);
        EXPECT_EQ(def->batch_list, nullptr);

        // A further batched frame takes no memory.
        const int32_t blocks = mem.count;
        picture(batched, chairs, CHAIRS, &batched_changes);
        EXPECT_EQ(mem.count, blocks);
    }
    uint32_t alone_changes = 0, batched_changes = 0;

    // Persons skinned on the device: the same pose and picture batched as alone.
    sys.game_time_ms = 250;
    const std::vector<uint32_t> persons_alone = picture(alone, persons, PERSONS, &alone_changes);
    const std::vector<uint32_t> persons_batched = picture(batched, twins, PERSONS, &batched_changes);
    EXPECT_GT(shown(persons_alone), 200);
    EXPECT_EQ(persons_alone, persons_batched);
    for (Actor& a : twins) {
        EXPECT_EQ(a.pose_time, 250u);
        EXPECT_EQ(a.last_plane, person.batch_meshes[0]) << "drawn by the batch";
    }
    set.colour_tracks = colours;
    set.alpha_tracks = alphas;
}
