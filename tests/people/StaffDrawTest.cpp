// Staff at work drawn on the offscreen device as the views draw units and items: the sample
// person's figure for each unit, posed by the clip its action names, beside the sample item
// it works at; held items hang on the figure's hand.
#include "mesh/SampleModelDrawFixture.h"
#include "unit/FacingViewer.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/HeldItemTable.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr float FLOOR_UNITS = 320; // 20 cells of 16 across the picture

class StaffDraw : public SampleModelDrawFixture {
protected:
    Floor floor;
    AnimDef set;
    ActorDef person;
    std::vector<ActorDef*> items;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "staff"));
        floor.recno = 1;
        floor_array.floors = {&floor};
        set.load("ANIM\\", "PERSON");
        person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    }
    void TearDown() override {
        for (ActorDef* d : items) {
            d->deinit();
            delete d;
        }
        person.deinit();
        set.deinit();
        floor_array.floors.clear();
        SampleModelDrawFixture::TearDown();
    }
    ActorDef& item_model(const char* name) {
        auto* d = new ActorDef;
        d->load("MODEL\\INTERIOR\\ITEM\\", name, 0, nullptr, nullptr, 0);
        items.push_back(d);
        return *d;
    }
    // An actor at the storey's world x (the picture's width is the storey's), its bounding
    // sphere `size` clip units across; a figure turned to stand up the picture.
    static void stand(Actor& a, float world_x, float size, float height = 0, bool figure = false) {
        const Model* m = a.def->model;
        const float s = size / m->bound_radius;
        a.set_scale(s);
        D3DVECTOR c = m->bound_centre;
        if (figure) {
            a.set_rotation(facing_viewer());
            c = {c.x, c.z, -c.y};
        }
        a.set_position_xyz(world_x / FLOOR_UNITS * 2 - 1 - c.x * s, height - c.y * s, 0.5f - c.z * s);
    }
    static int column_of(float world_x) { return int((world_x / FLOOR_UNITS) * 1024); }
    // The unit's figure playing the clip its action names; the clip's name.
    std::string pose(Actor& a, Unit& u, int32_t action) {
        if (!a.def) {
            a.def = &person;
            a.init();
        }
        stand(a, u.x, 0.1f, 0, true);
        const char* clip = get_action_anim_name(action, UnitStaff::ANIM_OWNER, &a);
        if (!clip) return "";
        int16_t subset = 0;
        EXPECT_NE(set.find_animation(clip, UnitStaff::ANIM_OWNER, &a, subset), 0) << clip << " in the sample set";
        a.set_animation(&set, clip, 0, 1, 0, 0);
        return clip;
    }
    void draw(std::initializer_list<Actor*> actors) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        for (Actor* a : actors)
            a->draw(&view, 1);
        end();
    }
    // Pixels drawn in the band of columns around `column`, in the picture's middle rows.
    static int drawn_near(int column, int half_width = 24) {
        int n = 0;
        for (int y = 100; y < 668; y += 2)
            for (int x = std::max(0, column - half_width); x < std::min(1024, column + half_width); x += 2)
                n += pixel(x, y) != BLUE;
        return n;
    }
};
} // namespace

TEST_F(StaffDraw, TheReceptionistGreetsTheGuestAtTheDesk) {
    // The desk's two cells in the middle of the storey; the receptionist stands at its post on
    // one side, the greeted guest waits on the other.
    UnitReceptionist r;
    UnitCustomer g;
    r.recno = 1, g.recno = 2;
    r.set_location(1, 4, 9);
    g.set_location(1, 15, 9);
    Actor desk, rf, gf;
    desk.def = &item_model("RECEPT01");
    desk.init();
    stand(desk, 160, 0.12f);
    EXPECT_EQ(pose(rf, r, UnitReceptionist::GREETING_ACTION), "GreetingGuest");
    pose(gf, g, 224); // the guest stands greeted

    draw({&desk});
    const int desk_only = drawn_near(column_of(160));
    EXPECT_GT(desk_only, 20) << "the desk is drawn";
    EXPECT_EQ(drawn_near(column_of(r.x)), 0);
    EXPECT_EQ(drawn_near(column_of(g.x)), 0);

    draw({&desk, &rf, &gf});
    EXPECT_GT(drawn_near(column_of(r.x)), 100) << "the receptionist at its post";
    EXPECT_GT(drawn_near(column_of(g.x)), 100) << "the guest at the desk";
    EXPECT_GE(drawn_near(column_of(160)), desk_only);
    for (Actor* a : {&rf, &gf, &desk})
        a->deinit();
    r.release_cells_if_held(), g.release_cells_if_held();
}

