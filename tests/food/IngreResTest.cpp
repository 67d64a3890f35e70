// The ingredient table: its units and records as the tables give them, the find by code, the
// shown quantities and the release of idle models.
#include "food/IngreRes.h"
#include "mesh/ActorDef.h"
#include "shell/Sys.h"

#include "tables/DomainFixture.h"

#include <string>

namespace {
class IngredientTable : public DomainTables {
protected:
    void TearDown() override {
        sys.frame_time_ms = 0;
        DomainTables::TearDown();
    }
};

// The ingredients TOMATO (bought per KG, used per g, weighted), MILK (per L and ml), EGG (per
// piece), CHILI and SALT (units no table holds), and tea of kind "T".
const char* const PANTRY = "TOMATO,2.5,KG,0.25,PC,0.0025,g,Tomato,,,Y,VEG,Y,y\n"
                           "MILK,1,l,0.001,ml,0.001,ML,Milk,,,N,,N,N\n"
                           "EGG,0.3,PC,0.3,PC,0.3,PC,Egg,,,n,,n,n\n"
                           "CHILI,8,BOX,0,,0.008,G,Chili,,,,,,\n"
                           "tomato,1,KG,0,,0.001,G,Lower-case tomato,,,,,,\n"
                           "SALT,1,SACK,0,,0.001,PINCH,Salt,,,,,,\n"
                           "TEALEAF,30,KG,0,,0.03,G,Tea leaves,,T,,,,\n";

class Pantry : public IngredientTable {
protected:
    void SetUp() override {
        IngredientTable::SetUp();
        write_with_food({}, {{"INGRED", PANTRY}});
    }
};
} // namespace

TEST_F(Pantry, RecordsAreSortedByCodeWithTheirColumns) {
    ASSERT_EQ(ingred_res.get_unit_count(), 5);
    EXPECT_STREQ(ingred_res.get_unit(2)->symbol, "KG");
    EXPECT_STREQ(ingred_res.get_unit(2)->code, "KILOGRAM");
    EXPECT_STREQ(ingred_res.get_unit(2)->name, "Kilogram");
    EXPECT_STREQ(ingred_res.get_unit(2)->short_name, "kg");
    EXPECT_EQ(ingred_res.get_unit(5)->id, 5);

    ASSERT_EQ(ingred_res.get_count(), 7);
    const char* order[] = {"CHILI", "EGG", "MILK", "SALT", "TEALEAF", "TOMATO", "tomato"};
    for (int32_t n = 1; n <= 7; ++n) {
        EXPECT_STREQ(ingred_res.get_ingredient(n)->code, order[n - 1]);
        EXPECT_EQ(ingred_res.get_ingredient(n)->id, n);
        EXPECT_EQ(ingred_res.find_code(order[n - 1]), n);
    }
    for (const char* code : {"Tomato", "TOMATOES", "", "AAA", "zzz"})
        EXPECT_EQ(ingred_res.find_code(code), 0) << code;

    const IngredientInfo* tomato = ingred_res.get_ingredient(6);
    EXPECT_STREQ(tomato->name, "Tomato");
    EXPECT_EQ(tomato->purchase_unit, 2);
    EXPECT_FLOAT_EQ(tomato->purchase_price, 2.5f);
    EXPECT_EQ(tomato->second_unit, 5);
    EXPECT_FLOAT_EQ(tomato->second_price, 0.25f);
    EXPECT_EQ(tomato->recipe_unit, 1); // "g" found as "G"
    EXPECT_FLOAT_EQ(tomato->recipe_price, 0.0025f);
    EXPECT_FLOAT_EQ(tomato->to_purchase_amount(400), 0.4f);
    EXPECT_EQ(tomato->known_at_start, 1);
    EXPECT_STREQ(tomato->tag, "VEG");
    EXPECT_EQ(tomato->on_plate, 1);
    EXPECT_EQ(tomato->weighted, 1); // "y" counts
    EXPECT_EQ(tomato->special, 0);
    EXPECT_EQ(ingred_res.get_ingredient(5)->special, 1);
    EXPECT_EQ(ingred_res.get_ingredient(2)->known_at_start, 0);
    EXPECT_EQ(ingred_res.get_ingredient(3)->purchase_unit, 4); // "l" is L

    // Symbols no unit has leave that measure's unit 0, for every ingredient that names one.
    EXPECT_EQ(ingred_res.get_ingredient(1)->purchase_unit, 0);
    EXPECT_EQ(ingred_res.get_ingredient(1)->recipe_unit, 1);
    EXPECT_EQ(ingred_res.get_ingredient(4)->purchase_unit, 0);
    EXPECT_EQ(ingred_res.get_ingredient(4)->recipe_unit, 0);
    EXPECT_EQ(ingred_res.find_unit_by_symbol("ml"), 3);
    EXPECT_EQ(ingred_res.find_unit_by_symbol("GRAM"), 0);

    ingred_res.deinit();
    EXPECT_EQ(ingred_res.get_count(), 0);
    EXPECT_EQ(ingred_res.get_unit_count(), 0);
}

