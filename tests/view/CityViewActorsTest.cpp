// The actors of the city's objects and the frame's pass over them: each creator's owner, type
// code, shadow levels, place and sector; the decor's tint and tree rule; the lamp's glow going
// with its lamp; the throttle of unseen cars; entrance doors placed once; the opened storey's
// lighting applied once; the upgrade level and visibility rules; the units of the storeys
// around the opened one.
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/ItemLight.h"
#include "mesh/ActorBuild.h"
#include "mesh/ActorDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "scene/Billboard.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "screens/front/FrontFixture.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float PI_F = std::numbers::pi_v<float>;

// Each test starts with a blank 40 by 40 city that has a scene and is the city shown by the global
// city_view. The tests fill the global arrays, often with pointers to objects on their own stack,
// call a creator or one step of the frame's pass directly, and read the result back from the
// objects and their actors. Because those arrays, the view and the tuning outlive a test, TearDown
// has to undo them in a fixed order.
class CityActors : public FrontFixture {
protected:
    City* city = nullptr;
    int16_t city_id = 0;
    // The one model handed to the creators, so that no model needs to come from the resource
    // tables. As a fixture member it outlives the test body and TearDown, so actors deleted there
    // can still refer to it.
    QuadDef quad{20};

    // The order matters: the tuning and the view's base come before city_view.init, and the city
    // needs its scene before set_city makes it the shown one.
    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city_id = int16_t(city_array.create_blank_city(40, 40));
        city = city_array.get_city(city_id);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use city
        // without checking it again.
        ASSERT_NE(city, nullptr);
        if (!city->get_scene()) city->create_flat_scene();
        city_view.set_city(city_id);
    }
    // Undoes SetUp from the inside out: first the references to the test's own objects, then the
    // arrays whose objects own actors, then the sectors and the view, and last the city and the
    // base of the view. Clearing an object array also deletes its actors, so this must happen
    // while the view is still up.
    void TearDown() override {
        call_log.stop();
        // A test's restaurants and storeys lived on its stack and are gone: the selection is
        // dropped and the storeys forgotten without reaching them.
        floor_array.floors.clear();
        city_view.selected_occupier = 0;
        city_view.selected_firm = nullptr;
        city_view.last_selected_firm = nullptr;
        // The three fields above are already zero here, so this call finds no former restaurant to
        // look up or refresh.
        city_view.select_occupier(0, 0);
        city_view.free_floor_sectors();
        street_light_array.clear();
        traffic_light_array.clear();
        car_array.clear();
        walker_array.free_all();
        // Needs the city's pointer, so it comes before set_city(0) and well before
        // city_array.deinit.
        city_view.free_city_sectors(city);
        city_view.set_city(0);
        city_view.deinit();
        forget_test_firms();
        // The array holds plain pointers to items that lived on the test's stack; clearing it
        // drops the pointers without touching the items.
        item_array.items.clear();
        floor_array.floors.clear();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // The piece lives in the city's own road array, not in one of the global arrays that TearDown
    // clears by name. The array hands out a number first, and get turns it into the pointer.
    RoadPiece* road_piece() {
        RoadArray* roads = city->road_array;
        return roads->get(roads->add(city_id));
    }
};

// Checks both ends of the link: the actor points to its owner, and the type code is read from the
// owner, since that is where it is stored. The fatal check on null only leaves this helper, not
// the calling test, so a caller that uses the actor afterwards needs a check of its own. The text
// in what names the failing row.
void expect_actor(const Actor* actor, const WorldObject* owner, int32_t code, int8_t cast, int8_t receive,
                  D3DVECTOR at, float yaw, const char* what) {
    ASSERT_NE(actor, nullptr) << what;
    EXPECT_EQ(actor->owner, owner) << what;
    EXPECT_EQ(owner->type, code) << what;
    EXPECT_EQ(actor->shadow_cast_level, cast) << what;
    EXPECT_EQ(actor->shadow_receive_level, receive) << what;
    const D3DVECTOR p = actor->get_position();
    EXPECT_NEAR(p.x, at.x, 1e-3) << what;
    EXPECT_NEAR(p.y, at.y, 1e-3) << what;
    EXPECT_NEAR(p.z, at.z, 1e-3) << what;
    EXPECT_NEAR(actor->get_yaw(), yaw, 1e-5) << what;
    EXPECT_NE(actor->sector, nullptr) << what;
    EXPECT_EQ(actor->on_event, &BaseView::on_actor_event) << what;
}

