// Uniforms and tableware, suppliers and their offers, beverages, and the food-menu
// backgrounds over small tables of their own.
#include "item/ItemFill.h"
#include "DomainFixture.h"

#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/UniformRes.h"
#include "unit/Unit.h"

#include <cstring>
#include <utility>

using namespace domain;

namespace {
// Tests the loaded tables against small rows written by each test: rows go in through write or
// write_with_food, a table's init loads them, and the checks read back positions, links between
// tables and logged warnings. Positions count from 1 and depend on load order, so most expected
// numbers follow from the order of the rows or from sorting by code. The tables are global objects
// shared by the tests, so TearDown empties them after each one, even when an ASSERT has cut the
// test short. It does so whichever tables the test loaded, so each deinit must bear being called
// on a table that is unloaded or already emptied. The base fixture is torn down last.
class Supplies : public DomainTables {
protected:
    void TearDown() override {
        uniform_res.deinit();
        tableware_res.deinit();
        supplier_res.deinit();
        beverage_res.deinit();
        food_menu_bg_res.deinit();
        firm_res.deinit();
        DomainTables::TearDown();
    }
};
} // namespace

TEST_F(Supplies, UniformListsStandInReverseRowOrder) {
    // The second list sets the food tables that the first refers to. Here AA, BB and CC become
    // cuisine classes 1, 2 and 3, which are the numbers expected below.
    write_with_food(
        {{"UNIFORM", std::string(UNIFORM) + "Whites,CHEF\nBlack,SERVER\nwhites,SERVER\nPlain,SERVER\n"},
         {"UNIFTCLS", std::string(UNIFTCLS) + "Black,AA\nBlack,BB\nWHITES,CC\nNobody,AA\n"},
         {"UNIFTMDL", std::string(UNIFTMDL) + "Black,MAN1\nBlack,WOMAN1\nBlack,MAN2\nWhites,MAN1\n"}},
        {{"RECIPCLS", "AA,a\nBB,b\nCC,c\n"}});
    // Spelling out std::pair in the first element fixes the type of the list, and the other braces
    // convert to it. The order matters: MAN1, WOMAN1 and MAN2 become bodies 1, 2 and 3.
    for (const auto& [name, model_class] : {std::pair{"MAN1", 1}, {"WOMAN1", 6}, {"MAN2", 2}}) {
        UnitBody& body = model_res.bodies.emplace_back();
        std::strcpy(body.model_name, name);
        body.model_class = int16_t(model_class);
    }
    call_log.start();
    uniform_res.init();
    // The uniforms themselves keep their row order: Whites 1, Black 2, whites 3, Plain 4. Only the
    // class and model lists inside a uniform are reversed.
    EXPECT_EQ(uniform_res.get(1)->unit_kind, 0);
    ASSERT_EQ(uniform_res.rec_count, 4);
    // A name two uniforms share is found as the later one, which takes its rows.
    EXPECT_EQ(uniform_res.find("WHITES"), 3);
    EXPECT_EQ(uniform_res.get(3)->uniform_id, 3);
    EXPECT_EQ(uniform_res.get(3)->get_class(1), 3);
    // The rows for WHITES went to uniform 3, so the first Whites is left with no classes at all.
    EXPECT_EQ(uniform_res.get(1)->classes.count, 0);
    const UniformInfo* black = uniform_res.get(2);
    ASSERT_EQ(black->classes.count, 2);
    // Black's rows are AA then BB, so the list reads BB (2), AA (1). A position past the end gives
    // 0 and not an error.
    EXPECT_EQ(black->get_class(1), 2);
    EXPECT_EQ(black->get_class(2), 1);
    EXPECT_EQ(black->get_class(3), 0);
    // The result is the position in the list and not a plain yes: class 1 stands second.
    EXPECT_EQ(black->has_class(1), 2);
    ASSERT_EQ(black->models.count, 3);
    // Rows MAN1, WOMAN1, MAN2 give the list 3, 2, 1.
    EXPECT_EQ(black->get_model(1), 3);
    EXPECT_EQ(black->get_model(3), 1);
    // Only the row for Nobody, which names no uniform, is reported.
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(last_warning().find("UNIFTCLS, row 4"), std::string::npos) << last_warning();

    // By sex: the first match from the last of the list.
    EXPECT_EQ(black->get_model_by_sex(1), 1);
    // WOMAN1 has model class 6 and is the match for sex 2, while classes 1 and 2 belong to the
    // men. Since the search runs from the end of a reversed list, MAN1, the earliest row, wins for
    // sex 1 over MAN2.
    EXPECT_EQ(black->get_model_by_sex(2), 2);
    // Uniform 3 has only MAN1 and uniform 4 has no models, and both answer 0 when nothing matches.
    EXPECT_EQ(uniform_res.get(3)->get_model_by_sex(2), 0);
    EXPECT_EQ(uniform_res.get(4)->get_model_by_sex(1), 0);

    // Collected from the last uniform; a uniform without classes only when any class will do.
    struct Case {
        int32_t unit_kind, cuisine_class;
        std::vector<int16_t> found;
    };
    for (const Case& c :
         {Case{0, 0, {4, 3, 2, 1}}, Case{0, 1, {2}}, Case{0, 3, {3}}, Case{0, 4, {}}, Case{5, 0, {}}}) {
        // The 9 already in the vector must survive, because collect appends and does not clear its
        // output.
        std::vector<int16_t> out = {9};
        uniform_res.collect(out, c.unit_kind, c.cuisine_class);
        std::vector<int16_t> expected = {9};
        expected.insert(expected.end(), c.found.begin(), c.found.end());
        EXPECT_EQ(out, expected) << c.unit_kind << " " << c.cuisine_class;
    }
}

