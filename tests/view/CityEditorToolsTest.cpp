// The city editor's modes and tools driven by scripted mouse gestures over a small city seen
// from above: what each leaves in the city (boxes, emitters, decor, terrain, street lights,
// curves) and the guides it queues; a few are drawn and read back as pixels.
#include "../ui/ScriptedInput.h"
#include "city/BldgMesh.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityEditCommands.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/EditMenuItem.h"
#include "city/EditorPrompt.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "scene/Color.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "shell/SysTestReset.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// At this distance a mouse move of one pixel stands for 6000 / 300 = 20 units of height in the box
// and block tools, which is where the expected heights below come from. Changing the distance
// changes those numbers.
constexpr float CAMERA_DISTANCE = 6000.0f;
constexpr uint16_t SHIFT_KEY = 0x1, CTRL_KEY = 0x4, ALT_KEY = 0x10;

// A flat mesh: one material that shows its vertex colours, the quad x1..x2, y1..y2 at height z
// facing both ways.
Plane* flat_mesh(float x1, float y1, float x2, float y2, float z) {
    // Two triangles make the quad and the same two with reversed winding make its back, hence four
    // faces over four shared vertices. The vertices are written before the faces that index them,
    // and the mesh is marked changed last, once its contents are complete.
    Plane* p = Plane::make_new(1, 0);
    p->create(4, 0, 1, 1);
    Material& m = p->materials[0];
    m.blend_mode = 0;
    m.stage_mode = 1;
    m.pass_kind = 1;
    m.lighting_word = 2;
    m.emissive = 0xFFFFFFFF;
    m.diffuse = 0xFFFFFFFF;
    auto* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
    const float c[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i)
        v[i] = {c[i][0], c[i][1], z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    p->add_faces(4, Plane::FACE_SPARE);
    p->set_face(0, 0, 0, 1, 2);
    p->set_face(1, 0, 0, 2, 3);
    p->set_face(2, 0, 0, 2, 1);
    p->set_face(3, 0, 0, 3, 2);
    p->set_changed(Plane::CHANGED_ALL);
    return p;
}

// Each test starts with a blank 8 x 8 city seen from a fixed camera, projects world points to
// pixels with screen(), plays mouse events at those pixels, and runs one handler or tool call per
// event. The view, the arrays and the edit state are globals, so what a test leaves in them is
// undone in TearDown. Meshes meant to be hit by the mouse stand in one extra sector, the stage.
class CityEditorTools : public FrontFixture {
protected:
    int16_t city_id = 0;
    City* city = nullptr;
    Sector* stage = nullptr;
    // The test owns these actors and the stage holds plain pointers to them, so they must leave
    // their sector before this list is cleared.
    std::vector<std::unique_ptr<Actor>> stage_actors;
    std::vector<Plane*> stage_planes;
    WorldObject road;
    // Models made by make_model belong to the fixture once stored here: TearDown frees the mesh
    // definition and the record. A model kept elsewhere would not be freed.
    DecorInfo* model_a = nullptr;
    DecorInfo* model_b = nullptr;
    // A member and not a local of the test, because the global lamp table points at it until
    // TearDown resets that table.
    StreetLightKind lamp_kind{};

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city_id = int16_t(city_array.create_blank_city(8, 8));
        city = city_array.get_city(city_id);
        city_view.set_city(city_id);
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        // A grid cell is 256 units wide, so the 8 x 8 city spans 0 to 2048 and (1024, 1024) is its
        // middle, the place of corner (4, 4).
        camera.target = {1024, 1024, 0};
        camera.distance = CAMERA_DISTANCE;
        camera.tilt = 1.3f;
        city_view.view3d->set_camera(&camera);
        // The edit state and the scripted mouse are global, so both are put back to their defaults
        // here as well as in TearDown; a key or button left held would change the next gesture.
        city_edit_state = CityEditState{};
        scripted::reset();
        input_device.left_held = input_device.right_held = 0;
    }
    void TearDown() override {
        scripted::reset();
        input_device.left_held = input_device.right_held = 0;
        // Leaving the editing modes comes first: the view then drops its previews and its hold on
        // the chosen model while the models, decor and lamps behind them still exist.
        city_view.set_mode(CV_MODE_CITY);
        city_view.free_editor_tools();
        clear_stage();
        if (Scene* s = city_view.get_scene()) s->delete_overlay_plane();
        // Indices run from 1 to size(). The actors go before the array is emptied, since their ids
        // are read from the decor records.
        for (int32_t i = decor_array.size(); i >= 1; --i)
            if (Decor* d = decor_array.get(i)) city_view.delete_actor(d->actor_id);
        decor_array.deinit();
        // The models are freed after decor_array.deinit() because each decor record points at its
        // model.
        for (DecorInfo* m : {model_a, model_b})
            if (m) {
                m->mesh->deinit();
                delete m->mesh;
                m->mesh = nullptr;
                delete m;
            }
        street_light_array.clear();
        // The table may point at lamp_kind, a member of this fixture, so the global must let go of
        // it before the fixture is destroyed.
        street_light_res.rec_array = nullptr;
        street_light_res.rec_count = 0;
        walker_emitter_array.free_all();
        city_box_array.deinit();
        curve_array.deinit();
        city_edit_state = CityEditState{};
        // The view is moved off the city before the city array is emptied, so it does not keep
        // showing a city that is gone.
        city_view.set_city(0);
        city_view.deinit();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // Takes down what put_flat built, in the order actors, meshes, sector. It does nothing when no
    // stage was made, so tests without a mesh can share the same TearDown.
    void clear_stage() {
        for (auto& a : stage_actors) {
            if (a->sector) a->sector->remove_actor(a.get());
            // The meshes are freed once, through stage_planes just below, so the actor gives up
            // its pointer before it is destroyed.
            a->plane = nullptr;
        }
        stage_actors.clear();
        for (Plane* p : stage_planes)
            Plane::free_plane(p);
        stage_planes.clear();
        if (stage) city_view.get_scene()->remove_sector(stage);
        stage = nullptr;
    }
    // The sector the test's actors stand in (a blank city groups none of its own).
    void ensure_stage() {
        // Callers may ask for the stage as often as they like: the first call makes it and later
        // ones return at once. The box reaches far beyond the 2048-unit city so that meshes
        // outside it, such as the one at -5000, still lie within the sector.
        if (stage) return;
        stage = city_view.get_scene()->add_sector();
        stage->box = {{-10000, -10000, -1000}, {10000, 10000, 1000}};
    }
    // A pickable flat actor owned by `owner` (its type code set).
    Actor* put_flat(WorldObject* owner, int32_t code, float x1, float y1, float x2, float y2, float z) {
        // The code is stored in the owner and not in the actor, so with a null owner it is ignored
        // and the mesh is merely something to hit.
        if (owner) owner->type = code;
        ensure_stage();
        Plane* mesh = flat_mesh(x1, y1, x2, y2, z);
        stage_planes.push_back(mesh);
        auto actor = std::make_unique<Actor>();
        actor->plane = mesh;
        // Set by hand because no frame is drawn between making the actor and picking it.
        actor->visible_now = 1;
        actor->centre = {(x1 + x2) / 2, (y1 + y2) / 2, z};
        // The radius is the full diagonal, twice what the quad needs: a 100 x 100 square gets
        // about 141 where 71 would enclose it. The bounding sphere is therefore sure to contain
        // the mesh.
        actor->radius = std::hypot(x2 - x1, y2 - y1);
        actor->owner = owner;
        stage->add_actor(actor.get());
        stage_actors.push_back(std::move(actor));
        return stage_actors.back().get();
    }
    // The road under the whole city: what the emitter mode places on.
    void pave() { put_flat(&road, OBJ_ROAD_PIECE, -1000, -1200, 3000, 3100, 0); }
    // Projects a world point to whole pixels, so a position read back through the mouse can be off
    // by a few units; that is why the tests compare with tolerances such as 8 or 12. A failed
    // projection ends this helper but not the test that called it.
    static void screen(float x, float y, float z, int32_t& sx, int32_t& sy) {
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project({x, y, z}, &sx, &sy, &depth));
    }
    // A decor model whose mesh is a 100 x 100 square at the origin.
    DecorInfo* make_model(const char* name) {
        auto* m = new DecorInfo;
        std::snprintf(m->name, sizeof m->name, "%s", name);
        m->mesh = new ActorDef;
        // The square runs from -50 to 50 in x and -40 to 60 in y, so a pixel projected from the
        // decor's own position falls well inside the mesh and not on an edge.
        m->mesh->load_from_plane(flat_mesh(-50, -40, 50, 60, 0), nullptr);
        return m;
    }
    // The position is set before show_decor, so the actor is made from a decor already in its
    // place. The record comes back through the index that add() returned.
    Decor* add_decor(DecorInfo* model, float x, float y) {
        Decor* d = decor_array.get(decor_array.add(city_id, 0, model));
        d->set_position(x, y, 0);
        show_decor(d);
        return d;
    }
    // The decor's actor made (again) and put where picking finds it.
    void show_decor(Decor* d) {
        // Also needed in the middle of a test: some tools drop a decor's actor to have it made
        // again (its actor_id becomes 0), and until this is called the decor cannot be picked with
        // the mouse. The actor is moved out of whatever sector it was given and onto the stage.
        Actor* a = city_view.create_decor_actor(d);
        ASSERT_NE(a, nullptr);
        a->visible_now = 1;
        ensure_stage();
        if (a->sector) a->sector->remove_actor(a);
        stage->add_actor(a);
    }
    // Two benches side by side in a decor mode, and where they show.
    struct Benches {
        Decor *first, *second;
        int32_t x1, y1, x2, y2;
    };
    // The squares cover x 750 to 850 and 1150 to 1250, so neither pixel can hit both. The decor is
    // added before the mode is set, so the mode starts with both in the city.
    Benches benches(int32_t mode) {
        model_a = make_model("BENCH");
        Benches b{add_decor(model_a, 800, 1000), add_decor(model_a, 1200, 1000), 0, 0, 0, 0};
        city_view.set_mode(mode);
        screen(800, 1000, 0, b.x1, b.y1);
        screen(1200, 1000, 0, b.x2, b.y2);
        return b;
    }
    // The default step of the gesture helpers, one frame of the current mode. The run_ functions
    // further down call a tool directly and skip the visibility pass, so tests using them set
    // visible_now themselves where they need to pick an actor.
    static void handler() {
        city_view.run_mode_handler();
        // Actors the handler made are seen at once, as a drawn frame would find them.
        for (int32_t i = 1; base_view_actors && i <= 4096; ++i)
            if (Actor* a = BaseView::get_actor(i)) a->visible_now = 1;
    }
    // Press and release each get their own run, as if they came in separate frames; sent together,
    // a tool that acts on the press would not see it on its own. The scripted input is not reset
    // here, so callers do that between clicks that must count separately.
    static void click(int32_t x, int32_t y, void (*run)() = handler) {
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        run();
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        run();
    }
    static void double_click(int32_t x, int32_t y, void (*run)() = handler) {
        // The modifier keys are saved and put back around the reset, so Shift or Ctrl set by a
        // test holds through the whole gesture. The reset makes the press below count as the first
        // of the pair.
        const uint16_t mods = input_device.key_mods;
        scripted::reset();
        input_device.key_mods = mods;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        run();
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        run();
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        // Without this check a change in the click timing would show up as a tool that fails to
        // place or delete. The last release is run too, so the gesture is complete when the helper
        // returns.
        ASSERT_EQ(input_device.left_button.clicks, 2);
        run();
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        run();
    }
    // Press at (x, y), drag to (tx, ty) with the button held, release there.
    static void drag(int32_t x, int32_t y, int32_t tx, int32_t ty, void (*run)() = handler) {
        // The reset keeps this press from being counted together with an earlier click. The helper
        // does not write left_held itself; tests that need that flag set it around the gesture.
        const uint16_t mods = input_device.key_mods;
        scripted::reset();
        input_device.key_mods = mods;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        run();
        scripted::move(tx, ty);
        run();
        scripted::mouse(EVENT_LEFT_RELEASE, tx, ty);
        run();
    }
    // The plane in which the guides are queued. It can be null when nothing has been queued since
    // it was last deleted, so the helpers below treat null as zero vertices and no colour.
    static Plane* overlay() { return city_view.get_scene()->overlay_plane; }
    static int32_t overlay_vertices() { return overlay() ? overlay()->vertex_count : 0; }
    // Guides pile up over successive runs, so tests call this just before the run they want to
    // measure.
    static void clear_overlay() { city_view.get_scene()->delete_overlay_plane(); }
    // Packs the bytes through the same Color class as the scene, so the comparison with a vertex
    // colour does not depend on a byte order written out here.
    static uint32_t raw(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Color c;
        c.set_rgba_bytes(r, g, b, a);
        return c.get_raw();
    }
    static bool overlay_has_colour(uint32_t colour) {
        Plane* p = overlay();
        if (!p) return false;
        const auto* v = static_cast<const VertexUnlit*>(p->get_vertices(nullptr));
        for (int32_t i = 0; i < p->vertex_count; ++i)
            if (v[i].diffuse == colour) return true;
        return false;
    }
};

