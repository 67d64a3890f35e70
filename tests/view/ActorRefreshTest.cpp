// The views' per-frame refresh of unit and item actors: floor-local positions through the
// floor's matrix, items placed by their layout letter, a faded-out item taken off its floor,
// held items hung on the hands by their attach kinds, and blob shadows while real shadows
// are off.
#include "game/SampleSetTest.h"

#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/ActorBuild.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "mesh/PlaneBuild.h"
#include "render/Texture.h"
#include "platform/math/MathLib.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "tables/GamePlayRes.h"
#include "tables/ShadowRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cmath>
#include <string>

namespace {
// A place whose walking surface lies at a set height everywhere.
struct GroundAt : Place {
    // Read through get_unit_walk_z at every call, so a test can change it between two refreshes
    // and see whether the view asks again.
    float walk_z = 0;
    float get_unit_walk_z(float, float) const override { return walk_z; }
};

class RoomsView : public BaseView {
public:
    Sector* rooms[3] = {};
    RoomsView() : BaseView("RoomsView") {}
    // A room index outside 0 to 2 gives null. The sectors belong to the scene; SetUp fills the
    // three entries.
    Sector* get_sector(int16_t room) override { return room >= 0 && room < 3 ? rooms[room] : nullptr; }
};

// Item records by the letter of their layout: 1 floor, 2 counter-raised ('C', mount height
// 40), 3 wall ('W', 100), 4 stacked ('O'), 5 a table (top at 30), 6 a seat (edge-centred),
// 7 a rug (type 25).
constexpr char REFRESH_LETTERS[] = {'F', 'C', 'W', 'O', 'F', 'F', 'F'};

// Holds the global tables, arrays and options the refresh reads and points them at objects of the
// test. Those lists keep raw pointers, so TearDown has to empty them before the members go.
class ActorRefresh : public SampleSetTest {
protected:
    View3D view3d;
    Scene scene;
    RoomsView view;
    Floor floor;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<Unit>> units;
    // The player's shadow option as SetUp found it. Tests overwrite the global option freely, and
    // TearDown puts this value back.
    int32_t detail = 0;

