// Text over a unit's head drawn on the offscreen device: at the point where the view projects
// the head bone, and only in the views that show the unit (a place's interior for a place's
// unit; never the city view for a restaurant that is not selected).
#include "firm/FirmTestSupport.h"
#include "../ui/TestFont.h"
#include "mesh/SampleModelDrawFixture.h"

#include "firm/Firm.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "mesh/AnimDef.h"
#include "people/UnitCustomer.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Puts its own actor list and its own camera in place of the ones the views use, and keeps the old
// pointers so that TearDown can give them back to the tests that follow.
class HeadText : public SampleModelDrawFixture {
protected:
    ActorArray actors;
    ActorArray* shown_actors = nullptr;
    AnimDef set;
    ActorDef person;
    UnitCustomer u;
    Font2D font;
    View3D eye;
    View3D* shown_views[2] = {};
    uint8_t shown_mode = 0;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        shown_actors = base_view_actors;
        base_view_actors = &actors;
        set.load("ANIM\\", "PERSON");
        person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
        make_test_font(dir, font);
        u.recno = 1;
        // The number returned is valid in the fixture's list only, so the global list must already
        // point there when the text is drawn.
        u.actor_recno = actors.add(&person);
        eye.init();
        eye.set_viewport(nullptr, nullptr, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
        shown_views[0] = place_view.view, shown_views[1] = city_view.view;
        // Both views look through the same camera. Whether the text shows then depends on the view
        // mode and the unit, not on where a camera happens to stand.
        place_view.view = city_view.view = &eye;
        shown_mode = uint8_t(sys.view_mode);
    }
    void TearDown() override {
        forget_test_firms();
        sys.view_mode = decltype(sys.view_mode)(shown_mode);
        place_view.view = shown_views[0], city_view.view = shown_views[1];
        u.floor_recno = 0;
        // The reverse of SetUp: the actor goes before the definition it was made from, and the
        // definition before the animation set it was loaded with.
        actors.clear();
        base_view_actors = shown_actors;
        font.deinit();
        person.deinit();
        set.deinit();
        SampleModelDrawFixture::TearDown();
    }
    // The head bone's point on the screen.
    void head_at(int32_t* sx, int32_t* sy) {
        Actor* body = actors.get_actor(u.actor_recno);
        Plane* plane = body->plane;
        for (Plane* p : body->part_planes)
            if (body->from_parts && p && p->bones == body->bones) plane = p;
        // A body built from parts has its bones in the actor itself; otherwise they belong to its
        // plane.
        TransformNode* bones = body->from_parts ? body->bones : plane->bones;
        TransformNode& head = bones[u.get_attach_bone(1)];
        // The world matrix must be brought up to date before its position is read from the last
        // row.
        head.update(1);
        int32_t vx = 0, vy = 0;
        ASSERT_TRUE(eye.project({head.world._41, head.world._42, head.world._43}, &vx, &vy, nullptr));
        ASSERT_TRUE(eye.view_to_screen(vx, vy, sx, sy));
    }
    // The bounding box of the lit pixels of one frame with the text drawn in the mode; empty
    // (left > right) when nothing shows.
    struct Box {
        // The starting values lie outside any screen, so the first lit pixel sets all four sides,
        // and a frame without one keeps left greater than right.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    Box frame(uint8_t mode) {
        sys.view_mode = decltype(sys.view_mode)(mode);
        // Drops the text of the frame before, which would otherwise be counted as drawn in this
        // mode.
        view_2d.clear();
        GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
        device()->set_viewport(&all);
        // Clears to black with full alpha. The scan below masks the alpha out, so whatever is not
        // black must come from the white text.
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        u.draw_text_over_head(&font, "Hello", 0xFFFFFFFF, nullptr, nullptr, false, 1.0f);
        if (view_2d.can_render()) view_2d.render();
        Box b;
        for (int y = 0; y < cur_display_mode.height; y += 1)
            for (int x = 0; x < cur_display_mode.width; x += 1)
                if ((pixel(x, y) & 0xFFFFFF) != 0) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
};
} // namespace

TEST_F(HeadText, APlacesUnitShowsItsTextAtTheHeadInTheInteriorViewsOnly) {
    int32_t sx = 0, sy = 0;
    // One reading serves all the modes, since neither the actor nor the camera moves between
    // frames.
    head_at(&sx, &sy);
    for (uint8_t mode : {uint8_t(VIEW_MODE_PLACE), uint8_t(VIEW_MODE_PLACE_2)}) {
        const Box b = frame(mode);
        // An ASSERT, because the sides of an empty box are only starting values and mean nothing
        // to the checks after it.
        ASSERT_LE(b.left, b.right) << "mode " << int(mode) << ": the text shows";
        EXPECT_NEAR(b.left, sx, 4) << "the text starts at the head";
        EXPECT_NEAR(b.top, sy, 6);
        EXPECT_GT(b.right - b.left, 20) << "five letters wide";
        EXPECT_LT(b.bottom - b.top, 16) << "one line";
    }
    for (uint8_t mode : {uint8_t(VIEW_MODE_CITY), uint8_t(VIEW_MODE_FRONT)}) {
        const Box b = frame(mode);
        EXPECT_GT(b.left, b.right) << "mode " << int(mode) << ": nothing drawn";
    }
}

TEST_F(HeadText, AUnitOfARestaurantNotSelectedShowsNoTextInTheCityView) {
    Firm firm;
    stand_on_test_storey(u, firm);
    // The test says something about the city view only while another restaurant, or none, is
    // selected there.
    ASSERT_NE(city_view.get_selected_firm(), &firm);
    // The city view stays empty because the restaurant is not selected, the place view because the
    // unit belongs to a restaurant and not to a place.
    for (uint8_t mode : {uint8_t(VIEW_MODE_CITY), uint8_t(VIEW_MODE_PLACE)}) {
        const Box b = frame(mode);
        EXPECT_GT(b.left, b.right) << "mode " << int(mode) << ": nothing drawn";
    }
}