// The gesture helpers take a plain function pointer, which cannot carry the view object, so each
// tool gets a small free function that calls it on the global view. These tools run whatever mode
// the view is in.
void run_raise() {
    city_view.terrain_raise_tool();
}
void run_flatten() {
    city_view.terrain_flatten_tool();
}
void run_land() {
    city_view.land_texture_tool();
}
void run_rect() {
    city_view.rect_select_tool();
}
void run_block() {
    city_view.building_block_tool();
}
void run_light_place() {
    city_view.street_light_place_tool();
}
void run_light_delete() {
    city_view.street_light_delete_tool();
}
void run_highlight() {
    city_view.pick_highlight_tool();
}
void run_curve_create() {
    city_view.curve_create_tool();
}
void run_curve_points() {
    city_view.curve_point_tool();
}
} // namespace

// ---- mode 19 and 20: city boxes

TEST_F(CityEditorTools, ABoxIsDraggedRaisedAndAddedOrdered) {
    // The gesture has three stages, followed through box_state: 0 idle, 1 while the footprint is
    // dragged, 2 while the mouse sets the height after the release. A second press adds the box
    // and returns to 0.
    city_view.set_mode(CV_MODE_BOX_CREATE);
    int32_t ax, ay, bx, by;
    screen(512, 512, 0, ax, ay);
    screen(1024, 768, 0, bx, by);
    scripted::mouse(EVENT_LEFT_PRESS, ax, ay);
    input_device.left_held = 1;
    handler();
    EXPECT_EQ(city_view.box_state, 1);
    // Dragged out of the view: the second corner falls back to (0, 0) for that frame.
    scripted::move(-50, -50);
    handler();
    EXPECT_FLOAT_EQ(city_view.box_second[0], 0);
    EXPECT_FLOAT_EQ(city_view.box_second[1], 0);
    scripted::move(bx, by);
    handler();
    // The first frame back over the ground finds the corner again, so a drag that strays outside
    // the view is not lost.
    EXPECT_NEAR(city_view.box_second[0], 1024, 8);
    EXPECT_NEAR(city_view.box_second[1], 768, 8);
    // Without this the colour test further down could be met by guides queued during the drag.
    clear_overlay();
    scripted::mouse(EVENT_LEFT_RELEASE, bx, by);
    input_device.left_held = 0;
    handler();
    EXPECT_EQ(city_view.box_state, 2);
    // The mouse moves 15 pixels up from the press: height 15 x distance / 300 = 300.
    clear_overlay();
    scripted::move(bx, ay - 15);
    handler();
    EXPECT_FLOAT_EQ(city_view.box_height, 300);
    EXPECT_TRUE(overlay_has_colour(raw(187, 34, 102, 102))) << "the box being built";
    scripted::mouse(EVENT_LEFT_PRESS, bx, ay - 15);
    handler();
    EXPECT_EQ(city_view.box_state, 0);
    // Counts and indices are checked together: boxes are numbered from 1, so the first one added
    // is get_city_box(1).
    ASSERT_EQ(city->city_box_ids.count, 1);
    const BoundBox& b = city->get_city_box(1)->box;
    EXPECT_NEAR(b.min.x, 512, 8);
    EXPECT_NEAR(b.max.x, 1024, 8);
    EXPECT_NEAR(b.min.y, 512, 8);
    EXPECT_NEAR(b.max.y, 768, 8);
    EXPECT_FLOAT_EQ(b.min.z, 0);
    EXPECT_FLOAT_EQ(b.max.z, 300);

    // From a corner 200 up (on a raised mesh) with the mouse moved down: still min z < max z.
    put_flat(nullptr, 0, 0, 0, 2048, 2048, 200);
    scripted::reset();
    input_device.left_held = 0;
    drag(ax, ay, bx, by);
    ASSERT_EQ(city_view.box_state, 2);
    scripted::move(bx, ay + 5);
    handler();
    // 5 pixels down give -5 x 20 = -100. This is a z value in its own right and is not added to
    // the corner's 200: the box runs from -100 to 200, and the two ends are sorted when it is
    // added.
    EXPECT_FLOAT_EQ(city_view.box_height, -100);
    scripted::mouse(EVENT_LEFT_PRESS, bx, ay + 5);
    handler();
    ASSERT_EQ(city->city_box_ids.count, 2);
    EXPECT_FLOAT_EQ(city->get_city_box(2)->box.min.z, -100);
    EXPECT_NEAR(city->get_city_box(2)->box.max.z, 200, 0.01);
    // Leaving the mode drops a gesture under way.
    drag(ax, ay, bx, by);
    city_view.set_mode(CV_MODE_EDITOR);
    EXPECT_EQ(city_view.box_state, 0);
}