// Rows are gathered into one group per cuisine class, both groups and items being taken from the
// last row up. Types, items and classes are compared by number, so the fills below fix what the
// checks expect: PLATE 1, GLASS 2, CUP 3, TRAY 4 for types and PLATE01 1, PLATE02 2, JUG 3 for
// items.
TEST_F(Supplies, TablewareGroupsPerCuisineClass) {
    write_with_food({{"TABLWARE", std::string(TABLWARE) + "PLATE,PLATE01,AA,0,-1,N,Y,N,TRAY,\n"
                                                          "GLASS,,BB,1,-2,E,y,Y,TRAY,JUG\n"
                                                          "PLATE,PLATE02,AA,-1,0,W,N,n,,\n"
                                                          "CUP,,AA,2,1,S,,,,\n"}},
                    {{"RECIPCLS", "AA,a\nBB,b\nCC,c\n"}});
    item_fill::types({"PLATE", "GLASS", "CUP", "TRAY"});
    item_fill::items({{"PLATE01"}, {"PLATE02"}, {"JUG"}});
    tableware_res.init();
    ASSERT_EQ(tableware_res.items.size(), 4u);
    // From the bottom: AA is met first, then BB.
    const TablewareGroup* aa = tableware_res.get_group(1);
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->cuisine_class, 1);
    ASSERT_EQ(aa->items.size(), 3u);
    // The AA rows from the bottom are CUP, PLATE02, PLATE01. CUP names no item, so it is
    // recognised by its type.
    EXPECT_EQ(aa->get_item(1)->item_type, 3);
    EXPECT_EQ(aa->get_item(2)->item, 2);
    EXPECT_EQ(aa->get_item(3)->item, 1);
    EXPECT_EQ(aa->get_item(4), nullptr);
    // get_group takes a position and find_group a cuisine class. They agree here only because AA
    // and BB are also met in that order; CC has no rows and so no group.
    EXPECT_EQ(tableware_res.get_group(2), tableware_res.find_group(2));
    EXPECT_EQ(tableware_res.get_group(3), nullptr);
    EXPECT_EQ(tableware_res.find_group(3), nullptr);

    // A type listed twice in a class: the row that stands earlier.
    const TablewareItem* plate = tableware_res.find_item(1, 1);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->item, 1);
    EXPECT_EQ(plate->x_offset, 0);
    EXPECT_EQ(plate->y_offset, -1);
    EXPECT_EQ(plate->permanent, 1);
    EXPECT_EQ(plate->overlap_allowed, 0);
    EXPECT_EQ(plate->carried_item_type, 4);
    EXPECT_EQ(plate->carried_item, 0);
    const TablewareItem* glass = tableware_res.find_item(2, 2);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->direction, 2);
    // The flag was written as a small y, so the letter's case does not matter. The blank item of
    // this row reads as 0.
    EXPECT_EQ(glass->permanent, 1);
    EXPECT_EQ(glass->overlap_allowed, 1);
    EXPECT_EQ(glass->item, 0);
    EXPECT_EQ(glass->carried_item, 3);
    EXPECT_EQ(tableware_res.find_item(1, 2), nullptr);
    // The arguments are type, then class. Swapped, this call would ask for a CUP in AA, which
    // exists.
    EXPECT_EQ(tableware_res.find_item(1, 3), nullptr);
    // The letters E, S and W are stored as 2, 4 and 6.
    EXPECT_EQ(aa->find_item(3)->direction, 4);
    EXPECT_EQ(aa->get_item(2)->direction, 6);

    // The checks through aa, plate and glass all stand before this call, since the groups and
    // items are gone after it.
    tableware_res.deinit();
    EXPECT_EQ(tableware_res.get_group(1), nullptr);
    EXPECT_TRUE(tableware_res.items.empty());
}