// One row a creator: owner, type code, cast and receive levels, position, yaw and a sector.
TEST_F(CityActors, EachCreatorLinksPlacesShadowsAndSectorsItsActor) {
    StreetLight* lamp = street_light_array.get(street_light_array.add(city_id));
    lamp->position[0] = 300, lamp->position[1] = 400, lamp->position[2] = 5, lamp->angle = 0.5f;
    TrafficLight* signal = traffic_light_array.get(traffic_light_array.add(city_id, 0, 1, 1));
    signal->set_position(500, 600, 0);
    signal->set_h_dir(1.25f);
    DecorInfo tree, bench;
    // The mixed case is deliberate input: the tree rule ignores case, so this decor must end with
    // receive level 0 while the bench gets 10.
    std::strcpy(tree.name, "oak_Tree01");
    std::strcpy(bench.name, "BENCH01");
    Decor oak, seat;
    oak.model = &tree, seat.model = &bench;
    oak.city_id = seat.city_id = city_id;
    oak.x = 700, oak.y = 800, oak.h_dir = 0.25f, oak.scale = 2;
    seat.x = 710, seat.y = 810, seat.scale = 1;
    RoadPiece* piece = road_piece();
    piece->x = 1024, piece->y = 2048, piece->h_dir = PI_F / 2, piece->scale = 1.5f;
    PlaceBuilding hall;
    hall.city_recno = city_id;
    hall.x = 900, hall.y = 950, hall.h_dir = 0.75f;
    Building shop;
    shop.city_recno = city_id;
    shop.x = 1200, shop.y = 1300, shop.z = 2, shop.h_dir = 1.5f;

    Actor* pole = city_view.create_street_light_actor(&quad.def, lamp, 0);
    expect_actor(pole, lamp, OBJ_STREET_LIGHT, 10, 0, {300, 400, 5}, 0.5f, "street light pole");
    // An object stores its actor's slot number, not a pointer. Slots count from 1, so 0 means the
    // object has no actor.
    EXPECT_EQ(lamp->lamp_actor, int(pole->slot));
    EXPECT_EQ(city_view.create_street_light_actor(&quad.def, lamp, 0), pole) << "an existing pole comes back";
    Actor* light = city_view.create_traffic_light_actor(&quad.def, signal);
    expect_actor(light, signal, OBJ_TRAFFIC_LIGHT, 10, 0, {500, 600, 0}, 1.25f, "traffic light");
    EXPECT_EQ(signal->actor, int(light->slot));
    expect_actor(city_view.add_decor_actor(&quad.def, &oak), &oak, OBJ_DECOR, 10, 0, {700, 800, 0}, 0.25f,
                 "tree decor receives none");
    EXPECT_FLOAT_EQ(BaseView::get_actor(oak.actor_id)->scale, 2);
    expect_actor(city_view.add_decor_actor(&quad.def, &seat), &seat, OBJ_DECOR, 10, 10, {710, 810, 0}, 0,
                 "bench decor");
    Actor* road = city_view.create_road_actor(&quad.def, piece);
    expect_actor(road, piece, OBJ_ROAD_PIECE, 0, 10, {1024, 2048, 0}, PI_F / 2, "road piece");
    EXPECT_FLOAT_EQ(road->scale, 1.5f);
    // The road's scale of 1.5 is kept on the actor itself, and no separate scale node is made for
    // it.
    EXPECT_EQ(road->scale_node, nullptr);
    Actor* place = city_view.create_place_building_actor(&quad.def, &hall);
    expect_actor(place, &hall, OBJ_PLACE_BUILDING, 10, 10, {900, 950, 0}, 0.75f, "place building");
    EXPECT_EQ(int(hall.actor_id), int(place->slot));
    // The height is the building's own z plus 160 for each storey above the first: 2 + (2 - 1) *
    // 160 = 162. For storey 1 nothing is added, so the next upgrade stands at 2.
    expect_actor(city_view.create_upgrade_item_actor(&quad.def, &shop, 2, false), &shop, OBJ_BUILDING, 10, 10,
                 {1200, 1300, 162}, 1.5f, "upgrade on storey 2");
    Actor* ground_upgrade = city_view.create_upgrade_item_actor(&quad.def, &shop, 1, false);
    expect_actor(ground_upgrade, &shop, OBJ_BUILDING, 10, 10, {1200, 1300, 2}, 1.5f, "upgrade on storey 1");
    EXPECT_TRUE(ground_upgrade->plane->materials[0].flags & 0x20);
    EXPECT_FLOAT_EQ(shop.z, 2) << "the building keeps its place";

    // The entrance door: at the middle of its cells on the restaurant's first storey, turned
    // by its direction.
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = city_id;
    Floor ground;
    ground.storey = 1;
    ground.matrix = identity_matrix();
    // The fourth row of the matrix is the translation, so the storey's corner stands at 2000,
    // 3000, 4.
    ground.matrix._41 = 2000, ground.matrix._42 = 3000, ground.matrix._43 = 4;
    ground.recno = int16_t(floor_array.add(&ground));
    id_list_add(firm.floors, ground.recno);
    ItemDoor door;
    door.x1 = 3, door.y1 = 4, door.direction = 2;
    Actor* entrance = city_view.create_item_actor(&quad.def, 0, &door, &firm);
    // A cell is 16 units wide and the door stands at the cell's middle: x is 2000 + 48 + 8 = 2056
    // and y is 3000 + 64 + 8 = 3072, with the storey's height of 4. The turn is held in the root
    // node's matrix and compared below, so the actor's own yaw is passed through here.
    expect_actor(entrance, &door, OBJ_ITEM, 10, 10, {2000 + 3 * 16 + 8, 3000 + 4 * 16 + 8, 4},
                 entrance->get_yaw(), "entrance door");
    EXPECT_EQ(int(door.actor_id), int(entrance->slot));
    const D3DMATRIX& turn = entrance->get_root()->local;
    const D3DMATRIX* quarter = CityView::direction_matrix(2);
    // Only the upper left two by two part is compared, as that part holds the turn about the
    // vertical axis. The last check takes the absolute value, so it proves a quarter turn without
    // fixing its sense.
    EXPECT_NEAR(turn._11, quarter->_11, 1e-5);
    EXPECT_NEAR(turn._12, quarter->_12, 1e-5);
    EXPECT_NEAR(turn._21, quarter->_21, 1e-5);
    EXPECT_NEAR(turn._22, quarter->_22, 1e-5);
    EXPECT_NEAR(std::abs(quarter->_12), 1, 1e-5) << "direction 2 is a quarter turn";
    // The actor goes while its door and storey still exist; only then is the storey, which is a
    // local of this test, dropped from the array.
    city_view.delete_actor(entrance);
    floor_array.floors.clear();

    // Moving things: placed by the frame's pass, so only linked and shadowed here.
    Car* car = car_array.get(car_array.add(10, 20, 0, 1, piece));
    Actor* body = city_view.create_car_actor(&quad.def, car, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(car->type, OBJ_CAR);
    EXPECT_EQ(int(car->actor_id), int(body->slot));
    EXPECT_EQ(body->shadow_cast_level, 10);
    EXPECT_EQ(body->shadow_receive_level, 10);
    Walker* walker = walker_array.get(walker_array.add(city_id));
    Actor* walker_body = city_view.create_walker_actor(&quad.def, walker, 0);
    ASSERT_NE(walker_body, nullptr);
    EXPECT_EQ(walker->type, OBJ_WALKER);
    EXPECT_EQ(walker_body->shadow_cast_level, 10);
    EXPECT_EQ(walker_body->shadow_receive_level, 0);
    // Part 1 is the head. Its owner is the walker's attachment, an object with its own type code
    // and actor number, so body and head can be told apart by owner although both belong to one
    // walker.
    Actor* head = city_view.create_walker_actor(&quad.def, walker, 1);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->owner, &walker->attachment);
    EXPECT_EQ(walker->attachment.type, OBJ_WALKER_MEMBER);
    EXPECT_EQ(head->shadow_cast_level, 0);
    EXPECT_EQ(head->shadow_receive_level, 0);
    // The number is kept instead of the pointer, because making the head again deletes the old
    // actor and leaves the pointer dangling. The freed slot may be handed out again at once, so
    // the check below accepts either the same slot or an empty one.
    const int32_t old_head = head->slot;
    Actor* new_head = city_view.create_walker_actor(&quad.def, walker, 1);
    EXPECT_EQ(int(walker->attachment.actor_id), int(new_head->slot));
    EXPECT_TRUE(old_head == new_head->slot || BaseView::get_actor(old_head) == nullptr)
        << "the old head is deleted before the new one is made";
    int32_t heads = 0;
    // Freed slots stay in the range and give null, so each one is tested before its owner is read.
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        if (Actor* a = BaseView::get_actor(i); a && a->owner == &walker->attachment) ++heads;
    EXPECT_EQ(heads, 1) << "one head only";
    EXPECT_EQ(int(walker_array.get(walker->id)->second_actor_id), int(new_head->slot));

    // No model: no actor, nothing linked.
    Car* bare = car_array.get(car_array.add(0, 0, 0, 1, piece));
    EXPECT_EQ(city_view.create_car_actor(nullptr, bare, 0), nullptr);
    EXPECT_EQ(int(bare->actor_id), 0);
    // The decors only borrow the two records on this stack, so the pointers are dropped before
    // anything is destroyed.
    oak.model = seat.model = nullptr;
}