TEST_F(CityEditorTools, BoxSelectionTakesTheLowestIndexWithoutCtrl) {
    // The first two boxes both stand over (1024, 1024) and the third is far off, so one click
    // crosses exactly two. A plain click marks box 1, the lower index, although box 2 is the
    // larger.
    city_box_array.add(city_id, BoundBox{{900, 900, 0}, {1200, 1200, 400}});
    city_box_array.add(city_id, BoundBox{{800, 800, 0}, {1300, 1300, 200}});
    city_box_array.add(city_id, BoundBox{{0, 0, 0}, {100, 100, 100}});
    city_view.set_mode(20);
    int32_t x, y;
    screen(1024, 1024, 0, x, y);
    click(x, y);
    EXPECT_EQ(city->get_city_box(1)->marked, 1);
    EXPECT_EQ(city->get_city_box(2)->marked, 0);
    EXPECT_TRUE(overlay_has_colour(raw(0, 0, 255, 102))) << "the selected box's colours";
    // Box 1 was marked and box 2 was not, so toggling both swaps them. Box 3 is not crossed and
    // keeps its state.
    input_device.key_mods = CTRL_KEY;
    click(x, y);
    EXPECT_EQ(city->get_city_box(1)->marked, 0) << "Ctrl toggles each box crossed";
    EXPECT_EQ(city->get_city_box(2)->marked, 1);
    EXPECT_EQ(city->get_city_box(3)->marked, 0);
}

// ---- modes 21 and 22: walker emitters

TEST_F(CityEditorTools, EmittersArePlacedOnRoadsDeletedAndSelected) {
    city_view.set_mode(21);
    int32_t x, y;
    screen(1024, 1024, 0, x, y);
    // Over the sky (no mesh at all): nothing drawn.
    scripted::move(x, y);
    handler();
    EXPECT_EQ(overlay(), nullptr);
    pave();
    double_click(x, y);
    ASSERT_EQ(city->get_walker_emitter_count(), 1);
    EXPECT_NEAR(city->get_walker_emitter(1)->x, 1024, 8);
    EXPECT_NEAR(city->get_walker_emitter(1)->y, 1024, 8);
    // The guides of all the runs since the mode was set are still in the overlay, so it does not
    // matter which frame of the double click drew the cursor box.
    EXPECT_TRUE(overlay_has_colour(raw(0, 255, 0, 102))) << "the cursor box over a road";
    int32_t fx, fy;
    screen(300, 300, 0, fx, fy);
    double_click(fx, fy);
    ASSERT_EQ(city->get_walker_emitter_count(), 2);

    // Mode 22: a click selects the emitter under the cursor, and only it.
    city_view.set_mode(22);
    scripted::reset();
    click(x, y);
    EXPECT_EQ(city->get_walker_emitter(1)->selected, 1);
    EXPECT_EQ(city->get_walker_emitter(2)->selected, 0);
    // Selecting the second emitter must clear the first, with no modifier key held.
    click(fx, fy);
    EXPECT_EQ(city->get_walker_emitter(1)->selected, 0);
    EXPECT_EQ(city->get_walker_emitter(2)->selected, 1);

    // Shift and a right press delete the emitter under the mouse.
    city_view.set_mode(21);
    input_device.key_mods = SHIFT_KEY;
    scripted::mouse(EVENT_RIGHT_PRESS, x, y);
    handler();
    ASSERT_EQ(city->get_walker_emitter_count(), 1);
    // The list closes up after a deletion: the emitter at x = 300 was number 2 and is now number
    // 1.
    EXPECT_NEAR(city->get_walker_emitter(1)->x, 300, 8);
}

// ---- mode 23: boundary planes

