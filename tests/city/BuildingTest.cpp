// Buildings: what init sets, the land, build and upkeep prices, the neighbourhood rating, the
// default upgrade items and the upgrade list, the night glow of the upgrade actors, drawing
// into the shadow map and the saved record.
#include "support/TestPaths.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/CallLog.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorBuild.h"
#include "render/Sys3D.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Sets up a small world in place of the game's tables: one city, three building kinds and two firm
// kinds, all owned by the fixture and reached by the code through global tables. Just the tuning
// resource comes from the game folder. Building kinds are numbered from 1, so kind 1 is kinds[0],
// whereas firm kinds are numbered from 0, so firm kind 1 is firm_kinds[1].
class Buildings : public ::testing::Test {
protected:
    City town;
    BuildingKind kinds[3] = {};
    FirmInfo firm_kinds[2] = {};

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        town.init(24, 24, 0);
        // The array's add takes the address of an entry, and the entry is itself a City pointer,
        // so the pointer needs a variable of its own.
        City* listed = &town;
        city_array.cities.add(&listed);
        // Matches the city number that the add helper passes to add_building.
        town.city_id = 1;
        kinds[0].width = 2, kinds[0].height = 2, kinds[0].firm_kind = 1, kinds[0].digit_value = 7;
        kinds[1].width = 3, kinds[1].height = 2, kinds[1].firm_kind = 0;
        kinds[2].width = 16, kinds[2].height = 8; // 128 cells: a negative signed byte
        building_res.rec_array = kinds;
        building_res.rec_count = 3;
        // The two factors differ so that a price shows which firm kind was used: anything priced
        // as firm kind 1 comes out doubled.
        firm_kinds[0].price_factor = 1.0f;
        firm_kinds[1].price_factor = 2.0f;
        firm_res.rec_array = firm_kinds;
        firm_res.rec_count = 2;
        // A fixed seed makes the random draws repeat from run to run.
        misc.set_random_seed(7);
    }
    // Undoes the global state that the tests change. The buildings are freed first, while the
    // tables and the city they refer to are still in place; the table pointers are then cleared
    // because the arrays behind them end with the fixture.
    void TearDown() override {
        call_log.stop();
        occupier_array.free_all();
        upgrade_item_array.clear();
        firm_upgrade_item_res.upgrades.clear();
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        firm_res.rec_array = nullptr;
        firm_res.rec_count = 0;
        city_array.cities.clear(1);
        game_play_res.free();
        sys3d.glow_enabled = 0;
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
    }
    // A building of the kind on the cell corner (x, y) x 256, listed by the occupier array.
    static Building* add(int32_t kind, int32_t x = 4, int32_t y = 4, int32_t top = 1, int32_t view = 0) {
        const int32_t recno =
            occupier_array.add_building(1, float(x * 256), float(y * 256), 0, 0, kind, top, view);
        Occupier* o = occupier_array.get(recno);
        // A number that yields no occupier gives null, so a test can assert on the result.
        return o ? o->as_building() : nullptr;
    }
};

// A quad whose one material glows, and an actor of it in the views' shared array.
struct GlowQuad : QuadDef {
    // Marks the glow at both levels, on the material and on the plane that holds it.
    GlowQuad() {
        Plane* p = def.get_mesh();
        p->materials[0].flags |= 0x08;
        p->flags_b |= Plane::B_GLOW;
    }
    // Needs base_view_init to have run, since the shared actor array is used. The returned slot is
    // the number that BaseView::get_actor takes.
    int32_t add_actor() {
        const int32_t slot = base_view_actors->add(&def);
        return slot;
    }
};

// Expected prices are worked out from the tuning values read at run time, so the tests check the
// formulas and still hold when a value is retuned.
float key(const char* section, const char* name) {
    return tuning_real(section, name);
}
} // namespace

// A view of 0 means "not given" and becomes 50, while 70 is kept. Top storey 3 gives four storeys,
// because the ground floor counts as well, and all of them share one light offset between 0 and
// 14.
TEST_F(Buildings, InitSetsTheViewRatingTheStoreyLightsAndTheLandValue) {
    const Building* plain = add(1, 4, 4, 3, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->view_rating, 50);
    EXPECT_EQ(plain->sale_mode, 1);
    EXPECT_EQ(plain->building_name_id, 0);
    EXPECT_EQ(add(1, 10, 10, 1, 70)->view_rating, 70);
    ASSERT_EQ(plain->storey_count, 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plain->storey_light_offsets[i], plain->storey_light_offsets[0]);
        EXPECT_GE(plain->storey_light_offsets[i], 0);
        EXPECT_LE(plain->storey_light_offsets[i], 14);
    }
    EXPECT_FLOAT_EQ(plain->land_value_factor, 1.0f); // the city has no land-value bitmap
}

