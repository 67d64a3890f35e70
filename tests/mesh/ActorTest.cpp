// Actors without a device: their record, placement, scale node, bounds and parts, the clock,
// the sprite direction, alpha, colour and glow, shadow levels and the visibility tests with
// the distance fade.
#include "ActorBuild.h"

#include "core/Misc.h"
#include "mesh/Model.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "scene/Billboard.h"
#include "scene/Occluder.h"
#include "scene/DefaultSceneView.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// An owner whose answers a test chooses.
class Owner : public WorldObject {
public:
    uint8_t allow = 1;
    int32_t veto_hook = 0; // 1: the hook hides what the actor found visible
    int32_t can_fade = 0;
    // Handed out by get_fade_distance even when can_fade is 0, so the return value tells the
    // caller whether to use it.
    float limit = 0;
    uint8_t can_draw_in_view(const View3D*, int32_t) override { return allow; }
    int32_t note_drawn(int32_t drawn) override { return veto_hook ? 0 : drawn; }
    int32_t get_fade_distance(const View3D*, float* out) override {
        *out = limit;
        return can_fade;
    }
};

// The default camera: eye at (-100, 0, 0) looking along +x at the origin.
class ActorTest : public ::testing::Test, protected DefaultSceneView {
protected:
    QuadDef def;

    void SetUp() override {
        // Set before a test makes its actor, because init takes the animation's start from the
        // game clock; the tests count on 5000.
        sys.game_time_ms = 5000;
        open_scene_view();
        view.update_matrices();
    }
    void TearDown() override { scene.reset(nullptr); }

    // A clock that moves only when told, for tests that count ticks: a busy machine could
    // otherwise pass a millisecond between two calls meant to share one.
    static inline uint32_t manual_ms = 1000;
    struct ManualClock {
        // The source is a global hook, so it lasts for the scope of this object and the destructor
        // gives later tests the real clock back. The lambda captures nothing and can reach
        // manual_ms only because that is static.
        ManualClock() { Misc::time_source = [] { return manual_ms; }; }
        ~ManualClock() { Misc::time_source = nullptr; }
    };

    // Waits for the clock's next millisecond.
    static void next_tick() {
        // The manual clock moves only here. Falling through to the loop below would wait forever
        // for a time that nobody advances.
        if (Misc::time_source) {
            ++manual_ms;
            return;
        }
        const uint32_t t = Misc::get_time();
        while (Misc::get_time() == t) {
        }
    }
};

bool is_child(const TransformNode* parent, const TransformNode* child) {
    return child->parent == parent;
}

} // namespace

TEST_F(ActorTest, DefaultsAfterConstructionAndInit) {
    Actor a;
    EXPECT_FLOAT_EQ(a.scale, 1.0f);
    EXPECT_FLOAT_EQ(a.speed, 1.0f);
    EXPECT_EQ(a.visible, 1);
    EXPECT_EQ(a.root, nullptr);
    def.make(a);
    ASSERT_NE(a.root, nullptr);
    ASSERT_NE(a.plane, nullptr);
    EXPECT_EQ(a.plane->owner_kind, 4);
    EXPECT_EQ(a.plane->owner, &a);
    EXPECT_EQ(a.plane->bones[0].parent, a.root) << "the plane's bone hangs under the root";
    EXPECT_EQ(a.alpha_a, 255);
    EXPECT_EQ(a.alpha_b, 255);
    EXPECT_EQ(a.alpha_distance, 255);
    EXPECT_EQ(a.fade_base_alpha, 255);
    EXPECT_EQ(a.anim_index, 1);
    EXPECT_EQ(a.anim_start, 5000u);
    EXPECT_EQ(a.shadow_cast_flag, 1);
    EXPECT_EQ(a.model_kind, Model::STATIC);
    a.deinit();
    EXPECT_EQ(a.root, nullptr);
    EXPECT_EQ(a.plane, nullptr);
    a.deinit(); // twice is harmless
}

TEST_F(ActorTest, DefinitionThatFailedToLoadIsNeverDrawn) {
    ActorDef empty;
    Actor a;
    a.def = &empty;
    a.init();
    EXPECT_EQ(a.plane, nullptr);
    EXPECT_FALSE(a.can_render());
    EXPECT_EQ(a.is_visible(&view, 1), 0);
    a.draw(&view, 1); // nothing to draw, nothing breaks
}