TEST_F(CityEditorTools, PlanesAreSelectedAtOnceAndByTheNearestHit) {
    city->mouse_limit_planes.clear(0);
    // The four numbers are the a, b, c, d of ax + by + cz + d = 0, so these are the level planes z
    // = 100 and z = 500. The camera looks down, so a ray through any pixel in the middle of the
    // view meets z = 500 first.
    const PlaneEq low = {0, 0, 1, -100}, high = {0, 0, 1, -500};
    city->mouse_limit_planes.add(&low);
    city->mouse_limit_planes.add(&high);
    city_view.set_mode(23);
    scripted::move(512, 384);
    handler();
    EXPECT_EQ(city_view.selected_plane, 1) << "a fresh view selects the first plane";
    // Two planes of two triangles with three vertices each: 2 x 2 x 3 = 12.
    EXPECT_EQ(overlay_vertices(), 12) << "two triangles a plane";
    EXPECT_TRUE(overlay_has_colour(raw(255, 102, 68, 136)));
    EXPECT_TRUE(overlay_has_colour(raw(51, 119, 204, 136)));
    click(512, 384);
    EXPECT_EQ(city_view.selected_plane, 2) << "the higher plane lies nearer the eye";
    city->mouse_limit_planes.clear(0);
    handler();
    // With no planes left the selection falls back to 0, which means none, and does not go on
    // naming a plane that is gone.
    EXPECT_EQ(city_view.selected_plane, 0);
}

// ---- mode 24: the scene lights

TEST_F(CityEditorTools, TheLightPassEndsAtALightOfUnknownType) {
    Scene* scene = city_view.get_scene();
    const int32_t before = scene->get_light_count();
    // The lights are of known, unknown and known type in that order. Each is initialised as a
    // point light first, so that its other fields are valid, and then only the type is replaced.
    // The growing count moves each one 40 units further along x, so their markers do not coincide.
    for (uint32_t type : {uint32_t(Light::POINT), 5u, uint32_t(Light::POINT)}) {
        Light* light = scene->add_light();
        light->init(Light::POINT);
        light->type = type;
        light->position[0] = 900.0f + float(scene->get_light_count()) * 40, light->position[1] = 1000;
        light->position[2] = 50;
    }
    city_view.set_mode(24);
    // The corner of the screen keeps the mouse away from the markers during the two counted runs.
    scripted::move(5, 5);
    handler();
    const int32_t all = overlay_vertices();
    clear_overlay();
    // Lights are numbered from 0 here, with -1 for no selection, so the three new ones are before,
    // before + 1 and before + 2.
    city_edit_state.selected_light = before + 1; // the light of type 5
    handler();
    const int32_t cut = overlay_vertices();
    ASSERT_GT(cut, 0);
    // All before + 3 lights drew in the first run and two in the second, the pass going from the
    // last light down to the selected one. With before = 0 and v vertices a light this reads 3v x
    // 2 = 2v x 3. Multiplying out avoids a division that could hide a remainder.
    EXPECT_EQ(all * 2, cut * (before + 3)) << "only the last two lights drew their lines";
    // A right click clears the selection; a press on a marker selects its light.
    click(5, 5);
    scripted::mouse(EVENT_RIGHT_PRESS, 5, 5);
    handler();
    scripted::mouse(EVENT_RIGHT_RELEASE, 5, 5);
    handler();
    EXPECT_EQ(city_edit_state.selected_light, -1);
    int32_t mx, my;
    const Light* last = scene->get_light(before + 2);
    screen(last->position[0], last->position[1], last->position[2], mx, my);
    click(mx, my);
    EXPECT_EQ(city_edit_state.selected_light, before + 2);
}

// ---- mode 25: normals, drawn

TEST_F(CityEditorTools, NormalsAreDrawnInTheirColours) {
    // One triangle whose vertex normals point outward in the ground plane.
    Actor* a = put_flat(nullptr, 0, 0, 0, 1, 1, 0);
    Plane* mesh = a->plane;
    auto* v = static_cast<VertexLit*>(mesh->get_vertices(nullptr));
    const float at[3][3] = {{850, 1000, 0}, {1150, 1000, 0}, {1000, 1200, 0}};
    const float normal[3][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        v[i] = {at[i][0], at[i][1], at[i][2], normal[i][0], normal[i][1], normal[i][2], 0xFF202020, 0, 0};
    mesh->vertex_count = 3;
    mesh->face_count = 1;
    mesh->set_face(0, 0, 0, 1, 2);
    mesh->set_changed(Plane::CHANGED_ALL);
    // put_flat worked out the bounds for the tiny quad, so they must be set again or the mouse
    // would miss the triangle. The farthest corner is 170 units from this centre, well within 300.
    a->centre = {1000, 1080, 0};
    a->radius = 300;
    city_view.normal_length = 200;
    city_view.set_mode(25);
    int32_t x, y;
    screen(1000, 1060, 0, x, y);
    scripted::move(x, y);
    handler();
    ASSERT_NE(overlay(), nullptr);
    // The test reads colours off the screen, so the target starts black and the depth is cleared,
    // letting nothing drawn earlier hide the lines.
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    city_view.render_ordered();
    for (int i = 0; i < 3; ++i) {
        // The expected colour of each line follows from its index: (50, 50, 50), (61, 87, 111) and
        // (72, 124, 172) for the three. The remainder by 206 keeps every channel between 50 and
        // 255, so no line is too dark to see.
        const int r = 50 + (11 * i) % 206, g = 50 + (37 * i) % 206, b = 50 + (61 * i) % 206;
        int32_t sx, sy;
        screen(at[i][0] + normal[i][0] * 120, at[i][1] + normal[i][1] * 120, 0, sx, sy);
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                const uint32_t c = rgb(sx + dx, sy + dy);
                found = std::abs(int(c >> 16 & 255) - r) <= 6 && std::abs(int(c >> 8 & 255) - g) <= 6 &&
                        std::abs(int(c & 255) - b) <= 6;
            }
        EXPECT_TRUE(found) << "normal " << i << " near " << sx << "," << sy;
    }
}

TEST_F(CityEditorTools, TheBoxUnderConstructionShowsItsColours) {
    city_view.set_mode(CV_MODE_BOX_CREATE);
    int32_t ax, ay, bx, by;
    screen(700, 700, 0, ax, ay);
    screen(1300, 1300, 0, bx, by);
    input_device.left_held = 1;
    scripted::mouse(EVENT_LEFT_PRESS, ax, ay);
    handler();
    scripted::move(bx, by);
    handler();
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, bx, by);
    handler();
    scripted::move(bx, ay - 5);
    handler();
    // 5 pixels up from the press make 5 x 20 = 100. This is fatal on failure because the pixel
    // checks below make no sense for a box of another height.
    ASSERT_FLOAT_EQ(city_view.box_height, 100);
    city_view.render_ordered();
    int32_t cx, cy, ox, oy;
    screen(1000, 1000, 0, cx, cy);
    screen(1900, 200, 0, ox, oy);
    const auto ch = [](uint32_t c, int shift) { return int(c >> shift & 255); };
    // Over the footprint and above it on the screen the faces show: the sides' and the top's
    // (187, 34, 102), translucent over the empty city; away from the box nothing.
    const uint32_t away = rgb(ox, oy);
    EXPECT_LT(ch(away, 16) + ch(away, 8) + ch(away, 0), 30)
        << "nothing away from the box " << std::hex << away;
    EXPECT_GT(ch(rgb(cx, cy), 8), 60) << "a green side face over the footprint";
    bool top_face = false;
    for (int32_t y = cy; y >= 0 && !top_face; --y) {
        const uint32_t c = rgb(cx, y);
        // The faces are translucent, so the exact (187, 34, 102) cannot be expected. What survives
        // blending over black is the order of the channels, red above blue above green, and that
        // is what is tested while walking up the column.
        top_face = ch(c, 16) > 60 && ch(c, 16) > ch(c, 0) && ch(c, 0) > ch(c, 8);
    }
    EXPECT_TRUE(top_face) << "the top face's colour above the footprint";
}

