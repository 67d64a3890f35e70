// The sample world's domain tables, loaded in the game's order: every firm kind, building,
// room, set, texture, uniform, tableware group, supplier, beverage and background the sample
// names is there and links where it should.
#include "SampleSetTest.h"

#include "render/TextureDeviceScope.h"
#include "food/RecipeRes.h"
#include "tables/DomainLoadOrder.h"

#include <algorithm>

namespace {
class SampleDomainTables : public SampleSetTest {
protected:
    void load() { load_domain_tables(); }
    void TearDown() override {
        free_domain_tables();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(SampleDomainTables, LoadInTheGameOrderAndLinkUp) {
    load();
    ASSERT_EQ(firm_res.rec_count, 16);
    EXPECT_EQ(firm_res.info_loaded, 1);
    for (int32_t k = 0; k < 16; ++k)
        EXPECT_GT(firm_res.get_firm_info(k)->price_factor, 0.0f) << k;
    // The sample restaurants' kinds, their buildings and names.
    struct Restaurant {
        const char* name;
        const char* kind;
        const char* building;
    };
    for (const Restaurant& r :
         {Restaurant{"CORNERB", "BISTRO", "CORNER2"}, Restaurant{"GREENFRK", "CAFE", "SHOP1"},
          Restaurant{"HARBOURG", "GRILL", "HARBOUR1"}}) {
        const int32_t kind = firm_res.find_code(r.kind);
        ASSERT_GE(kind, 0) << r.kind;
        EXPECT_NE(firm_res.get_firm_info(kind)->actions, nullptr) << r.kind;
        const int32_t b = building_res.find(r.building);
        ASSERT_GT(b, 0) << r.building;
        EXPECT_EQ(building_res[b]->firm_kind, kind);
        EXPECT_EQ(building_res.find_by_firm_kind(kind, building_res[b]->width, building_res[b]->height), b);
        const int32_t n = firm_name_res.find(r.name);
        ASSERT_GT(n, 0) << r.name;
        EXPECT_EQ(firm_name_res[n]->firm_kind, kind);
    }
    // Every texture a firm kind names is in its table.
    for (int32_t k = 0; k < 16; ++k) {
        const FirmInfo* f = firm_res.get_firm_info(k);
        for (int16_t t : {f->floor_wall_texture, f->room_wall_texture_1, f->room_wall_texture_23})
            EXPECT_GT(t, 0) << f->code;
        for (int16_t t :
             {f->floor_texture, f->room_floor_texture_1, f->room_floor_texture_23, f->room_floor_texture_4})
            EXPECT_GT(t, 0) << f->code;
    }
    EXPECT_EQ(country_res.rec_count, 2);
    EXPECT_EQ(advent_unit_res.find("Harbour Hall", "HOST"), 1);

    // Room kinds 1 to 4 and a dining room; every set type and texture names known rooms.
    ASSERT_EQ(room_res.rec_count, 5);
    EXPECT_EQ(room_res.find("DINING"), 5);
    EXPECT_EQ(item_set_res.find_set("TABLE4WOOD"), 1);
    EXPECT_TRUE(item_set_res[1]->is_usable(5, firm_res.find_code("BISTRO")));
    EXPECT_FALSE(item_set_res[1]->is_usable(5, firm_res.find_code("GRILL")));
    for (TextureRes* res : {&floor_texture_res, &wall_texture_res})
        for (int32_t n = 1; n <= res->rec_count; ++n) {
            const int16_t* rooms = res->get(n)->room_kinds;
            EXPECT_TRUE(std::any_of(rooms, rooms + 6, [](int16_t r) { return r != 0; })) << res->get(n)->name;
        }
    EXPECT_GT(floor_texture_res.find_usable(1, 0, 1), 0);
    EXPECT_GT(wall_texture_res.find_usable(5, firm_res.find_code("GRILL"), 1), 0);

    EXPECT_EQ(uniform_res.rec_count, 13); // chefs, and three each of servers, captains, porters, receptionists
    ASSERT_GE(supplier_res.find(SupplierRes::SUPER_CODE), 1);
    const SupplierInfo* super = supplier_res[supplier_res.find(SupplierRes::SUPER_CODE)];
    EXPECT_EQ(super->unlisted, 1);
    ASSERT_GT(super->offer_count, 0);
    for (int32_t n = 1; n <= super->offer_count; ++n)
        EXPECT_EQ(super->get_offer(n)->quality, 100);

    // Every serving kind, sorted; the beer and wines the menu checks ask for.
    // The hot drinks' codes sort after the cold ones, which keep their numbers.
    ASSERT_EQ(beverage_res.rec_count, 10);
    EXPECT_EQ(beverage_res.find("BEER"), 1);
    EXPECT_EQ(beverage_res.find("CCOFFEE"), 2);
    EXPECT_EQ(beverage_res.find("COLA"), 3);
    EXPECT_EQ(beverage_res.find("REDWINE"), 4);
    EXPECT_EQ(beverage_res.find("TEA"), 5);
    EXPECT_EQ(beverage_res.find("WWINE"), 7);
    int16_t kinds[4] = {};
    for (int32_t n = 1; n <= 10; ++n)
        kinds[beverage_res[n]->serve_kind]++;
    EXPECT_EQ(kinds[1] + kinds[2] + kinds[3], 10);
    // Three of each beverage type, one of each needing the alcohol licence.
    for (const char* type : {"DRINK", "HOTDRINK"}) {
        int32_t count = 0, licensed = 0;
        for (int32_t n = 1; n <= 10; ++n)
            if (beverage_res[n]->recipe_type == recipe_res.find_type(type)) {
                ++count;
                licensed += beverage_res[n]->flag;
            }
        EXPECT_GE(count, 3) << type;
        EXPECT_GE(licensed, 1) << type;
    }
    EXPECT_TRUE(kinds[1] && kinds[2] && kinds[3]);

    EXPECT_EQ(food_menu_bg_res.count, 2);
    EXPECT_FALSE(food_menu_bg_res.get(food_menu_bg_res.find("PAPER2"))->is_for_firm_kind(0));
    EXPECT_TRUE(food_menu_bg_res.get(food_menu_bg_res.find("PAPER1"))->is_for_firm_kind(0));
}

// With a device the sample's own picture of the player loads behind the floor table, and a
// background takes its bitmap set and texture when first asked, and gives the texture back.
TEST_F(SampleDomainTables, ThePlayersPictureAndABackgroundsTextureLoad) {
    TextureDeviceScope device;
    ASSERT_TRUE(device.open);
    texture_manager.init();

    load();
    const int32_t tables = 4;
    ASSERT_EQ(floor_texture_res.rec_count, tables + 1);
    EXPECT_STREQ(floor_texture_res.get(tables + 1)->name, "MYFLOOR");
    EXPECT_EQ(wall_texture_res.rec_count, 3);
    // Every texture the tables name exists.
    for (TextureRes* res : {&floor_texture_res, &wall_texture_res})
        for (int32_t n = 1; n <= res->rec_count; ++n) {
            Texture* t = texture_manager.get(res->get(n)->name);
            EXPECT_NE(t, nullptr) << res->get(n)->name;
            texture_manager.release(t);
        }

    FoodMenuBg* bg = food_menu_bg_res.get(food_menu_bg_res.find("PAPER1"));
    EXPECT_EQ(bg->texture, nullptr);
    Texture* t = bg->get_texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(bg->get_texture(), t);
    EXPECT_NE(bg->get_bitmaps()->find("PAGE"), nullptr);
    bg->release_texture();
    EXPECT_EQ(bg->texture, nullptr);
    food_menu_bg_res.deinit();
}
