// The polygon mesh on its own: growth of its arrays, instances and their copy on write, the
// change bits, levels of detail, the draw queries and the bone copy of instancing.
#include "mesh/PlaneBuild.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "render/Sys3D.h"
#include "render/TextureControlRes.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Exercises Plane without drawing: the tests build small meshes, change them through the add, set
// and instance calls, and check counts, capacities, pointers and flag bits. Many checks compare
// addresses rather than contents, because whether a plane borrows, copies or keeps an array is
// what they are after. Tests that change process-wide state such as sys, game_option or the
// texture resources put it back before they end, since later tests share it.
TEST(Plane, ConstructionDefaults) {
    Plane p(5, 1);
    EXPECT_EQ(p.vertex_format, 5);
    EXPECT_EQ(p.buffer_mode, 1);
    EXPECT_EQ(p.pass2_state, 255);
    EXPECT_EQ(p.device_entry.list, nullptr);
    // The checks above see the bare constructor; those below need a mesh with a bone and a
    // material.
    build_quad(p);
    EXPECT_EQ(p.color, 0xFFFFFFFFu);
    EXPECT_EQ(p.levels[0], 1);
    EXPECT_EQ(p.levels[1], 0);
    EXPECT_EQ(p.reflection_limits[0], 1);
    EXPECT_EQ(p.bone_count, 1);
    EXPECT_EQ(p.owns_bones, 1);
    EXPECT_EQ(p.scale_nodes[0].mode, 1);
    EXPECT_EQ(p.unscale_nodes[0].mode, 2);
    // The bone and the device entry point back at the plane itself, so a bytewise copy of a Plane
    // would still refer to the old one.
    EXPECT_EQ(p.bones[0].user_data, &p);
    EXPECT_EQ(p.device_entry.user_data, &p);
    EXPECT_EQ(p.material_texture_stage[0], -1);
}

TEST(Plane, ArraysGrowWithSpareRoom) {
    Plane p;
    p.create(0, 0, 0, 1);
    // Adding nothing returns the current count and allocates nothing, so the array pointers stay
    // null.
    EXPECT_EQ(p.add_vertices(0, Plane::VERTEX_SPARE), 0);
    EXPECT_EQ(p.add_materials(0), 0);
    EXPECT_EQ(p.add_faces(0, Plane::FACE_SPARE), 0);
    EXPECT_EQ(p.vertices[0], nullptr);
    EXPECT_EQ(p.materials, nullptr);
    EXPECT_EQ(p.faces, nullptr);

    std::vector<int> grew;
    // The array is reallocated only when full, to the count needed plus a spare. The first vertex
    // gives 32 places, the 33rd 64 and the 65th 96, so 70 single additions reallocate three times.
    for (int i = 1; i <= 70; ++i) {
        const int32_t before = p.vertex_capacity;
        EXPECT_EQ(p.add_vertices(1, Plane::VERTEX_SPARE), i - 1);
        if (p.vertex_capacity != before) grew.push_back(i);
    }
    EXPECT_EQ(grew, (std::vector<int>{1, 33, 65}));
    EXPECT_EQ(p.vertex_capacity, 96);

    const struct {
        int n;
        int first, capacity;
    } faces[] = {{1, 0, 8}, {7, 1, 8}, {1, 8, 16}, {10, 9, 26}};
    for (const auto& c : faces) {
        EXPECT_EQ(p.add_faces(c.n, Plane::FACE_SPARE), c.first);
        EXPECT_EQ(p.face_capacity, c.capacity);
    }
    const struct {
        int n;
        int first, capacity;
    } mats[] = {{1, 0, 2}, {1, 1, 2}, {1, 2, 4}, {3, 3, 7}};
    for (const auto& c : mats) {
        EXPECT_EQ(p.add_materials(c.n), c.first);
        EXPECT_EQ(p.material_capacity, c.capacity);
    }
    // Index 5 is the last material of the final batch of three, so materials added during a
    // reallocation are initialised too.
    EXPECT_EQ(p.materials[5].pass_kind, 1);
}

TEST(Plane, BatchKeysMoveToTheHeapPastFourMaterials) {
    Plane p;
    p.create(0, 0, 3, 1);
    p.batch_keys_valid = 1;
    // Distinct keys at 0 and 2 show later that the move keeps each key at its material's index.
    p.batch_keys_inline[0] = 11;
    p.batch_keys_inline[2] = 33;
    // Three materials plus one make four, which still fit the inline array; the two added next
    // make six and force the heap array.
    p.add_materials(1);
    EXPECT_EQ(p.batch_keys, nullptr);
    EXPECT_EQ(p.batch_keys_inline[3], 0);
    p.add_materials(2);
    ASSERT_NE(p.batch_keys, nullptr);
    EXPECT_EQ(p.batch_keys[0], 11);
    EXPECT_EQ(p.batch_keys[2], 33);
    EXPECT_EQ(p.batch_keys[5], 0);
}