// ---- modes 11 to 13: decor

TEST_F(CityEditorTools, DecorIsPlacedOnTheGridMovedAndCopied) {
    model_a = make_model("BENCH");
    model_b = make_model("TREE");
    // The edit state holds a reference on its chosen model, taken here by hand. Leaving the mode
    // gives it back.
    decor_info_array.add_ref(model_a);
    city_edit_state.city_placement_model = model_a;
    city_edit_state.city_decor_step = 256;
    city_edit_state.city_placement_yaw = 0.5f;
    city_view.set_mode(CV_MODE_DECOR_PLACE);
    int32_t x, y;
    // The point lies outside the city on purpose, to have a negative coordinate in the snapping.
    screen(1000, -300, 0, x, y);
    scripted::move(x, y);
    handler();
    ASSERT_NE(city_view.decor_ghost, nullptr);
    EXPECT_FLOAT_EQ(city_view.decor_ghost->get_yaw(), 0.5f);
    handler();
    // Snapping drops the fraction toward zero: 1000 / 256 = 3.9 gives 3 x 256 = 768, and -300 /
    // 256 = -1.2 gives -256, not -512. It is checked after a second run, the first being the one
    // that made the preview.
    EXPECT_FLOAT_EQ(city_view.decor_ghost->get_position().x, 768);
    EXPECT_FLOAT_EQ(city_view.decor_ghost->get_position().y, -256);
    double_click(x, y);
    ASSERT_EQ(city->decor_ids.count, 1);
    EXPECT_FLOAT_EQ(city->get_decor(1)->x, 768);
    EXPECT_FLOAT_EQ(city->get_decor(1)->y, -256);
    EXPECT_FLOAT_EQ(city->get_decor(1)->h_dir, 0.5f);
    EXPECT_EQ(city->get_decor(1)->model, model_a);

    // These become numbers 2 and 3, after the bench placed by the double click.
    Decor* tree = add_decor(model_b, 1500, 1500);
    Decor* bench = add_decor(model_a, 500, 1500);
    int32_t tx, ty, bx, by;
    screen(1500, 1500, 0, tx, ty);
    screen(500, 1500, 0, bx, by);
    // Ctrl on a decor of the current model changes nothing; on another model, copies it.
    input_device.key_mods = CTRL_KEY;
    scripted::reset();
    input_device.key_mods = CTRL_KEY;
    click(bx, by);
    EXPECT_EQ(city_edit_state.city_placement_model, model_a);
    EXPECT_EQ(city->decor_ids.count, 3);
    click(tx, ty);
    EXPECT_EQ(city_edit_state.city_placement_model, model_b);
    EXPECT_EQ(city_view.decor_ghost->get_def(), model_b->mesh) << "the preview shows the new model";
    EXPECT_EQ(city->decor_ids.count, 3);
    // Shift on the bench takes its model and the bench away: a move.
    scripted::reset();
    input_device.key_mods = SHIFT_KEY;
    click(bx, by);
    EXPECT_EQ(city_edit_state.city_placement_model, model_a);
    EXPECT_EQ(city->decor_ids.count, 2);
    // The bench was deleted by the move, so the pointer may be compared but must not be read any
    // more.
    EXPECT_NE(city->get_decor(2), bench);
    (void)tree;
    // Leaving the mode takes the preview away and gives the model back.
    input_device.key_mods = 0;
    city_view.set_mode(CV_MODE_EDITOR);
    EXPECT_EQ(city_view.decor_ghost, nullptr);
    EXPECT_EQ(city_edit_state.city_placement_model, nullptr);
}

// The editor's angle, height and model commands act on the preview of mode 11.
TEST_F(CityEditorTools, ThePlacementPreviewFollowsTheEditorsCommands) {
    model_a = make_model("BENCH");
    model_b = make_model("TREE");
    decor_info_array.add_ref(model_a);
    city_edit_state.city_placement_model = model_a;
    // No grid step is set in this test, so the preview stays at the mouse position, with only the
    // pixel rounding to allow for.
    city_view.set_mode(CV_MODE_DECOR_PLACE);
    int32_t x, y;
    screen(1000, 900, 0, x, y);
    scripted::move(x, y);
    handler();
    handler();
    ASSERT_NE(city_view.decor_ghost, nullptr);
    EditMenuItem city_item("Angle", "", "", 0, nullptr, nullptr, nullptr);
    // The prompts are answered from this list in order, 90 for the angle and 40 for the height, so
    // the two commands must be called in the same order. The angle is typed in degrees and kept in
    // radians: 90 becomes 1.5707964.
    editor_prompt_script({"90", "40"});
    edit_enter_decor_angle(&city_item);
    edit_enter_decor_height(&city_item);
    editor_prompt_reset();
    handler();
    EXPECT_NEAR(city_view.decor_ghost->get_yaw(), 1.5707964f, 1e-5);
    EXPECT_FLOAT_EQ(city_view.decor_ghost->get_position().z, 40);
    EXPECT_NEAR(city_view.decor_ghost->get_position().x, 1000, 12) << "still over the mouse, lifted";
    // Another model chosen: the preview shows it where it stood, turned as before.
    const D3DVECTOR before = city_view.decor_ghost->get_position();
    // The state's reference is moved by hand from the old model to the new one before the pointer
    // changes, so that the one given back on leaving the mode matches the one taken.
    decor_info_array.release(model_a);
    decor_info_array.add_ref(model_b);
    city_edit_state.city_placement_model = model_b;
    scripted::move(x, y);
    handler();
    EXPECT_EQ(city_view.decor_ghost->get_def(), model_b->mesh);
    EXPECT_EQ(city_view.decor_ghost->owner, model_b);
    EXPECT_FLOAT_EQ(city_view.decor_ghost->get_position().x, before.x);
    EXPECT_NEAR(city_view.decor_ghost->get_yaw(), 1.5707964f, 1e-5);
    double_click(x, y);
    ASSERT_EQ(city->decor_ids.count, 1);
    EXPECT_EQ(city->get_decor(1)->model, model_b);
    // The height typed for the preview ends up in the placed decor, even though the model was
    // changed in between.
    EXPECT_FLOAT_EQ(city->get_decor(1)->z, 40);
}

TEST_F(CityEditorTools, TheDecorUnderTheMouseIsTintedOnItsOwnMeshAndDeleted) {
    const Benches b = benches(CV_MODE_DECOR_DELETE);
    Decor *first = b.first, *second = b.second;
    const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    scripted::move(x1, y1);
    handler();
    Actor* tinted = BaseView::get_actor(first->actor_id);
    // Both benches share one model, so the tint must go on a mesh of the actor's own. If it went
    // on the model's mesh the second bench would turn blue as well, which the check on the other
    // actor would catch.
    ASSERT_EQ(city_view.decor_hover_actor, tinted);
    const auto* v = static_cast<const VertexLit*>(tinted->plane->get_vertices(nullptr));
    EXPECT_EQ(v[0].diffuse, 0x880000FFu) << "(0, 0, 255, 136)";
    const auto* other =
        static_cast<const VertexLit*>(BaseView::get_actor(second->actor_id)->plane->get_vertices(nullptr));
    EXPECT_EQ(other[0].diffuse, 0xFFFFFFFFu) << "the other decor of the model keeps its colours";

    // Moving on: the first decor's actor goes (the next frame makes it again untinted).
    scripted::move(x2, y2);
    handler();
    // The tinted actor is deleted at this point, so the pointer to it taken above must not be used
    // from here on.
    EXPECT_EQ(first->actor_id, 0);
    EXPECT_EQ(city_view.decor_hover_actor, BaseView::get_actor(second->actor_id));
    double_click(x2, y2);
    EXPECT_EQ(city->decor_ids.count, 1);
    EXPECT_EQ(city->get_decor(1), first);
}