    void SetUp() override {
        SampleSetTest::SetUp();
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
        for (Sector*& s : view.rooms)
            s = scene.add_sector();
        // Types are numbered from 1, so 25 entries are the least that give the rug its type 25, at
        // index 24.
        item_res.types.assign(25, ItemType{});
        item_res.type_count = 25;
        for (int32_t i = 0; i < 7; ++i) {
            item_res.types[size_t(i)].type_letter = uint8_t(REFRESH_LETTERS[i]);
            ItemInfo info;
            info.recno = int16_t(i + 1);
            info.item_type = int16_t(i == 6 ? 25 : i + 1);
            info.width = 2;
            info.height = 1;
            info.model = new ActorDef;
            item_res.items.push_back(std::move(info));
        }
        // The loop gives its seventh letter to type 7, but the seventh record is of type 25, so
        // that type needs its letter set here.
        item_res.types[24].type_letter = 'F';
        item_res.get_item(2)->mount_height = 40;
        item_res.get_item(3)->mount_height = 100;
        item_res.get_item(5)->surface_height = 30;
        item_res.get_item(6)->item_class = 3;
        item_res.item_count = 7;
        // The floor turned a quarter round and lifted: floor (x, y, z) is world (-y + 1000, x + 2000, z +
        // 50).
        floor.recno = 1;
        // Each row is where one floor axis goes: x to world +y, y to world -x, z stays up, and the
        // last row is the shift. Floor point (48, 56, 0) becomes (944, 2048, 50), so a swapped
        // axis or a missed lift shows up at once.
        floor.matrix = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1000, 2000, 50, 1};
        // The floor's number 1 is its place in this list counted from 1. The item and unit helpers
        // below put everything on floor 1.
        floor_array.floors = {&floor};
        detail = game_option.shadow_detail;
        call_log.start();
    }
    void TearDown() override {
        base_view_deinit();
        game_option.shadow_detail = detail;
        floor_array.floors.clear();
        item_res.items.clear();
        item_res.types.clear();
        item_res.item_count = item_res.type_count = 0;
        // The test owns its items: the array forgets them, and the numbers it freed meanwhile.
        for (Item*& it : item_array.items)
            it = nullptr;
        item_array.free_all();
        unit_array.units.clear();
        call_log.stop();
        call_log.clear();
        SampleSetTest::TearDown();
    }
    // Makes an item with its corner at cell (x, y) and enters it in both the item array and the
    // floor's list. Its number is its position in `items` counted from 1, so tests can find it
    // again at items[number - 1].
    Item* item(int32_t record, int32_t x, int32_t y, uint8_t dir) {
        items.push_back(std::make_unique<Item>());
        Item* it = items.back().get();
        it->recno = int32_t(items.size());
        it->item_id = int16_t(record);
        it->item_type = item_res.get_item(record)->item_type;
        it->x1 = int16_t(x), it->y1 = int16_t(y);
        it->direction = dir;
        it->floor = 1;
        item_array.items.push_back(it);
        const int32_t w = item_res.get_item(record)->get_width(dir),
                      h = item_res.get_item(record)->get_height(dir);
        // The far corner is inclusive. A record 2 wide and 1 high at (2, 3) covers cells 2 to 3 by
        // 3 in direction 0, and 2 by 3 to 4 in direction 2, where the sides swap.
        it->x2 = int16_t(x + w - 1), it->y2 = int16_t(y + h - 1);
        // The floor keeps its own entry with the number and the cell box, which has to agree with
        // the item's corners.
        ItemRef ref;
        ref.item = it, ref.recno = it->recno;
        ref.x1 = x, ref.y1 = y, ref.x2 = it->x2, ref.y2 = it->y2;
        floor.items.push_back(ref);
        return it;
    }
    // Makes a unit at a floor-local point on floor 1. The array gets a bare pointer while `units`
    // keeps the ownership, which is why TearDown only clears the array.
    Unit* unit(float x, float y, float z) {
        units.push_back(std::make_unique<Unit>());
        Unit* u = units.back().get();
        u->recno = int32_t(units.size());
        u->x = x, u->y = y, u->z = z;
        u->floor_recno = 1;
        unit_array.units.push_back(u);
        return u;
    }
    // Whether a recorded line starts so.
    static bool logged(const std::string& start) {
        for (const std::string& line : call_log.lines())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    // The floor matrix written out by hand, so the expected points do not depend on the matrix
    // code under test.
    static D3DVECTOR world(float x, float y, float z) { return {-y + 1000, x + 2000, z + 50}; }
    static void expect_at(const Actor* a, const D3DVECTOR& p, const char* what) {
        const D3DVECTOR at = a->get_position();
        EXPECT_NEAR(at.x, p.x, 1e-3f) << what;
        EXPECT_NEAR(at.y, p.y, 1e-3f) << what;
        EXPECT_NEAR(at.z, p.z, 1e-3f) << what;
    }
};
} // namespace

TEST_F(ActorRefresh, ItemsStandByTheirLayoutLetter) {
    // Cells are 16 units wide. The seat's rows differ from the plain centre by half a cell, 8
    // units, along -y, +x, +y and -x for directions 0, 2, 4 and 6.
    item(5, 8, 8, 0); // the table the stacked item stands on
    struct Case {
        const char* what;
        int32_t record;
        uint8_t dir;
        float x, y, z; // floor-local
    } cases[] = {
        {"on the floor", 1, 0, 2 * 16 + 16, 3 * 16 + 8, 0},
        {"turned: width and depth swap", 1, 2, 2 * 16 + 8, 3 * 16 + 16, 0},
        {"counter-raised", 2, 0, 48, 56, 40},
        {"on the wall", 3, 0, 48, 56, 100},
        {"stacked over nothing", 4, 0, 48, 56, 0},
        {"a seat faces its edge: dir 0", 6, 0, 48, 56 - 8, 0},
        {"dir 2", 6, 2, 40 + 8, 64, 0},
        {"dir 4", 6, 4, 48, 56 + 8, 0},
        {"dir 6", 6, 6, 40 - 8, 64, 0},
        {"a rug lies a unit up", 7, 0, 48, 56, 1},
    };
    // All the cases share the corner cell (2, 3), and each item stays there for the next. The
    // table is well away at (8, 8), so the stacked case finds nothing to stand on and keeps height
    // 0.
    for (const Case& c : cases) {
        Item* it = item(c.record, 2, 3, c.dir);
        ASSERT_EQ(view.update_item_actor(it), 1) << c.what;
        const Actor* a = BaseView::get_actor(it->actor_id);
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->state, 1) << c.what;
        expect_at(a, world(c.x, c.y, c.z), c.what);
    }
    // The same cells as the table, so the item rises to the table's top: floor-local (144, 136,
    // 30), which is (864, 2144, 80) in the world.
    Item* stacked = item(4, 8, 8, 0);
    view.update_item_actor(stacked);
    expect_at(BaseView::get_actor(stacked->actor_id), world(8 * 16 + 16, 8 * 16 + 8, 30),
              "stacked on the table");
}