TEST(Plane, LinesAndPointsAreMarked) {
    Plane p;
    build_points(p, {{0, 0, 0}, {1, 0, 0}});
    p.add_faces(2, Plane::FACE_SPARE);
    p.set_line(0, 0, 0, 1);
    EXPECT_EQ(p.has_non_triangles, 1);
    // Unused corners hold NO_INDEX, which is how the kinds are told apart: a line leaves v[2]
    // unused, a point v[1] and v[2].
    p.set_point(1, 0, 1);
    EXPECT_EQ(p.faces[0].v[2], Plane::NO_INDEX);
    EXPECT_EQ(p.faces[1].v[1], Plane::NO_INDEX);
    EXPECT_EQ(p.faces[1].v[2], Plane::NO_INDEX);
}

TEST(Plane, InstanceBorrowsUntilItsFirstChange) {
    Plane src;
    build_quad(src, 2);
    src.add_strip(1, 2);
    src.group_faces_by_material(0);
    // Cleared after the building calls, as the check of inst.modified at the end relies on this
    // zero.
    src.modified = 0;
    ASSERT_NE(src.material_face_end, nullptr);

    Plane inst;
    // The second argument chooses borrowing (1) or a copy of its own (0, as in
    // CopyOwnsItsGeometry).
    inst.init_instance(&src, 1);
    EXPECT_EQ(inst.is_instance, 1);
    EXPECT_EQ(inst.source, &src);
    // The instance's own geometry fields stay empty while it borrows. Code that wants the shared
    // vertices must ask get_vertices, which goes to the source.
    EXPECT_EQ(inst.vertex_count, 0);
    EXPECT_EQ(inst.faces, nullptr);
    EXPECT_EQ(inst.material_count, 2);
    int32_t stride = 0;
    EXPECT_EQ(inst.get_vertices(&stride), src.vertices[0]);
    EXPECT_EQ(stride, 36);
    EXPECT_TRUE(inst.can_render());

    // The first write has to copy the geometry before it stores the face; otherwise the new
    // corners would land in the source's array. Face 0 therefore equals the source's, while face 1
    // holds the new corners and material.
    inst.set_face(1, 1, 3, 2, 0);
    EXPECT_EQ(inst.is_instance, 0);
    ASSERT_EQ(inst.vertex_count, 4);
    EXPECT_NE(inst.vertices[0], src.vertices[0]);
    EXPECT_EQ(std::memcmp(inst.vertices[0], src.vertices[0], 4 * 36), 0);
    ASSERT_EQ(inst.face_count, 2);
    EXPECT_EQ(inst.faces[0].v[2], 2);
    EXPECT_EQ(inst.faces[1].v[0], 3);
    EXPECT_EQ(inst.face_materials[1], 1);
    EXPECT_EQ(src.faces[1].v[0], 0) << "the source keeps its faces";
    // A strip of two triangles takes 2 + 2 = 4 indices.
    EXPECT_EQ(inst.strip_index_count, 4);
    EXPECT_EQ(inst.strip_lengths[1], 2);
    EXPECT_NE(inst.strip_indices, src.strip_indices);
    ASSERT_NE(inst.material_face_end, nullptr);
    EXPECT_NE(inst.material_face_end, src.material_face_end);
    EXPECT_EQ(inst.modified, 0) << "unsharing takes the source's modified byte";
    // The source pointer outlives the borrowing, so is_instance, not source, tells whether the
    // geometry is shared.
    EXPECT_EQ(inst.source, &src);
}

TEST(Plane, CopyOwnsItsGeometry) {
    Plane src;
    build_quad(src);
    src.materials[0].blend_mode = 9;
    Plane copy;
    copy.init_instance(&src, 0);
    EXPECT_EQ(copy.is_instance, 0);
    EXPECT_EQ(copy.vertex_count, 4);
    EXPECT_EQ(copy.face_count, 2);
    EXPECT_NE(copy.vertices[0], src.vertices[0]);
    EXPECT_EQ(lit(copy)[2].x, 1.0f);
    EXPECT_EQ(copy.materials[0].blend_mode, 9);

    // An instance of an instance is one of its root.
    Plane inst, inst2;
    inst.init_instance(&src, 1);
    // The source is resolved to the root at once, so a lookup never has to follow a chain of
    // instances.
    inst2.init_instance(&inst, 1);
    EXPECT_EQ(inst2.source, &src);
}

