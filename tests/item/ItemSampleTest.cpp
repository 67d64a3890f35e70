// The sample item tables in the game folder: they load as the game loads them, every name the
// other sample tables give resolves to an item, every grid in the layout archive fits its item,
// no seat lacks the use spot that seating relies on, and every item's model loads on the device
// with the height its bounds give.
#include "SampleItemSet.h"
#include "core/ErrorReport.h"
#include "core/ResLx.h"
#include "mesh/ActorDef.h"
#include "mesh/ModelDir.h"
#include "SampleItemsOnDevice.h"
#include "tables/AnimationRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class SampleItems : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override { open_sample_items(); }
    void TearDown() override {
        close_sample_items();
        std::filesystem::current_path(here);
    }
};

TEST_F(SampleItems, NamesOfTheOtherTablesResolve) {
    EXPECT_EQ(item_res.class_count, 25);
    EXPECT_EQ(item_res.type_count, 188);
    EXPECT_EQ(item_res.dish_count, 3 * recipe_res.get_count());
    for (int32_t kind = 0; kind < firm_res.get_kind_count(); ++kind) {
        const FirmInfo* f = firm_res.get_firm_info(kind);
        EXPECT_STREQ(item_res.get_item(f->lobby_door_item)->name, "ENTRDOOR01") << kind;
        EXPECT_STREQ(item_res.get_item(f->window_item)->name, "WINDOW01") << kind;
    }
    for (int32_t s = 1; s <= item_set_res.rec_count; ++s) {
        const ItemSet& set = *item_set_res[s];
        for (int32_t k = 0; k < set.item_count; ++k)
            EXPECT_GE(set.items[k].item, 1) << s << " " << k;
    }
    ASSERT_FALSE(tableware_res.items.empty());
    for (const auto& t : tableware_res.items) {
        EXPECT_GE(t->item_type, 1);
        EXPECT_GE(t->carried_item_type, 1);
    }
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
        for (int32_t kind = 1; kind <= 3; ++kind)
            EXPECT_GE(beverage_res[b]->get_item(kind), 1) << b << " " << kind;
    for (const char* name : {"plate01", "Sculpture-04", "DRINK_HOT_PL_1", "DRINK_HOT_PL_2", "DRINK_MUG_PL",
                             "TABLE", "CHAIR", "BAR", "STOOL"})
        EXPECT_GE(item_res.find_item(name), 1) << name;
    EXPECT_GE(item_res.find_level_variant(item_res.find_item("Sculpture-04"), 2), 1);
}

TEST_F(SampleItems, BehaviourBoundNumbersHold) {
    struct Case {
        const char* item;
        int16_t item_class, item_type;
    } cases[] = {{"DOOR01", 6, 58},      {"SLIDEDOOR01", 6, 59}, {"CHAIR", 3, 9},
                 {"TABLE", 18, 123},     {"STOVE01", 4, 20},     {"COUNTER01", 4, 12},
                 {"BAR", 19, 19},        {"RECEPT01", 15, 117},  {"TOILET01", 14, 127},
                 {"LIFTTOP01", 9, 66},   {"LIFTBOT01", 9, 67},   {"COVER01", 21, 62},   {"LAPTOP01", 21, 64},
                 {"STAGE01", 16, 118},   {"RUG01", 24, 25},      {"STAIRUP01", 17, 121},
                 {"STAIRDN01", 17, 122}, {"PLATE01", 21, 131},   {"TINT01", 14, 87},
                 {"CAMERA01", 12, 88},   {"NOTEBOOK01", 12, 89}, {"PAPER01", 12, 90},
                 {"CAKE01", 7, 5},       {"CAKE01-L1", 7, 4},   {"PHONE01", 12, 77},
                 {"PDA01", 12, 98},      {"STYLUS01", 12, 99},   {"End_duck", 12, 96},
                 {"End_wine", 12, 97}};
    for (const Case& c : cases) {
        const int32_t n = item_res.find_item(c.item);
        ASSERT_GE(n, 1) << c.item;
        EXPECT_EQ(item_res.get_item(n)->item_class, c.item_class) << c.item;
        EXPECT_EQ(item_res.get_item(n)->item_type, c.item_type) << c.item;
    }
    // What a customer takes out of its pocket: one item of each hand-held type.
    for (int32_t type : {87, 88, 89, 90, 77, 98, 99, 96, 97})
        EXPECT_GE(item_res.pick_random_item(type, nullptr, nullptr), 1) << type;
    // The cake's piece is its first level.
    EXPECT_EQ(item_res.find_stage_item(item_res.find_item("CAKE01"), 1), item_res.find_item("CAKE01-L1"));
    EXPECT_EQ(item_res.get_item_type(ItemRes::DISH_TYPE)->item_class, ItemRes::DISH_CLASS);
    EXPECT_EQ(item_res.get_type_letter(item_res.get_item(item_res.find_item("PICTURE01"))->item_type), 'W');
}