// Supplier numbers are positions after sorting by code, so offers must carry the sorted number:
// MARKET is written first but ends up as 3.
TEST_F(Supplies, SuppliersSortedAndFoundByHalvingWithOffersInReverseRowOrder) {
    write_with_food({{"SUPPLIER", std::string(SUPPLIER) +
                                      "MARKET,Harbour Market,,\nFRESHCO,Fresh Farm,,\nZZSUPER,Premium,,T\n"
                                      "BAKERS,Bakers,,N\n"},
                     {"SUPPINGR", std::string(SUPPINGR) + "MARKET,TOMATO,1.50,60,\n"
                                                          "MARKET,TOMATO,0.50,40,Cheap tomato\n"
                                                          "ZZSUPER,TOMATO,2.00,99,Almost\n"
                                                          "ZZSUPER,TOMATO,3.00,100,Sun tomato\n"
                                                          "ZZSUPER,BEEF,2.00,100,Prime beef\n"
                                                          "NOBODY,TOMATO,1.00,50,\n"
                                                          "MARKET,ZEBRA,1.00,50,\n"}},
                    {{"INGRED", food::ingredient("TOMATO", "2", "KG", "0.003", "G") +
                                    food::ingredient("BEEF", "10", "KG", "0.01", "G")}});
    // By code: BEEF is ingredient 1, TOMATO 2.
    supplier_res.init();
    ASSERT_EQ(supplier_res.rec_count, 4);
    const char* order[] = {"BAKERS", "FRESHCO", "MARKET", "ZZSUPER"};
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_STREQ(supplier_res[n]->code, order[n - 1]);
        EXPECT_EQ(supplier_res[n]->supplier_id, n);
        EXPECT_EQ(supplier_res.find(order[n - 1]), n);
    }
    // The misses cover the edges of the search: before the first code, after the last, between two
    // codes, a longer code that begins like a real one, and the empty string. Case counts, so
    // market is not MARKET.
    for (const char* code : {"market", "AAA", "ZZZ", "MARKETS", ""})
        EXPECT_EQ(supplier_res.find(code), -1) << code;
    EXPECT_EQ(supplier_res[4]->unlisted, 1);
    EXPECT_EQ(supplier_res[1]->unlisted, 0);
    // NOBODY is an unknown supplier and its row is reported. The unknown ingredient ZEBRA is not:
    // its offer is kept with ingredient 0.
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(last_warning().find("SUPPINGR, row 6"), std::string::npos) << last_warning();

    // Rows from the last: MARKET's ZEBRA (no ingredient), then its two tomatoes.
    const SupplierInfo* market = supplier_res[3];
    ASSERT_EQ(market->offer_count, 3);
    EXPECT_EQ(market->offers[0].ingredient_id, 0);
    const SupplierOffer* cheap = market->get_offer(2);
    EXPECT_STREQ(cheap->name, "Cheap tomato");
    // The offer's figure is a factor on the ingredient's own price of 2: 0.50 gives 1.0 here, and
    // 1.50 gives 3.0 for the plain tomato.
    EXPECT_FLOAT_EQ(cheap->price, 1.0f);
    EXPECT_EQ(cheap->quality, 40);
    EXPECT_EQ(cheap->offer_id, 2);
    EXPECT_EQ(cheap->supplier_id, 3);
    const SupplierOffer* plain = market->get_offer(3);
    EXPECT_STREQ(plain->name, "TOMATO name"); // a blank name is the ingredient's
    EXPECT_FLOAT_EQ(plain->price, 3.0f);
    // Both offer 2 and offer 3 are tomatoes. The later position is the earlier row, and 0 means
    // the supplier has no such offer.
    EXPECT_EQ(market->find_ingredient(2), 3); // the earlier row wins
    EXPECT_EQ(market->find_ingredient(1), 0);
    EXPECT_EQ(market->get_offer(4), nullptr);
    EXPECT_EQ(supplier_res[1]->offer_count, 0);
    EXPECT_EQ(supplier_res[1]->find_ingredient(1), 0);

    struct Super {
        int32_t ingredient;
        float quality;
        const char* name;
    };
    // Asking for tomato at 100 skips the offer of quality 99 and gives the one of 100. Neither
    // 99.9 nor 100.5 is rounded to a quality on offer, and ingredient 3 does not exist.
    for (const Super& c : {Super{2, 100.0f, "Sun tomato"}, Super{1, 100.0f, "Prime beef"},
                           Super{2, 99.9f, nullptr}, Super{2, 100.5f, nullptr}, Super{3, 100.0f, nullptr}}) {
        const char* got = supplier_res.find_super_offer(c.ingredient, c.quality);
        if (c.name)
            EXPECT_STREQ(got, c.name) << c.ingredient << " " << c.quality;
        else
            EXPECT_EQ(got, nullptr) << c.ingredient << " " << c.quality;
    }
    supplier_res.deinit();
    EXPECT_EQ(supplier_res.rec_count, 0);
}