TEST_F(ActorRefresh, PlacementRunsOnceOrUntilAPlaceKnowsItsGround) {
    Item* it = item(1, 0, 0, 0);
    view.update_item_actor(it);
    Actor* a = BaseView::get_actor(it->actor_id);
    // Moves the actor away by hand. If the next refresh computed the position again, it would jump
    // back to (992, 2016, 50).
    a->set_position_xyz(0, 0, 0);
    view.update_item_actor(it);
    expect_at(a, {0, 0, 0}, "placed once");

    GroundAt place;
    place.walk_z = 12;
    floor.place = &place;
    // A fresh item is needed because the first one is already placed. Its ground height comes from
    // the place: 12 above the floor, 62 in the world.
    Item* inside = item(1, 0, 0, 0);
    view.update_item_actor(inside);
    EXPECT_FLOAT_EQ(inside->ground_z, 12);
    expect_at(BaseView::get_actor(inside->actor_id), world(16, 8, 12), "on the place's ground");
    // The place is local to this test and dies before TearDown runs, so the floor must let go of
    // it here.
    floor.place = nullptr;
}

TEST_F(ActorRefresh, AFadedOutItemLeavesItsFloorWithoutRefund) {
    item(1, 0, 0, 0);
    Item* going = item(1, 4, 0, 0);
    // Releasing leaves an empty entry in `items`, so the next item made still gets number 3 and
    // not the removed one's number.
    items.back().release(); // the item array deletes it with its removal
    going->state_flags = Item::REMOVING;
    // Above zero the item is still fading: the refresh returns 1 and the floor keeps both entries.
    going->alpha = 10;
    EXPECT_EQ(view.update_item_actor(going), 1) << "still fading";
    EXPECT_EQ(floor.items.size(), 2u);
    // Skips the rest of the fade. The refresh that finds alpha 0 returns 0 and deletes the item,
    // so `going` must not be touched after it; the checks go by number instead.
    going->alpha = 0;
    EXPECT_EQ(view.update_item_actor(going), 0);
    ASSERT_EQ(floor.items.size(), 1u);
    EXPECT_EQ(floor.items[0].recno, 1);
    EXPECT_EQ(item_array.get(2), nullptr) << "gone from the item array too";

    Item* fading_in = item(1, 6, 0, 0);
    // Without the REMOVING flag the same refresh fades the item in. Starting one short of full
    // shows that it stops at 255 and does not run past it.
    fading_in->alpha = 254;
    view.update_item_actor(fading_in);
    EXPECT_EQ(fading_in->alpha, 255);
}

TEST_F(ActorRefresh, AUnitStandsAtItsFloorPointAndMovesRoomWithItsHands) {
    Unit* u = unit(100, 200, 4);
    u->room_id = 1;
    // No body model is set up here, so the actor is added by hand. The tests that call
    // give_body_model leave that to the refresh.
    view.add_unit_actor(nullptr, u, 0, 0);
    Item* cup = item(1, 0, 0, 0);
    // A hand slot holds the item's number, not a pointer; the view looks the item up in the item
    // array.
    u->hand_items[0] = cup->recno;
    view.update_unit_actors(u);
    Actor* body = BaseView::get_actor(u->actor_recno);
    ASSERT_NE(body, nullptr);
    // The unit's point is the corner of a block of 2 by 2 cells, so its centre lies 16 further on
    // each axis: (100, 200) gives (116, 216), in the world (784, 2116, 54).
    expect_at(body, world(116, 216, 4), "the centre of its cell block, through the floor matrix");
    EXPECT_EQ(body->sector, view.rooms[1]);
    Actor* hand = BaseView::get_actor(cup->actor_id);
    ASSERT_NE(hand, nullptr);

    // One refresh has to move both actors. A hand item left in the old room's sector would be a
    // frame behind the body that holds it.
    u->room_id = 2;
    view.update_unit_actors(u);
    EXPECT_EQ(body->sector, view.rooms[2]);
    EXPECT_EQ(hand->sector, view.rooms[2]) << "the hand moves in the same frame";
}