TEST(Plane, ChangeBits) {
    Plane p;
    build_quad(p, 2);
    p.group_faces_by_material(0);
    // Cleared after building and grouping, so that the bits seen below come from the set_changed
    // calls alone.
    p.change_flags = 0;
    p.modified = 0;
    p.set_changed(Plane::CHANGED_MATERIALS);
    EXPECT_EQ(p.modified, 1);
    EXPECT_NE(p.material_face_end, nullptr);
    EXPECT_EQ(p.change_flags, 1u);
    // New faces make the per-material runs and vertex ranges stale, so both tables are dropped and
    // grouping must be done again. The bits add up: 1 for materials and 4 for faces give 5.
    p.set_changed(Plane::CHANGED_FACES);
    EXPECT_EQ(p.material_face_end, nullptr);
    EXPECT_EQ(p.material_vertex_range, nullptr);
    EXPECT_EQ(p.change_flags, 5u);
    p.modified = 0;
    // Bit 8 on its own does not count as a modification.
    p.set_changed(8);
    EXPECT_EQ(p.modified, 0);
}

TEST(Plane, LevelOfDetailByDistance) {
    Plane p;
    build_quad(p);
    View3D view;
    EXPECT_EQ(p.select_lod(&view), 0) << "no levels";
    p.set_lod_params(4, 10.0f);
    p.centre = {1, 2, 3};
    const struct {
        float distance;
        // The results fit limits that double from the base distance: 10, 20, 40 and 80 start
        // levels 1 to 4. A distance equal to a limit already takes the coarser level, as 10 and 80
        // show, and anything nearer than 10 keeps level 0, the plane itself.
        int level;
    } cases[] = {{85, 4}, {80, 4}, {45, 3}, {25, 2}, {15, 1}, {10, 1}, {5, 0}, {0, 0}};
    for (const auto& c : cases) {
        view.eye[0] = 1;
        view.eye[1] = 2 + c.distance;
        view.eye[2] = 3;
        EXPECT_EQ(p.select_lod(&view), c.level) << c.distance;
    }
    // The eye is still at distance 0 from the loop's last case, which would choose level 0, so the
    // 2 can only come from the forced level.
    view.lod_mode = 1;
    view.forced_lod = 2;
    EXPECT_EQ(p.select_lod(&view), 2);
    view.lod_mode = 0;

    // An actor's plane measures from the actor's sphere in the world.
    Actor actor;
    actor.centre = {0, 0, 1};
    actor.set_position({100, 0, 0});
    // The sphere's centre in the world is (0, 0, 1) + (100, 0, 0), 45 away from the eye, hence
    // level 3. Measured from the plane's own centre the distance would be about 108 and the level
    // 4.
    p.owner_kind = 4;
    p.set_owner(&actor);
    view.eye[0] = 100;
    view.eye[1] = 45;
    view.eye[2] = 1;
    EXPECT_EQ(p.select_lod(&view), 3);
}

TEST(Plane, LevelsAreClearedWithThePlaneAndDeletedWithIt) {
    // Taken before the inner scope, whose end runs the plane's destructor ahead of the final
    // comparison.
    const int32_t blocks = mem.count;
    {
        Plane p;
        build_quad(p);
        // Without a plane to store, set_lod makes one. Level n sits in lods[n - 1]; level 2 is
        // left out on purpose for the get_lod checks.
        Plane* l1 = p.set_lod(1, nullptr);
        Plane* l3 = p.set_lod(3, nullptr);
        p.set_lod_params(3, 5.0f);
        EXPECT_EQ(l1->lod_parent, &p);
        l1->create(3, 1, 1, 0);
        EXPECT_EQ(l1->bones, p.bones) << "a level without bones uses its parent's";
        EXPECT_EQ(l1->owns_bones, 0);
        // With 1 as second argument, get_lod falls back to the next finer level present and writes
        // its number to level: 2 becomes 1, and 4 becomes 3. With 0 it returns null for an empty
        // slot.
        int32_t level = 2;
        EXPECT_EQ(p.get_lod(&level, 1), l1);
        EXPECT_EQ(level, 1);
        level = 2;
        EXPECT_EQ(p.get_lod(&level, 0), nullptr);
        level = 4;
        EXPECT_EQ(p.get_lod(&level, 1), l3);

        // Clearing empties the level planes but keeps them in their slots. l1 must also drop the
        // bones it borrowed, because they belong to p.
        p.clear();
        EXPECT_EQ(p.lods[0], l1);
        EXPECT_EQ(p.lods[2], l3);
        EXPECT_EQ(l1->vertex_count, 0);
        EXPECT_EQ(l1->bones, nullptr);
        EXPECT_EQ(p.lod_count, 0);

        // A level given again replaces the one there.
        Plane* other = Plane::make_new();
        // The plane takes ownership of other and frees the level it replaces, so l3 must not be
        // used from here on.
        EXPECT_EQ(p.set_lod(3, other), other);
        EXPECT_EQ(p.lods[2], other);
        // A level destroyed on its own leaves its slot empty.
        Plane::free_plane(other);
        EXPECT_EQ(p.lods[2], nullptr);
    }
    EXPECT_EQ(mem.count, blocks) << "destroying the plane deleted its levels";
}

