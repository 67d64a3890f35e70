// Traffic lights: the lamp colours of each state and kind, showing a state once, the shadow
// rule, the array with its cities' lists, and the models of the sample table.
#include "city/City.h"
#include "city/CityArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Checks how a traffic light turns its state into lamp colours, when it casts a shadow, and how
// the array keeps lights, actors and city lists in step. A light reaches its lamps through its
// actor's mesh, so the fixture builds that chain and marks the materials to reveal which ones were
// written. Setting a state stores it and recolours only on a change, while a special state value
// repaints the stored one. The other tests borrow global views, options and cities and put them
// back at the end.
constexpr uint32_t G = TrafficLight::GREEN, R = TrafficLight::RED, Y = TrafficLight::YELLOW,
                   D = TrafficLight::DARK;
// Marks a material that nobody has written since the last reset, which lets a test tell "painted
// dark" from "left alone".
constexpr uint32_t UNSET = 0x12345678;

// A light with an actor whose mesh has six materials, every colour unset.
class LightWithActor : public ::testing::Test {
protected:
    TrafficLight light;
    Plane* mesh = nullptr;

    // The views come first because the actor array is used right after. The mesh is hung on the
    // actor, since that is where the light looks for its materials.
    void SetUp() override {
        base_view_init();
        light.actor = base_view_actors->add(nullptr);
        mesh = Plane::make_new();
        mesh->create(0, 0, 6, 1);
        BaseView::get_actor(light.actor)->plane = mesh;
        unset();
    }
    // The actor must let go of the mesh before it is freed, and both steps need the actor array,
    // so the views are shut down last.
    void TearDown() override {
        BaseView::get_actor(light.actor)->plane = nullptr;
        Plane::free_plane(mesh);
        base_view_deinit();
    }
    // Emissive and ambient get the same marker, so comparing the two also holds for untouched
    // materials. The change flags go to 0 so that a later nonzero value proves a repaint.
    void unset() {
        for (int i = 0; i < 6; ++i)
            mesh->materials[i].emissive = mesh->materials[i].ambient = UNSET;
        mesh->change_flags = 0;
    }
    std::vector<uint32_t> emissive() const {
        std::vector<uint32_t> out;
        // Starts at 1 because material 0 is the housing, so index 0 of the result is material 1.
        for (int i = 1; i < 6; ++i)
            out.push_back(mesh->materials[i].emissive);
        return out;
    }
};
} // namespace

TEST_F(LightWithActor, StateColoursTheLampsOfEachKind) {
    struct Case {
        uint8_t kind, state;
        std::vector<uint32_t> colours; // materials 1 to 5
    };
    // A car light has two lamps lit in each state. State 1, for example, lights material 2 red and
    // material 4 yellow and darkens 1, 3 and 5. A pedestrian light writes only materials 1 and 2
    // and looks the same in states 1 and 2. An unknown kind stores the state but paints nothing.
    const Case cases[] = {
        {TrafficLight::KIND_CAR, 0, {G, D, D, D, R}},
        {TrafficLight::KIND_CAR, 1, {D, R, D, Y, D}},
        {TrafficLight::KIND_CAR, 2, {D, R, G, D, D}},
        {TrafficLight::KIND_PEDESTRIAN, 0, {D, R, UNSET, UNSET, UNSET}},
        {TrafficLight::KIND_PEDESTRIAN, 1, {G, D, UNSET, UNSET, UNSET}},
        {TrafficLight::KIND_PEDESTRIAN, 2, {G, D, UNSET, UNSET, UNSET}},
        {3, 2, {UNSET, UNSET, UNSET, UNSET, UNSET}}, // no such kind
    };
    for (const Case& c : cases) {
        light.kind = c.kind;
        // Setting the state already stored would paint nothing, so the light starts from a
        // different one: 1 when the case wants 0, otherwise 0.
        light.state = c.state == 0 ? 1 : 0; // a change
        unset();
        light.set_state(c.state);
        EXPECT_EQ(light.state, c.state);
        EXPECT_EQ(emissive(), c.colours) << int(c.kind) << " in state " << int(c.state);
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(mesh->materials[i].ambient, mesh->materials[i].emissive);
        EXPECT_EQ(mesh->materials[0].emissive, UNSET) << "the housing keeps its colour";
    }
}

TEST_F(LightWithActor, OnlyAChangeOrAShowAgainRecolours) {
    light.kind = TrafficLight::KIND_CAR;
    light.set_state(1);
    unset();
    light.set_state(1);
    // Material 4 is the yellow lamp of state 1, so a needless repaint would replace the marker
    // there.
    EXPECT_EQ(mesh->materials[4].emissive, UNSET) << "the same state twice recolours once";
    EXPECT_EQ(mesh->change_flags, 0u);
    for (int i = 0; i < 2; ++i) {
        unset();
        light.set_state(TrafficLight::SHOW_AGAIN);
        // The special value is a request and is never stored; otherwise the second round would
        // have no real state to show.
        EXPECT_EQ(light.state, 1);
        EXPECT_EQ(mesh->materials[4].emissive, Y) << "state 3 shows the stored state every time";
        EXPECT_NE(mesh->change_flags, 0u);
    }

    // Set before the light has an actor: stored, shown once the view makes the actor.
    const int32_t actor = light.actor;
    // Only the light's link is cut. The mesh stays on the actor, so a stray write would still show
    // up in material 3, the green lamp of state 2.
    light.actor = 0;
    unset();
    light.set_state(2);
    EXPECT_EQ(light.state, 2);
    EXPECT_EQ(mesh->materials[3].emissive, UNSET);
    light.actor = actor;
    light.set_state(TrafficLight::SHOW_AGAIN);
    EXPECT_EQ(mesh->materials[3].emissive, G);
}

