// Founding a restaurant from the wizard's choices: the site, the building kind, the centring,
// the price, the cleared building, the record of the replaced site, the chain, the opening
// message; and the foundings that cannot happen, which cost nothing.
#include "FoundingWorld.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "core/FileTestDir.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "scene/ActorArray.h"
#include "view/BaseView.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Each test fills the wizard's steps by hand, calls rr.found_restaurant() and then checks the
// city, the cash and the new restaurant's record. choose_site names a site on offer, while a
// rebuild instead sets reopen_firm and the reopening flags on the steps. choose_independent or
// choose_franchise then sets size, floors, price and name, and rr.source_step says which of the
// two steps the choice came from. After a success rr.founded_firm holds the new recno, and after a
// failure it is 0. The table tests rebuild the whole world for each row, so ids have to be read
// after SetUp().
class Founding : public FoundingWorld {
public:
    // Written to the build_cost of whichever step is chosen, so a success must leave CASH - PRICE
    // and a cash of PRICE - 1 is one short.
    static constexpr float PRICE = 5000.0f;

    // The independent step's choice: firm kind 1, cuisine 1, one floor, the 3x3 size (a
    // 3 x 4 building).
    void choose_independent(uint8_t size = BuilIpIn::SIZE_3X3) {
        ip.restaurant_type = 1;
        ip.cuisine = 1;
        // Counted from zero: 0 gives one floor, and the franchise choice's 1 gives two, which the
        // case table checks as top_storey 1 and 2.
        ip.floor_choice = 0;
        ip.choose_size(size);
        // Set after choose_size, so the price the tests compare with stands whatever the size
        // choice does to the cost.
        ip.build_cost = PRICE;
        rr.source_step = BuilRrIn::FROM_INDEPENDENT;
        std::strcpy(rr.name, "Tide Table");
    }
    // The franchise step's choice of row `row` (0-based), the 3x3 size, two floors.
    void choose_franchise(int32_t row) {
        // The rows are rebuilt from the current world before one is picked; in this world row 0 is
        // the existing chain and row 1 the lone restaurant.
        fc.rebuild_rows();
        fc.select_row(row);
        fc.choose_size(BuilIpIn::SIZE_3X3);
        fc.floor_choice = 1;
        fc.build_cost = PRICE;
        rr.source_step = BuilRrIn::FROM_FRANCHISE;
        std::strcpy(rr.name, "Tide Table");
    }
    // The recno must belong to a living restaurant, as the result of firm() is used unchecked.
    int32_t messages(int32_t recno) const { return firm(recno)->get_message_count(); }
    // Returns a copy, which stays usable after the founding has replaced the occupier.
    static D3DVECTOR position_of(Occupier* o) {
        D3DVECTOR p{};
        o->get_position(&p);
        return p;
    }
};
} // namespace