namespace {
// Figures whose units hold items: the bodies stand in the views' actor array, and a held
// item's actor hangs on the hand as the unit attaches it.
class StaffHoldingDraw : public StaffDraw {
protected:
    ActorArray actors;
    ActorArray* shown_actors = nullptr;
    void SetUp() override {
        StaffDraw::SetUp();
        shown_actors = base_view_actors;
        base_view_actors = &actors;
        sys.game_step_ms = 20, sys.game_speed = 1;
    }
    void TearDown() override {
        actors.clear();
        base_view_actors = shown_actors;
        sys.game_step_ms = 0, sys.game_speed = 0;
        StaffDraw::TearDown();
    }
    // The unit standing at cell x `cx` of the middle row, its body in the actor array posed by
    // its action's clip, beside the item model standing at `item_x`; the clip's name.
    std::string at_work(Unit& u, int32_t cx, int32_t action, const char* item, float item_x, float size) {
        u.recno = 1;
        u.set_location(1, cx, 9);
        stand(*actors.get_actor(actors.add(&item_model(item))), item_x, size);
        u.actor_recno = actors.add(&person);
        return pose(*actors.get_actor(u.actor_recno), u, action);
    }
    // An item's actor hung on the unit's right hand, `lift` above the hand's level.
    Actor* hold(Unit& u, const char* model, float lift = 0) {
        const int32_t slot = actors.add(&item_model(model));
        Actor* a = actors.get_actor(slot);
        a->set_scale(0.5f);
        // Held out in front of the figure, clear of its body.
        const float out[3] = {48, 0, lift * 40}, none[3] = {0, 0, 0}; // the figure is 80 units tall
        u.attach_actor(a, 3, out, none);
        return a;
    }
    void draw_all() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        actors.draw_all(&view, 1);
        end();
    }
    static int drawn_total() { return drawn_near(512, 512); }
};
} // namespace

TEST_F(StaffHoldingDraw, TheChefFriesAtTheStoveWithThePanInItsHand) {
    UnitChef chef;
    EXPECT_EQ(at_work(chef, 7, 130, "STOVE01", 160, 0.12f), "CookPan1"); // frying
    draw_all();
    EXPECT_GT(drawn_near(column_of(160)), 20) << "the stove";
    EXPECT_GT(drawn_near(column_of(chef.x)), 100) << "the chef beside it";
    const int without = drawn_total();
    hold(chef, "BOWL01");
    draw_all();
    EXPECT_GT(drawn_total(), without) << "the pan in the chef's hand adds its pixels";
    chef.release_cells_if_held();
}

TEST_F(StaffHoldingDraw, TheServerCarriesThePlateOnItsTrayToTheChair) {
    UnitServer server;
    EXPECT_EQ(at_work(server, 5, 17, "STOOL", 240, 0.08f), "WalkWFood"); // walking with the food
    draw_all();
    const int empty_handed = drawn_total();
    EXPECT_GT(drawn_near(column_of(server.x)), 100) << "the server";
    hold(server, "HTRAY01");
    draw_all();
    const int with_tray = drawn_total();
    EXPECT_GT(with_tray, empty_handed) << "the tray on the server's hand";
    hold(server, "PLATE01", 0.4f);
    draw_all();
    EXPECT_GT(drawn_total(), with_tray) << "the plate on the tray";

    // Served: the plate stands on the chair's place setting.
    const int chair_only = drawn_near(column_of(240));
    const int32_t plate_slot = actors.add(&item_model("PLATE01"));
    stand(*actors.get_actor(plate_slot), 240, 0.05f, 0.12f); // on the seat's top
    draw_all();
    EXPECT_GT(drawn_near(column_of(240)), chair_only) << "the plate at the chair";
    server.release_cells_if_held();
}