// The four rows differ in how much they leave out: TEA and COLA use known words, WATER leaves the
// cooking and eating words blank, and JUICE uses unknown ones. Numbers are given after sorting, so
// TEA, the first row, becomes 3.
TEST_F(Supplies, BeveragesSortedByCodeWithTheirDefaultsAndMessages) {
    write_with_food(
        {{"BEVERAGE", std::string(BEVERAGE) + "TEA,Tea,,HOT,0.80,3.50,Y,TEALEAF,MILK,,cup,make_t,0,D_MUG,3\n"
                                              "COLA,Cola,,COLD,0.60,2.00,N,,,,BOTTLE,pour,7,d_str,2\n"
                                              "WATER,Water,,,0.50,3.00,,,,,Normal,,9,,\n"
                                              "JUICE,Juice,,,1.00,2.00,,,,,GLASS,squeeze,4,sip,6\n"}},
        {{"RECIPTYP", "HOT,Hot,,0,1,1\nCOLD,Cold,,0,1,1\n"},
         {"INGRED", food::ingredient("MILK", "1", "L", "0.001", "ML") +
                        food::ingredient("TEALEAF", "1", "KG", "0.001", "G")}});
    beverage_res.init();
    ASSERT_EQ(beverage_res.rec_count, 4);
    const char* order[] = {"COLA", "JUICE", "TEA", "WATER"};
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_STREQ(beverage_res[n]->code, order[n - 1]);
        EXPECT_EQ(beverage_res[n]->number, n);
        EXPECT_EQ(beverage_res.find(order[n - 1]), n);
    }
    EXPECT_EQ(beverage_res.find("cola"), -1);
    EXPECT_EQ(beverage_res.find("MILK"), -1);

    const BeverageInfo* tea = beverage_res[3];
    EXPECT_EQ(tea->recipe_type, 1);
    EXPECT_EQ(tea->serve_kind, BeverageInfo::CUP);
    EXPECT_FLOAT_EQ(tea->cost, 0.8f);
    // The value is the markup times the cost, 3.5 * 0.8 = 2.8, and not the markup alone.
    EXPECT_FLOAT_EQ(tea->marked_up_value, 3.5f * 0.8f);
    EXPECT_EQ(tea->flag, 1);
    // Ingredients are numbered by code, MILK 1 and TEALEAF 2, but keep the column order of the
    // row. An unused column stays 0.
    EXPECT_EQ(tea->ingredients[0], 2);
    EXPECT_EQ(tea->ingredients[1], 1);
    EXPECT_EQ(tea->ingredients[2], 0);
    // A known cooking word raises an amount of 0 to 5; the eating word ignores case.
    const BeverageCooking& steps = tea->get_cooking_steps();
    EXPECT_EQ(steps.count, 1);
    EXPECT_EQ(steps.step.action, 101);
    EXPECT_EQ(steps.step.appliance, 12);
    EXPECT_EQ(steps.step.time, 5);
    EXPECT_EQ(tea->get_eating_method()[0], 119);
    EXPECT_EQ(tea->get_eating_method()[1], 3);
    const BeverageInfo* cola = beverage_res[1];
    EXPECT_EQ(cola->serve_kind, BeverageInfo::BOTTLE);
    EXPECT_EQ(cola->cooking.step.action, 29);
    // Seven is already above the minimum of 5 and is kept.
    EXPECT_EQ(cola->cooking.step.time, 7);
    // No words: the defaults, silently; unknown words: the defaults, each reported.
    const BeverageInfo* water = beverage_res[4];
    EXPECT_EQ(water->serve_kind, BeverageInfo::NORMAL);
    EXPECT_EQ(water->cooking.step.action, 27);
    EXPECT_EQ(water->cooking.step.appliance, 20);
    // The row gives 9, but without a cooking word the whole default step replaces it, time
    // included.
    EXPECT_EQ(water->cooking.step.time, 5);
    EXPECT_EQ(water->get_eating_method()[0], 17);
    EXPECT_EQ(water->get_eating_method()[1], 2);
    const BeverageInfo* juice = beverage_res[2];
    // GLASS is no known serving word. It ends as 0 without a message, so the two warnings below
    // are for squeeze and sip.
    EXPECT_EQ(juice->serve_kind, 0);
    EXPECT_EQ(juice->cooking.count, 1);
    EXPECT_EQ(juice->cooking.step.action, 27);
    EXPECT_EQ(juice->cooking.step.time, 5);
    EXPECT_EQ(juice->eating_method[0], 17);
    EXPECT_EQ(juice->eating_method[1], 2);
    EXPECT_EQ(warnings(), 2);
    EXPECT_EQ(last_warning(), "Invalid Eating Method: \"sip\"");
}