// Crosses the three kinds of site with the three kinds of choice. The city view is expected to
// move for rebuilds alone, and the opening message is expected for new restaurants except those
// founded from a franchise row on a plot.
TEST_F(Founding, TheCaseTable) {
    enum Site { BUILDING_FOR_SALE, VACANT_PLOT, REBUILT };
    enum Row { INDEPENDENT, CHAIN_ROW, LONE_ROW };
    struct Case {
        const char* what;
        Site site;
        Row row;
        bool message; // the opening message reaches the restaurants
        bool framed;  // the city view moves to the restaurant (rebuilds)
    };
    const Case cases[] = {
        {"independent on a building", BUILDING_FOR_SALE, INDEPENDENT, true, false},
        {"independent on a plot", VACANT_PLOT, INDEPENDENT, true, false},
        {"independent rebuild", REBUILT, INDEPENDENT, false, true},
        {"chain on a building", BUILDING_FOR_SALE, CHAIN_ROW, true, false},
        {"chain on a plot", VACANT_PLOT, CHAIN_ROW, false, false},
        {"lone restaurant's chain on a building", BUILDING_FOR_SALE, LONE_ROW, true, false},
        {"lone restaurant's chain on a plot", VACANT_PLOT, LONE_ROW, false, false},
        {"chain rebuild", REBUILT, CHAIN_ROW, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first TearDown() undoes the framework's own SetUp(), and the last SetUp() is undone
        // by the framework's TearDown(), so the pairs stay balanced.
        TearDown();
        SetUp();
        int32_t site = c.site == VACANT_PLOT ? lot_mid : sale_2;
        // For a rebuild the site is the player's own restaurant, so its recno serves as the site
        // number from here on.
        if (c.site == REBUILT) site = add_player_firm(8, 12, "Closed");
        Occupier* o = occupier_array.get(site);
        ASSERT_NE(o, nullptr);
        // Position, size and street are taken before the founding, because o must not be used once
        // the site has been replaced.
        const D3DVECTOR p = position_of(o);
        const int32_t w = o->get_width(), d = o->get_height();
        // A plot is not a building and has no street name to hand on, so 0 is expected for it.
        const int32_t road = c.site == VACANT_PLOT ? 0 : o->as_building()->road_name_id;
        if (c.site == REBUILT) {
            ip.reopen_firm = rr.reopen_firm = uint16_t(site);
            ip.reopening = rr.reopening = fc.reopening = 1;
            bd.site_kind = BuilBdIn::SITE_BUILDING;
        } else {
            choose_site(site);
        }
        if (c.row == INDEPENDENT)
            choose_independent();
        else
            choose_franchise(c.row == CHAIN_ROW ? 0 : 1);
        // Counted beforehand, so that only a message sent by this founding shows in the
        // difference.
        const int32_t old_messages = messages(chain_a);
        const int32_t buildings = city_array.get_city(city_a)->building_ids.count;
        ASSERT_EQ(rr.found_restaurant(), 1);
        Firm* made = firm(rr.founded_firm);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->group_recno, 1);
        EXPECT_EQ(made->kind, c.row == CHAIN_ROW ? 6 : 4) << "of firm kind 1, the last of the two 3 x 4 rows";
        // The chain row alone gives firm kind 4; the lone restaurant's row gives 1, like the
        // independent choice, which is why those two also share building kind 4 above.
        EXPECT_EQ(made->firm_kind, c.row == CHAIN_ROW ? 4 : 1);
        EXPECT_EQ(made->cuisine_class, c.row == INDEPENDENT ? 1 : 2);
        EXPECT_EQ(made->top_storey, c.row == INDEPENDENT ? 1 : 2);
        EXPECT_FLOAT_EQ(player->get_cash(), CASH - PRICE) << "the price leaves the cash once";
        // The replaced site: its position, size, street and sale state, before any centring.
        EXPECT_FLOAT_EQ(made->spawn_x, p.x);
        EXPECT_FLOAT_EQ(made->spawn_y, p.y);
        EXPECT_EQ(made->site_width, w);
        EXPECT_EQ(made->site_height, d);
        EXPECT_EQ(made->road_name_id, road);
        if (c.site == REBUILT) {
            EXPECT_EQ(rr.founded_firm, site) << "a rebuild keeps its recno";
        } else if (c.site == VACANT_PLOT) {
            // The 2 depends on how many plots the fixture lays out, so adding a plot there changes
            // this number.
            EXPECT_EQ(city_array.get_city(city_a)->empty_space_ids.count, 2) << "the plot is gone";
        } else {
            EXPECT_EQ(city_array.get_city(city_a)->building_ids.count, buildings) << "one for the other";
        }
        EXPECT_EQ(messages(chain_a) - old_messages, c.message ? 1 : 0);
        if (c.row == CHAIN_ROW) {
            EXPECT_EQ(made->franchise_recno, chain);
        }
        if (c.row == LONE_ROW) {
            ASSERT_NE(made->get_franchise(), nullptr);
            // The lone restaurant had to be drawn into the chain as well: both records carry the
            // same franchise number, and the chain counts two.
            EXPECT_EQ(firm(lone)->franchise_recno, made->franchise_recno) << "a new chain of the two";
            EXPECT_EQ(made->get_franchise()->firm_count(), 2);
        }
        if (c.framed) {
            EXPECT_EQ(city_view.get_city()->city_id, made->city_recno);
        }
    }
}