TEST(Plane, OwnerReachesTheLevels) {
    Plane p;
    Plane* l2 = p.set_lod(2, nullptr);
    // The owner is handed on to as many slots as lod_count says, and set_lod does not raise that
    // count. set_lod_params must therefore come first.
    p.set_owner(&p);
    EXPECT_EQ(l2->owner, nullptr) << "no level count yet";
    p.set_lod_params(2, 1.0f);
    int owner = 0;
    // Slot 0 is empty although the count is 2, so handing the owner on has to skip null slots.
    p.set_owner(&owner);
    EXPECT_EQ(l2->owner, &owner);
}

TEST(Plane, CanRender) {
    Plane p;
    build_points(p, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(p.can_render()) << "vertices but no faces";
    p.add_faces(1, Plane::FACE_SPARE);
    p.set_face(0, 0, 0, 1, 2);
    EXPECT_TRUE(p.can_render());

    // A texture control shows the plane only inside its window of the effect.
    TextureEffect effect;
    std::memset(&effect, 0, sizeof effect);
    effect.u_shift_kind[0] = TextureEffect::WAVE_LINEAR;
    effect.u_shift_rate[0] = 0.5f; // one cycle in 2000 ms
    TextureControl control = {};
    control.index = 1;
    control.period = 5000;
    // The records below are locals of this test, so the saved pointers must be back in place
    // before it returns. EXPECT checks carry on after a failure, which lets control reach the
    // restoring lines.
    TextureEffect* saved_effects = texture_effect_res.records;
    const int16_t saved_effect_count = texture_effect_res.count;
    TextureControl* saved_controls = texture_control_res.records;
    const int16_t saved_control_count = texture_control_res.count;
    const uint32_t saved_clock = sys.game_time_ms;
    texture_effect_res.records = &effect;
    texture_effect_res.count = 1;
    texture_control_res.records = &control;
    texture_control_res.count = 1;

    p.texture_control = 1;
    p.materials[0].stage_mode = 0x1000001; // effect 1
    p.materials[0].texture_control = 1;
    // 1000 ms lies within the effect's single 2000 ms cycle; 3000 ms lies past it but before the
    // 5000 ms period starts again, so the plane is hidden.
    sys.game_time_ms = 1000;
    EXPECT_TRUE(p.can_render());
    sys.game_time_ms = 3000;
    EXPECT_FALSE(p.can_render());
    // The clock stays at 3000, where the plane was just hidden. Each of the two changes that
    // follow removes one condition of the window, and either is enough to show the plane.
    p.materials[0].stage_mode = 1; // not an effect stage: no window
    EXPECT_TRUE(p.can_render());
    p.materials[0].stage_mode = 0x1000001;
    p.texture_control = 0; // the plane does not ask
    EXPECT_TRUE(p.can_render());

    texture_effect_res.records = saved_effects;
    texture_effect_res.count = saved_effect_count;
    texture_control_res.records = saved_controls;
    texture_control_res.count = saved_control_count;
    sys.game_time_ms = saved_clock;
}

TEST(Plane, UsesPass) {
    Plane bare;
    bare.create(3, 0, 0, 1);
    EXPECT_FALSE(bare.uses_pass(1)) << "no materials and no faces";
    // Faces without a material count for pass 1.
    bare.add_faces(1, Plane::FACE_SPARE);
    EXPECT_TRUE(bare.uses_pass(1));
    EXPECT_FALSE(bare.uses_pass(2));

    Plane p;
    build_quad(p, 2);
    const struct {
        int pass1, pass2;
        uint8_t flags2;
        // Passes 1 and 2 follow the materials' pass_kind, and one material of a kind is enough.
        // Pass 3 follows flag 0x08 and comes on top: the third case has it together with pass 2,
        // the fourth with pass 1.
        bool p1, p2, p3;
    } cases[] = {
        {1, 1, 0, true, false, false},
        {1, 2, 0, true, true, false},
        {2, 2, 0x08, false, true, true},
        {1, 1, 0x08, true, false, true},
    };
    for (const auto& c : cases) {
        p.materials[0].pass_kind = c.pass1;
        p.materials[1].pass_kind = c.pass2;
        p.materials[1].flags = c.flags2;
        EXPECT_EQ(p.uses_pass(1), c.p1);
        EXPECT_EQ(p.uses_pass(2), c.p2);
        EXPECT_EQ(p.uses_pass(3), c.p3);
        // Writing pass_kind directly does not refresh the cached answer. It is stored inverted: 0
        // when some material is of pass 2, 1 when none is.
        p.update_pass2_state();
        EXPECT_EQ(p.pass2_state, c.p2 ? 0 : 1);
    }
}

TEST(Plane, ViewFlags) {
    Plane p;
    View3D view;
    const int32_t saved_a = game_option.shadow_threshold_a, saved_b = game_option.shadow_threshold_b;
    game_option.shadow_threshold_a = 20;
    game_option.shadow_threshold_b = 10;
    // Both levels sit exactly on their thresholds, which still counts as within them; 21 and 11
    // further down are the first values beyond.
    p.shadow_cast_level = 20;
    p.shadow_receive_level = 10;
    p.flags_a = Plane::A_TINT;
    EXPECT_EQ(p.view_flags(&view), 0x0080u);
    view.shadow_receive = 1;
    EXPECT_EQ(p.view_flags(&view), 0x4080u);
    view.shadow_pass = 1; // casting wins over receiving, and drops the tint
    EXPECT_EQ(p.view_flags(&view), 0x2000u);
    // Receiving is still switched on in the view, yet 0x4000 stays away while the shadow pass
    // runs. With nothing cast, the tint comes back.
    p.shadow_cast_level = 21;
    EXPECT_EQ(p.view_flags(&view), 0x0080u) << "above the threshold casts nothing";
    p.shadow_cast_level = 0;
    EXPECT_EQ(p.view_flags(&view), 0x0080u);
    view.shadow_pass = 0;
    p.shadow_receive_level = 11;
    EXPECT_EQ(p.view_flags(&view), 0x0080u);

    p.flags_a = 0xFF;
    EXPECT_EQ(p.view_flags(&view), 0x0001u | 0x0040u | 0x0080u | 0x0200u | 0x0800u);
    p.flags_a = 0;
    p.flags_b = Plane::B_GLOW;
    EXPECT_TRUE(p.is_glow());
    EXPECT_EQ(p.view_flags(&view), 0u);
    // The glow flag appears only while the render stage is 2, so the stage must be set back
    // afterwards.
    sys3d.set_render_stage(2);
    EXPECT_EQ(p.view_flags(&view), 0x10000u);
    sys3d.set_render_stage(0);
    game_option.shadow_threshold_a = saved_a;
    game_option.shadow_threshold_b = saved_b;
}

TEST(Plane, LevelFilter) {
    Plane p;
    build_quad(p);
    View3D view;
    const struct {
        int32_t level0, level1, limit0, limit1;
        // One slot whose level equals the view's is enough, but a level of 0 matches nothing. In
        // the first case the second slot is 0 on both sides and the plane still fails; in {5, 5,
        // -1, 5} the second slot alone lets it pass.
        bool passes;
    } cases[] = {
        {1, 0, 0, 0, false}, {1, 0, 1, 0, true},  {1, 0, 2, 0, false}, {0, 3, 2, 3, true},
        {0, 3, 0, 4, false}, {5, 5, -1, 5, true}, {0, 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        p.set_level(0, c.level0, 1);
        p.set_level(1, c.level1, 0);
        view.reflection_levels[0] = c.limit0;
        view.reflection_levels[1] = c.limit1;
        EXPECT_EQ(p.passes_level_filter(&view), c.passes) << c.level0 << c.level1 << c.limit0 << c.limit1;
    }
    // The 1 as last argument clears the other slot too: limit 0 was 1 after building and drops to
    // 0.
    p.set_reflection_limit(1, 7, 1);
    EXPECT_EQ(p.reflection_limits[0], 0);
    EXPECT_EQ(p.reflection_limits[1], 7);
}

TEST(Plane, CopiedBonesKeepTheirPlaceInTheTree) {
    TransformNode outside;
    outside.local = identity_matrix();
    outside.local._41 = 10;
    outside.dirty = 1;

    Plane src;
    src.create(1, 0, 1, 3);
    // The chain runs outside, bone 0, bone 1, bone 2. Only the links between bones may be
    // redirected in a copy; kept as they are, they would tie the copy to the source's bones.
    src.bones[0].set_parent(&outside);
    src.bones[1].set_parent(&src.bones[0]);
    src.bones[2].set_parent(&src.bones[1]);
    src.bones[2].local._42 = 5;
    src.bones[1].local._43 = 2;

    Plane copy;
    copy.init_instance(&src, 0);
    EXPECT_EQ(copy.bones[0].parent, &outside) << "a parent outside the plane stays";
    EXPECT_EQ(copy.bones[1].parent, &copy.bones[0]);
    EXPECT_EQ(copy.bones[2].parent, &copy.bones[1]);
    EXPECT_EQ(copy.bones[2].local._42, 5);
    // Updating the last bone brings in its whole chain. All rotations are identity, so the offsets
    // add up: 10 in x from outside, 2 in z from bone 1 and 5 in y from bone 2.
    copy.bones[2].update(1);
    EXPECT_FLOAT_EQ(copy.bones[2].world._41, 10);
    EXPECT_FLOAT_EQ(copy.bones[2].world._42, 5);
    EXPECT_FLOAT_EQ(copy.bones[2].world._43, 2);

    // Destroying a plane lets go of the node outside it.
    copy.clear();
    // The first bones of both planes hang on outside, so its child list is empty only after both
    // have let go.
    src.clear();
    EXPECT_EQ(outside.first_child, nullptr);
}

TEST(Plane, SectorListAndPartPlanes) {
    Sector sector;
    Plane p;
    build_quad(p);
    p.add_to_sector();
    EXPECT_EQ(sector.attached_count, 0) << "no sector set";
    p.set_sector(&sector);
    p.add_to_sector();
    // The second call must find in_sector_list set and do nothing, or the sector would hold the
    // plane twice.
    p.add_to_sector();
    EXPECT_EQ(sector.attached_count, 1);
    EXPECT_EQ(p.in_sector_list, 1);

    Plane* s = Plane::make_new();
    Plane* s2 = Plane::make_new();
    p.attach_part_s(s);
    EXPECT_EQ(s->attached_to, &p);
    p.attach_part_s(s2); // the old part is let go, not freed
    EXPECT_EQ(s->attached_to, nullptr);
    EXPECT_EQ(p.get_part_s(), s2);
    // Once let go, s belongs to the test again, which has to free it.
    Plane::free_plane(s);

    p.clear();
    EXPECT_EQ(sector.attached_count, 0);
    EXPECT_EQ(p.in_sector_list, 0);
    EXPECT_EQ(p.get_part_s(), nullptr);
}

TEST(Plane, StencilMarkOfAnActorsPlane) {
    Plane p;
    p.set_stencil_mark(3);
    EXPECT_EQ(p.get_stencil_mark(), 3);
    Actor actor;
    actor.stencil_value = 9;
    // The kind alone says an actor is expected, but the owner is still null, so the plane's own
    // mark has to serve.
    p.owner_kind = 4;
    EXPECT_EQ(p.get_stencil_mark(), 3) << "no owner yet";
    p.set_owner(&actor);
    EXPECT_EQ(p.get_stencil_mark(), 9);
    p.set_draw_mode(2);
    EXPECT_EQ(p.draw_mode, 2);
}

TEST(Plane, ResetKeepsTheArrays) {
    Plane p;
    build_quad(p, 2);
    void* array = p.vertices[0];
    p.add_strip(0, 1);
    p.reset();
    EXPECT_EQ(p.vertex_count, 0);
    EXPECT_EQ(p.face_count, 0);
    EXPECT_EQ(p.material_count, 0);
    EXPECT_EQ(p.strip_index_count, 0);
    EXPECT_EQ(p.vertices[0], array);
    // Two vertices fit the capacity kept from before, so numbering restarts at 0 in the same
    // block.
    EXPECT_EQ(p.add_vertices(2, Plane::VERTEX_SPARE), 0);
    EXPECT_EQ(p.vertices[0], array);
}