// Kinds 0 to 3 look for an item named by the bare code and by the code with _HA, _GL and _PL. The
// item names are in mixed case on purpose, as the match ignores case.
TEST_F(Supplies, BeverageItemsCarryTheSuffixOfTheirKind) {
    write({{"BEVERAGE", std::string(BEVERAGE) + "COLA,Cola,,,0.60,2.00,N,,,,BOTTLE,pour,7,d_str,2\n"}});
    item_fill::items({{"cola"}, {"COLA_HA"}, {"Cola_gl"}, {"COLA_PL"}});
    beverage_res.init();
    for (int32_t kind = 0; kind <= 3; ++kind)
        EXPECT_EQ(beverage_res[1]->get_item(kind), kind + 1) << kind;
    // The beverage is not loaded again, yet its answers change, so get_item must keep looking in
    // the current item list. With COLA_HA alone, kinds 0 and 2 give 0 and do not fall back to it.
    item_fill::items({{"COLA_HA"}});
    EXPECT_EQ(beverage_res[1]->get_item(0), 0);
    EXPECT_EQ(beverage_res[1]->get_item(2), 0);
}

TEST_F(Supplies, CookingAndEatingWordsAndTheirMessages) {
    CookingStep step = {0, 0, 7};
    EXPECT_TRUE(parse_cooking_method("GRILL", step));
    EXPECT_EQ(step.action, 31);
    EXPECT_EQ(step.appliance, 16);
    EXPECT_EQ(step.time, 7);
    // A failed parse clears the step, so the caller cannot go on with the old GRILL values. The
    // default step that a loaded beverage shows is not set here.
    EXPECT_FALSE(parse_cooking_method("stew", step));
    EXPECT_EQ(step.action, 0);
    EXPECT_EQ(step.time, 0);
    EXPECT_EQ(last_warning(), "Invalid Cooking Method: \"stew\"");
    // An empty word also fails but adds no message, which is why the count stays at 1.
    EXPECT_FALSE(parse_cooking_method("", step));
    EXPECT_EQ(warnings(), 1);

    int16_t method[2] = {0, 3};
    EXPECT_TRUE(parse_eating_method("soup", method, true));
    EXPECT_EQ(method[0], 16);
    EXPECT_EQ(method[1], 5); // for a recipe at least 5
    method[1] = 1;
    EXPECT_FALSE(parse_eating_method("", method, true));
    // An empty word gives a recipe method 14 with the amount raised from 1 to 5, whereas a
    // beverage without a word ended up with 17 and 2.
    EXPECT_EQ(method[0], 14);
    EXPECT_EQ(method[1], 5);
    EXPECT_EQ(warnings(), 1);
}