// Objects whose kind record (and so model) is missing get no actor from the frame's pass, are
// left unlinked and are asked again next frame; nothing fails.
TEST_F(CityActors, ObjectsWithoutAKindRecordAreSkippedByThePass) {
    StreetLight* lamp = street_light_array.get(street_light_array.add(city_id));
    // The number 99 has no record behind it here; the same value is used for the signal, the road
    // piece and the car.
    lamp->kind = 99;
    TrafficLight* signal = traffic_light_array.get(traffic_light_array.add(city_id, 0, 1, 1));
    signal->model = 99;
    RoadPiece* piece = road_piece();
    piece->model_id = 99;
    Car* car = car_array.get(car_array.add(100, 100, 0, 99, piece));
    Walker* walker = walker_array.get(walker_array.add(city_id));
    Decor bare;
    bare.city_id = city_id;
    ASSERT_NE(car, nullptr);
    ASSERT_NE(walker, nullptr);
    // The second frame shows that a failed attempt leaves nothing half linked: the pass meets the
    // same objects again and must end in the same state.
    for (int32_t frame = 0; frame < 2; ++frame)
        city_view.pre_render();
    // This decor is in no list the pass walks, so its creator is called directly.
    EXPECT_EQ(city_view.create_decor_actor(&bare), nullptr) << "a decor without its model record";
    EXPECT_EQ(lamp->lamp_actor, 0);
    EXPECT_EQ(lamp->glow_actor, 0);
    EXPECT_EQ(signal->actor, 0);
    EXPECT_EQ(int(piece->actor_id), 0);
    EXPECT_EQ(int(car->actor_id), 0);
    EXPECT_EQ(int(walker->actor_id), 0);
    EXPECT_EQ(int(bare.actor_id), 0);
    // Scanning the whole actor array also catches an actor that was made but never linked to its
    // object, which the zero checks above would miss.
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        EXPECT_EQ(BaseView::get_actor(i), nullptr) << "actor " << i;
}

// Covers two ways a moving thing gets its pose: the car through tilt_car_actor, which acts only on
// an actor that stands in a sector and adds a quarter turn to the heading, and the walker through
// an actor event, which uses the heading as it is.
TEST_F(CityActors, TheCarTiltsWithItsHeadingAndTheWalkerTakesItsPlace) {
    RoadPiece* piece = road_piece();
    Car* car = car_array.get(car_array.add(300, 300, 0, 1, piece));
    car->h_dir = 0.3f;
    Actor* body = city_view.create_car_actor(&quad.def, car, 0);
    body->set_position(D3DVECTOR{300, 300, 0});
    body->sector = nullptr;
    city_view.tilt_car_actor(car);
    EXPECT_FLOAT_EQ(body->get_yaw(), 0) << "not in a sector: left alone";
    // The box from 0, 0, 0 to 1000, 1000, 100 holds the car's place at 300, 300, 0. Once the actor
    // is in that sector, the same call that did nothing before turns it to 0.3 plus a quarter
    // turn.
    city_view.find_cluster_sector(city, {{0, 0, 0}, {1000, 1000, 100}})->add_actor(body);
    city_view.tilt_car_actor(car);
    EXPECT_FLOAT_EQ(body->get_yaw(), 0.3f + PI_F / 2) << "a quarter turn on the car's heading";

    Walker* walker = walker_array.get(walker_array.add(city_id));
    walker->x = 40, walker->y = 50, walker->z = 1, walker->h_dir = 0.7f, walker->render_value = 9;
    Actor* figure = city_view.create_walker_actor(&quad.def, walker, 0);
    // Event 1 is sent by hand in place of a drawn frame. It moves the figure to the walker's place
    // and heading, and sets render_value back from 9 to 0.
    BaseView::on_actor_event(figure, nullptr, 1, nullptr, nullptr, nullptr);
    const D3DVECTOR p = figure->get_position();
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.y, 50);
    EXPECT_FLOAT_EQ(figure->get_yaw(), 0.7f) << "no quarter turn for walkers";
    EXPECT_EQ(walker->render_value, 0u);
}