TEST_F(CityEditorTools, DecorSelectionTogglesAndCtrlKeepsTheOthers) {
    const Benches b = benches(CV_MODE_DECOR_SELECT);
    Decor *first = b.first, *second = b.second;
    const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    click(x1, y1);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(first->actor_id, 0) << "made again with the selection tint";
    // The click dropped the actor, and without a new one the bench could not be hit again.
    show_decor(first);
    // A plain click elsewhere deselects the first bench. Both benches changed their state, so both
    // get a new actor before the next click.
    click(x2, y2);
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(second->selected, 1);
    show_decor(second);
    show_decor(first);
    input_device.key_mods = CTRL_KEY;
    click(x1, y1);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(second->selected, 1);
    input_device.key_mods = 0;
    city_view.set_mode(CV_MODE_EDITOR);
    EXPECT_EQ(first->selected + second->selected, 0) << "leaving the mode deselects";
}

// ---- terrain tools

TEST_F(CityEditorTools, RaisingAndFlatteningTheCornersUnderTheBrush) {
    int32_t x, y;
    screen(1024, 1024, 0, x, y);
    city_view.raise_radius = 300;
    city_view.raise_circular = 1;
    scripted::reset();
    // The height follows the whole distance from the press and is not summed frame by frame: after
    // moves to 12 and then 20 pixels the corners stand at 20, not 32. Here one pixel is one unit.
    input_device.left_held = 1;
    scripted::mouse(EVENT_LEFT_PRESS, x, y);
    run_raise();
    scripted::move(x, y - 12);
    run_raise();
    scripted::move(x, y - 20);
    run_raise();
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, x, y - 20);
    run_raise();
    EXPECT_FLOAT_EQ(city->get_corner(4, 4)->height, 20);
    // This corner is 256 units from the centre, inside the radius of 300 with room for the pixel
    // rounding.
    EXPECT_FLOAT_EQ(city->get_corner(5, 4)->height, 20);
    EXPECT_FLOAT_EQ(city->get_corner(5, 5)->height, 0) << "outside the circle (362 away)";
    clear_overlay();
    run_raise();
    // Each line has its own two vertices: 32 x 2 = 64.
    EXPECT_EQ(overlay_vertices(), 64) << "the round brush's guide: a ring of 32 lines";
    city_view.raise_circular = 0;
    drag(x, y, x, y - 5, run_raise);
    // For the square brush the two axes are tested separately: 256 is below 300 both ways,
    // although the corner is 362 away in a straight line.
    EXPECT_FLOAT_EQ(city->get_corner(5, 5)->height, 5) << "inside the square";
    EXPECT_TRUE(overlay_has_colour(raw(187, 34, 102, 102))) << "the square's box";

    // Flattening takes the highest corner under the press and lowers the others to it.
    city->get_corner(4, 4)->height = 50;
    city_view.flatten_radius = 300;
    city_view.flatten_circular = 0;
    scripted::reset();
    input_device.left_held = 1;
    scripted::mouse(EVENT_LEFT_PRESS, x, y);
    run_flatten();
    EXPECT_EQ(city_view.flatten_found, 1);
    EXPECT_FLOAT_EQ(city_view.flatten_height, 50);
    scripted::move(x, y);
    run_flatten();
    // Lower corners are brought up to the found height too: corner (5, 5), left at 5 by the square
    // brush, ends at 50.
    for (int32_t cy = 3; cy <= 5; ++cy)
        for (int32_t cx = 3; cx <= 5; ++cx)
            EXPECT_FLOAT_EQ(city->get_corner(cx, cy)->height, 50) << cx << "," << cy;
    // Two cells from the centre is 512 units, beyond the brush.
    EXPECT_FLOAT_EQ(city->get_corner(6, 4)->height, 0);
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, x, y);
    run_flatten();
    // The height is forgotten on release, so the next press looks for its own highest corner.
    EXPECT_EQ(city_view.flatten_found, 0);
}

TEST_F(CityEditorTools, LandTexturesArePaintedAndPickedUp) {
    // The road gives the mouse a mesh to hit; (768, 512) is exactly over corner (3, 2), since 768
    // / 256 = 3 and 512 / 256 = 2.
    pave();
    int32_t x, y;
    screen(768, 512, 0, x, y);
    CityCorner& corner = *city->get_corner(3, 2);
    corner.land_tex[0] = 1, corner.land_tex[1] = 1, corner.land_tex[2] = 0;
    city_view.land_brush = 4;
    // Layer -1 paints the base texture in land_tex[0] and sets land_tex[2] to 0. A layer of 0 or
    // more, such as the 2 used below, paints the second texture in land_tex[1] and stores the
    // layer number in land_tex[2].
    city_view.land_layer = -1;
    // No press event is sent: the held button alone makes the tool paint, once for every run.
    input_device.left_held = 1;
    scripted::move(x, y);
    run_land();
    EXPECT_EQ(corner.land_tex[0], 4);
    EXPECT_EQ(corner.land_tex[2], 0);
    city_view.land_layer = 2;
    city_view.land_brush = 7;
    run_land();
    EXPECT_EQ(corner.land_tex[1], 7);
    EXPECT_EQ(corner.land_tex[2], 2);
    // Ctrl takes the brush from the base texture, Alt from the second.
    input_device.key_mods = CTRL_KEY;
    // The brush is 7 before this run and 4 after it, then 7 again with Alt, so each pick-up shows
    // as a change.
    run_land();
    EXPECT_EQ(city_view.land_brush, 4);
    input_device.key_mods = ALT_KEY;
    run_land();
    EXPECT_EQ(city_view.land_brush, 7);
    input_device.key_mods = 0;
    input_device.left_held = 0;
}

TEST_F(CityEditorTools, TheRectangleSnapsOutwardToTheGrid) {
    city_view.rect_grid_step = 256;
    city_view.rect_height = 0;
    int32_t ax, ay, bx, by;
    screen(300, 300, 0, ax, ay);
    screen(600, 700, 0, bx, by);
    scripted::reset();
    scripted::mouse(EVENT_LEFT_PRESS, ax, ay);
    input_device.left_held = 1;
    run_rect();
    scripted::move(bx, by);
    run_rect();
    // The start goes down to the grid line below and the end up to the line above: 300 becomes
    // 256, while 600 and 700 both become 3 x 256 = 768.
    EXPECT_FLOAT_EQ(city_view.rect_start[0], 256);
    EXPECT_FLOAT_EQ(city_view.rect_start[1], 256);
    EXPECT_FLOAT_EQ(city_view.rect_end[0], 768);
    EXPECT_FLOAT_EQ(city_view.rect_end[1], 768);
    EXPECT_TRUE(overlay_has_colour(raw(0, 255, 0, 136)));
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, bx, by);
    run_rect();
    EXPECT_EQ(city_view.rect_active, 0);
}