// A founded restaurant starts the building music; a founding that cannot happen plays nothing.
TEST_F(Founding, AFoundingPlaysTheBuildingMusicAndAFailedOneDoesNot) {
    const CueMusicScope cue_music;
    ASSERT_NE(music_script, nullptr);
    choose_site(sale_2);
    choose_independent();
    // One short of the price: 4999 against 5000. The failure is tried first, since after a success
    // the music would already be playing.
    player->cash = PRICE - 1;
    EXPECT_EQ(rr.found_restaurant(), 0);
    EXPECT_FALSE(music_plays("BUILD.WAV"));
    // Only the cash is restored; the site and building choices outlast the failed attempt and are
    // used again.
    player->cash = CASH;
    EXPECT_EQ(rr.found_restaurant(), 1);
    EXPECT_TRUE(music_plays("BUILD.WAV"));
}

// A 3 x 4 building on a 4 x 4 site lands at P + rot((-128, 0, 0)), at heading 0 and at 90 degrees.
TEST_F(Founding, TheNewBuildingIsCentredOnTheSiteByItsHeading) {
    for (float heading : {0.0f, float(M_PI / 2)}) {
        SCOPED_TRACE(heading);
        const int32_t site = occupier_array.add_building(city_a, 19 * 256, 19 * 256, 0, heading, 2, 1, 40);
        occupier_array.get(site)->as_building()->sale_mode = 3;
        D3DVECTOR p{};
        occupier_array.get(site)->get_position(&p);
        choose_site(site);
        choose_independent();
        ASSERT_EQ(rr.found_restaurant(), 1);
        D3DVECTOR at{};
        firm(rr.founded_firm)->get_position(&at);
        D3DMATRIX m;
        // The rotation fills the uninitialised matrix before the position is put in. The building
        // is one cell of 256 units narrower than the site, so it shifts by half a cell, 128. At
        // heading 0 that takes 128 off x; at 90 degrees (-128, 0, 0) turns into (0, -128, 0) and y
        // loses it instead.
        matrix_rotation_z(m, heading);
        matrix_set_position(m, p);
        D3DVECTOR want{-128, 0, 0};
        point_transform(want, m);
        EXPECT_NEAR(at.x, want.x, 0.01);
        EXPECT_NEAR(at.y, want.y, 0.01);
        if (heading == 0.0f) {
            EXPECT_NEAR(at.x, p.x - 128, 0.01);
        } else {
            EXPECT_NEAR(at.y, p.y - 128, 0.01);
        }
        // Frees the cells, since the next heading puts its building on the same spot.
        occupier_array.del_occupier(rr.founded_firm);
    }
}

TEST_F(Founding, ABoughtBuildingLosesItsUpgradesLastToFirstAndTheirActorsBeforeItGoes) {
    // Good only until the founding removes the building; the checks after it go by the saved
    // upgrade and actor numbers.
    Building* b = occupier_array.get(sale_2)->as_building();
    const int32_t first = upgrade_item_array.add_upgrade(1, sale_2);
    const int32_t second = upgrade_item_array.add_upgrade(2, sale_2);
    ASSERT_EQ(b->upgrade_ids.count, 2);
    const int32_t actor_1 = base_view_actors->add(nullptr), actor_2 = base_view_actors->add(nullptr);
    // Actor slots run parallel to upgrade_ids, so slot 0 belongs to the first upgrade and slot 1
    // to the second.
    b->upgrade_actor_ids[0] = actor_1;
    b->upgrade_actor_ids[1] = actor_2;
    choose_site(sale_2);
    choose_independent();
    ASSERT_EQ(rr.found_restaurant(), 1);
    EXPECT_EQ(upgrade_item_array.get(first), nullptr);
    EXPECT_EQ(upgrade_item_array.get(second), nullptr);
    EXPECT_EQ(BaseView::get_actor(actor_1), nullptr);
    EXPECT_EQ(BaseView::get_actor(actor_2), nullptr);
    // The number freed last is handed out first: the first upgrade went last.
    EXPECT_EQ(upgrade_item_array.add_upgrade(1, lone), first);
}