TEST_F(ActorTest, ScaleNodeComesAndGoes) {
    Actor a;
    def.make(a);
    TransformNode* bone = &a.plane->bones[0];
    // Lies within the tolerance around 1, so no node is made and the bone stays directly under the
    // root.
    a.set_scale(1.00005f);
    EXPECT_EQ(a.scale_node, nullptr);
    EXPECT_TRUE(is_child(a.root, bone));

    a.set_scale(2.0f);
    ASSERT_NE(a.scale_node, nullptr);
    EXPECT_TRUE(is_child(a.root, a.scale_node));
    // First and last child being the same node proves that the bone was moved below the scale node
    // and not linked in both places.
    EXPECT_EQ(a.root->first_child, a.scale_node);
    EXPECT_EQ(a.root->last_child, a.scale_node) << "the root's only child";
    EXPECT_TRUE(is_child(a.scale_node, bone));
    EXPECT_FLOAT_EQ(a.scale_node->local._11, 2.0f);

    a.set_scale(1.0f);
    EXPECT_TRUE(is_child(a.root, bone));
    EXPECT_EQ(a.scale_node->parent, nullptr) << "detached, kept for later";

    a.set_scale(-1.0f); // unit as well
    EXPECT_EQ(a.scale_node->parent, nullptr);
    // The unit test goes by magnitude, which is why -1 needed no node. At -0.5 the detached node
    // is linked in again, and the sign is kept in its matrix.
    a.set_scale(-0.5f);
    EXPECT_TRUE(is_child(a.root, a.scale_node));
    EXPECT_TRUE(is_child(a.scale_node, bone));
    EXPECT_FLOAT_EQ(a.scale_node->local._33, -0.5f);
}