// ---- blocks, street lights, highlight

namespace {
struct BlockRows {
    int8_t band;
    int32_t rows;
};
// Lists the wall bands of a single face of the block, the one that starts at (x1, y1) and runs
// along y = y1. Exact float comparison works because the corners were snapped to multiples of 256.
std::vector<BlockRows> face_bands(const BldgMesh& mesh, float x1, float y1) {
    std::vector<BlockRows> out;
    // Wall numbers start at 1 and a slot can be empty, so each one is checked for null.
    for (int32_t i = 1; i <= mesh.walls.count; ++i)
        if (const BldgWall* w = mesh.wall(i);
            w && w->corners[0].x == x1 && w->corners[0].y == y1 && w->corners[2].y == y1)
            out.push_back({w->band, (w->wall_height - 1) / 3 + 1});
    // One row is 3 units of wall_height and a started row counts as a whole one: a height of 3
    // gives 2 / 3 + 1 = 1, a height of 9 gives 8 / 3 + 1 = 3.
    return out;
}
} // namespace

TEST_F(CityEditorTools, ABlockSnapsToTheGridAndStacksItsBands) {
    int32_t ax, ay, bx, by;
    screen(300, 300, 0, ax, ay);
    screen(600, 700, 0, bx, by);
    // Drags the footprint, lifts the mouse by the given number of pixels above the press and
    // clicks to finish. Shift must be down in every run, since a run without it cancels the
    // gesture, as the end of this test shows.
    const auto block = [&](int32_t lift) {
        input_device.key_mods = SHIFT_KEY;
        drag(ax, ay, bx, by, run_block);
        input_device.key_mods = SHIFT_KEY;
        scripted::move(bx, ay - lift);
        run_block();
        scripted::mouse(EVENT_LEFT_PRESS, bx, ay - lift);
        run_block();
    };
    // 44 pixels up: 880, snapped up to six storeys of 160.
    block(44);
    EXPECT_FLOAT_EQ(city_view.block_first[0], 256);
    EXPECT_FLOAT_EQ(city_view.block_second[0], 768);
    EXPECT_FLOAT_EQ(city_view.block_height, 960);
    EXPECT_EQ(city_view.block_state, 0);
    ASSERT_NE(city_view.block_quads, nullptr);
    EXPECT_EQ(city_view.block_quads->live_count(), 12) << "four faces of three bands";
    const std::vector<BlockRows> six = face_bands(*city_view.block_quads, 256, 256);
    // Six storeys split into one row of band 1, three of band 2 and two of band 3, from the ground
    // up. The count is fatal on failure because the entries are read by index next.
    ASSERT_EQ(six.size(), 3u);
    EXPECT_EQ(six[0].band, 1);
    EXPECT_EQ(six[0].rows, 1);
    EXPECT_EQ(six[1].band, 2);
    EXPECT_EQ(six[1].rows, 3);
    EXPECT_EQ(six[2].band, 3);
    EXPECT_EQ(six[2].rows, 2);
    EXPECT_STREQ(city_view.block_quads->wall(1)->texture, "BDM01");
    ASSERT_NE(city_view.block_preview, nullptr) << "the walls' preview";
    EXPECT_GT(city_view.block_preview->plane->vertex_count, 0);

    // Three storeys: bands 1 and 2 (two rows).
    city_view.block_quads->clear();
    city_view.discard_block_preview();
    // 20 pixels make 400, rounded up to 3 x 160 = 480.
    block(20);
    const std::vector<BlockRows> three = face_bands(*city_view.block_quads, 256, 256);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[1].rows, 2);

    // Lower than a storey: the gesture ends and adds nothing.
    const int32_t walls = city_view.block_quads->live_count();
    input_device.key_mods = SHIFT_KEY;
    drag(ax, ay, bx, by, run_block);
    scripted::move(bx, ay + 5);
    run_block();
    scripted::mouse(EVENT_LEFT_PRESS, bx, ay + 5);
    run_block();
    EXPECT_EQ(city_view.block_state, 0);
    EXPECT_EQ(city_view.block_quads->live_count(), walls);
    // Releasing Shift cancels a gesture.
    drag(ax, ay, bx, by, run_block);
    input_device.key_mods = 0;
    // No mouse event is needed: the next run without Shift is enough to end the gesture.
    run_block();
    EXPECT_EQ(city_view.block_state, 0);
}

TEST_F(CityEditorTools, StreetLightsArePlacedOnTheirGridAndDeletedByTheirLamp) {
    // The lamp model is local to the test while the actors made from it live in the view, so its
    // actors must be gone before deinit() at the end.
    ActorDef lamp;
    lamp.load_from_plane(flat_mesh(-40, -40, 40, 40, 0), nullptr);
    lamp_kind.number = 1;
    lamp_kind.lamp_model = &lamp;
    street_light_res.rec_array = &lamp_kind;
    street_light_res.rec_count = 1;
    city_view.street_light_model = 1;
    city_view.street_light_grid = 100;
    city_view.street_light_angle = 1.0f;
    int32_t x, y;
    screen(-150, 420, 0, x, y);
    scripted::move(x, y);
    run_light_place();
    ASSERT_NE(city_view.street_light_preview, nullptr);
    // The grid drops the fraction toward zero as the decor grid does: -150 becomes -100, not -200,
    // and 420 becomes 400. A single run both makes the preview and puts it in place.
    EXPECT_FLOAT_EQ(city_view.street_light_preview->get_position().x, -100);
    EXPECT_FLOAT_EQ(city_view.street_light_preview->get_position().y, 400);
    double_click(x, y, run_light_place);
    ASSERT_EQ(city->street_light_ids.count, 1);
    StreetLight* light = city->get_street_light(1);
    EXPECT_FLOAT_EQ(light->position[0], -100);
    EXPECT_FLOAT_EQ(light->angle, 1.0f);
    EXPECT_EQ(light->kind, 1);

    // Leaving the editor's modes takes the tool's preview away.
    city_view.set_mode(CV_MODE_EDITOR);
    city_view.editor_tool = CityView::TOOL_STREET_LIGHT_PLACE;
    Actor* preview = city_view.street_light_preview;
    // The slot is remembered because the actor may no longer exist after the mode change. The
    // lookup by slot then shows that it was really removed, not just forgotten by the view.
    const int32_t preview_slot = preview->slot;
    ASSERT_EQ(BaseView::get_actor(preview_slot), preview);
    city_view.set_mode(CV_MODE_CITY);
    EXPECT_EQ(city_view.street_light_preview, nullptr);
    EXPECT_EQ(BaseView::get_actor(preview_slot), nullptr);
    EXPECT_EQ(city_view.editor_tool, CityView::TOOL_NONE);
    // Makes a fresh preview, so that the tool is seen to work again after its first one was taken
    // away.
    city_view.street_light_place_tool();

    // Its lamp's actor, double-clicked, deletes it.
    city_view.delete_actor(city_view.street_light_preview);
    city_view.street_light_preview = nullptr;
    Actor* pole = city_view.create_street_light_actor(&lamp, light, 0);
    ASSERT_NE(pole, nullptr);
    // Set here because run_light_delete calls the tool directly, without the pass that marks new
    // actors visible.
    pole->visible_now = 1;
    int32_t px, py;
    screen(-100, 400, 0, px, py);
    double_click(px, py, run_light_delete);
    EXPECT_EQ(city->street_light_ids.count, 0);
    lamp.deinit();
}

