// What the developer editor's tools draw over the interior view, on the offscreen device: the
// area selectors, the light texts, the camera shot's frames, the hovered decor's tint, and
// where the members of an item set stand.
#include "screens/front/FrontFixture.h"

#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorBuild.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "scene/Sector.h"
#include "tables/ItemSetRes.h"
#include "ui/Font2D.h"
#include "ui/ScriptedInput.h"
#include "unit/UnitArray.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include "EditDrag.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
// A decor model lent a quad mesh (one unit square) that it does not own.
struct QuadModel {
    QuadDef look;
    DecorInfo model;
    QuadModel() { model.mesh = &look.def; }
    ~QuadModel() { model.mesh = nullptr; }
};

class PlaceViewEditDraw : public FrontFixture {
protected:
    View3D view;
    // The tests' decor models live until the teardown, which releases the decors using them.
    std::deque<QuadModel> quads;
    QuadModel& new_quad() { return quads.emplace_back(); }
    VgaBuf target;
    Place* place = nullptr;
    int16_t place_no = 0;
    int32_t saved_max_area = 0;

    void SetUp() override {
        FrontFixture::SetUp();
        saved_max_area = Place::max_area;
        Place::max_area = 3;
        place = new Place;
        place_no = int16_t(floor_array.add(place));
        place->init(0, 16, 16, nullptr);
        place->set_cell_type(0, 0, 15, 15, 1);
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(place->scene);
        ViewCamera cam;
        cam.init();
        cam.target = {128, 128, 0};
        cam.tilt = 1.2f;
        cam.distance = 500;
        view.set_camera(&cam);
        place_view.view3d = &view;
        place_view.view = &view;
        place_view.set_place(place_no);
        scripted::reset();
        clear();
    }
    void TearDown() override {
        scripted::reset();
        input_device.left_held = input_device.right_held = 0;
        place_view.hovered_decor = nullptr;
        place_view.set_place(0);
        place_view.view3d = nullptr;
        place_view.view = nullptr;
        place_view.mode = place_view.prev_mode = 0;
        place_view.selected_light = -1;
        decor_array.deinit();
        curve_array.deinit();
        floor_array.free_all();
        unit_array.free_all();
        Place::max_area = saved_max_area;
        FrontFixture::TearDown();
    }
    // A black screen and an empty 2D list.
    void clear() {
        GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        view_2d.clear();
    }
    void draw() {
        ASSERT_EQ(view_2d.can_render(), 1);
        view_2d.render();
    }
    // The pixels of the rectangle that are not black.
    static int32_t lit(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int32_t n = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                n += rgb(x, y) != 0;
        return n;
    }
    // A decor of the model in the shown place, its actor made and open to picks.
    Decor* add_shown_decor(DecorInfo& model, const float at[3], float scale) {
        if (!place_view.add_decor(&model, at, 0)) return nullptr;
        Decor* decor = place_view.get_decor(place->decor_ids.count);
        decor->set_scale(scale);
        place_view.pre_render();
        place->scene->get_sector(1)->box = {{-1000, -1000, -1000}, {1000, 1000, 1000}};
        if (Actor* actor = BaseView::get_actor(decor->actor_id)) actor->visible_now = 1;
        return decor;
    }
    void screen_of(const D3DVECTOR& p, int32_t* sx, int32_t* sy) {
        ASSERT_TRUE(Curve::screen_of(p, &view, sx, sy));
    }
};
} // namespace

TEST_F(PlaceViewEditDraw, AreaSelectorsShowEachAreaInItsColourAndFrameTheCurrentOne) {
    place_view.current_area = 2;
    scripted::move(600, 400);
    place_view.edit_areas();
    draw();
    // Box i spans x i*88+55 to i*88+80; its colour is the ground colour with red and blue
    // exchanged.
    EXPECT_EQ(rgb(155, 62), 0x446EA8u);
    EXPECT_EQ(rgb(243, 62), 0x63B750u);
    EXPECT_EQ(rgb(331, 62), 0x8225D3u);
    EXPECT_EQ(rgb(143, 50), 0x446EA8u) << "the box's corner";
    EXPECT_EQ(rgb(168, 75), 0x446EA8u) << "the box's far corner";
    // The current area's frame, 2 pixels wide, just outside its box (the label starts on its
    // right edge).
    for (auto [x, y] : {std::pair{229, 62}, {230, 62}, {257, 62}, {243, 48}, {243, 77}, {258, 76}})
        EXPECT_EQ(rgb(x, y), 0x00FFFFu) << x << ", " << y;
    EXPECT_EQ(rgb(141, 62), 0u) << "no frame around another area";
    EXPECT_EQ(rgb(228, 62), 0u);
    // Each label stands right of its box, between the box's top and bottom.
    EXPECT_GT(lit(170, 50, 226, 75), 15) << "Area 1";
    EXPECT_EQ(lit(170, 30, 226, 47), 0);
    EXPECT_EQ(lit(170, 78, 226, 90), 0);

    // A press on a box makes its area the current one and drops a drag.
    scripted::mouse(EVENT_LEFT_PRESS, 331, 62);
    clear();
    place_view.edit_areas();
    EXPECT_EQ(place_view.current_area, 3);
    EXPECT_FALSE(place_view.area_dragging);
    draw();
    EXPECT_EQ(rgb(317, 62), 0x00FFFFu) << "the frame moved";
    EXPECT_EQ(rgb(229, 62), 0u);
}