TEST_F(ActorRefresh, HandItemsHangByTheirAttachKinds) {
    Unit* u = unit(0, 0, 0);
    view.add_unit_actor(nullptr, u, 0, 0);
    // Left hand slots with attach kinds 1, 2, 3 and 0, one item in the right hand.
    const uint8_t kinds[4] = {1, 2, 3, 0};
    for (int32_t i = 0; i < 4; ++i) {
        // Each slot gets an item of its own, so the five parents can be checked one by one.
        u->hand_items[i] = item(1, i, 0, 0)->recno;
        u->hand_attach[i].kind = kinds[i];
    }
    u->hand_items[4] = item(1, 5, 0, 0)->recno;
    view.update_unit_actors(u);
    // A body without a skeleton holds every item at its own root.
    const Actor* body = BaseView::get_actor(u->actor_recno);
    ASSERT_NE(body, nullptr);
    for (int32_t slot = 0; slot < 5; ++slot) {
        const Actor* hand = BaseView::get_actor(items[size_t(u->hand_items[slot] - 1)]->actor_id);
        ASSERT_NE(hand, nullptr) << slot;
        // Being a child of the body's root node is what makes the item follow the body; its attach
        // kind does not change the parent here.
        EXPECT_EQ(hand->root->parent, body->root) << slot;
    }
    // A second refresh meets items that already hang on the body and must leave the link as it is.
    view.update_unit_actors(u);
    EXPECT_EQ(BaseView::get_actor(items[0]->actor_id)->root->parent, body->root) << "hung once, and stays";
}

TEST_F(ActorRefresh, BlobShadowsOnlyWhileRealShadowsAreOff) {
    // The shadow table is set up after the game play table and taken down before it; keep the two
    // nested in that order.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    shadow_res.init();
    Unit* u = unit(100, 200, 4);
    u->flags = Unit::FLAG_SHADOW;
    view.add_unit_actor(nullptr, u, 0, 0);
    // No frame is rendered in this test that could mark the actor visible, so the test marks it.
    BaseView::get_actor(u->actor_recno)->visible_now = 1;

    // With real shadows on, even the plane for the blobs is not created.
    game_option.shadow_detail = 2;
    view.update_unit_actors(u);
    EXPECT_EQ(scene.shadow_plane, nullptr);

    game_option.shadow_detail = 0;
    view.update_unit_actors(u);
    ASSERT_NE(scene.shadow_plane, nullptr);
    ASSERT_EQ(scene.shadow_plane->vertex_count, 4);
    const auto* v = static_cast<const VertexUnlit*>(scene.shadow_plane->get_vertices(nullptr));
    // The blob covers the unit's block of 32 by 32 units, one unit above its height of 4. In the
    // world the corners are (800, 2100, 55) and (768, 2132, 55); the quarter turn makes x fall
    // from a to b, hence the fmin and fmax below.
    const D3DVECTOR a = world(100, 200, 5), b = world(132, 232, 5);
    // Only the extent of the quad is compared, so the order in which its corners are written does
    // not matter.
    float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
    for (int i = 0; i < 4; ++i) {
        lo_x = std::fmin(lo_x, v[i].x), hi_x = std::fmax(hi_x, v[i].x);
        lo_y = std::fmin(lo_y, v[i].y), hi_y = std::fmax(hi_y, v[i].y);
        EXPECT_NEAR(v[i].z, a.z, 1e-3f);
    }
    EXPECT_NEAR(lo_x, std::fmin(a.x, b.x), 1e-3f);
    EXPECT_NEAR(hi_x, std::fmax(a.x, b.x), 1e-3f);
    EXPECT_NEAR(lo_y, std::fmin(a.y, b.y), 1e-3f);
    EXPECT_NEAR(hi_y, std::fmax(a.y, b.y), 1e-3f);

    // Nothing is rendered in between, so the first blob's 4 vertices are still in the plane. A
    // second blob would make it 8.
    u->flags = 0;
    view.update_unit_actors(u);
    EXPECT_EQ(scene.shadow_plane->vertex_count, 4) << "no flag, no shadow";
    shadow_res.deinit();
    game_play_res.free();
}