TEST_F(CityEditorTools, TheHighlightedActorTurnsRed) {
    ActorDef def;
    def.load_from_plane(flat_mesh(900, 880, 1100, 1100, 0), nullptr);
    UsedRecord thing; // any owner of its own kind: the view reads the owner as that kind
    Actor* a = city_view.add_actor(&def, OBJ_LAST_USE_STAMP, &thing);
    put_flat(nullptr, 0, -5000, -5000, -4900, -4900, 0); // makes the stage
    stage->add_actor(a);
    a->visible_now = 1;
    int32_t x, y;
    screen(1000, 1000, 0, x, y);
    scripted::reset();
    click(x, y, run_highlight);
    EXPECT_EQ(city_view.highlighted_actor, a->slot);
    const auto* v = static_cast<const VertexLit*>(a->plane->get_vertices(nullptr));
    EXPECT_EQ(v[0].diffuse, 0x88FF0000u) << "red, alpha 136";
    // A click on nothing ends the highlight and the actor goes (its owner makes it again).
    const int32_t slot = a->slot;
    click(2, 2, run_highlight);
    EXPECT_EQ(city_view.highlighted_actor, 0);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr);
    def.deinit();
}

// ---- curves

TEST_F(CityEditorTools, StraightClicksChainAndFourCubicClicksMakeOneCurve) {
    int32_t p[5][2];
    // The same five points serve all three parts; each part uses as many of them as it needs.
    const float world[5][2] = {{200, 200}, {800, 200}, {800, 800}, {300, 900}, {1200, 1200}};
    for (int i = 0; i < 5; ++i)
        screen(world[i][0], world[i][1], 0, p[i][0], p[i][1]);
    for (int i = 0; i < 3; ++i) {
        // Without the reset, quick clicks one after the other could be counted as multiple clicks.
        scripted::reset();
        click(p[i][0], p[i][1], run_curve_create);
    }
    // Three clicks give two curves, as each click after the first joins the previous point to the
    // new one.
    ASSERT_EQ(city->curve_ids.count, 2);
    Curve* first = city->get_curve(1);
    Curve* second = city->get_curve(2);
    EXPECT_NEAR(first->end.at().x, second->start.at().x, 1e-3) << "the middle point is shared";
    EXPECT_NEAR(second->end.at().y, 800, 8);
    // The points are kept one unit above the ground that was clicked at z = 0.
    EXPECT_FLOAT_EQ(first->start.at().z, 1.0f);

    city_view.curve_kind = 1;
    // The last straight click left its point in the list for the next segment, so the list is
    // emptied before the kind changes the meaning of the clicks.
    city_view.curve_point_count = 0;
    for (int i = 0; i < 5; ++i) {
        scripted::reset();
        click(p[i][0], p[i][1], run_curve_create);
    }
    ASSERT_EQ(city->curve_ids.count, 3);
    BezierCurve* cubic = city->get_curve(3)->as_bezier();
    ASSERT_NE(cubic, nullptr);
    // The clicks are taken in the order start, end, first control, second control: (200, 200),
    // (800, 200), (800, 800), (300, 900).
    EXPECT_NEAR(cubic->start.at().x, 200, 8);
    EXPECT_NEAR(cubic->end.at().x, 800, 8);
    EXPECT_NEAR(cubic->end.at().y, 200, 8);
    EXPECT_NEAR(cubic->control_1.at().y, 800, 8);
    EXPECT_NEAR(cubic->control_2.at().x, 300, 8);
    EXPECT_EQ(city_view.curve_point_count, 2) << "the fourth point starts the next curve, the fifth joins it";
    EXPECT_NEAR(city_view.curve_points[0][0], 300, 8);

    // A kind that makes no curve: the fifth point starts the list again, within its four.
    city_view.curve_kind = 2;
    city_view.curve_point_count = 0;
    for (int i = 0; i < 5; ++i) {
        scripted::reset();
        click(p[i][0], p[i][1], run_curve_create);
    }
    // The list holds four points, and a kind that builds nothing does not empty it at the fourth.
    // The fifth therefore takes the first place and the count goes back to 1.
    EXPECT_EQ(city_view.curve_point_count, 1);
    EXPECT_NEAR(city_view.curve_points[0][0], 1200, 8);
    EXPECT_EQ(city->curve_ids.count, 3);
}

TEST_F(CityEditorTools, CurvePointsAreSelectedAndDragged) {
    curve_array.add_straight({200, 200, 0}, {800, 200, 0}, city_id, 0);
    curve_array.add_straight({200, 800, 0}, {800, 800, 0}, city_id, 0);
    Curve* a = city->get_curve(1);
    Curve* b = city->get_curve(2);
    int32_t ax, ay, bx, by;
    screen(200, 200, 0, ax, ay);
    screen(200, 800, 0, bx, by);
    // A click selects the point under it; a band of at most 2 pixels changes nothing.
    scripted::reset();
    click(bx, by, run_curve_points);
    EXPECT_EQ(b->start.selected, 1);
    scripted::reset();
    // From (5, 5) to (7, 7) is exactly 2 pixels each way, the largest band that still counts as no
    // band at all, so the earlier selection must survive.
    scripted::mouse(EVENT_LEFT_PRESS, 5, 5, 10000);
    run_curve_points();
    scripted::mouse(EVENT_LEFT_RELEASE, 7, 7, 10500);
    clear_overlay();
    run_curve_points();
    EXPECT_EQ(b->start.selected, 1);
    EXPECT_EQ(overlay(), nullptr) << "nothing drawn";
    // Dragging the unselected start of the first curve moves the selected point only.
    scripted::reset();
    int32_t tx, ty;
    screen(300, 300, 0, tx, ty);
    scripted::mouse(EVENT_LEFT_PRESS, ax, ay);
    input_device.left_held = 1;
    run_curve_points();
    scripted::move(tx, ty);
    run_curve_points();
    EXPECT_EQ(city_view.dragged_point, &a->start);
    EXPECT_NEAR(a->start.at().x, 200, 1e-3) << "the dragged point stays";
    // The mouse went from (200, 200) to (300, 300), and that offset of 100 in both directions is
    // applied to the selected point: (200, 800) becomes (300, 900). The tolerance is 12 because
    // both ends of the drag are rounded to pixels.
    EXPECT_NEAR(b->start.at().x, 300, 12);
    EXPECT_NEAR(b->start.at().y, 900, 12);
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, tx, ty);
    run_curve_points();
    EXPECT_EQ(city_view.dragged_point, nullptr);
    // A band over the first curve's end selects it; the other selection goes.
    int32_t ex, ey;
    screen(800, 200, 0, ex, ey);
    scripted::reset();
    // A band of 40 pixels each way, well above the limit of 2, centred on the end point at (800,
    // 200).
    scripted::mouse(EVENT_LEFT_PRESS, ex - 20, ey - 20, 20000);
    run_curve_points();
    scripted::mouse(EVENT_LEFT_RELEASE, ex + 20, ey + 20, 21000);
    run_curve_points();
    EXPECT_EQ(a->end.selected, 1);
    EXPECT_EQ(b->start.selected, 0);
}