TEST(TrafficLight, ShadowsByDetailAndCameraDistance) {
    View3D city, shadow_map, plain;
    shadow_map.shadow_pass = 1;
    View3D* const saved_view = city_view.view;
    const int32_t saved_detail = game_option.shadow_detail;
    // The distance is read from the city view's camera and not from the view being drawn, so the
    // shared pointer has to lead to the local view.
    city_view.view = &city;
    TrafficLight light;
    struct Case {
        int32_t detail;
        float distance;
        bool casts;
    };
    // Detail 0 casts nothing even at 100. Detail 1 reaches 2500 inclusive, so 2500.5 is out.
    // Detail 2 casts at 100 but not at 3000, and from 3 upward, the unusual 7 included, 9000 still
    // casts.
    const Case cases[] = {{0, 100, false},  {1, 2500.0f, true}, {1, 2500.5f, false}, {2, 100, true},
                          {2, 3000, false}, {3, 9000, true},    {4, 9000, true},     {7, 9000, true}};
    for (const Case& c : cases) {
        game_option.shadow_detail = c.detail;
        city.camera.distance = c.distance;
        EXPECT_EQ(light.casts_shadow(&shadow_map), c.casts) << c.detail << " at " << c.distance;
        EXPECT_EQ(light.can_draw_in_view(&shadow_map, 1), c.casts ? 1 : 0);
        EXPECT_TRUE(light.casts_shadow(&plain)) << "an ordinary view always draws it";
    }
    // Must happen before the local view goes out of scope, or the global would keep a pointer to a
    // dead object.
    city_view.view = saved_view;
    game_option.shadow_detail = saved_detail;
}

TEST(TrafficLight, InitOnceAndPlacedByTheRoadPiece) {
    TrafficLight light;
    // Set before the first init, to show that init leaves the state as it finds it.
    light.state = 2;
    light.init(3, 4, 1, TrafficLight::KIND_CAR);
    light.init(5, 6, 2, TrafficLight::KIND_PEDESTRIAN);
    EXPECT_EQ(light.active, 1);
    EXPECT_EQ(light.city_id, 3);
    EXPECT_EQ(light.road_piece, 4);
    EXPECT_EQ(light.kind, TrafficLight::KIND_CAR) << "an active light keeps its values";
    EXPECT_EQ(light.state, 2) << "init leaves the state";
    light.set_position(1, 2, 3);
    light.set_h_dir(0.5f);
    EXPECT_EQ(light.z, 3.0f);
    EXPECT_EQ(light.h_dir, 0.5f);
    // Ids 3 and 4 name no city or road piece here, and the lookups answer with null.
    EXPECT_EQ(light.get_city(), nullptr);
    EXPECT_EQ(light.get_road_piece(), nullptr);
    light.deinit();
    EXPECT_EQ(light.active, 0);
}

namespace {
std::vector<int32_t> ids_of(const DynArray& list) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.count; ++i) {
        int32_t v;
        // List entries come back as untyped memory, and positions count from 1; copying the bytes
        // avoids relying on their alignment.
        std::memcpy(&v, list.get(i), sizeof v);
        out.push_back(v);
    }
    return out;
}
} // namespace

TEST(TrafficLightArray, CityListsAndActors) {
    base_view_init();
    City* city = new City;
    city_array.cities.add(&city);
    const int32_t city_id = city_array.size();

    TrafficLightArray lights;
    const int32_t a = lights.add(city_id, 7, 1, TrafficLight::KIND_CAR);
    const int32_t b = lights.add(city_id, 7, 2, TrafficLight::KIND_PEDESTRIAN);
    const int32_t c = lights.add(city_id, 8, 1, TrafficLight::KIND_CAR);
    EXPECT_EQ(ids_of(city->traffic_light_ids), (std::vector<int32_t>{a, b, c}));
    ASSERT_NE(lights.get(b), nullptr);
    EXPECT_EQ(lights.get(b)->id, b);
    EXPECT_EQ(lights.get(b)->model, 2);
    EXPECT_EQ(lights.get(b)->active, 1);

    lights.get(b)->actor = base_view_actors->add(nullptr);
    // Saved now because the light, and the actor id with it, is gone after the delete.
    const int32_t actor = lights.get(b)->actor;
    lights.del(b);
    EXPECT_EQ(BaseView::get_actor(actor), nullptr) << "del deletes the actor";
    EXPECT_EQ(ids_of(city->traffic_light_ids), (std::vector<int32_t>{a, c}));
    EXPECT_EQ(lights.add(city_id, 9, 2, TrafficLight::KIND_PEDESTRIAN), b) << "the freed id again";
    // The reused id was appended, so the list is a, c, b here; removing the first entry must leave
    // c, b in that order.
    lights.del(a);
    EXPECT_EQ(ids_of(city->traffic_light_ids), (std::vector<int32_t>{c, b})) << "exactly its own id";

    // The end of a game: the views have deleted the actors; the lists are not touched.
    lights.get(c)->actor = base_view_actors->add(nullptr);
    const int32_t kept = lights.get(c)->actor;
    lights.clear();
    EXPECT_EQ(lights.size(), 0);
    EXPECT_NE(BaseView::get_actor(kept), nullptr);
    EXPECT_EQ(ids_of(city->traffic_light_ids), (std::vector<int32_t>{c, b}));

    // Take the pointer out of the global array before deleting the city it leads to.
    city_array.cities.clear();
    delete city;
    base_view_deinit();
}