// The rule looks for the word tree in any case, but only within the first 64 letters, and the
// whole word must fit. After 60 letters it fills places 61 to 64 and is found; after 61 its last
// letter is the 65th, so the decor counts as no tree and receives shadows. An empty name receives
// them too.
TEST_F(CityActors, TreesReceiveNoShadowsByTheFirst64Letters) {
    const std::string long_name = std::string(64, 'A') + "TREE";
    const struct {
        std::string name;
        bool receives;
    } cases[] = {{"TREE01", false},
                 {"oak_tree", false},
                 {"BENCH01", true},
                 {long_name, true},
                 {std::string(60, 'B') + "tree", false},
                 {std::string(61, 'C') + "TREE", true},
                 {"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CityView::receives_decor_shadows(c.name.c_str()), c.receives) << c.name;
}

// finish_decor_actor must accept three kinds of input for a marked decor: no actor at all, an
// actor without a plane, and a full actor. Only the last has materials, and there each of them
// gets the same colour.
TEST_F(CityActors, AMarkedDecorIsTintedOnlyWhenItHasAPlane) {
    Decor marked;
    marked.selected = 1;
    CityView::finish_decor_actor(nullptr, &marked);
    // Adding with no definition takes up a slot but builds no plane, which gives the middle case.
    // The slot is freed by hand afterwards because no object owns this actor.
    const int32_t slot = base_view_actors->add(nullptr);
    Actor* empty = BaseView::get_actor(slot);
    ASSERT_EQ(empty->plane, nullptr);
    CityView::finish_decor_actor(empty, &marked); // nothing to tint, and no crash
    base_view_actors->remove(slot);

    Actor* actor = BaseView::get_actor(base_view_actors->add(&quad.def));
    ASSERT_NE(actor->plane, nullptr);
    CityView::finish_decor_actor(actor, &marked);
    for (int32_t m = 0; m < actor->plane->material_count; ++m)
        EXPECT_EQ(actor->plane->materials[m].diffuse, 0x88FF0000u);
}

// The lamp's glow shares its light as owner: deleting the lamp takes the glow along, and the
// frame's pass gives a lamp without actors both again.
TEST_F(CityActors, TheGlowGoesWithItsLamp) {
    // The record is a local that the global resource table points to for the length of this test,
    // so the table is emptied again at the end, after the lamps are gone.
    StreetLightKind kinds[1] = {};
    kinds[0].number = 1;
    std::strcpy(kinds[0].name, "LAMP01");
    std::strcpy(kinds[0].glow_texture, "GLOW01");
    // The offset is given in the lamp's own directions. Turned by the lamp's quarter turn, 10
    // along x becomes 10 along y, so the glow hangs at 1000, 1010, 300 and not at 1010, 1000, 300.
    kinds[0].glow_offset[0] = 10, kinds[0].glow_offset[2] = 300;
    kinds[0].glow_width = kinds[0].glow_height = 64;
    kinds[0].lamp_model = &quad.def;
    street_light_res.rec_array = kinds;
    street_light_res.rec_count = 1;
    StreetLight* lamp = street_light_array.get(street_light_array.add(city_id));
    lamp->kind = 1;
    lamp->position[0] = 1000, lamp->position[1] = 1000, lamp->angle = PI_F / 2;

    city_view.update_street_lights();
    Actor* pole = BaseView::get_actor(lamp->lamp_actor);
    Actor* glow = BaseView::get_actor(lamp->glow_actor);
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->owner, lamp);
    EXPECT_EQ(glow->sector, pole->sector);
    EXPECT_EQ(glow->shadow_cast_level, 0);
    // The glow is drawn by a billboard kept as the actor's companion, and its place is read from
    // there, not from the actor.
    auto* halo = static_cast<Billboard*>(glow->companion);
    ASSERT_NE(halo, nullptr);
    EXPECT_NEAR(halo->position.x, 1000, 1e-3) << "the offset turns with the lamp";
    EXPECT_NEAR(halo->position.y, 1010, 1e-3);
    EXPECT_NEAR(halo->position.z, 300, 1e-3);
    // Passing no model is fine here, since the existing actor is returned before anything has to
    // be built.
    EXPECT_EQ(city_view.create_street_light_actor(nullptr, lamp, 1), glow) << "an existing glow comes back";

    // Deleting the pole also deletes the glow, so the glow pointer must not be used after that;
    // the slot number can still be looked up.
    const int32_t glow_slot = glow->slot;
    city_view.delete_actor(pole);
    EXPECT_EQ(lamp->lamp_actor, 0);
    EXPECT_EQ(lamp->glow_actor, 0);
    EXPECT_EQ(BaseView::get_actor(glow_slot), nullptr);
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        if (Actor* a = BaseView::get_actor(i)) {
            EXPECT_NE(a->owner, lamp) << i;
        }

    // Both numbers were set back to 0 by the deletion, and that is what makes the pass create the
    // pair anew.
    city_view.update_street_lights();
    EXPECT_NE(BaseView::get_actor(lamp->lamp_actor), nullptr);
    EXPECT_NE(BaseView::get_actor(lamp->glow_actor), nullptr);
    // Clearing the lamps takes their actors along, and it happens while the kind record is still
    // in place.
    street_light_array.clear();
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        EXPECT_EQ(BaseView::get_actor(i), nullptr) << "left behind: " << i;
    street_light_res.rec_array = nullptr;
    street_light_res.rec_count = 0;
}

// 19 cars: each moves every frame. 40 cars: one not seen last frame moves on every second
// frame by its list position; a seen one every frame.
TEST_F(CityActors, UnseenCarsMoveOnTheirTurnOnly) {
    RoadPiece* piece = road_piece();
    // The two counts lie on either side of the limit of 20 cars, below which no car is held back.
    for (int32_t count : {19, 40}) {
        // Goes from the last car to the first, so that removing one cannot shift the numbers still
        // to be visited.
        for (int32_t i = car_array.size(); i >= 1; --i)
            car_array.del(i); // with their actors and city ids
        for (int32_t i = 0; i < count; ++i) {
            Car* car = car_array.get(car_array.add(100, 100, 0, 1, piece));
            // Marks the car as not seen last frame, which is what makes it wait for its turn.
            city_view.create_car_actor(&quad.def, car, 0)->visible_now = 0;
        }
        ASSERT_EQ(city->get_car_count(), count);
        // In the city's list order, which the pass walks.
        std::vector<Car*> cars;
        // The city counts its cars from 1, so car n of the list is cars[n - 1] in the vector. The
        // turn depends on this list position, not on the car's number in car_array.
        for (int32_t n = 1; n <= count; ++n)
            cars.push_back(city->get_car(n));
        BaseView::get_actor(cars[4]->actor_id)->visible_now = 1; // car 5 was seen
        // Two frames in a row cover both halves of the list. With 40 cars, frame 6 moves car 2, as
        // 2 + 6 is even, and leaves car 3, which moves in frame 7. Car 5 would have to wait in
        // frame 6, as 5 + 6 is odd, and moves only because it was seen.
        for (uint32_t frame : {6u, 7u}) {
            sys.frame_count = int32_t(frame);
            // Each frame gives the cars a new x, 60 and then 70. An actor standing at exactly that
            // x was moved in this frame, while one that was held back still shows an older place.
            for (Car* car : cars)
                car->x = float(frame * 10);
            city_view.update_cars();
            for (int32_t n = 1; n <= count; ++n) {
                const bool moves = count < 20 || n == 5 || (uint32_t(n) + frame) % 2 == 0;
                EXPECT_EQ(BaseView::get_actor(cars[size_t(n - 1)]->actor_id)->get_position().x == float(frame * 10),
                          moves)
                    << count << " cars, car " << n << ", frame " << frame;
            }
        }
    }
    // The frame counter is global and would otherwise carry over into the next test.
    sys.frame_count = 0;
}

// The first table pairs an upgrade's kind and the number of storeys with the level it belongs to.
// With three storeys, kinds 1, 2 and 3 give levels 1, 2 and 3; with a single storey kind 3 gives
// level 2 and kind 2 stays at 1. The kinds 0 and 4 fall back to level 1. The second table covers
// when an upgrade is shown.
TEST_F(CityActors, TheUpgradeLevelAndWhenAnUpgradeShows) {
    const struct {
        int32_t kind, storeys, level;
    } levels[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {0, 1, 1}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 3, 1}};
    for (const auto& c : levels)
        EXPECT_EQ(CityView::upgrade_level(c.kind, c.storeys), c.level) << c.kind << "/" << c.storeys;

    Firm firm, other;
    enter_test_firm(firm);
    enter_test_firm(other);
    firm.city_recno = other.city_recno = city_id;
    Floor storeys[2];
    for (int i = 0; i < 2; ++i) {
        storeys[i].storey = int16_t(i + 1);
        storeys[i].occupier_recno = firm.recno;
        storeys[i].recno = int16_t(floor_array.add(&storeys[i]));
        id_list_add(firm.floors, storeys[i].recno);
    }
    // Nothing opened: every outdoor upgrade shows, no indoor one.
    EXPECT_TRUE(city_view.shows_upgrade(&firm, 2, false));
    EXPECT_FALSE(city_view.shows_upgrade(&firm, 1, true));
    city_view.select_occupier(firm.recno, 2);
    ASSERT_EQ(city_view.get_open_floor(), &storeys[1]);
    // Storey 2 of firm is open. Another building keeps its outdoor upgrades and shows no indoor
    // ones. On the selected building an outdoor upgrade below the opened storey shows even with
    // walls at 0, one on the opened storey needs the walls at 2, and one above is hidden. An
    // indoor upgrade shows only on the opened storey and only with the walls at 2.
    const struct {
        Building* building;
        int32_t level;
        bool indoor;
        uint8_t walls;
        bool shown;
    } cases[] = {
        {&other, 3, false, 0, true},  {&firm, 1, false, 0, true},   {&firm, 2, false, 2, true},
        {&firm, 2, false, 0, false},  {&firm, 3, false, 2, false},  {&firm, 2, true, 2, true},
        {&firm, 2, true, 0, false},   {&firm, 1, true, 2, false},   {&other, 2, true, 2, false},
    };
    for (const auto& c : cases) {
        city_view.wall_display = c.walls;
        EXPECT_EQ(city_view.shows_upgrade(c.building, c.level, c.indoor), c.shown)
            << (c.building == &firm ? "selected" : "other") << " level " << c.level << " indoor " << c.indoor
            << " walls " << int(c.walls);
    }
    // The wall setting belongs to the global view, and the last case need not leave it at this
    // value.
    city_view.wall_display = 2;
}