TEST_F(ActorTest, PositionAndAnglesClearThePoseTimeButScaleDoesNot) {
    Actor a;
    def.make(a);
    // Any value but 0 would do: it stands for a pose already worked out, so a setter that asks for
    // a new one shows by clearing it.
    a.pose_time = 7;
    a.set_scale(3.0f);
    EXPECT_EQ(a.pose_time, 7u);
    a.set_position_xyz(1, 2, 3);
    EXPECT_EQ(a.pose_time, 0u);
    EXPECT_FLOAT_EQ(a.get_position().y, 2.0f);
    a.pose_time = 7;
    a.set_yaw(0.5f);
    EXPECT_EQ(a.pose_time, 0u);
    D3DMATRIX r;
    a.get_rotation(&r);
    EXPECT_NEAR(r._11, std::cos(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(r._41, 0.0f) << "without its translation";
}

TEST_F(ActorTest, RotationPassesItsAnglesToTheOwnerOnly) {
    D3DMATRIX m;
    matrix_rotation_angles(m, 0.7f, 0.2f, 0.1f);
    Actor a;
    def.make(a);
    // Chosen unlike the angles in the matrix, so that it shows whether set_rotation has replaced
    // them.
    a.set_angles(1, 2, 3);
    a.set_rotation(m);
    EXPECT_FLOAT_EQ(a.yaw, 1.0f) << "no owner: the angles stay";
    EXPECT_FLOAT_EQ(a.roll, 3.0f);

    Owner owner;
    a.owner = &owner;
    a.set_rotation(m);
    // The angles are worked back out of the matrix: 0.7, 0.2 and 0.1 return as the owner's h_dir,
    // v_dir and r_dir. The tolerance allows for the rounding on that way.
    EXPECT_NEAR(a.yaw, 0.7f, 1e-4);
    EXPECT_NEAR(owner.h_dir, 0.7f, 1e-4);
    EXPECT_NEAR(owner.v_dir, 0.2f, 1e-4);
    EXPECT_NEAR(owner.r_dir, 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(a.root->local._12, m._12);
}

TEST_F(ActorTest, MovingInASectorWithItsOwnLightsForcesANewSelection) {
    Sector* s = scene.add_sector();
    Actor a;
    def.make(a);
    s->add_actor(&a);
    // A planted count that no selection made here. A move that needs new lights clears it to 0,
    // and one that does not leaves it at 9.
    a.light_count_cache = 9;
    a.set_position_xyz(1, 0, 0);
    EXPECT_EQ(a.light_count_cache, 9) << "the sector has no lights of its own";
    s->own_lights = 1;
    a.set_position_xyz(2, 0, 0);
    EXPECT_EQ(a.light_count_cache, 0);
    // The sector's list points at this local actor, so it has to be unlinked before it goes out of
    // scope.
    a.deinit();
    EXPECT_EQ(s->actor_head, nullptr) << "deinit leaves the sector";
}

TEST_F(ActorTest, WorldSphereByOwnKind) {
    // The model's sphere: centre (0.5, 0.5, 0), radius 1; the actor at (10, 0, 0), scale 2.
    Billboard board;
    board.position = {0, 100, 0};
    D3DVECTOR companion = {0, 0, 50};
    // The own kind picks the anchor and the type behind companion: 0 the actor's position, 1 a
    // Billboard, 2 a bare vector, 3 none. The scaled centre (1, 1, 0) is added to it, so kind 0
    // gives (10, 0, 0) + (1, 1, 0) = (11, 1, 0) and kind 1 gives (0, 100, 0) + (1, 1, 0) = (1,
    // 101, 0). The radius doubles to 2, except for the sprite.
    struct Case {
        int32_t own_kind;
        void* companion;
        int8_t model_kind;
        D3DVECTOR centre;
        float radius;
    } cases[] = {
        {0, nullptr, Model::STATIC, {11, 1, 0}, 2},       {1, &board, Model::STATIC, {1, 101, 0}, 2},
        {2, &companion, Model::STATIC, {1, 1, 50}, 2},    {3, nullptr, Model::STATIC, {1, 1, 0}, 2},
        {0, nullptr, Model::SPRITE, {10.5f, 0.5f, 0}, 1}, // sprites ignore the scale
    };
    for (const Case& c : cases) {
        Actor a;
        def.make(a);
        // Set for every case, so that a kind with another anchor would be caught if the actor's
        // own x of 10 slipped into its centre.
        a.set_position_xyz(10, 0, 0);
        a.set_scale(2);
        a.own_kind = c.own_kind;
        a.companion = c.companion;
        a.model_kind = c.model_kind;
        D3DVECTOR centre;
        float radius = 0;
        a.get_bound_sphere(&centre, &radius, 1);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-5) << "own kind " << c.own_kind;
        EXPECT_NEAR(centre.y, c.centre.y, 1e-5) << "own kind " << c.own_kind;
        EXPECT_NEAR(centre.z, c.centre.z, 1e-5) << "own kind " << c.own_kind;
        EXPECT_FLOAT_EQ(radius, c.radius);
        a.get_bound_sphere(&centre, &radius, 0);
        EXPECT_FLOAT_EQ(centre.x, 0.5f) << "the local sphere";
        a.own_kind = 0; // the test owns the companions
        a.companion = nullptr;
    }
}

TEST_F(ActorTest, PartBuiltActorsTakeTheirBoundsFromTheirParts) {
    Actor none;
    none.from_parts = 1;
    none.init(); // no part: no division by zero
    EXPECT_FLOAT_EQ(none.centre.x, 0.0f);
    EXPECT_FLOAT_EQ(none.radius, 0.0f);
    EXPECT_FALSE(none.can_render());

    QuadDef left(1, 1, 2, {0, 0, 0});
    QuadDef right(2, 1, 2, {4, 0, 0});
    Plane* lod = Plane::make_new(); // the right part has a second level
    build_quad(*lod);
    // Level 1 is found below as lods[0], so the index in the array is one less than the level.
    right.def.get_mesh()->set_lod(1, lod);
    left.def.model->bound_box = {{-1, -1, -1}, {1, 1, 1}};
    right.def.model->bound_box = {{3, -2, 0}, {6, 1, 2}};
    Actor a;
    a.from_parts = 1;
    a.part_defs[0] = &left.def;
    // Slots 1 and 2 stay empty: the parts need not be adjacent, and the bounds are averaged over
    // the filled slots only.
    a.part_defs[3] = &right.def;
    a.init();
    // The centre is the mean of 0 and 4. The radius must then reach the far side of each part: 2 +
    // 1 = 3 for the left one and 2 + 2 = 4 for the right one, and the larger counts. The box is
    // the union of both boxes.
    EXPECT_FLOAT_EQ(a.centre.x, 2.0f);
    EXPECT_FLOAT_EQ(a.radius, 4.0f) << "2 to the right part's centre plus its radius 2";
    EXPECT_FLOAT_EQ(a.box.min.y, -2.0f);
    EXPECT_FLOAT_EQ(a.box.max.x, 6.0f);
    EXPECT_EQ(a.bone_count, 2);
    ASSERT_NE(a.part_planes[3], nullptr);
    EXPECT_EQ(a.part_planes[3]->bones, a.bones) << "every part moves with the first part's bones";
    ASSERT_NE(a.part_planes[3]->lods[0], nullptr);
    EXPECT_EQ(a.part_planes[3]->lods[0]->bones, a.bones) << "and so do its levels of detail";
    EXPECT_EQ(a.bones[0].parent, a.root);
    EXPECT_TRUE(a.can_render());

    // A person's world sphere follows its second bone, not its root.
    Owner person;
    person.type = WORLD_TYPE_UNIT_BODY;
    a.owner = &person;
    a.set_position_xyz(100, 0, 0);
    a.bones[1].local._41 = 7;
    // The matrix was written directly, past any setter, so the bone has to be marked as changed by
    // hand.
    a.bones[1].dirty = 1;
    D3DVECTOR c;
    float r = 0;
    a.get_bound_sphere(&c, &r, 1);
    // Adds up the root at 100, the second bone's 7 and the local centre's 2.
    EXPECT_FLOAT_EQ(c.x, 109.0f);

    // Removing a part works the bounds out again: the left part alone has radius 1, and with no
    // part left the radius is 0, as for the actor that never had any.
    a.remove_part(3);
    EXPECT_FLOAT_EQ(a.radius, 1.0f);
    a.remove_part(0);
    EXPECT_FLOAT_EQ(a.radius, 0.0f);
}

TEST_F(ActorTest, ClockFollowsTheOwnersType) {
    Actor a;
    def.make(a);
    Owner owner;
    a.owner = &owner;
    a.set_animation_index(1, 4000, 1);
    // The start lies before the current game time, so the animation is already 5000 - 4000 = 1000
    // ms in when it is set.
    EXPECT_EQ(a.anim_elapsed, 1000u);
    a.update_clock();
    sys.game_time_ms = 5000; // paused: the game clock stands
    a.update_clock();
    EXPECT_EQ(a.anim_elapsed, 1000u);
    sys.game_time_ms = 5250;
    a.update_clock();
    EXPECT_EQ(a.anim_elapsed, 1250u);

    // Owners of type -1 run on the real clock, also while the game is paused.
    owner.type = -1;
    // The game clock stays at 5250 from here to the check, so the elapsed time can grow only from
    // the real clock. How much it grows is not known, hence the test for more than 0.
    a.set_animation_index(1, Misc::get_time(), 1);
    next_tick();
    a.update_clock();
    EXPECT_GT(a.anim_elapsed, 0u);

    // A start in the future keeps the elapsed time at 0 until the clock reaches it.
    owner.type = 0;
    a.set_animation_index(1, 9000, 1);
    a.update_clock();
    EXPECT_EQ(a.anim_elapsed, 0u);
    sys.game_time_ms = 8999;
    a.update_clock();
    EXPECT_EQ(a.anim_elapsed, 0u);
    sys.game_time_ms = 9100;
    a.update_clock();
    // Each update adds the time since the previous one. The last reading was at 8999, so 9100
    // gives 101 and not the 100 since the start at 9000.
    EXPECT_EQ(a.anim_elapsed, 101u) << "counted from the last reading";

    // The speed scales every step.
    a.speed = 0.5f;
    // 200 ms at half speed add 100 to the 101 already counted.
    sys.game_time_ms = 9300;
    a.update_clock();
    EXPECT_EQ(a.anim_elapsed, 201u);
}

TEST(ActorSprite, DirectionRoundsUpBetweenTwoAndNeverDividesByZero) {
    constexpr float PI = 3.14159265f;
    // The turn is split into n steps and the heading minus the yaw is rounded to the nearest one.
    // With 8 directions a step is PI / 4, so PI / 8 is half a step and goes up to 1. One step
    // below zero wraps to 7, and a full turn of 8 steps wraps to 0.
    struct Case {
        float heading, yaw;
        int32_t n, direction;
    } cases[] = {
        {0, 0, 8, 0},       {PI / 4, 0, 8, 1}, {PI / 8, 0, 8, 1}, // exactly between 0 and 1
        {-PI / 4, 0, 8, 7},                                       // negative wraps
        {PI, PI / 2, 4, 1},                                       // relative to the actor's yaw
        {2 * PI, 0, 8, 0},                                        // a full turn
        {1.0f, 0, 0, 0},                                          // no directions
    };
    for (const Case& c : cases)
        EXPECT_EQ(Actor::sprite_direction(c.heading, c.yaw, c.n), c.direction) << c.heading << " " << c.n;
}

TEST_F(ActorTest, AlphaFactorsCombineAndRestore) {
    Actor a;
    def.make(a);
    const uint32_t colour = a.plane->color;
    // The second argument picks one of several alpha factors that are kept apart and multiplied,
    // each as a part of 255.
    a.set_alpha(128, 2);
    EXPECT_EQ(a.alpha_applied, 1);
    EXPECT_EQ(a.plane->color >> 24, 128u);
    a.set_alpha(255, 2);
    // The other factor is back at 255, so this one acts alone: 254 * 255 / 255 is 254. One step
    // below opaque still counts as translucent, and the override ends only when the product is
    // 255.
    a.set_alpha(254, 1);
    EXPECT_EQ(a.plane->color >> 24, 254u) << "integer division keeps it translucent";
    EXPECT_EQ(a.alpha_applied, 1);
    a.set_alpha(255, 1);
    EXPECT_EQ(a.alpha_applied, 0);
    EXPECT_EQ(a.plane->color, colour);
    EXPECT_EQ(a.plane->materials[0].blend_mode, def.def.get_mesh()->materials[0].blend_mode);
}

TEST_F(ActorTest, RestoringTheMaterialsPutsTheActorsGlowBack) {
    QuadDef glowing;
    Plane* mesh = glowing.def.get_mesh();
    // The marks go on the definition before make, because the actor takes its starting glow states
    // from there.
    mesh->flags_b = Plane::B_GLOW | Plane::B_GLOW_MATERIALS;
    mesh->materials[0].flags |= 0x18;
    Actor a;
    glowing.make(a);
    EXPECT_EQ(a.glow_on, 1);
    EXPECT_EQ(a.glow_output_on, 1);
    a.set_glow(0, Actor::ALL_PARTS);
    a.set_glow_output(0, Actor::ALL_PARTS);
    EXPECT_FALSE(a.plane->is_glow());
    // Going translucent and back makes the actor restore its materials from the definition, which
    // still has its glow on. The states switched off above must survive that.
    a.set_alpha(100, 0);
    a.set_alpha(255, 0); // restores the definition's glow bits...
    EXPECT_FALSE(a.plane->is_glow()) << "...and the actor's own states come back";
    EXPECT_EQ(a.plane->flags_b & Plane::B_GLOW_MATERIALS, 0);

    a.set_glow(1, Actor::ALL_PARTS);
    a.set_glow_level(40);
    EXPECT_EQ(a.plane->materials[0].color_factor >> 24, 40u);

    // Without a glow material nothing changes.
    Actor plain;
    def.make(plain);
    plain.set_glow(1, Actor::ALL_PARTS);
    EXPECT_EQ(plain.glow_on, 0);
    EXPECT_FALSE(plain.plane->is_glow());
}

TEST_F(ActorTest, ColourOverrideOnAndOff) {
    Actor a;
    def.make(a);
    const Material& m = a.plane->materials[0];
    // The actor changes its own copy of the material, so the definition's stays as it was and
    // gives the values to return to.
    const Material& source = def.def.get_mesh()->materials[0];
    a.set_colour(1, 0x80FF0000);
    EXPECT_EQ(a.plane->color, 0x80FF0000u);
    EXPECT_NE(a.plane->flags_a & Plane::A_TINT, 0);
    EXPECT_EQ(m.blend_mode, 10);
    EXPECT_EQ(m.pass_kind, 2);
    EXPECT_EQ((m.lighting_word >> 8) & 0xF, 1u);
    EXPECT_EQ(a.plane->pass2_state, 0);
    // Switching off does not bring back an earlier colour: the plane goes to opaque white, and the
    // material's fields are taken from the definition again.
    a.set_colour(0, 0);
    EXPECT_EQ(a.plane->color, 0xFFFFFFFFu);
    EXPECT_EQ(a.plane->flags_a & Plane::A_TINT, 0);
    EXPECT_EQ(m.blend_mode, source.blend_mode);
    EXPECT_EQ(m.pass_kind, source.pass_kind);
    EXPECT_EQ(m.lighting_word, source.lighting_word);
}

TEST_F(ActorTest, ShadowLevelsOnlyWithinTheViewsShadowRange) {
    Actor a;
    def.make(a);
    a.shadow_cast_level = 2;
    a.shadow_receive_level = 3;
    struct Case {
        int32_t reach;
        float x;
        int8_t cast, receive;
    } cases[] = {{100, 50, 2, 3}, {100, 200, 0, 0}, {0, 0, 0, 0}, {100, 100.4f, 2, 3}};
    // The range is not measured from the eye: at x = 50 the actor is 150 from it, yet within a
    // reach of 100. A little over the limit, 100.4, still counts as inside, and a reach of 0 turns
    // shadows off even at x = 0.
    for (const Case& c : cases) {
        view.shadow_reach = c.reach;
        a.set_position_xyz(c.x, 0, 500); // height does not count
        a.apply_shadow_levels(&view, a.plane);
        EXPECT_EQ(a.plane->shadow_cast_level, c.cast) << c.reach << " " << c.x;
        EXPECT_EQ(a.plane->shadow_receive_level, c.receive);
    }
}

TEST_F(ActorTest, LightRecordOrder) {
    using R = Actor::LightRecord;
    // The third field marks an active light and the last is its kind. Kinds 1 and 2 go first even
    // at distance 500, ahead of a light at distance 1. The record called off would win by distance
    // and kind, so its last place shows that being active is asked first.
    const R active_far = {0, 100, 1, 4}, active_near = {1, 1, 1, 3}, ambient = {2, 500, 1, 1},
            directional = {3, 500, 1, 2}, off = {4, 0, 0, 1}, off2 = {5, 9, 0, 4};
    EXPECT_LT(Actor::compare_light_records(active_near, active_far), 0);
    EXPECT_LT(Actor::compare_light_records(ambient, active_near), 0);
    EXPECT_LT(Actor::compare_light_records(ambient, directional), 0);
    EXPECT_LT(Actor::compare_light_records(directional, active_near), 0);
    EXPECT_LT(Actor::compare_light_records(active_far, off), 0) << "inactive after every active one";
    EXPECT_EQ(Actor::compare_light_records(off, off2), 0);
    EXPECT_EQ(Actor::compare_light_records(ambient, ambient), 0);
}

TEST_F(ActorTest, PassOneTests) {
    Owner owner;
    Occluder wall = {};
    struct Case {
        const char* what;
        float x;
        int32_t expected;
        // A plain function pointer, so the lambdas capture nothing and change the scene only
        // through these four arguments.
        void (*set)(Actor&, View3D&, Owner&, Occluder&);
    } cases[] = {
        {"plain", 0, 1, [](Actor&, View3D&, Owner&, Occluder&) {}},
        {"hidden", 0, 0, [](Actor& a, View3D&, Owner&, Occluder&) { a.visible = 0; }},
        {"level filter", 0, 0,
         [](Actor&, View3D& v, Owner&, Occluder&) {
             v.reflection_pass = 1;
             v.reflection_levels[0] = 2;
         }},
        {"level met", 0, 1,
         [](Actor& a, View3D& v, Owner&, Occluder&) {
             v.reflection_pass = 1;
             v.reflection_levels[0] = 2;
             // Level 3 meets the 2 that the reflection asks for; the case before leaves the level
             // alone and is filtered out.
             a.set_plane_level(0, 3, 1);
         }},
        {"owner veto", 0, 0, [](Actor&, View3D&, Owner& o, Occluder&) { o.allow = 0; }},
        {"owner hook", 0, 0, [](Actor&, View3D&, Owner& o, Occluder&) { o.veto_hook = 1; }},
        {"behind the camera", -300, 0, [](Actor&, View3D&, Owner&, Occluder&) {}},
        {"behind an occluder", 0, 0,
         [](Actor&, View3D& v, Owner&, Occluder& w) {
             // The plane passes between the eye at x = -100 and the actor at the origin and faces
             // away from the eye. The actor's whole sphere lies on its positive side, and with a
             // single plane that is enough to be hidden.
             plane_eq_from_point_normal(w.planes[0], {-20, 0, 0}, {1, 0, 0});
             w.plane_count = 1;
             v.scene->occluders = &w;
             v.scene->active_occluders = 1;
         }},
        {"shadow map, no range", 0, 0,
         [](Actor& a, View3D& v, Owner&, Occluder&) {
             v.shadow_pass = 1;
             a.shadow_cast_level = 1;
         }},
        {"shadow map, no level", 0, 0,
         [](Actor&, View3D& v, Owner&, Occluder&) {
             v.shadow_pass = 1;
             v.shadow_reach = 100;
         }},
        {"shadow map, in range", 50, 1,
         [](Actor& a, View3D& v, Owner&, Occluder&) {
             v.shadow_pass = 1;
             v.shadow_reach = 100;
             a.shadow_cast_level = 1;
         }},
        {"shadow map, out of range", 150, 0,
         [](Actor& a, View3D& v, Owner&, Occluder&) {
             v.shadow_pass = 1;
             v.shadow_reach = 100;
             a.shadow_cast_level = 1;
         }},
        {"shadow map, hook ignored", 50, 0,
         [](Actor& a, View3D& v, Owner& o, Occluder&) {
             v.shadow_pass = 1;
             v.shadow_reach = 100;
             a.shadow_cast_level = 2; // above the option's threshold 1
             o.veto_hook = 0;
         }},
        {"distance cull", 500, 0,
         [](Actor&, View3D& v, Owner& o, Occluder&) {
             v.distance_culling = 1;
             v.distance_limit = 300;
             o.can_fade = 0;
         }},
        {"distance cull, owner limits", 500, 1,
         [](Actor&, View3D& v, Owner& o, Occluder&) {
             v.distance_culling = 1;
             v.distance_limit = 300;
             // An owner that returns 1 replaces the view's limit with its own. The actor is past
             // 300 but short of 1000, so this alone turns the answer of the case before around.
             o.can_fade = 1;
             o.limit = 1000;
         }},
    };
    game_option.shadow_threshold_a = 1;
    for (const Case& c : cases) {
        // The owner, view and scene are shared by the cases, so what one case set is undone here;
        // otherwise a leftover shadow pass or occluder would decide the next case.
        owner = Owner();
        view.reflection_pass = view.shadow_pass = 0;
        view.reflection_levels[0] = 0;
        view.shadow_reach = 0;
        view.distance_culling = 0;
        scene.active_occluders = 0;
        scene.occluders = nullptr;
        Actor a;
        def.make(a);
        a.owner = &owner;
        a.set_position_xyz(c.x, 0, 0);
        // Runs last, so that a case can overrule the settings made above.
        c.set(a, view, owner, wall);
        EXPECT_EQ(a.is_visible(&view, 1), c.expected) << c.what;
        // The owner's hook changes the answer, not the verdict kept for the later passes.
        const int32_t kept = std::strcmp(c.what, "owner hook") == 0 ? 1 : c.expected;
        EXPECT_EQ(a.visible_now, kept) << c.what;
        // Pass 2 makes no tests of its own but returns what pass 1 stored in visible_now, so pass
        // 1 has to run first for the same view.
        EXPECT_EQ(a.is_visible(&view, 2), kept) << c.what << ": later passes keep the verdict";
        if (c.expected) {
            // The sphere's centre is 0.5 beyond the actor's position, so at x = 0 it is 100.5 from
            // the eye, and counting from the near plane takes off 1. At x = 50 the depth is 149.5.
            EXPECT_NEAR(a.depth, 99.5f + c.x, 1e-2) << c.what << ": from the near plane";
        }
    }
    scene.active_occluders = 0;
    scene.occluders = nullptr;
}

TEST_F(ActorTest, GlowSourcePassNeedsAGlowPart) {
    Actor a;
    def.make(a);
    EXPECT_EQ(a.is_visible(&view, 1), 1);
    EXPECT_EQ(a.is_visible(&view, 3), 1);
    sys3d.render_stage = 2; // the post effect draws its glow source
    EXPECT_EQ(a.is_visible(&view, 3), 0);
    // The 0 from the glow pass was not stored: the verdict of pass 1 still stands for the other
    // passes.
    EXPECT_EQ(a.is_visible(&view, 2), 1) << "only the glow pass asks";
    sys3d.render_stage = 0;
}

TEST_F(ActorTest, DistanceFadeOutAndIn) {
    const ManualClock clock;
    Owner owner;
    owner.can_fade = 1;
    owner.limit = 100;
    Actor a;
    def.make(a);
    a.owner = &owner;

    // First seen beyond the limit: alpha 0 at once, not drawn.
    a.set_position_xyz(300, 0, 0);
    EXPECT_EQ(a.is_visible(&view, 1), 0);
    EXPECT_EQ(a.alpha_distance, 0);

    // Near: drawn at full alpha.
    a.fade_active = 0;
    // Near is not measured from the eye either, which is 110 away here and so beyond the limit of
    // 100.
    a.set_position_xyz(10, 0, 0);
    next_tick();
    EXPECT_EQ(a.is_visible(&view, 1), 1);
    EXPECT_EQ(a.alpha_distance, 255);
    EXPECT_EQ(a.near_frames, 10);

    // Far again: ten more tests at full alpha, then 15 less per tick of the real clock.
    a.set_position_xyz(300, 0, 0);
    // Each test beyond the limit uses up one of the ten near_frames, and the alpha holds until
    // they are gone. The fade starts with the eleventh test, at 255 - 15 = 240.
    for (int i = 0; i < 10; ++i) {
        next_tick();
        EXPECT_EQ(a.is_visible(&view, 1), 1);
        EXPECT_EQ(a.alpha_distance, 255);
    }
    next_tick();
    EXPECT_EQ(a.is_visible(&view, 1), 1);
    EXPECT_EQ(a.alpha_distance, 240);
    // The step depends on the clock and not on the number of calls, so drawing several views in
    // one tick does not speed up the fade.
    EXPECT_EQ(a.is_visible(&view, 1), 1) << "a second view in the same tick";
    EXPECT_EQ(a.alpha_distance, 240);
    EXPECT_EQ(a.plane->color >> 24, 240u);

    // Back near: 15 more per tick up to 255.
    a.set_position_xyz(10, 0, 0);
    next_tick();
    a.is_visible(&view, 1);
    EXPECT_EQ(a.alpha_distance, 255);
    EXPECT_EQ(a.alpha_applied, 0);

    // Hidden: the fade state goes, so it comes back at its settled alpha.
    a.visible = 0;
    EXPECT_EQ(a.is_visible(&view, 1), 0);
    EXPECT_EQ(a.fade_active, 0);
}

TEST_F(ActorTest, BoneOverridesReachEveryPartAndPoseAgain) {
    QuadDef left(1, 1, 2), right(1, 1, 2);
    Actor a;
    a.from_parts = 1;
    a.part_defs[0] = &left.def;
    a.part_defs[1] = &right.def;
    a.init();
    a.pose_time = 9;
    // The bone is scaled through an extra node put in as its parent, and the 3 for y lands in that
    // node's _22. The parts share their bones, so each plane has to be told to draw through the
    // chain.
    a.set_bone_scale(1, 2, 3, 4, 1);
    EXPECT_EQ(a.pose_time, 0u);
    EXPECT_EQ(a.scale_chain_active, 1);
    EXPECT_EQ(a.part_planes[1]->scale_chain_active, 1u) << "the second part draws through the chain too";
    EXPECT_FLOAT_EQ(a.scale_nodes[1].local._22, 3.0f);
    EXPECT_EQ(a.bones[1].parent, &a.scale_nodes[1]);
    a.set_bone_offset(0, 5, 0, 0);
    EXPECT_FLOAT_EQ(a.scale_nodes[0].local._41, 5.0f);

    Actor single;
    def.make(single);
    single.pose_time = 9;
    single.set_bone_rotation(0, 0.5f, 0, 0);
    EXPECT_EQ(single.pose_time, 0u);
    EXPECT_EQ(single.plane->scale_chain_active, 1u);
    // The index is checked against the bone count before anything is written.
    single.set_bone_scale(7, 1, 1, 1, 0); // no such bone: nothing
}

TEST_F(ActorTest, HighlightAndSpriteLayerTints) {
    Actor a;
    def.make(a);
    a.plane->materials[0].flags |= 0x01;
    // Kept because the highlight replaces the mode with 20 and has to bring back this very value.
    const int32_t mode = a.plane->materials[0].stage_mode;
    a.set_highlight(1);
    EXPECT_EQ(a.plane->materials[0].stage_mode, 20);
    a.set_highlight(0);
    EXPECT_EQ(a.plane->materials[0].stage_mode, mode);

    const uint8_t red[4] = {2, 255, 0, 0};
    a.set_layer_tint_count(3, 2);
    // A table entry is four bytes, so entry 1 starts at byte 4 and is the last one in a table of
    // two. Entry 2 would start at byte 8; that this byte is 0 after growing shows that the ignored
    // write left nothing behind.
    a.set_layer_tint(3, 1, red);
    a.set_layer_tint(3, 2, red); // beyond the table: ignored
    a.set_layer_tint_count(3, 4);
    ASSERT_NE(a.layer_tints[3], nullptr);
    EXPECT_EQ(a.layer_tints[3][4], 2) << "kept when the table grows";
    EXPECT_EQ(a.layer_tints[3][8], 0) << "new entries are zero";
    // A count of 0 drops the table altogether, so readers have to expect a null pointer.
    a.set_layer_tint_count(3, 0);
    EXPECT_EQ(a.layer_tints[3], nullptr);
}