// A closed restaurant rebuilt twice stays centred on the first site it replaced.
TEST_F(Founding, ASecondRebuildKeepsTheFirstSite) {
    choose_site(sale_2);
    choose_independent(BuilIpIn::SIZE_3X2); // 3 x 3 cells: kind (1, 3, 3)
    ASSERT_EQ(rr.found_restaurant(), 1);
    const int32_t made = rr.founded_firm;
    // Kept as plain numbers, since each rebuild replaces the restaurant they were read from.
    const float first_x = firm(made)->spawn_x, first_y = firm(made)->spawn_y;
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The same recno serves both rounds because a rebuild keeps its number.
        ip.reopen_firm = rr.reopen_firm = uint16_t(made);
        ip.reopening = rr.reopening = 1;
        bd.site_kind = BuilBdIn::SITE_BUILDING;
        choose_independent(round ? BuilIpIn::SIZE_4X3 : BuilIpIn::SIZE_3X3);
        ASSERT_EQ(rr.found_restaurant(), 1);
        EXPECT_EQ(rr.founded_firm, made);
        EXPECT_FLOAT_EQ(firm(made)->spawn_x, first_x);
        EXPECT_FLOAT_EQ(firm(made)->spawn_y, first_y);
        // The site stays 4 x 4 although the restaurant being replaced in the first round covers
        // just 3 x 3 cells; taking the size from that restaurant would move the centre with each
        // rebuild.
        EXPECT_EQ(firm(made)->site_width, 4);
        EXPECT_EQ(firm(made)->site_height, 4);
        EXPECT_EQ(firm(made)->sale_mode, 3) << "the sale state of the first site";
    }
}