// The player's entrance door: made and placed at its cells the first time, then left where the
// pass put it; a computer-run restaurant's door is never made.
TEST_F(CityActors, EntranceDoorsArePlacedOnceAndOnlyThePlayers) {
    Firm mine, theirs;
    enter_test_firm(mine);
    enter_test_firm(theirs);
    mine.city_recno = theirs.city_recno = city_id;
    group_array.add(1, "Mine", "M", Color{});
    group_array.add(3, "Theirs", "T", Color{});
    mine.group_recno = 1;
    // The second group is reached as number 2, although 3 was passed when it was added. The two
    // assertions below confirm that one restaurant counts as the player's and the other as
    // computer-run, which the rest of the test depends on.
    theirs.group_recno = 2;
    ASSERT_FALSE(mine.is_ai_firm());
    ASSERT_TRUE(theirs.is_ai_firm());
    Floor ground;
    ground.storey = 1;
    ground.matrix = identity_matrix();
    ground.matrix._41 = 2000, ground.matrix._42 = 3000;
    ground.recno = int16_t(floor_array.add(&ground));
    id_list_add(mine.floors, ground.recno);
    ItemDoor door, other_door;
    door.x1 = 3, door.y1 = 4, door.direction = 0;
    item_array.items = {&door, &other_door};
    // Item numbers count from 1 and must match the place in item_array: the first pointer is item
    // 1, the second item 2.
    door.recno = 1, other_door.recno = 2;
    mine.entrance_door_recno = 1;
    theirs.entrance_door_recno = 2;
    city->firm_ids.add(&mine.recno);
    city->firm_ids.add(&theirs.recno);

    // Models come from the item table; here the door's actor is made by hand first.
    Actor* actor = city_view.create_item_actor(&quad.def, 0, &door, &mine);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(door.type, OBJ_ITEM);
    EXPECT_EQ(actor->shadow_cast_level, 10);
    EXPECT_EQ(actor->shadow_receive_level, 10);
    // The creator has already put the door at its cells, so it is moved away here to show that the
    // pass places it as well. The pass then sets door_placed, and the second move, to 1, 1, 1,
    // stays because of that flag.
    actor->set_position(D3DVECTOR{0, 0, 0});
    city_view.update_items();
    EXPECT_EQ(actor->door_placed, 1);
    D3DVECTOR p = actor->get_position();
    EXPECT_FLOAT_EQ(p.x, 2000 + 3 * 16 + 8);
    EXPECT_FLOAT_EQ(p.y, 3000 + 4 * 16 + 8);
    actor->set_position(D3DVECTOR{1, 1, 1});
    city_view.update_items();
    p = actor->get_position();
    EXPECT_FLOAT_EQ(p.x, 1) << "placed once only";
    EXPECT_EQ(int(other_door.actor_id), 0) << "a computer-run restaurant's door is not drawn";
    // The list is emptied while both restaurants still exist, so the city keeps no number of a
    // restaurant that is gone.
    city->firm_ids.clear();
    group_array.deinit();
    // The storey and the doors are this test's: the teardown's refresh must not reach them.
    city_view.delete_actor(actor);
    floor_array.floors.clear();
    item_array.items.clear();
}

