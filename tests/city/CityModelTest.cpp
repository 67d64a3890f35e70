// The city model: its set-up and release, the cell layers, the terrain queries, the object
// getters and the mouse-limit planes.
#include "CityFixture.h"

#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/CityMap.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/WalkerEmitterArray.h"

#include "../render/GameFolder.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {
class CityModel : public CityTest {
protected:
    City city;

    std::vector<std::unique_ptr<EmptySpace>> sites;

    // A site of the occupier table covering columns x..x+w-1 and rows y..y+h-1.
    int32_t site(int16_t x, int16_t y, int16_t w, int16_t h) {
        sites.push_back(std::make_unique<EmptySpace>());
        EmptySpace& o = *sites.back();
        o.cell_x = x;
        o.cell_y = y;
        o.cell_width = w;
        o.cell_height = h;
        return occupier_array.append(&o);
    }
    void set_heights(std::initializer_list<std::pair<std::pair<int, int>, float>> heights) {
        for (const auto& [at, h] : heights)
            city.get_corner(at.first, at.second)->height = h;
    }
};

float height_at(const City& city, float x, float y) {
    float h = 0;
    city.get_ground_height(x, y, h);
    return h;
}
} // namespace

TEST_F(CityModel, InitLaysOutTheGridAndDeinitReleasesIt) {
    city_kit::set_records({"PORT"});
    city_res.get(1)->population = 5000;
    recipe_res.recipes.resize(3);
    call_log.start();
    city.init(4, 3, 1);

    EXPECT_EQ(city.population, 5000);
    EXPECT_EQ(city.rent_index, 12);
    for (const int16_t* layer : {city.cells, city.road_cells})
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(layer[i], 0) << i;
    for (int i = 0; i < 20; ++i) {
        const CityCorner c = city.corners[i];
        EXPECT_EQ(c.height, 0.0f);
        EXPECT_EQ((std::vector<int>{c.land_tex[0], c.land_tex[1], c.land_tex[2]}),
                  (std::vector<int>{1, 1, 0}));
    }
    // One food record per recipe, from the highest id down.
    ASSERT_EQ(city.get_food_stat_count(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(city.get_food_stat(i)->recipe_id, 4 - i);
    EXPECT_EQ(city.mouse_limit_planes.count, 4);
    ASSERT_NE(city.road_array, nullptr);
    EXPECT_NE(city.get_scene(), nullptr); // the flat scene of a city without a map
    EXPECT_EQ(city.intersections->size(), 0);

    city.intersections->add();
    city.deinit();
    EXPECT_EQ(city.cells, nullptr);
    EXPECT_EQ(city.road_cells, nullptr);
    EXPECT_EQ(city.corners, nullptr);
    EXPECT_EQ(city.width, 0);
    EXPECT_EQ(city.get_food_stat_count(), 0);
    EXPECT_EQ(city.mouse_limit_planes.count, 0);
    EXPECT_EQ(city.road_array, nullptr);
    EXPECT_EQ(city.get_scene(), nullptr);
    EXPECT_EQ(city.intersections->size(), 0);
}

TEST_F(CityModel, MouseLimitPlanesFaceAwayFromTheCity) {
    load_tuning(CityTuning{"x/100"});
    city.init(10, 8, 0);
    const PlaneEq expected[] = {{0, -1, 0, -100}, {-1, 0, 0, -100}, {0, 1, 0, -2148}, {1, 0, 0, -2660}};
    for (int i = 0; i < 4; ++i) {
        const PlaneEq* p = city.get_mouse_limit_plane(i + 1);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->a, expected[i].a, 1e-6) << i;
        EXPECT_NEAR(p->b, expected[i].b, 1e-6) << i;
        EXPECT_NEAR(p->c, expected[i].c, 1e-6) << i;
        EXPECT_NEAR(p->d, expected[i].d, 1e-3) << i;
        EXPECT_LT(plane_eq_distance(*p, D3DVECTOR{1280, 1024, 50}), 0) << i;
    }
    EXPECT_EQ(city.get_mouse_limit_plane(0), nullptr);
    EXPECT_EQ(city.get_mouse_limit_plane(5), nullptr);
}

TEST_F(CityModel, OverlappingOccupiersKeepTheFirstIdAndReportEachCell) {
    city.init(6, 5, 0);
    const int32_t first = site(1, 1, 2, 2), second = site(2, 2, 2, 2);
    city.occupy(first);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    city.occupy(second);
    // Only cell (2, 2) overlaps; it is reported with its column and row and keeps the first id.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("2 2 Already occupied?"), std::string::npos);
    EXPECT_EQ(*city.get_cell(2, 2), first);
    EXPECT_EQ(*city.get_cell(3, 3), second);
    // A cell holding this same id is reported too; cell (2, 2), reported already for the same
    // cause, is not shown a second time.
    city.occupy(first);
    EXPECT_EQ(platform_message_box_shown_count(), 4);

    city.unoccupy(second); // clears its whole rectangle, the shared cell too
    EXPECT_EQ(*city.get_cell(2, 2), 0);
    EXPECT_EQ(*city.get_cell(1, 1), first);
    EXPECT_EQ(*city.get_cell(3, 3), 0);
}

TEST_F(CityModel, SitesReachingOffTheGridWriteOnlyTheirCellsInside) {
    city.init(4, 3, 0);
    const int32_t edge = site(-2, 2, 4, 4), away = site(100, -50, 3, 3);
    city.occupy(edge);
    city.occupy(away);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(*city.get_cell(0, 2), edge);
    EXPECT_EQ(*city.get_cell(1, 2), edge);
    EXPECT_EQ(*city.get_cell(2, 2), 0);
    city.unoccupy(edge);
    EXPECT_EQ(*city.get_cell(0, 2), 0);

    road_occupier_array.slots.push_back(occupier_array.get(edge));
    city.occupy_road(1);
    EXPECT_EQ(*city.get_road_cell(1, 2), 1);
    EXPECT_EQ(*city.get_cell(1, 2), 0);
    city.unoccupy_road(1);
    EXPECT_EQ(*city.get_road_cell(1, 2), 0);
    city.occupy(999); // no such occupier
    road_occupier_array.slots.clear();
}

TEST_F(CityModel, GroundHeightComesFromTheTriangleUnderThePoint) {
    city.init(3, 3, 0);
    for (int i = 0; i < 16; ++i)
        city.corners[i].height = 5.0f;
    float h = 0, ta = 1, tb = 1;
    city.get_ground_height_and_tilt(300, 700, h, 0.7f, ta, tb);
    EXPECT_FLOAT_EQ(h, 5.0f);
    EXPECT_EQ(ta, 0.0f);
    EXPECT_EQ(tb, 0.0f);

    // Cell (1, 1) with its corner (x1, y0) raised by 100: the lower triangle A, C, B rises
    // toward it, the upper one D, B, C too, but along other slopes.
    set_heights({{{2, 1}, 105.0f}});
    const float x0 = 256, y0 = 256;
    EXPECT_NEAR(height_at(city, x0 + 200, y0 + 50), 5 + 100 * 200 / 256.0f, 1e-3);        // sum 250
    EXPECT_NEAR(height_at(city, x0 + 200, y0 + 60), 5 + 100 * (256 - 60) / 256.0f, 1e-3); // sum 260
    // On the diagonal the point belongs to the lower triangle: both planes agree there, and
    // the lower one is the one returned.
    PlaneEq on, lower;
    city.get_ground_plane(on, x0 + 128, y0 + 128);
    city.get_ground_plane(lower, x0 + 100, y0 + 100);
    EXPECT_FLOAT_EQ(on.a, lower.a);
    EXPECT_FLOAT_EQ(on.b, lower.b);
    for (const PlaneEq& p : {on, lower})
        EXPECT_GT(p.c, 0);
    PlaneEq upper;
    city.get_ground_plane(upper, x0 + 200, y0 + 60);
    EXPECT_GT(upper.c, 0);
    EXPECT_NE(upper.b, lower.b);
}

TEST_F(CityModel, GroundQueriesOffTheGridUseTheNearestCell) {
    city.init(2, 2, 0);
    set_heights({{{0, 0}, 10.0f}, {{1, 0}, 10.0f}, {{0, 1}, 10.0f}, {{1, 1}, 10.0f}, {{2, 2}, 40.0f}});
    EXPECT_FLOAT_EQ(height_at(city, -1000, -3000), 10.0f); // cell (0, 0) is flat at 10
    // Beyond the far corner the plane of the last cell's upper triangle goes on rising.
    EXPECT_GT(height_at(city, 600, 600), 40.0f);
    for (float bad : {NAN, INFINITY, -INFINITY, 3.0e38f})
        height_at(city, bad, bad); // answered without reading off the grid
    City empty;                    // no grid at all: flat ground at 0
    EXPECT_EQ(height_at(empty, 100, 100), 0.0f);
}

TEST(TerrainTilt, AnglesOfTheNormal) {
    struct Case {
        D3DVECTOR n;
        float heading, a, b;
    };
    const Case cases[] = {
        {{0.6f, 0.8f, 0.0f}, 0.3f, 1.5707964f, 0},
        {{0, 0, 1}, 1.2f, 0, 0},
        {{0, 0.6f, 0.8f}, 0, float(std::atan2(-0.6, 0.8)), 0},
        {{0.6f, 0, 0.8f}, 0, 0, float(std::atan2(0.6, 0.8))},
    };
    for (const Case& c : cases) {
        float a = 9, b = 9;
        terrain_tilt_angles(c.n, c.heading, a, b);
        EXPECT_FLOAT_EQ(a, c.a) << c.n.x << " " << c.n.y;
        EXPECT_FLOAT_EQ(b, c.b) << c.n.x << " " << c.n.y;
    }
}

TEST_F(CityModel, AreaQueriesReadTheCornersOfTheirCells) {
    city.init(4, 4, 0);
    set_heights({{{1, 1}, 3.0f}, {{2, 2}, -1.0f}});
    EXPECT_EQ(city.get_min_height(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(city.get_max_height(0, 0, 0, 0), 3.0f); // corner (1, 1) is one of cell (0, 0)'s
    EXPECT_EQ(city.get_min_height(1, 1, 1, 1), -1.0f);
    EXPECT_TRUE(city.is_area_flat(0, 0, 0, 0, 3.0f));
    EXPECT_FALSE(city.is_area_flat(0, 0, 0, 0, 2.9f));

    // A ramp along x: every column level, each step the same.
    city.deinit();
    city.init(4, 4, 0);
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 4; ++y)
            city.get_corner(x, y)->height = float(10 * x);
    EXPECT_TRUE(city.is_ramp_x(0, 0, 3, 3));
    EXPECT_FALSE(city.is_ramp_y(0, 0, 3, 3));
    city.get_corner(3, 0)->height = 31;
    EXPECT_FALSE(city.is_ramp_x(0, 0, 3, 3));

    D3DVECTOR n;
    city.get_corner_normal(n, 1, 1, false);
    EXPECT_NEAR(n.x, -std::sin(std::atan(10.0 / 256)), 1e-5);
    EXPECT_NEAR(n.y, 0, 1e-6);
    city.get_corner_normal(n, 1, 1, true);
    EXPECT_EQ(n.z, 0.0f);

    const int32_t s = site(2, 2, 1, 1);
    city.occupy(s);
    const int8_t ok = 0, no = -1;
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 4; ++y)
            city.get_corner(x, y)->height = 0;
    EXPECT_TRUE(city.can_build_on(0, 0, 1, 1, &ok, 0));
    EXPECT_FALSE(city.can_build_on(0, 0, 1, 1, &no, 0));
    EXPECT_FALSE(city.can_build_on(1, 1, 2, 2, &ok, 0)); // the site stands on (2, 2)
    EXPECT_FALSE(city.is_area_free(3, 3, 4, 4));         // off the grid
    city.get_corner(0, 0)->height = -0.5f;
    EXPECT_FALSE(city.can_build_on(0, 0, 0, 0, &ok, 1));
}

TEST_F(CityModel, GettersResolveListIdsThroughTheirArrays) {
    city.init(2, 2, 0);
    Firm firm;
    Car car;
    WalkerEmitter emitter;
    city_kit::add_firm(city, &firm);
    for (Car* c : {static_cast<Car*>(nullptr), &car}) // the array does not own these
        car_array.cars.add(&c);
    walker_emitter_array.entries = {&emitter};
    for (int32_t id : {2, 1, 3, 0})
        city.car_ids.add(&id);
    for (int16_t id : {1, 2})
        city.walker_emitter_ids.add(&id);

    EXPECT_EQ(city.get_firm(1), &firm);
    EXPECT_EQ(city.get_firm(2), nullptr);
    EXPECT_EQ(city.get_car(1), &car);
    EXPECT_EQ(city.get_car(2), nullptr); // an empty slot
    EXPECT_EQ(city.get_car(3), nullptr); // above the array's count
    EXPECT_EQ(city.get_car(4), nullptr); // below 1
    EXPECT_EQ(city.get_car(5), nullptr); // outside the list
    EXPECT_EQ(city.get_car_count(), 4);
    EXPECT_EQ(city.get_walker_emitter(1), &emitter);
    EXPECT_EQ(city.get_walker_emitter(2), nullptr);
    EXPECT_EQ(city.get_decor(1), nullptr);
    EXPECT_EQ(city.get_water(1), nullptr);
    EXPECT_EQ(city.get_road(1), nullptr);
    EXPECT_EQ(city.get_road_count(), 0);
    EXPECT_TRUE(city.has_terrain());
    car_array.cars.clear();
    walker_emitter_array.entries.clear();
}

TEST_F(CityModel, TheLastBoxAddedThatHoldsThePointIsFound) {
    City* listed = city_array.get_city(city_array.create_blank_city(4, 4));
    const int32_t a = city_box_array.add(listed->city_id, BoundBox{{0, 0, 0}, {100, 100, 100}});
    const int32_t b = city_box_array.add(listed->city_id, BoundBox{{50, 50, 0}, {150, 150, 100}});
    EXPECT_EQ(int16_t(listed->find_city_box(D3DVECTOR{60, 60, 0})->box_id), b);
    EXPECT_EQ(int16_t(listed->find_city_box(D3DVECTOR{10, 10, 100})->box_id), a); // ends included
    EXPECT_EQ(listed->find_city_box(D3DVECTOR{10, 10, 101}), nullptr);
    city_box_array.get(a)->marked = city_box_array.get(b)->marked = 1;
    listed->clear_city_box_marks();
    EXPECT_EQ(city_box_array.get(a)->marked + city_box_array.get(b)->marked, 0);
}

TEST_F(CityModel, MapIsLoadedOnceAndItsObjectsPlacedOnce) {
    GameFolder game;
    game.write_archive("MAP/T/T_T.res",
                       {{"T.WOR", GameFolder::lines({"World v1 SizeX 1", "SizeY 1", "Nodes",
                                                     "CreateNode Node 1 {", "Name = 11;", "T", "F", "X 2",
                                                     "Y 2", "Z 0", "HD 0", "SX 4", "SY 4", "SZ 1", "}"})}});
    game.write_archive("MAP/T/T_11.res", {{"11.STG", GameFolder::lines({"Stage v1 GridX 32", "GridY 32"})}});
    city_kit::set_records({"PORT"});
    std::strcpy(city_res.get(1)->map_name, "T");
    city.init(4, 3, 1);
    EXPECT_FALSE(city.is_map_loaded());
    city.load_map(0);
    ASSERT_TRUE(city.is_map_loaded());
    CityMap* map = city.city_map;
    city.load_map(0);
    EXPECT_EQ(city.city_map, map);
    EXPECT_STREQ(map->name, "T");

    call_log.start();
    city.intersections->add(); // rebuilt from the node's empty graph
    city.init_map_objects(-1);
    EXPECT_EQ(city.intersections->size(), 0);
    city.intersections->add();
    city.init_map_objects(-1);
    EXPECT_EQ(city.intersections->size(), 1); // placed once
    ASSERT_NE(map->scene, nullptr);
    EXPECT_EQ(city.road_array->path_graph, map->get_node(1)->path_graph);
    EXPECT_NE(city.road_array->path_graph, nullptr);

    city.delete_map();
    EXPECT_EQ(city.city_map, nullptr);
}