TEST_F(PlaceViewEditDraw, LightTextShowsUnderTheHoveredMarkerAndAlwaysForTheSelectedOne) {
    Light* light = place->scene->add_light();
    light->init(Light::SPOT);
    light->position[0] = light->position[1] = 128;
    light->position[2] = 0;
    int32_t sx, sy;
    screen_of({128, 128, 0}, &sx, &sy);
    const int32_t index = place->scene->light_count - 1;

    struct Case {
        const char* what;
        int32_t mode;
        int32_t selected;
        int32_t mouse_x, mouse_y;
        uint32_t marker;
        bool text;
    } cases[] = {
        {"add, mouse away", PV_MODE_ADD_LIGHT, -1, 10, 700, 0x8888FFu, false},
        {"add, mouse on the marker", PV_MODE_ADD_LIGHT, -1, sx + 3, sy - 3, 0x8888FFu, true},
        {"select, mouse away", PV_MODE_SELECT_LIGHT, -1, 10, 700, 0x8888FFu, false},
        {"select, the selected light", PV_MODE_SELECT_LIGHT, index, 10, 700, 0x00FF00u, true},
    };
    for (const Case& c : cases) {
        clear();
        place_view.selected_light = c.selected;
        scripted::move(c.mouse_x, c.mouse_y);
        if (c.mode == PV_MODE_ADD_LIGHT)
            place_view.add_light_tool();
        else
            place_view.select_light();
        draw();
        EXPECT_EQ(rgb(sx, sy), c.marker) << c.what;
        // Six lines from 30 pixels below the marker.
        const int32_t right = std::min(sx + 200, cur_display_mode.width - 1);
        const int32_t text = lit(sx, sy + 30, right, sy + 130);
        if (c.text) {
            EXPECT_GT(text, 100) << c.what;
            const int32_t step = font_verdana_10.height + 2, last = sy + 30 + 5 * step;
            EXPECT_GT(lit(sx, last, right, last + font_verdana_10.height - 1), 5) << c.what << ": the sixth line";
            EXPECT_EQ(lit(sx, last + step, right, last + 2 * step), 0) << c.what << ": no seventh";
        } else {
            EXPECT_EQ(text, 0) << c.what;
        }
        EXPECT_EQ(lit(sx - 20, sy + 12, sx + 20, sy + 28), 0) << c.what << ": nothing between marker and text";
    }

    // A press on the marker selects the light; a right click clears the selection.
    place_view.selected_light = -1;
    scripted::mouse(EVENT_LEFT_PRESS, sx + 2, sy + 1);
    place_view.select_light();
    EXPECT_EQ(place_view.selected_light, index);
    scripted::reset();
    scripted::mouse(EVENT_RIGHT_PRESS, 10, 700);
    scripted::mouse(EVENT_RIGHT_RELEASE, 10, 700);
    place_view.select_light();
    EXPECT_EQ(place_view.selected_light, -1);

    // A light of no known kind ends the drawing: the first light, drawn after it, shows no text.
    Light* odd = place->scene->add_light();
    odd->init(Light::POINT);
    odd->type = 9;
    odd->position[0] = odd->position[1] = 128;
    clear();
    scripted::move(sx, sy);
    place_view.add_light_tool();
    draw();
    EXPECT_EQ(lit(sx, sy + 30, std::min(sx + 200, cur_display_mode.width - 1), sy + 130), 0);
}