namespace {
// Units of look 1 are drawn with an empty body model.
void give_body_model(Unit* u) {
    model_res.bodies.resize(1);
    // A second call keeps the model already there; replacing it would lose the first and pull it
    // from under actors built on it.
    if (!model_res.bodies[0].model) model_res.bodies[0].model = new ActorDef;
    u->appearance.body = 1;
}
// With an empty list this does nothing, so TearDown can call it after tests that gave no body
// model. A model the test did not allocate must be taken out of its record first.
void drop_body_model() {
    for (UnitBody& b : model_res.bodies)
        b.free_model();
    model_res.bodies.clear();
}

// The interior view showing a place on the turned floor.
class PlacePreRender : public ActorRefresh {
protected:
    GroundAt place;
    void SetUp() override {
        ActorRefresh::SetUp();
        // The link is needed both ways: the floor asks its place for the walking height, and the
        // view gets from the place to its floor.
        floor.place = &place;
        place.floor = &floor;
        place_view.view = &view3d;
        place_view.shown_place = &place;
    }
    void TearDown() override {
        drop_body_model();
        place_view.view = nullptr;
        place_view.shown_place = nullptr;
        // place_view is global and outlives the test. A height cached here could otherwise be used
        // for the next test's unit, which has the same number and may stand at the same point.
        place_view.walk_heights.clear();
        floor.place = nullptr;
        ActorRefresh::TearDown();
    }
};
} // namespace

TEST_F(PlacePreRender, ItemsUnitsAndDecorGetTheirActorsInTheFirstSector) {
    Item* table = item(5, 2, 2, 0);
    Item* own = item(1, 6, 6, 0);
    own->item_class = 122; // drawn by its owner
    Unit* u = unit(100, 200, 0);
    give_body_model(u);
    floor.units = {int16_t(u->recno)};
    DecorInfo model;
    model.mesh = new ActorDef;
    // Entry 0 stays clear and entry 1 is set; the checks below read them back as the cast flag and
    // the receive flag.
    model.shadow_flags[1] = 1;
    const float at[3] = {300, 400, 5};
    ASSERT_EQ(place_view.add_decor(&model, at, 1.0f), 1);
    Decor* decor = place_view.get_decor(1);
    // Differs from the unit's own height of 0, so the check can tell which of the two the actor
    // stands at.
    place.walk_z = 7;

    place_view.pre_render();
    Actor* body = BaseView::get_actor(u->actor_recno);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->sector, scene.get_sector(1));
    // Floor-local height 7 is 57 in the world, after the floor's lift of 50.
    expect_at(body, world(116, 216, 7), "standing on the place's walking surface");
    EXPECT_FLOAT_EQ(u->z, 0) << "the unit's own height is given back";
    ASSERT_NE(table->actor_id, 0);
    EXPECT_EQ(BaseView::get_actor(table->actor_id)->sector, scene.get_sector(1));
    EXPECT_EQ(own->actor_id, 0) << "class 122 is left to its owner";
    Actor* shown = BaseView::get_actor(decor->actor_id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->owner, decor);
    EXPECT_EQ(decor->type, OBJ_DECOR);
    EXPECT_EQ(shown->sector, scene.get_sector(1));
    EXPECT_EQ(shown->get_shadow_cast_flag(), 0) << "the model casts no shadow";
    EXPECT_EQ(shown->get_shadow_receive_flag(), 1);
    EXPECT_EQ(shown->shadow_cast_level, 10);

    // The walking height is looked up again only when the unit's point moves.
    place.walk_z = 9;
    // The unit still stands at (100, 200), so the new height of 9 is not seen yet. A step to x =
    // 101 is enough to have it looked up.
    place_view.pre_render();
    expect_at(body, world(116, 216, 7), "the cached height");
    u->x = 101;
    place_view.pre_render();
    expect_at(body, world(117, 216, 9), "looked up again");

    place_view.shown_place = nullptr;
    // The unit moves so that a refresh would show: the body would go to floor x 156. Without a
    // shown place it stays at 117.
    u->x = 140;
    place_view.pre_render();
    expect_at(body, world(117, 216, 9), "nothing without a place");

    // Taken apart from the user down to the used: the actor first, then the decor it shows, and
    // last the mesh both came from.
    view.delete_actor(shown);
    decor_array.deinit();
    floor.units.clear();
    delete model.mesh;
    model.mesh = nullptr;
}