// Backgrounds keep their row order and are found without regard to case, the later of two equal
// names winning. A background with no firm kinds of its own suits every kind tried here.
TEST_F(Supplies, FoodMenuBackgroundsAndTheFirmKindsTheySuit) {
    std::string firms = FIRM;
    for (int i = 0; i < 18; ++i)
        firms += firm_row("K" + std::to_string(i));
    write({{"FIRM", firms},
           {"FDMNBG", std::string(FDMNBG) + "PAPER1,20,40,60\nPAPER2,240,230,220\npaper1,1,2,3\n"},
           {"FDMNBTHM", std::string(FDMNBTHM) + "PAPER2,K2\nPAPER2,NOKIND\nNOPAPER,K1\n"}});
    // The firm codes are loaded first because the FDMNBTHM rows name firm kinds by code.
    firm_res.init_code();
    food_menu_bg_res.init();
    ASSERT_EQ(food_menu_bg_res.count, 3);
    EXPECT_EQ(food_menu_bg_res.find("PAPER1"), 3);
    EXPECT_EQ(food_menu_bg_res.find("paper2"), 2);
    EXPECT_EQ(food_menu_bg_res.find("PAPER3"), 0);
    const FoodMenuBg* first = food_menu_bg_res.get(1);
    EXPECT_STREQ(first->name, "PAPER1");
    EXPECT_EQ(first->colour.b0, 20);
    EXPECT_EQ(first->colour.b1, 40);
    EXPECT_EQ(first->colour.b2, 60);
    // The table has only three colour columns; the fourth byte is filled in as 255.
    EXPECT_EQ(first->colour.b3, 255);
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(last_warning().find("FDMNBTHM, row 3"), std::string::npos) << last_warning();

    const FoodMenuBg* second = food_menu_bg_res.get(2);
    // NOKIND matches no firm, yet it is counted and not reported. Only the row with the unknown
    // background NOPAPER gives a warning.
    ASSERT_EQ(second->firm_kinds.count, 2);
    struct Case {
        int32_t kind;
        bool first, second;
    };
    // The second background lists K2 and NOKIND, so 2 suits and 3, 15 and 18 do not. Kinds 16 and
    // 17 suit it although no row names them, and so does -1.
    for (const Case& c :
         {Case{2, true, true}, Case{3, true, false}, Case{-1, true, true}, Case{15, true, false},
          Case{16, true, true}, Case{17, true, true}, Case{18, true, false}}) {
        EXPECT_EQ(first->is_for_firm_kind(c.kind), c.first) << c.kind;
        EXPECT_EQ(second->is_for_firm_kind(c.kind), c.second) << c.kind;
    }
    food_menu_bg_res.deinit();
    EXPECT_EQ(food_menu_bg_res.count, 0);
}

// A missing or damaged table stops the load with a message that names it, whichever object
// reads it and in whichever phase.
TEST_F(Supplies, MissingOrDamagedTablesStopNamingThem) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style starts the test again from the top in a child process for each death
    // check, so these tables are written there too. SUPPLIER, FDMNBG, UNIFORM and UNIFTCLS are
    // well formed so that loading gets past them to the table meant to fail. FDMNBTHM and UNIFTMDL
    // are left out, and a UNIFTCLS with a header but no rows still counts as valid.
    write({{"SUPPLIER", std::string(SUPPLIER) + "MARKET,Market,,\n"},
           {"SUPPINGR", "SUPPLIER:C:8,INGR:C:8\nMARKET,TOMATO\n"},
           {"TABLWARE", "TYPE:C:32\nPLATE\n"},
           {"FDMNBG", std::string(FDMNBG) + "PAPER1,1,2,3\n"},
           {"UNIFORM", std::string(UNIFORM) + "Whites,CHEF\n"},
           {"UNIFTCLS", std::string(UNIFTCLS)},
           {"BEVERAGE", "CODE:C:8,NAME:C:20\nTEA,Tea\n"}});
    struct Case {
        // Lambdas that capture nothing convert to this plain function pointer.
        void (*load)();
        const char* message;
    };
    // Each load runs and exits in the child, so the tables of the test process stay unloaded and
    // the cases do not affect one another. The message is matched as a pattern against the error
    // output, so part of the text is enough.
    for (const Case& c : {Case{[] { supplier_res.init(); }, "Damaged table SUPPINGR in RESOURCE.STD.SET"},
                          Case{[] { tableware_res.init(); }, "Damaged table TABLWARE"},
                          Case{[] { food_menu_bg_res.init(); }, "Error Loading FDMNBTHM"},
                          Case{[] { uniform_res.init(); }, "Error Loading UNIFTMDL"},
                          Case{[] { beverage_res.init(); }, "Damaged table BEVERAGE"}})
        EXPECT_EXIT(c.load(), ::testing::ExitedWithCode(254), c.message) << c.message;
}