// What cannot be founded costs nothing and changes nothing.
TEST_F(Founding, WhatCannotBeFoundedLeavesCashSiteAndBuildingAsTheyWere) {
    struct Case {
        const char* what;
        // Runs after a valid site and independent choice are in place, so each case breaks one
        // thing. It takes the fixture as an argument and reads the ids when called, after the
        // world has been rebuilt.
        std::function<void(Founding&)> spoil;
        bool error_box;
    };
    const Case cases[] = {
        {"no site chosen", [](Founding& t) { t.bd.site_kind = BuilBdIn::SITE_NONE; }, false},
        {"the plot is gone",
         [](Founding& t) { t.choose_site(t.lot_mid), occupier_array.del_occupier(t.lot_mid); }, false},
        {"no building kind of that size",
         [](Founding& t) {
             t.ip.restaurant_type = 3; // firm kind 3 has no building at all
         },
         true},
        {"too little cash", [](Founding& t) { t.player->cash = Founding::PRICE - 1; }, false},
        {"the chain row's chain is gone",
         [](Founding& t) {
             // The row has to be picked while its chain still exists; deleting the chain first
             // would leave no such row to select.
             t.choose_franchise(0);
             franchise_array.del(t.chain);
         },
         false},
        {"the lone restaurant is gone",
         [](Founding& t) {
             t.choose_franchise(1);
             occupier_array.del_occupier(t.lone);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        choose_site(sale_2);
        choose_independent();
        c.spoil(*this);
        // Read after the spoiling, because one case lowers the cash itself.
        const float cash = player->cash;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rr.found_restaurant(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rr.founded_firm, 0);
        EXPECT_FLOAT_EQ(player->cash, cash);
        EXPECT_NE(occupier_array.get(sale_2), nullptr) << "the building stands";
        if (c.error_box) {
            EXPECT_NE(err.find("BUILDING"), std::string::npos) << err;
            EXPECT_NE(err.find("firm kind 3"), std::string::npos) << err;
            EXPECT_NE(err.find("3 x 4"), std::string::npos) << err;
        }
    }
}

// A restaurant whose storey image is refused is not set up: the plot or the building it was to
// replace stays in the city, its cells its own, a building with its upgrades, and the price
// comes back. Founded, the restaurant takes the cells the site held.
TEST_F(Founding, ARefusedStoreyImageLeavesTheSiteInTheCity) {
    for (const bool refused : {true, false}) {
        for (const bool on_lot : {true, false}) {
            SCOPED_TRACE(std::string(on_lot ? "a plot" : "a building") + (refused ? ", refused" : ", founded"));
            TearDown();
            SetUp();
            // A one-storey restaurant of 3 x 3 cells is the NOPLAN3 kind; its image is not a bitmap.
            std::filesystem::create_directories("FLX");
            // The temporary stream closes at the end of its statement, so the bad file is complete
            // on disk before the founding reads it.
            if (refused)
                std::ofstream("FLX/NOPLAN3-1.BMR", std::ios::binary) << "not a storey image";
            else
                std::filesystem::remove("FLX/NOPLAN3-1.BMR");
            // Remove does not fail when the file is absent, and it clears what a refused round may
            // have left behind.
            const int32_t site = on_lot ? lot_small : sale_2;
            const int32_t upgrade = on_lot ? 0 : upgrade_item_array.add_upgrade(1, sale_2);
            Occupier* o = occupier_array.get(site);
            const int32_t cx = o->cell_x, cy = o->cell_y;
            choose_site(site);
            choose_independent(BuilIpIn::SIZE_3X2);
            const float cash = player->cash;
            // Compared after a refusal to show that the half-made restaurant does not stay in the
            // array.
            const int32_t firms = firm_array.size();
            testing::internal::CaptureStderr();
            const int32_t result = rr.found_restaurant();
            const std::string err = testing::internal::GetCapturedStderr();
            City* city = city_array.get_city(city_a);
            if (refused) {
                EXPECT_EQ(result, 0);
                EXPECT_NE(err.find("storey image refused"), std::string::npos) << err;
                EXPECT_FLOAT_EQ(player->cash, cash) << "the price comes back";
                EXPECT_EQ(firm_array.size(), firms);
                // Compares the pointer, so the site must be the very same object and not one made
                // anew; the checks below go on to use o.
                ASSERT_EQ(occupier_array.get(site), o) << "the site stands";
                EXPECT_EQ(on_lot ? o->as_empty_space() != nullptr : o->as_building() != nullptr, true);
                EXPECT_EQ(*city->get_cell(cx, cy), site) << "its cells are its own";
                // The corner opposite (cx, cy): with cx 10 and a width of 4 the last column is 13.
                EXPECT_EQ(*city->get_cell(cx + o->cell_width - 1, cy + o->cell_height - 1), site);
                if (!on_lot) EXPECT_NE(upgrade_item_array.get(upgrade), nullptr) << "its upgrade stays";
            } else {
                ASSERT_EQ(result, 1) << err;
                EXPECT_EQ(occupier_array.get(site), nullptr) << "the site is replaced";
                const Occupier* made = occupier_array.get(rr.founded_firm);
                ASSERT_NE(made, nullptr);
                // Walks the new restaurant's own rectangle, which may be smaller than the site's,
                // and wants its recno in every cell.
                for (int32_t x = made->cell_x; x < made->cell_x + made->cell_width; ++x)
                    for (int32_t y = made->cell_y; y < made->cell_y + made->cell_height; ++y)
                        EXPECT_EQ(*city->get_cell(x, y), rr.founded_firm) << x << ", " << y;
            }
        }
    }
}
