// The sectors of the city view: which cluster an outdoor actor's box joins (containment, least
// growth, the extent cap, boxes without volume), the old terrain's block grid at the city's
// edge, the opened storey's floor, room and outer sectors with their default lights, and
// their removal.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "mesh/Actor.h"
#include "render/Light.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "screens/front/FrontFixture.h"
#include "support/FloorRoomsSupport.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#undef MEM_SOURCE_FILE // another file of the same unit may name its own
#define MEM_SOURCE_FILE "CityViewSectorsTest"

namespace {

BoundBox box(float x1, float y1, float z1, float x2, float y2, float z2) {
    return {{x1, y1, z1}, {x2, y2, z2}};
}

void expect_box(const BoundBox& got, const BoundBox& want, const char* what) {
    EXPECT_FLOAT_EQ(got.min.x, want.min.x) << what;
    EXPECT_FLOAT_EQ(got.min.y, want.min.y) << what;
    EXPECT_FLOAT_EQ(got.min.z, want.min.z) << what;
    EXPECT_FLOAT_EQ(got.max.x, want.max.x) << what;
    EXPECT_FLOAT_EQ(got.max.y, want.max.y) << what;
    EXPECT_FLOAT_EQ(got.max.z, want.max.z) << what;
}

class CityViewSectors : public FrontFixture {
protected:
    City* city = nullptr;
    int16_t city_id = 0;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city_id = int16_t(city_array.create_blank_city(40, 40));
        city = city_array.get_city(city_id);
        ASSERT_NE(city, nullptr);
        if (!city->get_scene()) city->create_flat_scene();
        ASSERT_NE(city->get_scene(), nullptr);
    }
    void TearDown() override {
        city_view.free_floor_sectors();
        city_view.free_city_sectors(city);
        city_view.set_city(0);
        city_view.deinit();
        forget_test_firms();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // A cluster sector of that box, appended to the city's list.
    Sector* cluster(const BoundBox& b) {
        Sector* s = city->get_scene()->add_sector();
        s->reset(b);
        city->extra_sectors = static_cast<Sector**>(
            mem_resize(city->extra_sectors, sizeof(Sector*) * size_t(city->extra_sector_count + 1)));
        city->extra_sectors[city->extra_sector_count++] = s;
        return s;
    }
};

// Sector choice by an actor's box, one row a case: the clusters before, the actor's box, the
// index of the sector chosen (-1 a new one) and its box after.
TEST_F(CityViewSectors, AnActorsBoxJoinsTheClusterThatHoldsItOrGrowsLeast) {
    struct Case {
        const char* name;
        std::vector<BoundBox> clusters;
        BoundBox actor;
        int32_t chosen;
        BoundBox after;
    };
    const BoundBox big = box(0, 0, 0, 1000, 1000, 500);
    const std::vector<Case> cases = {
        {"strictly inside on x, y and the top; the bottom is not compared",
         {big, box(0, 0, 0, 2000, 2000, 600)},
         box(10, 10, -50, 20, 20, 100),
         0,
         big},
        {"touching the low x edge is not inside: it grows (to the ground)",
         {big},
         box(0, 10, 10, 20, 20, 100),
         0,
         box(0, 0, 0, 1000, 1000, 500)},
        {"the least growth wins",
         {box(0, 0, 0, 100, 100, 100), box(1000, 0, 0, 3000, 1000, 100)},
         box(900, 10, 10, 990, 20, 50),
         1,
         box(900, 0, 0, 3000, 1000, 100)},
        {"equal growth keeps the earlier sector",
         {box(0, 0, 0, 100, 100, 100), box(300, 0, 0, 400, 100, 100)},
         box(150, 10, 10, 250, 20, 50),
         0,
         box(0, 0, 0, 250, 100, 100)},
        {"a merged extent of exactly 3635.2 is accepted",
         {box(0, 0, 0, 1000, 1000, 100)},
         box(3000, 10, 10, 3635.2f, 20, 50),
         0,
         box(0, 0, 0, 3635.2f, 1000, 100)},
        {"3635.3 is refused: a new sector on the ground under the box's cells",
         {box(0, 0, 0, 1000, 1000, 100)},
         box(3000, 10, 10, 3635.3f, 20, 50),
         -1,
         box(3000, 10, 0, 3635.3f, 20, 50)},
        {"a sector without volume loses to one with volume",
         {box(0, 0, 0, 100, 100, 0), box(0, 0, 0, 400, 400, 100)},
         box(500, 10, 10, 600, 20, 50),
         1,
         box(0, 0, 0, 600, 400, 100)},
        {"only a merge without volume grows a sector without volume",
         {box(0, 0, 5, 100, 100, 5)},
         box(200, 10, 5, 300, 20, 5),
         0,
         box(0, 0, 0, 300, 100, 5)},
        {"a sector without volume alone: a new one is made",
         {box(0, 0, 0, 100, 100, 0)},
         box(200, 10, 10, 300, 20, 50),
         -1,
         box(200, 10, 0, 300, 20, 50)},
        {"a new sector beyond the city's low edge keeps its own bottom",
         {},
         box(-900, -900, -40, -800, -800, 50),
         -1,
         box(-900, -900, -40, -800, -800, 50)},
        {"a new sector beyond the city's high edge (40 cells) keeps its own bottom",
         {},
         box(11000, 11000, -40, 11100, 11100, 50),
         -1,
         box(11000, 11000, -40, 11100, 11100, 50)},
        {"a new sector reaching over the high edge stands on the ground of the last cells",
         {},
         box(10100, 10100, 30, 10400, 10400, 50),
         -1,
         box(10100, 10100, 0, 10400, 10400, 50)},
        {"reaching a sector's top is not inside it: the next one holding the box is taken",
         {big, box(0, 0, 0, 2000, 2000, 600)},
         box(10, 10, 10, 20, 20, 500),
         1,
         box(0, 0, 0, 2000, 2000, 600)},
        {"touching a sector's high y edge is not inside it",
         {big, box(0, 0, 0, 2000, 2000, 600)},
         box(10, 980, 10, 20, 1000, 100),
         1,
         box(0, 0, 0, 2000, 2000, 600)},
        {"of two sectors holding the box the first in the list is taken",
         {box(0, 0, 0, 2000, 2000, 600), big},
         box(10, 10, 10, 20, 20, 100),
         0,
         box(0, 0, 0, 2000, 2000, 600)},
        {"a merged extent of 3635.3 in y is refused as well",
         {box(0, 0, 0, 1000, 1000, 100)},
         box(10, 3000, 10, 20, 3635.3f, 50),
         -1,
         box(10, 3000, 0, 20, 3635.3f, 50)},
        {"an actor without volume joins the sector it touches by the least growth",
         {box(0, 0, 0, 100, 100, 100)},
         box(150, 50, 50, 150, 50, 50),
         0,
         box(0, 0, 0, 150, 100, 100)},
    };
    for (const Case& c : cases) {
        city_view.free_city_sectors(city);
        std::vector<Sector*> made;
        for (const BoundBox& b : c.clusters)
            made.push_back(cluster(b));
        Sector* got = city_view.find_cluster_sector(city, c.actor);
        ASSERT_NE(got, nullptr) << c.name;
        if (c.chosen >= 0) {
            EXPECT_EQ(got, made[size_t(c.chosen)]) << c.name;
            EXPECT_EQ(city->extra_sector_count, int16_t(c.clusters.size())) << c.name;
        } else {
            EXPECT_EQ(city->extra_sector_count, int16_t(c.clusters.size() + 1)) << c.name;
            EXPECT_EQ(city->extra_sectors[city->extra_sector_count - 1], got) << c.name;
        }
        expect_box(got->box, c.after, c.name);
    }
}

// An actor is placed by the centre of its bounding sphere; a second one inside the cluster
// the first made joins it without growing it.
TEST_F(CityViewSectors, ActorsMakeAndFillTheirCluster) {
    const int32_t slot = base_view_actors->add(nullptr);
    Actor* actor = BaseView::get_actor(slot);
    actor->radius = 50;
    actor->set_position(D3DVECTOR{1000, 1000, 0});
    Sector* first = city_view.find_actor_sector(city, actor, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(city->extra_sector_count, 1);
    const BoundBox before = first->box;
    actor->radius = 10;
    EXPECT_EQ(city_view.find_actor_sector(city, actor, false), first);
    expect_box(first->box, before, "unchanged");
    base_view_actors->remove(slot);
}

// On sloping ground a cluster's bottom is the lowest corner under its cells: a new sector
// reaches one cell further than its box on the high sides, a grown one does not. A growth drops
// the scene's sector tree (it is built again for the next frame); taking in a box that fits
// keeps it.
TEST_F(CityViewSectors, AClustersBottomIsTheLowestGroundUnderItsCells) {
    ASSERT_NE(city->corners, nullptr);
    // Falling toward the high x and y: the lowest corner of a range is its far one.
    for (int32_t y = 0; y <= city->height; ++y)
        for (int32_t x = 0; x <= city->width; ++x)
            city->get_corner(x, y)->height = -float(x + 100 * y);
    Scene* scene = city->get_scene();

    // Cells 1..1 of the box and one more: corners up to (3, 3).
    Sector* made = city_view.find_cluster_sector(city, box(300, 300, 50, 400, 400, 60));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->box.min.z, -(3 + 300));

    // Grown to cells 0..4 x 0..3 (no cell more): corners up to (5, 4).
    city_view.free_city_sectors(city);
    Sector* grown = cluster(box(0, 0, 0, 1000, 1000, 100));
    scene->build_sector_tree();
    ASSERT_NE(scene->sector_tree, nullptr);
    EXPECT_EQ(city_view.find_cluster_sector(city, box(500, 500, 10, 600, 600, 50)), grown);
    EXPECT_NE(scene->sector_tree, nullptr) << "a box that fits grows nothing";
    EXPECT_EQ(city_view.find_cluster_sector(city, box(1100, 10, 10, 1200, 20, 50)), grown);
    expect_box(grown->box, box(0, 0, -(5 + 400), 1200, 1000, 100), "grown");
    EXPECT_EQ(scene->sector_tree, nullptr) << "a growth drops the sector tree";
}

// The old terrain's grid: an actor beyond the city's edge counts in the nearest block.
TEST_F(CityViewSectors, TheOldTerrainGridClampsActorsOutsideTheCity) {
    // 40 x 40 cells: 3 x 3 blocks of 14.
    std::vector<Sector*> grid;
    city->flat_sector_grid = static_cast<Sector**>(mem_alloc(sizeof(Sector*) * 9));
    for (int i = 0; i < 9; ++i) {
        city->flat_sector_grid[i] = city->get_scene()->add_sector();
        grid.push_back(city->flat_sector_grid[i]);
    }
    city->flat_sector_grid_count = 9;
    const int32_t slot = base_view_actors->add(nullptr);
    Actor* actor = BaseView::get_actor(slot);
    const struct {
        float x, y;
        int32_t block;
    } cases[] = {{100, 100, 0}, {15 * 256, 100, 1}, {100, 29 * 256, 6}, {-5000, -5000, 0},
                 {99999, 99999, 8}, {99999, 100, 2}};
    for (const auto& c : cases) {
        actor->set_position(D3DVECTOR{c.x, c.y, 0});
        EXPECT_EQ(city_view.find_actor_sector(city, actor, true), grid[size_t(c.block)]) << c.x << "," << c.y;
    }
    base_view_actors->remove(slot);
}

// Outside the device fixture: the fatal report ends the forked child at once.
TEST(CityViewTerrain, ACityOfTheTableWithoutTheNewTerrainIsFatal) {
    CityInfo record = {};
    std::strcpy(record.name, "OLDTOWN"); // no map folder: the old terrain
    city_res.rec_array = &record;
    city_res.rec_count = 1;
    City old_town;
    old_town.city_res_id = 1;
    EXPECT_EXIT(city_view.check_terrain(&old_town), testing::ExitedWithCode(254), "Old terrain not supported");
    City blank; // no record: the editor's flat city is drawn
    city_view.check_terrain(&blank);
    city_view.check_terrain(nullptr);
    city_res.rec_array = nullptr;
    city_res.rec_count = 0;
}

// A restaurant storey opened in the view: the floor sector, a kind-1 room's own sector, the
// kind-4 room sharing the floor's, and the outer sector with copies of the floor's lights.
TEST_F(CityViewSectors, TheOpenedStoreyGetsFloorRoomAndOuterSectorsWithTheirLights) {
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = city_id;
    firm.ambient_brightness = 0.7f;
    Floor ground, upper;
    for (Floor* f : {&ground, &upper}) {
        f->width = 20;
        f->height = 10;
        f->matrix = identity_matrix();
        f->matrix._41 = 1000;
        f->matrix._42 = 2000;
        f->recno = int16_t(floor_array.add(f));
        id_list_add(firm.floors, f->recno);
    }
    ground.storey = 1;
    upper.storey = 2;
    upper.matrix._43 = 160;
    list_test_room(upper, 1, 2, 3, 6, 7);
    list_test_room(upper, CityView::SHARED_ROOM_KIND, 8, 1, 12, 5);
    city_view.set_city(city_id);
    city_view.select_occupier(firm.recno, 2);
    ASSERT_EQ(city_view.get_open_floor(), &upper);
    Scene* scene = city->get_scene();
    const int32_t sectors_before = scene->get_sector_count();

    city_view.build_floor_sectors();
    ASSERT_NE(upper.sector, nullptr);
    ASSERT_NE(upper.sector_2, nullptr);
    EXPECT_EQ(ground.sector, nullptr);
    Room* own = room_array.get(upper.rooms[0]);
    Room* shared = room_array.get(upper.rooms[1]);
    ASSERT_NE(own->light_set, nullptr);
    EXPECT_EQ(shared->light_set, upper.sector);
    EXPECT_EQ(scene->get_sector_count(), sectors_before + 3);
    // The boxes are centred on the storey, whose cells run from its matrix's origin (20 x 10
    // cells of 16 units: its middle is 160, 80 in): the floor's holds every cell with 20 to
    // spare, the room's its cells (2, 3)-(6, 7).
    expect_box(upper.sector->box, box(1000 - 20, 2000 - 20, 140, 1000 + 340, 2000 + 180, 340), "floor");
    expect_box(upper.sector_2->box, upper.sector->box, "outer");
    expect_box(own->light_set->box, box(1000 + 36, 2000 + 52, 140, 1000 + 116, 2000 + 132, 340), "room");
    EXPECT_EQ(upper.sector->own_lights, 1);
    EXPECT_EQ(upper.sector->priority, -1);
    EXPECT_EQ(own->light_set->own_lights, 1);
    EXPECT_EQ(own->light_set->priority, -2);
    EXPECT_EQ(upper.sector_2->own_lights, 0);
    EXPECT_EQ(upper.sector_2->priority, -1);

    const float pi = std::numbers::pi_v<float>;
    struct Row {
        uint32_t type;
        uint8_t override_flag;
        uint8_t grey;
        float intensity;
    };
    const Row floor_rows[4] = {{1, 1, 153, 0.7f}, {1, 0, 153, 0.7f}, {2, 1, 127, 0.5f}, {2, 0, 127, 0.5f}};
    const Row room_rows[4] = {{1, 1, 153, 0.7f}, {1, 0, 153, 0.7f}, {2, 1, 204, 0.8f}, {2, 0, 204, 0.8f}};
    for (auto [sector, rows] : {std::pair{upper.sector, floor_rows}, std::pair{own->light_set, room_rows},
                                std::pair{upper.sector_2, floor_rows}}) {
        ASSERT_EQ(sector->light_count, 4);
        for (int i = 0; i < 4; ++i) {
            const Light* l = sector->get_light(i);
            EXPECT_EQ(l->type, rows[i].type) << i;
            EXPECT_EQ(l->override, rows[i].override_flag) << i;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(l->colour[k], rows[i].grey) << i;
            EXPECT_FLOAT_EQ(l->intensity, rows[i].intensity) << i;
            EXPECT_FLOAT_EQ(l->heading, rows[i].type == 2 ? pi / 4 : 0) << i;
            EXPECT_FLOAT_EQ(l->tilt, rows[i].type == 2 ? pi / 6 : 0) << i;
        }
    }

    // A second build changes nothing.
    Sector* const kept[3] = {upper.sector, own->light_set, upper.sector_2};
    city_view.build_floor_sectors();
    EXPECT_EQ(scene->get_sector_count(), sectors_before + 3);
    EXPECT_EQ(upper.sector, kept[0]);
    EXPECT_EQ(own->light_set, kept[1]);
    EXPECT_EQ(upper.sector_2, kept[2]);
    EXPECT_EQ(upper.sector->light_count, 4);

    // Removal takes the actors along; the shared room's sector goes once, with its floor.
    const int32_t slot = base_view_actors->add(nullptr);
    own->light_set->add_actor(BaseView::get_actor(slot));
    city_view.free_floor_sectors();
    EXPECT_EQ(upper.sector, nullptr);
    EXPECT_EQ(upper.sector_2, nullptr);
    EXPECT_EQ(own->light_set, nullptr);
    EXPECT_EQ(shared->light_set, nullptr);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr);
    EXPECT_EQ(scene->get_sector_count(), sectors_before);
    city_view.select_occupier(0, 0);
    clear_test_rooms(upper);
    floor_array.floors.clear();
}

} // namespace