TEST_F(PlaceViewEditDraw, CameraShotDrawsTheDragFrameAndTheInsetFrame) {
    place_view.shot_eye = {20, 20, 0};
    place_view.shot_target = {230, 230, 0};
    scripted::mouse(EVENT_LEFT_PRESS, 400, 300);
    input_device.left_held = 1;
    scripted::move(520, 380);
    place_view.preview_camera_shot();
    draw();
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // The drag frame, yellow at alpha 136 over black.
    const uint32_t edge = rgb(400, 340);
    EXPECT_GT((edge >> 16) & 0xFF, 100u);
    EXPECT_GT((edge >> 8) & 0xFF, 100u);
    EXPECT_LT(edge & 0xFF, 30u);
    EXPECT_EQ(rgb(520, 340), edge);
    EXPECT_EQ(rgb(460, 300), edge);
    EXPECT_EQ(rgb(460, 340), 0u) << "a frame, not a box";
    // The inset's cyan frame in the lower right corner.
    EXPECT_EQ(rgb(w - 100, h - 40), 0x00FFFFu);
    EXPECT_EQ(rgb(w - 1, h - 40), 0x00FFFFu);
    EXPECT_EQ(rgb(w - 50, h - 75), 0x00FFFFu);
    EXPECT_EQ(rgb(w - 101, h - 40), 0u);

    // Released: no frame any more.
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, 520, 380);
    clear();
    place_view.preview_camera_shot();
    draw();
    EXPECT_EQ(rgb(400, 340), 0u);
}

TEST_F(PlaceViewEditDraw, TheHoveredDecorIsTintedUntilTheMouseLeavesAndADoublePressDeletesIt) {
    QuadModel& quad = new_quad();
    const float at[3] = {100, 100, 0};
    Decor* decor = add_shown_decor(quad.model, at, 60);
    ASSERT_NE(decor, nullptr);
    Actor* actor = BaseView::get_actor(decor->actor_id);
    ASSERT_NE(actor, nullptr);
    int32_t sx, sy;
    screen_of({130, 130, 0}, &sx, &sy);

    scripted::move(sx, sy);
    place_view.delete_decor();
    ASSERT_EQ(place_view.hovered_decor, actor);
    EXPECT_EQ(actor->plane->color, 0x88FF0000u);
    for (int32_t m = 0; m < actor->plane->material_count; ++m)
        EXPECT_EQ(actor->plane->materials[m].diffuse, 0x88FF0000u);
    EXPECT_NE(quad.look.def.get_mesh()->color, 0x88FF0000u) << "the model's own mesh keeps its colour";

    scripted::move(5, 5);
    place_view.delete_decor();
    EXPECT_EQ(place_view.hovered_decor, nullptr);
    EXPECT_EQ(decor->actor_id, 0) << "deleted, so that the pre-render makes it again untinted";
    place_view.pre_render();
    actor = BaseView::get_actor(decor->actor_id);
    ASSERT_NE(actor, nullptr);
    actor->visible_now = 1;
    EXPECT_NE(actor->plane->color, 0x88FF0000u);

    scripted::move(sx, sy);
    place_view.delete_decor();
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    place_view.delete_decor();
    EXPECT_EQ(place_view.get_decor(1), nullptr);
    EXPECT_EQ(place_view.hovered_decor, nullptr);
}

// Member positions of an item set for each set direction: the offset turned with the set and
// half the member's extent towards the set's quadrant.
TEST(PlaceViewItemSetMembers, StandInTheSetsQuadrantTurnedWithIt) {
    ItemInfo info;
    info.width = 2;  // cells, facing north
    info.height = 1;
    ItemSetItem m = {1, 3, 1, 12, 2};
    struct Case {
        int32_t set_dir;
        char letter;
        float x, y, z;
        int32_t dir;
    } cases[] = {
        // Cell (10, 10); member offset (3, 1) facing east (2): extent 1 x 2 cells.
        {0, 'G', (10 + 3) * 16 + 8, (10 + 1) * 16 + 16, 0, 2},
        {2, 'M', (10 + 0) * 16 - 16, (10 + 3) * 16 + 8, 12, 4},
        {4, 'W', (10 - 2) * 16 - 8, (10 + 0) * 16 - 16, 12, 6},
        {6, 'O', (10 + 1) * 16 + 16, (10 - 2) * 16 - 8, 0, 0},
    };
    for (const Case& c : cases) {
        D3DVECTOR at;
        int32_t dir = -1;
        ASSERT_TRUE(PlaceView::item_set_member_pose(m, info, c.set_dir, 10, 10, c.letter, &at, &dir)) << c.set_dir;
        EXPECT_FLOAT_EQ(at.x, c.x) << c.set_dir;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.set_dir;
        EXPECT_FLOAT_EQ(at.z, c.z) << c.set_dir;
        EXPECT_EQ(dir, c.dir) << c.set_dir;
    }
    D3DVECTOR at;
    int32_t dir;
    EXPECT_FALSE(PlaceView::item_set_member_pose(m, info, 0, 10, 10, 'X', &at, &dir)) << "places nothing";
}