TEST_F(Buildings, AnswersTheCastsAsItself) {
    Building* b = add(1);
    EXPECT_EQ(b->as_building(), b);
    EXPECT_EQ(b->as_model_occupier(), b);
    EXPECT_EQ(b->as_firm(), nullptr);
    EXPECT_EQ(b->as_place_building(), nullptr);
    EXPECT_EQ(b->as_empty_space(), nullptr);
    Firm f;
    // A Firm answers both casts, because it is also a building, whereas a plain building gives
    // null for as_firm. Callers can therefore use as_firm to tell the two apart.
    EXPECT_EQ(f.as_firm(), &f);
    EXPECT_EQ(f.as_building(), &f);
}

TEST_F(Buildings, PricesTheLandTheBuildingAndTheUpkeep) {
    Building* b = add(1, 4, 4, 1, 40);
    const float per_unit = key("LANDCOST", "perUnit"), view_mult = key("BUILCOST", "VIEWMULT");
    const float first = key("BUILCOST", "perUnit1"), further = key("BUILCOST", "perUnit2");
    const float upkeep = key("MAINTAIN", "MAINCON1");
    // The footprint of 2 by 2 cells is scaled by the land value factor, here 1, and by the unit
    // price. The view rating is added on top and is not multiplied by the area.
    EXPECT_FLOAT_EQ(b->get_land_price(), 2 * 1.0f * 2 * per_unit + 40 * view_mult);

    // The first storey has its own unit price and each further one another, so three storeys cost
    // first + 2 * further for each of the 6 cells. Zero storeys are charged as one. The firm
    // kind's factor doubles the storey part but not the view part.
    struct Case {
        int32_t storeys, firm_kind;
        float expected;
    } cases[] = {
        {0, 0, first * 6 + 40 * view_mult},
        {1, 0, first * 6 + 40 * view_mult},
        {3, 0, (first + 2 * further) * 6 + 40 * view_mult},
        {3, 1, (first + 2 * further) * 6 * 2 + 40 * view_mult},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(b->get_build_cost(c.storeys, 3, 2, c.firm_kind), c.expected)
            << c.storeys << " " << c.firm_kind;

    // Kind 0 is the firm kind 0 for a plain building, the firm's own for a restaurant.
    EXPECT_FLOAT_EQ(b->get_maintenance_cost(2, 2, 2, 0), 8 * upkeep);
    Firm f;
    f.firm_kind = 1;
    // The arguments are the same as for the plain building above, where 0 stood for firm kind 0.
    // Here the firm's own kind 1 is used, so the 8 units cost twice as much, and passing 1 changes
    // nothing.
    EXPECT_FLOAT_EQ(f.get_maintenance_cost(2, 2, 2, 0), 8 * upkeep * 2);
    EXPECT_FLOAT_EQ(f.get_maintenance_cost(2, 2, 2, 1), 8 * upkeep * 2);
}

TEST_F(Buildings, RatesTheLandCostOverTheNeighbourhoodInsideTheCity) {
    const float c1 = key("BUILDING", "LACOCON1"), c2 = key("BUILDING", "LACOCON2");
    Building* corner = add(1, 0, 0);
    corner->site_value = 100;
    // The site value is spread over the 4 cells of the footprint, and the total is capped at 100.
    // The second term does not depend on the site value, which is why a building with site value 0
    // still gets a rating below.
    const int32_t own = std::min(int32_t(100.0f / 4 * c1 + 200.0f / 4 * c2), 100);
    EXPECT_EQ(corner->get_land_cost_rating(), own);
    // Alone at the city's corner, the window past the edge counts only its own cells.
    EXPECT_EQ(corner->get_average_land_cost_rating(), own);
    Building* next = add(1, 2, 0);
    next->site_value = 0;
    const int32_t other = std::min(int32_t(200.0f / 4 * c2), 100);
    // The average is weighted by cells: both buildings cover 4, so each rating counts four times
    // and the sum is divided by 8 in whole numbers.
    EXPECT_EQ(corner->get_average_land_cost_rating(), (4 * own + 4 * other) / 8);

    // The land cost stays 0 while the city's factor is unset.
    EXPECT_FLOAT_EQ(corner->get_land_cost(), 0.0f);
    town.land_cost_factor = 2.0f;
    EXPECT_FLOAT_EQ(corner->get_land_cost(),
                    float(corner->get_average_land_cost_rating()) * key("BUILDING", "ACLACOCO") * 2.0f);
    // The rent index is a percentage, so 10 makes the rent a tenth of the land cost.
    town.rent_index = 10;
    EXPECT_FLOAT_EQ(corner->get_rent(), corner->get_land_cost() * 10 / 100.0f);

    // 128 cells is -128 as a signed byte: the rating turns negative.
    Building huge;
    huge.kind = 3;
    huge.site_value = 1000;
    EXPECT_LT(huge.get_land_cost_rating(), 0);
    huge.site_value = 1e9f;
    EXPECT_LE(corner->get_land_cost_rating(), 100);
}

// An upgrade is installed at once when its level is 0, its firm kind and size match the
// building's, and its placement exists there. Each record but the first misses one of these, so
// the installed numbers show which conditions were applied.
TEST_F(Buildings, InstallsTheDefaultUpgradesThatFitIt) {
    // Kind 1 is 2 x 2 cells of firm kind 1.
    auto rec = [](int16_t firm_kind, int16_t a, int16_t b, int16_t placement, int16_t level) {
        UpgradeItem r;
        r.firm_kind = firm_kind, r.building_class_a = a, r.building_class_b = b, r.placement = placement,
        r.required_level = level;
        return r;
    };
    firm_upgrade_item_res.upgrades = {
        rec(1, 2, 2, 1, 0), // fits kind 1
        rec(1, 2, 2, 1, 1), // bought, not installed by default
        rec(1, 3, 2, 1, 0), // another size
        rec(0, 2, 2, 1, 0), // another firm kind
        rec(1, 2, 2, 2, 0), // on the first storey: not on a building of one storey
    };
    for (int16_t n = 1; n <= 5; ++n)
        firm_upgrade_item_res.upgrades[size_t(n - 1)].recno = n;
    // The low building gets the first record alone. The second, one storey higher, also gets
    // record 5, the one whose placement needs another storey.
    const Building* low = add(1, 4, 4, 1);
    ASSERT_EQ(low->upgrade_ids.count, 1);
    EXPECT_EQ(low->get_upgrade_item(1)->upgrade_id, 1);
    // The item points back to its building, so the link can be followed from either side.
    EXPECT_EQ(low->get_upgrade_item(1)->occupier_recno, low->recno);
    const Building* high = add(1, 10, 10, 2);
    ASSERT_EQ(high->upgrade_ids.count, 2);
    EXPECT_EQ(high->get_upgrade_item(2)->upgrade_id, 5);
}

TEST_F(Buildings, KeepsEachUpgradeIdOnceAndDropsTheActorsOnEveryChange) {
    base_view_init();
    Building* b = add(1);
    b->add_upgrade_id(4);
    // No model is needed here: the test just wants a live slot to see whether it is deleted.
    const int32_t actor = base_view_actors->add(nullptr);
    // Actor ids are indexed from 0, but get_upgrade_id and get_upgrade_item count from 1, so entry
    // 0 belongs to upgrade 1.
    b->upgrade_actor_ids[0] = actor;
    ASSERT_NE(BaseView::get_actor(actor), nullptr);
    // Adding an id that is already listed does not lengthen the list, yet it still drops the
    // actors and zeroes their ids. Code holding an actor number must not keep it across such a
    // call.
    b->add_upgrade_id(4);
    EXPECT_EQ(b->upgrade_ids.count, 1);
    EXPECT_EQ(BaseView::get_actor(actor), nullptr) << "the upgrade's actor was deleted";
    EXPECT_EQ(b->upgrade_actor_ids[0], 0);
    b->add_upgrade_id(5);
    // The argument is a position, not an upgrade id: it removes id 4 from the front, and 5 moves
    // up to position 1.
    b->remove_upgrade_at(1);
    ASSERT_EQ(b->upgrade_ids.count, 1);
    EXPECT_EQ(b->get_upgrade_id(1), 5);
    base_view_deinit();
}

TEST_F(Buildings, ReplacedUpgradeLeavesARestaurant) {
    // The new sign replaces the old one; of two old signs only the most recently listed goes.
    UpgradeItem old_sign, new_sign;
    old_sign.recno = 1, new_sign.recno = 2;
    new_sign.replaces = 1;
    firm_upgrade_item_res.upgrades = {old_sign, new_sign};
    // Created on the heap because the occupier array takes it over; free_all in the tear-down
    // disposes of it.
    Firm* f = new Firm;
    f->kind = 1;
    const int32_t recno = occupier_array.append(f);
    f->occupier_type = OCCUPIER_FIRM;
    const int32_t first = upgrade_item_array.add_upgrade(1, recno);
    const int32_t second = upgrade_item_array.add_upgrade(1, recno);
    const int32_t added = upgrade_item_array.add_upgrade(2, recno);
    ASSERT_EQ(f->upgrade_ids.count, 2);
    EXPECT_EQ(f->get_upgrade_item(1)->recno, first);
    EXPECT_EQ(f->get_upgrade_item(2)->upgrade_id, 2);
    EXPECT_EQ(upgrade_item_array.get(second), nullptr);
    // The two old signs hold numbers 1 and 2. The new one gets 3, not 2, which shows that it
    // receives its number before the sign it replaces is removed.
    EXPECT_EQ(added, 3);
    // The freed number goes to the next upgrade.
    EXPECT_EQ(upgrade_item_array.add_upgrade(1, recno), second);
    EXPECT_EQ(upgrade_item_array.add_upgrade(1, 999), 0) << "no such occupier";
}

// The level is 0 from 6:00 to 18:00 and changes evenly between those hours and midnight. At 21:00,
// or 1260 minutes, half of the 360 minutes have passed, and half of 255 is cut to 127. Both 0 and
// 1440 mean midnight and give 255.
TEST_F(Buildings, NightGlowFollowsTheTimeOfDay) {
    struct Case {
        float minutes;
        uint8_t level;
    } cases[] = {{360, 0}, {1080, 0}, {720, 0}, {1260, 127}, {0, 255}, {1440, 255}, {180, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(night_glow_level(c.minutes), c.level) << c.minutes;
}

TEST_F(Buildings, UpgradeActorsGlowAtNightOnlyWithTheSwitchAndAnOpenRestaurant) {
    base_view_init();
    GlowQuad quad;
    Building* b = add(1);
    b->add_upgrade_id(1);
    b->upgrade_actor_ids[0] = quad.add_actor();
    Actor* actor = BaseView::get_actor(b->upgrade_actor_ids[0]);
    game_time.minutes = 1440;
    sys3d.glow_enabled = 0;
    // The actor's values are remembered instead of assumed, because with the switch off
    // update_lights must leave them as they were, even at midnight.
    const uint8_t on = actor->glow_on, level = actor->glow_level;
    b->update_lights();
    EXPECT_EQ(actor->glow_on, on);
    EXPECT_EQ(actor->glow_level, level);
    sys3d.glow_enabled = 1;
    b->update_lights();
    EXPECT_EQ(actor->glow_level, 255);
    EXPECT_EQ(actor->glow_on, 1);
    game_time.minutes = 720;
    b->update_lights();
    // At noon the level is 0, and that turns the glow off altogether.
    EXPECT_EQ(actor->glow_on, 0);

    Firm f;
    f.resize_upgrade_actor_ids();
    f.upgrade_ids.add_blank(1);
    // Repeated after the list has grown, because the actor array gets its length from upgrade_ids;
    // without this call the write to entry 0 would have no room.
    f.resize_upgrade_actor_ids();
    f.upgrade_actor_ids[0] = quad.add_actor();
    Actor* sign = BaseView::get_actor(f.upgrade_actor_ids[0]);
    game_time.minutes = 0;
    // It is midnight in all three rounds, so the opening state alone decides, and state 2 is the
    // one that keeps the sign dark.
    for (int32_t state : {0, 2, 3}) {
        f.opening_state = state;
        f.update_lights();
        EXPECT_EQ(sign->glow_on, state == 2 ? 0 : 1) << state;
    }
    // Emptied before f ends, since the blank entry does not stand for an upgrade in the item
    // array.
    f.upgrade_ids.clear();
    base_view_deinit();
}

TEST_F(Buildings, StaysOutOfTheShadowMapWhileAFirmIsSelected) {
    Building* b = add(1);
    View3D view;
    view.shadow_pass = 0;
    Firm selected;
    city_view.selected_firm = &selected;
    // Kept at 0 so that the selected firm is the one thing that can change the answer. The
    // building under test is not the selected one.
    city_view.selected_occupier = 0;
    EXPECT_EQ(b->can_draw_in_view(&view, 0), 1);
    view.shadow_pass = 1;
    // Selecting a firm hides the building from the shadow pass only; the ordinary pass above still
    // draws it.
    EXPECT_EQ(b->can_draw_in_view(&view, 0), 0);
    city_view.selected_firm = nullptr;
    city_view.selected_occupier = 0;
    EXPECT_EQ(b->can_draw_in_view(&view, 0), 1);
}

TEST_F(Buildings, StoreySlotAndRaisedMatrix) {
    Building* b = add(1, 4, 4, 2);
    // Slot base 7, storey 3 of three storeys: 7 + 2 - 1 + 5 * (3 - 3).
    EXPECT_EQ(b->get_storey_item_slot(3, 2), 8);
    // Each storey below the top one moves the slot down by five. Storey 1 of three gives 7 + 1 - 1
    // + 5 * (1 - 3) = -3, so a result can be negative.
    EXPECT_EQ(b->get_storey_item_slot(1, 1), 7 - 10);
    D3DMATRIX m;
    b->get_raised_matrix(m, 50);
    // In a D3DMATRIX the fourth row holds the translation, and _43 is its z part, so raising moves
    // the model straight up.
    EXPECT_FLOAT_EQ(m._43, b->model_matrix._43 + 50);
    const D3DVECTOR box[2] = {{0, 0, 0}, {10, 10, 10}};
    D3DVECTOR out[2];
    b->get_raised_bounds(out, box, 5);
    D3DVECTOR plain[2];
    // The expected box is the building's usual transformed one. The raised one must differ by the
    // same 5 at both its lower and upper corner, so its height does not change.
    b->get_transformed_bounds(box[0], box[1], plain[0], plain[1]);
    EXPECT_FLOAT_EQ(out[0].z, plain[0].z + 5);
    EXPECT_FLOAT_EQ(out[1].z, plain[1].z + 5);
}

TEST_F(Buildings, RecordRoundTripsAndAShortOneIsRefused) {
    FileTestDir tmp;
    Building* b = add(1, 4, 4, 3, 60);
    // Values unlike the defaults, so that a field missed by write or read shows up. The 255 also
    // reveals a byte read back as signed, which would give -1.
    b->road_name_id = 3, b->sale_mode = 3, b->site_value = 12.5f, b->ai_marker = 255;
    b->add_upgrade_id(9);
    b->add_upgrade_id(4);
    const std::string path = tmp.path("b.rec");
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str()));
        ASSERT_TRUE(b->write(&f));
        // Closed before the second File opens the same path.
        f.file_close();
    }
    Building back;
    {
        File f;
        ASSERT_TRUE(f.file_open(path.c_str()));
        ASSERT_TRUE(back.read(&f));
    }
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.top_storey, 3);
    EXPECT_EQ(back.view_rating, 60);
    EXPECT_EQ(back.road_name_id, 3);
    EXPECT_EQ(back.sale_mode, 3);
    EXPECT_EQ(back.ai_marker, 255);
    EXPECT_FLOAT_EQ(back.site_value, 12.5f);
    ASSERT_EQ(back.upgrade_ids.count, 2);
    EXPECT_EQ(back.get_upgrade_id(2), 4);
    ASSERT_EQ(back.storey_count, 4);
    EXPECT_EQ(back.storey_light_offsets[3], b->storey_light_offsets[3]);
    // Reading also makes the actor id array, with room for the two upgrades and no actor in it
    // yet.
    ASSERT_NE(back.upgrade_actor_ids, nullptr);
    EXPECT_EQ(back.upgrade_actor_ids[1], 0);
    back.upgrade_ids.clear(); // the items are the first building's

    // Every cut of the record is refused and leaves the building untouched.
    const std::vector<uint8_t> bytes = tmp.read("b.rec");
    // The cuts fall one byte before the end, eight bytes before it and early in the record. Even
    // when nearly everything could be read, the upgrade list must stay empty and the light offsets
    // null, so read may not fill these in before it knows the record is complete.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 8, size_t(60)}) {
        tmp.write("cut.rec", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        Building fresh;
        File f;
        ASSERT_TRUE(f.file_open(tmp.path("cut.rec").c_str()));
        EXPECT_EQ(fresh.read(&f), 0) << cut;
        EXPECT_EQ(fresh.upgrade_ids.count, 0);
        EXPECT_EQ(fresh.storey_light_offsets, nullptr);
    }
}