// The opened storey's items are lit once; deleting an actor (or opening another storey) asks
// for it again. A self-drawn item never gets an actor.
TEST_F(CityActors, TheOpenedStoreysLightingIsAppliedOnce) {
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = city_id;
    Floor ground;
    ground.storey = 1;
    ground.width = ground.height = 10;
    ground.matrix = identity_matrix();
    ground.recno = int16_t(floor_array.add(&ground));
    ground.occupier_recno = firm.recno;
    id_list_add(firm.floors, ground.recno);
    ItemLight lamp;
    Item chair, self_drawn;
    lamp.recno = 1, chair.recno = 2, self_drawn.recno = 3;
    lamp.intensity = 0.5f;
    for (Item* item : {static_cast<Item*>(&lamp), &chair, &self_drawn})
        item->floor = ground.recno;
    // Type 122 marks the self-drawn items. This one is listed on the storey like the others, so
    // only its type keeps it without an actor.
    self_drawn.item_type = 122;
    item_array.items = {&lamp, &chair, &self_drawn};
    // The references carry only a number and no pointer, so the items are found through
    // item_array, which must be filled first.
    for (int32_t i = 1; i <= 3; ++i)
        ground.items.push_back(ItemRef{nullptr, i});
    city_view.select_occupier(firm.recno, 1);
    // Must follow the selection and come before the loop below, which adds the actors to the
    // storey's sector.
    city_view.build_floor_sectors();
    for (Item* item : {static_cast<Item*>(&lamp), &chair}) {
        // The actors are made and linked by hand in both directions, owner on the actor and type
        // and slot on the item, so that the pass finds them ready and needs no item model.
        Actor* a = BaseView::get_actor(base_view_actors->add(&quad.def));
        a->owner = item;
        item->type = OBJ_ITEM;
        item->actor_id = a->slot;
        ground.sector->add_actor(a);
    }
    Actor* lamp_actor = BaseView::get_actor(lamp.actor_id);
    EXPECT_EQ(city_view.floor_lights_done, 0);
    city_view.update_items();
    EXPECT_EQ(city_view.floor_lights_done, 1);
    EXPECT_EQ(int(self_drawn.actor_id), 0);
    // The mask leaves the top byte out of the comparison. The grey is 0.5 * 200 = 100, which is
    // 0x64 in each of the three lower bytes.
    EXPECT_EQ(lamp_actor->plane->materials[0].diffuse & 0xFFFFFFu, 0x646464u) << "0.5 x 200 = 100";
    // The colour is wiped as a marker: if the next pass lit the lamp again, 0x646464 would be
    // back. It returns only after floor_lights_done has been cleared.
    lamp_actor->plane->materials[0].diffuse = 0;
    city_view.update_items();
    EXPECT_EQ(lamp_actor->plane->materials[0].diffuse, 0u) << "applied once";
    city_view.floor_lights_done = 0;
    city_view.update_items();
    EXPECT_EQ(lamp_actor->plane->materials[0].diffuse & 0xFFFFFFu, 0x646464u) << "and again when cleared";
    city_view.delete_actor(BaseView::get_actor(chair.actor_id));
    EXPECT_EQ(city_view.floor_lights_done, 0) << "a deleted actor asks for the lighting again";
    ground.items.clear();
}