// The decor preview stands on the snap grid under the mouse at its height; a double-press
// places a decor there with its heading and size; with group 1 a press on a decor takes its
// model and removes it.
TEST_F(PlaceViewEditDraw, DecorPreviewFollowsTheMouseOnTheGridAndADoublePressPlacesIt) {
    QuadModel &quad = new_quad(), &other_quad = new_quad();
    DecorInfo &model = quad.model, &other = other_quad.model;
    place_view.decor_model = &model;
    place_view.decor_preview_height = 5;
    place_view.decor_preview_yaw = 0.5f;
    place_view.snap_step = 10;
    int32_t sx, sy;
    screen_of({123, 87, 5}, &sx, &sy);
    scripted::move(sx, sy);
    place_view.place_decor();
    Actor* preview = place_view.decor_preview;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->owner, &model);
    EXPECT_EQ(model.type, OBJ_DECOR_GHOST);
    const D3DVECTOR at = preview->get_position();
    EXPECT_FLOAT_EQ(at.x, 120);
    EXPECT_FLOAT_EQ(at.y, 80);
    EXPECT_FLOAT_EQ(at.z, 5);
    EXPECT_FLOAT_EQ(preview->get_yaw(), 0.5f);

    preview->set_scale(40);
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    place_view.place_decor();
    Decor* placed = place_view.get_decor(1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->model, &model);
    EXPECT_FLOAT_EQ(placed->x, 120);
    EXPECT_FLOAT_EQ(placed->y, 80);
    EXPECT_FLOAT_EQ(placed->z, 5);
    EXPECT_FLOAT_EQ(placed->h_dir, 0.5f);
    EXPECT_FLOAT_EQ(placed->scale, 40);

    // Group 1 and a press on the placed decor: its model, the decor gone, the preview kept.
    placed->model = &other;
    place_view.pre_render();
    place->scene->get_sector(1)->box = {{-1000, -1000, -1000}, {1000, 1000, 1000}};
    BaseView::get_actor(placed->actor_id)->visible_now = 1; // as a drawn frame leaves it
    screen_of({140, 100, 5}, &sx, &sy);
    scripted::reset();
    input_device.key_mods = 0x1;
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    place_view.place_decor();
    input_device.key_mods = 0;
    EXPECT_EQ(place_view.decor_model, &other);
    EXPECT_EQ(place_view.get_decor(1), nullptr);
    ASSERT_NE(place_view.decor_preview, nullptr);
    EXPECT_EQ(place_view.decor_preview->owner, &other);
    EXPECT_FLOAT_EQ(place_view.decor_preview->scale, 40) << "the new preview keeps the size";
    EXPECT_FLOAT_EQ(place_view.decor_preview->get_yaw(), 0.5f);

    place_view.delete_actor(place_view.decor_preview);
    place_view.decor_preview = nullptr;
    place_view.decor_model = nullptr;
    place_view.snap_step = 0;
}

// The curve editor: a drag from no point draws the selection frame; with snap kind 1 a
// dropped point lands on the object under the mouse.
TEST_F(PlaceViewEditDraw, CurveEditorFramesASelectionAndSnapsOntoAnObject) {
    place_view.curve_drag_axis = 1;
    scripted::mouse(EVENT_LEFT_PRESS, 40, 40);
    input_device.left_held = 1;
    scripted::move(140, 100);
    place_view.edit_curves();
    draw();
    EXPECT_EQ(rgb(40, 70), 0xEEEE88u);
    EXPECT_EQ(rgb(90, 100), 0xEEEE88u);
    EXPECT_EQ(rgb(90, 70), 0u) << "a frame, not a box";
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, 140, 100);
    place_view.edit_curves();

    QuadModel& quad = new_quad();
    const float at[3] = {100, 80, 5};
    ASSERT_NE(add_shown_decor(quad.model, at, 60), nullptr);

    const float from[3] = {20, 20, 0}, to[3] = {40, 20, 0};
    const Curve* curve = curve_array.get(place_view.add_curve_straight(from, to));
    ASSERT_NE(curve, nullptr);
    place_view.curve_snap_kind = 1;
    int32_t fx, fy, tx, ty;
    screen_of(curve->start.at(), &fx, &fy);
    screen_of({130, 110, 5}, &tx, &ty);
    edit_drag(fx, fy, tx, ty, [] { place_view.edit_curves(); });
    place_view.curve_snap_kind = 0;
    EXPECT_NEAR(curve->start.p.z, 5, 0.01f) << "on the decor's top";
    EXPECT_NEAR(curve->start.p.x, 130, 2);
    EXPECT_NEAR(curve->start.p.y, 110, 2);
    EXPECT_FLOAT_EQ(curve->end.p.x, 40) << "the other end stays";
}