TEST_F(PlacePreRender, TheFrameDropsItsBlobShadowsAndGuides) {
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    shadow_res.init();
    game_option.shadow_detail = 0;
    Unit* u = unit(0, 0, 0);
    give_body_model(u);
    u->flags = Unit::FLAG_SHADOW;
    floor.units = {int16_t(u->recno)};
    // This first pass only makes the actor, which has to exist before it can be marked visible.
    place_view.pre_render();
    BaseView::get_actor(u->actor_recno)->visible_now = 1;
    for (int frame = 0; frame < 3; ++frame) {
        place_view.render();
        EXPECT_EQ(scene.shadow_plane->vertex_count, 0) << "dropped after the frame " << frame;
    }
    // Preparing without rendering leaves the blobs in the plane to be counted: one quad of 4
    // vertices. Blobs kept from the earlier frames would add 4 each.
    place_view.pre_render();
    EXPECT_EQ(scene.shadow_plane->vertex_count, 4) << "one frame's blob, not three";
    const uint8_t white[4] = {255, 255, 255, 255};
    place_view.add_overlay_quad(0, 0, 16, 16, white, 0, nullptr, 0, 0, 0, 0, nullptr);
    ASSERT_NE(scene.overlay_plane, nullptr);
    place_view.render();
    // The overlay plane itself goes after the frame, whereas the shadow plane stays and is only
    // emptied.
    EXPECT_EQ(scene.overlay_plane, nullptr);
    floor.units.clear();
    shadow_res.deinit();
    game_play_res.free();
}

TEST_F(ActorRefresh, AUnitRefreshesThroughTheViewThatShowsIt) {
    Unit* u = unit(0, 0, 0);
    give_body_model(u);
    // Each view gets a scene of its own, so the actor's scene pointer tells which view refreshed
    // the unit.
    View3D city_3d, place_3d;
    Scene city_scene, place_scene;
    city_3d.set_scene(&city_scene);
    place_3d.set_scene(&place_scene);
    city_view.view = &city_3d;
    place_view.view = &place_3d;
    u->refresh_actors();
    ASSERT_NE(u->actor_recno, 0);
    EXPECT_EQ(BaseView::get_actor(u->actor_recno)->scene, &place_scene) << "a unit of no firm is inside";
    // With the old actor gone, the next refresh has to make a new one in the view it picks.
    view.delete_actor(u->actor_recno);
    Firm firm; // the restaurant whose floor the unit stands on
    occupier_array.slots.push_back(&firm);
    // Occupiers are numbered from 1, so the size after the push is the number of the firm just
    // added. With 0 the floor has no occupier.
    floor.occupier_recno = int16_t(occupier_array.size());
    u->refresh_actors();
    // The city view shows its city's scene, and no city is shown here: the actor stays out of
    // the interior's scene.
    EXPECT_NE(BaseView::get_actor(u->actor_recno)->scene, &place_scene)
        << "a firm's unit is seen from the city";
    view.delete_actor(u->actor_recno);
    floor.occupier_recno = 0;
    // The firm is a local object; its slot has to go before it does.
    occupier_array.slots.pop_back();
    city_view.view = nullptr;
    place_view.view = nullptr;
    drop_body_model();
}

TEST_F(ActorRefresh, AHeadVariantDressesTheBodyAtEveryDistance) {
    // Two pictures that outlive the model; the held references keep them from being freed.
    Texture plain_picture, variant_picture;
    plain_picture.refcount = variant_picture.refcount = 100;
    Texture* plain = &plain_picture;
    Texture* variant = &variant_picture;
    QuadDef look;
    Plane* mesh = look.def.get_mesh();
    mesh->materials[0].set_texture(0, plain);
    Plane* far = Plane::make_new();
    build_quad(*far);
    far->materials[0].set_texture(0, plain);
    // Level 1 is the first coarser mesh and is found at lods[0]; the mesh itself is the nearest
    // level.
    mesh->set_lod(1, far);
    model_res.bodies.resize(1);
    // Points into a local object, so the record must give the pointer back before it is cleared
    // and must not free it.
    model_res.bodies[0].model = &look.def;
    model_res.textures.resize(1);
    model_res.textures[0].texture = variant;

    Unit* u = unit(0, 0, 0);
    u->appearance.body = 1;
    // Texture numbers count from 1: this picks textures[0], the variant, for the body.
    u->appearance.body_texture_1 = 1;
    view.update_unit_actors(u);
    const Actor* body = BaseView::get_actor(u->actor_recno);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->plane->materials[0].textures[0], variant);
    ASSERT_NE(body->plane->lods[0], nullptr);
    EXPECT_EQ(body->plane->lods[0]->materials[0].textures[0], variant) << "the far level too";
    // The unit's meshes take the variant on their own materials. Writing it into the shared model
    // would change every unit with this body.
    EXPECT_EQ(far->materials[0].textures[0], plain) << "the model itself keeps its look";

    // The actor goes while its model and pictures are still alive. Only then are the pointers to
    // local objects taken out of the records.
    view.delete_actor(u->actor_recno);
    model_res.textures[0].texture = nullptr;
    model_res.textures.clear();
    model_res.bodies[0].model = nullptr;
    model_res.bodies.clear();
}