// Which items of the opened storey and of the one below the pass updates and lights: those on
// the opened storey, and those of the class that reaches up from the storey below; one of the
// self-drawn type never, wherever it stands.
TEST_F(CityActors, TheItemsOfTheOpenedStoreyAndThoseReachingUpFromBelowAreUpdatedAndLit) {
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = city_id;
    Floor storeys[2];
    for (int32_t n = 0; n < 2; ++n) {
        storeys[n].storey = int16_t(n + 1);
        storeys[n].width = storeys[n].height = 10;
        storeys[n].matrix = identity_matrix();
        storeys[n].matrix._43 = float(n) * 160;
        storeys[n].occupier_recno = firm.recno;
        storeys[n].recno = int16_t(floor_array.add(&storeys[n]));
        id_list_add(firm.floors, storeys[n].recno);
    }
    // Each lamp differs in storey, class or type. Class 17 on storey 1 is treated like an item of
    // the opened storey, class 5 is not, and type 122 is left out even where the storey or the
    // class alone would let it in.
    const struct {
        int32_t storey;
        int16_t item_class, item_type;
        bool drawn;
        const char* what;
    } cases[] = {
        {2, 0, 0, true, "on the opened storey"},
        {1, 17, 0, true, "reaching up from below"},
        {1, 5, 0, false, "another class below"},
        {2, 0, 122, false, "self-drawn on the opened storey"},
        {1, 17, 122, false, "self-drawn reaching up from below"},
    };
    // The lamps are held by pointer so that their addresses stay the same while the vector grows;
    // item_array and the actors keep those addresses.
    std::vector<std::unique_ptr<ItemLight>> lamps;
    for (const auto& c : cases) {
        auto lamp = std::make_unique<ItemLight>();
        // Numbers the lamps from 1 in the order in which they are later put into item_array, so
        // number and place agree.
        lamp->recno = int16_t(lamps.size() + 1);
        lamp->floor = storeys[c.storey - 1].recno;
        lamp->item_class = c.item_class;
        lamp->item_type = c.item_type;
        lamp->intensity = 0.25f; // lit grey 50
        lamp->alpha = 100;       // an update moves it on
        storeys[c.storey - 1].items.push_back(ItemRef{nullptr, lamp->recno});
        lamps.push_back(std::move(lamp));
    }
    for (const auto& lamp : lamps)
        item_array.items.push_back(lamp.get());
    city_view.select_occupier(firm.recno, 2);
    ASSERT_EQ(city_view.get_open_floor(), &storeys[1]);
    city_view.build_floor_sectors();
    for (const auto& lamp : lamps) {
        Actor* a = BaseView::get_actor(base_view_actors->add(&quad.def));
        a->owner = lamp.get();
        lamp->type = OBJ_ITEM;
        lamp->actor_id = a->slot;
        // All the actors go into the opened storey's sector, those of the lower storey too, so the
        // results differ by the items' own data and not by sector.
        storeys[1].sector->add_actor(a);
        // The lower three bytes start at 0, so a lamp that is passed over cannot be mistaken for
        // one lit to 0x323232, which is 0.25 * 200 = 50 in each byte.
        for (int32_t m = 0; m < a->plane->material_count; ++m)
            a->plane->materials[m].diffuse = 0xFF000000u;
    }
    city_view.floor_lights_done = 0;
    city_view.update_items();
    for (size_t n = 0; n < lamps.size(); ++n) {
        const Actor* a = BaseView::get_actor(lamps[n]->actor_id);
        ASSERT_NE(a, nullptr) << cases[n].what;
        EXPECT_EQ(lamps[n]->alpha != 100, cases[n].drawn) << "updated: " << cases[n].what;
        EXPECT_EQ((a->plane->materials[0].diffuse & 0xFFFFFFu) == 0x323232u, cases[n].drawn)
            << "lit: " << cases[n].what;
    }
    // The actors are deleted while the lamps they point to still exist, and the storeys and the
    // item array let go of the lamps afterwards.
    for (const auto& lamp : lamps)
        if (Actor* a = BaseView::get_actor(lamp->actor_id)) city_view.delete_actor(a);
    for (Floor& f : storeys)
        f.items.clear();
    item_array.items.clear();
}

