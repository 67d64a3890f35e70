// A chef at the stove drawn on the offscreen device as the views draw units and items: the
// sample person frying with the sample pan in its hand and the sample chef's hat on its head,
// beside the stove, whose own clip opens its oven door while the food goes in.
#include "mesh/SampleModelDrawFixture.h"
#include "unit/FacingViewer.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "people/UnitChef.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr uint32_t CHEF_BACKDROP = 0xFF0000FF;
constexpr float CHEF_FLOOR_UNITS = 320; // 20 cells of 16 across the picture

class ChefAtTheStove : public SampleModelDrawFixture {
protected:
    Floor floor;
    AnimDef person_set;
    ActorDef person;
    std::vector<ActorDef*> defs;
    std::vector<AnimDef*> sets;
    ActorArray actors;
    ActorArray* shown_actors = nullptr;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "kitchen"));
        floor.recno = 1;
        floor_array.floors = {&floor};
        person_set.load("ANIM\\", "PERSON");
        person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &person_set, 0);
        shown_actors = base_view_actors;
        base_view_actors = &actors;
        sys.game_step_ms = 20, sys.game_speed = 1;
    }
    void TearDown() override {
        actors.clear();
        base_view_actors = shown_actors;
        for (ActorDef* d : defs) {
            d->deinit();
            delete d;
        }
        for (AnimDef* s : sets) {
            s->deinit();
            delete s;
        }
        person.deinit();
        person_set.deinit();
        floor_array.floors.clear();
        sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0;
        SampleModelDrawFixture::TearDown();
    }
    // A sample item's model: static, or animated on the set named after it.
    ActorDef& model(const char* name, AnimDef* set = nullptr) {
        auto* d = new ActorDef;
        d->load("MODEL\\INTERIOR\\ITEM\\", name, set ? 1 : 0, set ? name : nullptr, set, 0); // as the item table loads it
        defs.push_back(d);
        return *d;
    }
    AnimDef* clips(const char* name) {
        auto* s = new AnimDef;
        s->load("ANIM\\", name);
        sets.push_back(s);
        return s;
    }
    static void stand(Actor& a, float world_x, float size, bool figure = false) {
        const Model* m = a.def->model;
        const float s = size / m->bound_radius;
        a.set_scale(s);
        D3DVECTOR c = m->bound_centre;
        if (figure) { // turned to stand up the picture
            a.set_rotation(facing_viewer());
            c = {c.x, c.z, -c.y};
        }
        a.set_position_xyz(world_x / CHEF_FLOOR_UNITS * 2 - 1 - c.x * s, -c.y * s, 0.5f - c.z * s);
    }
    static int column_of(float world_x) { return int(world_x / CHEF_FLOOR_UNITS * 1024); }
    void draw() {
        actors.step_all();
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, CHEF_BACKDROP, 1.0f, 0);
        begin();
        actors.draw_all(&view, 1);
        end();
    }
    // Drawn pixels in a band of columns round `column`.
    static int drawn_near(int column, int half_width = 40) {
        int n = 0;
        for (int y = 0; y < 768; y += 2)
            for (int x = std::max(0, column - half_width); x < std::min(1024, column + half_width); x += 2)
                n += pixel(x, y) != CHEF_BACKDROP;
        return n;
    }
    // The topmost picture row with a drawn pixel in the band, 768 when none.
    static int top_row_near(int column, int half_width = 40) {
        for (int y = 0; y < 768; ++y)
            for (int x = std::max(0, column - half_width); x < std::min(1024, column + half_width); ++x)
                if (pixel(x, y) != CHEF_BACKDROP) return y;
        return 768;
    }
    // Pixels that differ between two pictures of the band, as read by `drawn_near`'s grid.
    static std::vector<uint32_t> band(int column, int half_width = 60) {
        std::vector<uint32_t> v;
        for (int y = 0; y < 768; y += 2)
            for (int x = std::max(0, column - half_width); x < std::min(1024, column + half_width); x += 2)
                v.push_back(pixel(x, y));
        return v;
    }
};
} // namespace

TEST_F(ChefAtTheStove, FriesWithThePanInHandAndTheHatOnItsHead) {
    UnitChef chef;
    chef.recno = 1;
    chef.set_location(1, 7, 9);
    Actor* stove = actors.get_actor(actors.add(&model("STOVE01")));
    const float stove_x = 160;
    stand(*stove, stove_x, 0.12f);
    chef.actor_recno = actors.add(&person);
    Actor* body = actors.get_actor(chef.actor_recno);
    stand(*body, chef.x, 0.1f, true);
    const char* clip = get_action_anim_name(130, UnitStaff::ANIM_OWNER, body); // frying
    ASSERT_STREQ(clip, "CookPan1");
    body->set_animation(&person_set, clip, 0, 1, 0, 0);

    draw();
    EXPECT_GT(drawn_near(column_of(stove_x)), 20) << "the stove";
    EXPECT_GT(drawn_near(column_of(chef.x)), 100) << "the chef beside it";
    const int bare = drawn_near(512, 512);
    const int bare_top = top_row_near(column_of(chef.x), 120);

    // The pan, held out in the right hand.
    Actor* pan = actors.get_actor(actors.add(&model("PAN01")));
    const float out[3] = {48, 0, 0}, none[3] = {0, 0, 0};
    chef.attach_actor(pan, 3, out, none);
    draw();
    const int with_pan = drawn_near(512, 512);
    EXPECT_GT(with_pan, bare) << "the pan adds its pixels";

    // The hat the sample's hat lookup finds for the chef's head, on the head.
    Actor* hat = actors.get_actor(actors.add(&model("HEAD_C_HAT")));
    const float on_top[3] = {0, 0, 78}; // the figure stands 80 units tall
    chef.attach_actor(hat, 1, on_top, none);
    draw();
    EXPECT_GT(drawn_near(512, 512), with_pan) << "the hat adds its pixels";
    EXPECT_LT(top_row_near(column_of(chef.x), 120), bare_top) << "above the head";
    chef.release_cells_if_held();
}

TEST_F(ChefAtTheStove, TheStovesOwnClipOpensItsOvenDoor) {
    AnimDef* set = clips("STOVE01");
    Actor* stove = actors.get_actor(actors.add(&model("STOVE01", set)));
    stand(*stove, 160, 0.3f, true); // it stands on z as the figures do
    stove->set_animation(set, get_action_anim_name(17, 21, nullptr), 0, 0, 0, 0); // "StoveBakeIn"
    ASSERT_GT(stove->anim_index, 0) << "the stove has the baking clip";
    sys.game_time_ms = 0;
    draw();
    const std::vector<uint32_t> shut = band(column_of(160), 200);
    EXPECT_GT(drawn_near(column_of(160), 200), 100) << "the stove";
    sys.game_time_ms = 250; // half way: the door stands out in front
    draw();
    EXPECT_NE(band(column_of(160), 200), shut) << "the door moved";
    sys.game_time_ms = 500; // the clip's end: shut again
    draw();
    EXPECT_EQ(band(column_of(160), 200), shut);
}
