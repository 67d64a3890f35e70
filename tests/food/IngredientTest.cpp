// The quality and value of a recipe's ingredient, with and without a supplier.
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "tables/SupplierRes.h"

#include "tables/DomainFixture.h"

using namespace domain;

namespace {
constexpr int16_t SALT = 1, TOMATO = 2;

class Ingredients : public DomainTables {
protected:
    void SetUp() override {
        DomainTables::SetUp();
        // By code SALT is ingredient 1 and TOMATO 2. TOMATO costs 4 a purchase unit and 10 a
        // recipe unit.
        write_with_food({{"SUPPLIER", std::string(SUPPLIER) + "MARKET,Market,,\n"},
                         {"SUPPINGR", std::string(SUPPINGR) + "MARKET,TOMATO,1.50,80,\n"}},
                        {{"INGRED", food::ingredient("TOMATO", "4", "KG", "10", "G") +
                                        food::ingredient("SALT", "0.1", "KG", "0.3", "G")}});
        supplier_res.init();
    }
    void TearDown() override {
        supplier_res.deinit();
        DomainTables::TearDown();
    }
};
} // namespace

TEST_F(Ingredients, RecordIsZeroedAndInitialised) {
    Ingredient g;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&g);
    for (size_t i = 0; i < sizeof g; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    g.init(1, 60, 2.5f, 1, 0);
    // Copies of the fields: the record is packed, no reference binds to its fields.
    EXPECT_EQ(int16_t(g.ingredient_id), 1);
    EXPECT_EQ(int32_t(g.quality), 60);
    EXPECT_FLOAT_EQ(float(g.amount), 2.5f);
    EXPECT_EQ(g.flag, 1);
    EXPECT_EQ(int16_t(g.supplier_id), 0);
}

// Without a supplier the quality scales the base value: 60 keeps it, 30 halves it, 100 gives
// 5/3 of it.
TEST_F(Ingredients, WithoutASupplierQualityScalesTheValue) {
    struct Case {
        int32_t quality;
        float amount;
        float unit_1, unit_2, total_1;
    };
    for (const Case& c :
         {Case{60, 1.0f, 4.0f, 10.0f, 4.0f}, Case{30, 1.0f, 2.0f, 5.0f, 2.0f},
          Case{100, 3.0f, 20.0f / 3.0f, 50.0f / 3.0f, 20.0f}, Case{0, 2.0f, 0.0f, 0.0f, 0.0f}}) {
        Ingredient g;
        g.init(TOMATO, c.quality, c.amount, 0, 0);
        EXPECT_EQ(g.get_quality(), c.quality);
        EXPECT_FLOAT_EQ(g.get_base_value(1), 4.0f);
        EXPECT_FLOAT_EQ(g.get_base_value(2), 10.0f);
        EXPECT_FLOAT_EQ(g.get_base_value(3), 0.0f);
        EXPECT_FLOAT_EQ(g.get_unit_value(1), c.unit_1) << c.quality;
        EXPECT_FLOAT_EQ(g.get_unit_value(2), c.unit_2) << c.quality;
        EXPECT_FLOAT_EQ(g.get_total_value(1), c.total_1) << c.quality;
    }
}

// With a supplier its own quality is ignored for quality and value alike.
TEST_F(Ingredients, WithASupplierTheOfferCounts) {
    for (int32_t own : {0, 60, 100}) {
        Ingredient g;
        g.init(TOMATO, own, 2.0f, 0, 1);
        EXPECT_EQ(g.get_quality(), 80);
        EXPECT_FLOAT_EQ(g.get_base_value(1), 6.0f);        // 1.5 x 4
        EXPECT_FLOAT_EQ(g.get_base_value(2), 6.0f * 2.5f); // x (10 / 4)
        EXPECT_FLOAT_EQ(g.get_unit_value(1), 6.0f);
        EXPECT_FLOAT_EQ(g.get_total_value(2), 30.0f);
    }
    // A supplier that does not sell the ingredient counts as none.
    Ingredient salt;
    salt.init(SALT, 30, 1.0f, 0, 1);
    EXPECT_EQ(salt.get_quality(), 30);
    EXPECT_FLOAT_EQ(salt.get_unit_value(2), 0.15f);
}

// Totals in whole cents; a half cent goes toward zero.
TEST_F(Ingredients, TotalsRoundToCentsWithHalfCentsTowardZero) {
    struct Case {
        float amount, total;
    };
    ingred_res.get_ingredient(TOMATO)->purchase_price = 1.0f;
    for (const Case& c : {Case{0.125f, 0.12f}, Case{0.375f, 0.37f}, Case{0.376f, 0.38f},
                          Case{-0.125f, -0.12f}, Case{-0.126f, -0.13f}, Case{1.0f, 1.0f}}) {
        Ingredient g;
        g.init(TOMATO, 60, c.amount, 0, 0);
        EXPECT_FLOAT_EQ(g.get_total_value(1), c.total) << c.amount;
    }
}