// The units of the opened storey and of the storeys next to it: those standing on the opened
// one, and those on the stairs between it and a neighbour; nothing while no storey is open.
TEST_F(CityActors, UnitsOfTheOpenedStoreyAndThoseClimbingToItAreDrawn) {
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = city_id;
    firm.first_storey = 1, firm.top_storey = 4;
    Floor storeys[4];
    for (int32_t n = 0; n < 4; ++n) {
        storeys[n].storey = int16_t(n + 1);
        storeys[n].width = storeys[n].height = 10;
        storeys[n].matrix = identity_matrix();
        storeys[n].matrix._43 = float(n) * 160;
        storeys[n].occupier_recno = firm.recno;
        storeys[n].recno = int16_t(floor_array.add(&storeys[n]));
        id_list_add(firm.floors, storeys[n].recno);
    }
    // With storey 2 open, a unit next to it counts only if its order leads towards that storey and
    // its action is neither walking, waiting nor turning. The last row repeats the order and
    // action of the unit climbing down from storey 3, but from storey 4, so the distance alone
    // rules it out.
    struct Case {
        int32_t storey, order, action;
        bool drawn;
        const char* what;
    } cases[] = {
        {1, UnitOrder::STOP, 0, false, "standing below"},
        {1, UnitOrder::USE_STAIR_UP, 42, true, "climbing up from below"},
        {1, UnitOrder::USE_STAIR_UP, UnitAction::WALK, false, "walking to the stairs below"},
        {2, UnitOrder::STOP, 0, true, "standing on the opened storey"},
        {3, UnitOrder::USE_STAIR_DOWN, 50, true, "climbing down from above"},
        {3, UnitOrder::USE_STAIR_DOWN, UnitAction::WAIT, false, "waiting above"},
        {3, UnitOrder::USE_STAIR_DOWN, UnitAction::TURN, false, "turning above"},
        {4, UnitOrder::USE_STAIR_DOWN, 50, false, "two storeys up"},
    };
    // A place far from the storeys where every body starts, so any move by the pass shows.
    const D3DVECTOR away{-1000, -1000, -1000};
    std::vector<Actor*> bodies;
    for (const Case& c : cases) {
        const int32_t recno = unit_array.add_unit(Unit::TYPE_CUSTOMER);
        Unit* unit = unit_array.get_unit(recno);
        unit->floor_recno = storeys[c.storey - 1].recno;
        unit->x = unit->y = 40;
        unit->order.order_id = c.order;
        unit->action.action_id = c.action;
        storeys[c.storey - 1].units.push_back(int16_t(recno));
        Actor* body = BaseView::get_actor(base_view_actors->add(&quad.def));
        body->owner = unit;
        unit->type = OBJ_UNIT_BODY;
        unit->actor_recno = body->slot;
        body->set_position(away);
        bodies.push_back(body);
    }
    // Comparing floats exactly is right here: a body the pass leaves alone keeps the very values
    // it was given.
    const auto moved = [&](size_t n) {
        const D3DVECTOR p = bodies[n]->get_position();
        return p.x != away.x || p.y != away.y || p.z != away.z;
    };
    // Storey 0 selects the restaurant without opening a storey. No body may move, so all of them
    // are still at the starting place for the second pass and need no reset.
    city_view.select_occupier(firm.recno, 0);
    ASSERT_EQ(city_view.get_open_floor(), nullptr);
    city_view.update_units();
    for (size_t n = 0; n < bodies.size(); ++n)
        EXPECT_FALSE(moved(n)) << "no storey open: " << cases[n].what;

    city_view.select_occupier(firm.recno, 2);
    ASSERT_EQ(city_view.get_open_floor(), &storeys[1]);
    city_view.update_units();
    for (size_t n = 0; n < bodies.size(); ++n)
        EXPECT_EQ(moved(n), cases[n].drawn) << cases[n].what;

    for (Floor& f : storeys)
        f.units.clear();
    // The unit's link is cleared first and through the actor's owner, since the actor can no
    // longer be read once it is deleted. The units themselves are freed only after this.
    for (Actor* body : bodies)
        static_cast<Unit*>(body->owner)->actor_recno = 0, city_view.delete_actor(body);
    unit_array.free_all();
}

// A walker's head hangs from the body's bone named 1; a body without one (or without a bone
// tree) takes the tuned head bone.
TEST_F(CityActors, TheHeadBoneIsTheBodysBoneOneElseTheTunedOne) {
    const int16_t tuned = unit_constants.head_bone;
    // The tuned value is global, so it is saved above and put back at the end. The value 3 differs
    // from the bone found later, index 2, so the two answers cannot be confused.
    unit_constants.head_bone = 3;
    ActorDef def;
    def.model = new Model;
    def.loaded = 1; // the definition owns the model from here
    Actor* body = BaseView::get_actor(base_view_actors->add(&def));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CityView::head_bone_of(nullptr), 3) << "no body";
    EXPECT_EQ(CityView::head_bone_of(body), 3) << "no bone tree";
    // The tree is added to the model after the body was made, and head_bone_of still finds it, as
    // it reads the model at each call.
    def.model->bone_tree = new BoneTree;
    BoneTree& tree = *def.model->bone_tree;
    tree.create(4);
    // The names run from 10 to 13, so no bone is named 1 yet and the tuned bone is still the
    // answer.
    for (int32_t i = 0; i < 4; ++i)
        tree.nodes[i].name_id = 10 + i;
    EXPECT_EQ(CityView::head_bone_of(body), 3) << "no bone named 1";
    // The result is the bone's index, 2, and not its name, 1.
    tree.nodes[2].name_id = 1;
    EXPECT_EQ(CityView::head_bone_of(body), 2) << "bone 2 is named 1";
    // The body must go before the definition leaves scope, because the definition owns the model
    // and the bone tree the body uses.
    city_view.delete_actor(body);
    unit_constants.head_bone = tuned;
}

} // namespace