TEST_F(SampleItems, EveryGridFitsAndEverySeatHasAFrontSpot) {
    ResLx& grids = *item_res.layout_archive;
    for (int32_t m = 1; m <= grids.count; ++m) {
        std::string name = grids.index[m - 1].name;
        ASSERT_GT(name.size(), 4u);
        name.resize(name.size() - 4);
        const int32_t n = item_res.find_item(name.c_str());
        ASSERT_GE(n, 1) << name;
        ItemInfo& item = *item_res.get_item(n);
        item.load_layout(); // a grid of the wrong size would end the program here
        EXPECT_EQ(item.layout.size(), size_t(item.width) * size_t(item.height)) << name;
    }
    for (int32_t n = 1; n <= item_res.item_count - item_res.dish_count; ++n) {
        const ItemInfo& item = *item_res.get_item(n);
        EXPECT_GE(item.width, 1) << item.name;
        EXPECT_GE(item.height, 1) << item.name;
        if (item.item_class != 3) continue;
        // A seat is sat on from its use spots: one must exist, or seating stops the game.
        EXPECT_GE(item.use_spot_count, 1) << item.name;
        EXPECT_TRUE(item_res.get_item_type(item.item_type)->flags & ItemType::HAS_USE_SPOTS) << item.name;
    }
}


TEST_F(SampleItemsOnDevice, EveryItemHasAModelWithHeight) {
    for (int32_t n = 1; n <= item_res.item_count - item_res.dish_count; ++n) {
        ItemInfo& item = *item_res.get_item(n);
        ASSERT_NE(item.get_model(), nullptr) << item.name;
        float low = 0, high = 0;
        item.calc_model_bounds(low, high);
        EXPECT_LT(low, high) << item.name;
        float again_low = 1, again_high = 0;
        item.calc_model_bounds(again_low, again_high);
        EXPECT_EQ(again_low, low) << "kept from the first call";
        EXPECT_EQ(again_high, high);
    }
}

// The item models stand on z as the storeys do: the lowest point of each lies on the floor or
// above it (a model left on its side reaches below the floor by half its depth), and the
// dining chair is a record of 3 x 3 cells, so that a seated person's 2 x 2 block fits its
// front two rows. The entrance door's models go with its own clips and are checked there.
TEST_F(SampleItemsOnDevice, EveryItemStandsOnTheFloor) {
    for (int32_t n = 1; n <= item_res.item_count - item_res.dish_count; ++n) {
        ItemInfo& item = *item_res.get_item(n);
        if (item.item_class == 11) continue;
        float low = 0, high = 0;
        item.calc_model_bounds(low, high);
        EXPECT_GE(low, -0.01f) << item.name;
        EXPECT_GT(high, 0.0f) << item.name;
    }
    const ItemInfo& chair = *item_res.get_item(item_res.find_item("CHAIR"));
    EXPECT_EQ(chair.width, 3);
    EXPECT_EQ(chair.height, 3);
}