// Large amounts of grams and millilitres show in kilograms and litres; nothing else changes.
TEST_F(Pantry, LargeGramsAndMillilitresShowInTheLargerUnit) {
    struct Case {
        const char* code;
        bool recipe_unit;
        float amount;
        float value;
        const char* symbol;
    };
    for (const Case& c : {Case{"TOMATO", true, 1500, 1.5f, "KG"}, Case{"TOMATO", true, 999, 999, "G"},
                          Case{"TOMATO", true, 999.99f, 0.99999f, "KG"}, Case{"MILK", false, 2000, 2000, "L"},
                          Case{"MILK", true, 2000, 2, "L"}, Case{"EGG", false, 5000, 5000, "PC"},
                          Case{"TOMATO", false, 5000, 5000, "KG"}}) {
        float value = -1;
        int32_t unit = -1;
        const int32_t n = ingred_res.find_code(c.code);
        if (c.recipe_unit)
            ingred_res.get_recipe_display_quantity(c.amount, n, value, unit);
        else
            ingred_res.get_display_quantity(c.amount, n, value, unit);
        EXPECT_FLOAT_EQ(value, c.value) << c.code << " " << c.amount;
        ASSERT_GE(unit, 1) << c.code;
        EXPECT_STREQ(ingred_res.get_unit(unit)->symbol, c.symbol) << c.code << " " << c.amount;
    }
    // A unit that is not in the table stays as it is.
    float value = 0;
    int32_t unit = 0;
    ingred_res.get_display_quantity(7000, ingred_res.find_code("SALT"), value, unit);
    EXPECT_EQ(unit, 0);
    EXPECT_FLOAT_EQ(value, 7000);
}

TEST_F(IngredientTable, WithoutTheLargerUnitGramsStayGrams) {
    write_with_food({}, {{"INGREUNI", "GRAM,Gram,,G,g\n"}, {"INGRED", "FLOUR,1,G,0,,1,G,Flour,,,,,,\n"}});
    float value = 0;
    int32_t unit = 0;
    ingred_res.get_display_quantity(1500, 1, value, unit);
    EXPECT_EQ(unit, 1);
    EXPECT_FLOAT_EQ(value, 1500);
}

// A model touched 50 ms ago or more is released; one never touched stays. The step looks at
// 20 records a call, wrapping at the end.
TEST_F(IngredientTable, IdleModelsAreReleasedTwentyRecordsACall) {
    std::string rows;
    for (int i = 0; i < 25; ++i)
        rows += "I" + std::to_string(10 + i) + ",1,G,0,,1,G,Item,,,,,,\n";
    write_with_food({}, {{"INGRED", rows}});
    ASSERT_EQ(ingred_res.get_count(), 25);
    sys.frame_time_ms = 10000;
    for (IngredientInfo& g : ingred_res.ingredients) {
        g.model = new ActorDef;
        g.touch_model();
    }
    ingred_res.get_ingredient(3)->model_last_use = 0;     // never touched
    ingred_res.get_ingredient(4)->model_last_use = 10000; // touched now
    ingred_res.get_ingredient(5)->model_last_use = 10001; // 49 ms before the step
    sys.frame_time_ms = 10050;
    ingred_res.get_ingredient(4)->touch_model();

    ingred_res.process();
    EXPECT_EQ(ingred_res.process_cursor, 20);
    for (int32_t n = 1; n <= 25; ++n) {
        const IngredientInfo* g = ingred_res.get_ingredient(n);
        const bool kept = n == 3 || n == 4 || n == 5 || n > 20;
        EXPECT_EQ(g->model != nullptr, kept) << n;
        if (!kept) {
            EXPECT_EQ(g->model_last_use, 0u) << n;
        }
    }
    ingred_res.process(); // 21 to 25, then 1 to 15
    EXPECT_EQ(ingred_res.process_cursor, 15);
    for (int32_t n = 21; n <= 25; ++n)
        EXPECT_EQ(ingred_res.get_ingredient(n)->model, nullptr) << n;
    EXPECT_NE(ingred_res.get_ingredient(5)->model, nullptr);

    sys.frame_time_ms = 10051;
    ingred_res.process(); // 16 to 25, 1 to 10: 5 is now 50 ms idle
    EXPECT_EQ(ingred_res.get_ingredient(5)->model, nullptr);
    EXPECT_NE(ingred_res.get_ingredient(3)->model, nullptr);
    EXPECT_NE(ingred_res.get_ingredient(4)->model, nullptr);
}

TEST_F(IngredientTable, FewRecordsAreEachLookedAtOnceACall) {
    write_with_food({}, {{"INGRED", "A,1,G,0,,1,G,A,,,,,,\nB,1,G,0,,1,G,B,,,,,,\n"}});
    ingred_res.process();
    EXPECT_EQ(ingred_res.process_cursor, 2);
    ingred_res.process();
    EXPECT_EQ(ingred_res.process_cursor, 2);
    ingred_res.deinit();
    ingred_res.process(); // nothing loaded: nothing to look at
    EXPECT_EQ(ingred_res.process_cursor, 0);
}
