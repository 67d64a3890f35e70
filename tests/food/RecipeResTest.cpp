// The recipe catalogue read from its tables: steps and eating, class and type links, weights
// and grades, the skipped rows, the fatal duplicates and the class, type and division queries.
#include "RecipeFixture.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "game/Game.h"

// The four tables share one numbering: nine rows of RECIPE and one each of RECIPEDS, RECIPECF and
// RECIPEGE make 12 recipes, numbered from 1 in code order whatever table they came from.
TEST_F(Kitchen, RecipesComeFromTheFourTablesSortedByCode) {
    load_kitchen();
    const char* order[] = {"BADSTEP", "CFONLY", "DSONLY", "EMPTY", "G2",      "G4",
                           "GEONLY",  "GRADED", "SPLIT",  "TIES",  "ZEROSUM", "ZEROTIME"};
    ASSERT_EQ(recipe_res.get_count(), 12);
    for (int32_t n = 1; n <= 12; ++n) {
        EXPECT_STREQ(recipe_res.get_recipe(n)->code, order[n - 1]);
        EXPECT_EQ(recipe_res.get_recipe(n)->id, n);
        EXPECT_EQ(recipe_res.find_recipe(order[n - 1]), n);
        EXPECT_STREQ(recipe_res.get_recipe(n)->model_name(), order[n - 1]);
    }
    // The lookup is case-sensitive; a code before the first recipe, past the last one or empty
    // gives 0.
    for (const char* code : {"ties", "AAA", "ZZZZ", ""})
        EXPECT_EQ(recipe_res.find_recipe(code), 0) << code;
    EXPECT_EQ(recipe_res.get_recipe(0), nullptr);
    EXPECT_EQ(recipe_res.get_recipe(13), nullptr);

    const RecipeInfo& ties = recipe("TIES");
    EXPECT_STREQ(ties.name, "TIES script name");
    EXPECT_STREQ(ties.display_name, "TIES shown");
    EXPECT_EQ(ties.base_rating, 50);
    EXPECT_FLOAT_EQ(ties.price, 9.5f);
    EXPECT_EQ(ties.sandbox_start, 0);
    EXPECT_EQ(ties.on_plate, 1);

    // Classes keep their row order, unlike the recipes: CN is fifth, where sorting by code would
    // put it second.
    ASSERT_EQ(recipe_res.classes.size(), 6u);
    EXPECT_STREQ(recipe_res.get_class(5)->code, "CN");
    EXPECT_STREQ(recipe_res.get_class(5)->name, "Chinese");
    EXPECT_EQ(recipe_res.find_class("MX"), 6);
    EXPECT_EQ(recipe_res.find_class("mx"), 0);
    ASSERT_EQ(recipe_res.types.size(), 17u);
    const RecipeType* t14 = recipe_res.get_type(14);
    EXPECT_EQ(t14->id, 14);
    EXPECT_STREQ(t14->name, "Type 14");
    EXPECT_EQ(t14->min_on_menu, 2);
    EXPECT_EQ(t14->max_per_page, 4);
    EXPECT_EQ(t14->max_on_menu, 8);
    EXPECT_EQ(recipe_res.find_type("DRINK"), 16);
    EXPECT_EQ(recipe_res.find_type("T16"), 0);

    recipe_res.deinit();
    EXPECT_EQ(recipe_res.get_count(), 0);
    EXPECT_TRUE(recipe_res.classes.empty());
}

// Steps, the main step and the eating method of each recipe; only named unknown words are
// reported.
TEST_F(Kitchen, StepsMainStepAndEating) {
    load_kitchen();
    struct Case {
        const char* code;
        int16_t step_count;
        CookingStep first, main;
        int16_t eating_action, eating_time;
    };
    // EMPTY shows the default step, 27 for 5. In TIES boil and fry both take 20, and the earlier
    // boil (27) is the main step. BADSTEP's zap is dropped with its time, or the main step would
    // last 10. An unknown eating method gives the same 14 and 5 as an empty one.
    for (const Case& c : {Case{"EMPTY", 1, {27, 20, 5}, {27, 20, 5}, 14, 5},
                          Case{"TIES", 3, {25, 20, 10}, {27, 20, 20}, 15, 5},
                          Case{"BADSTEP", 2, {27, 20, 5}, {27, 20, 5}, 14, 5},
                          Case{"ZEROTIME", 1, {27, 20, 5}, {27, 20, 5}, 15, 10}}) {
        SCOPED_TRACE(c.code);
        const RecipeInfo& r = recipe(c.code);
        EXPECT_EQ(r.step_count, c.step_count);
        EXPECT_EQ(r.steps[0].action, c.first.action);
        EXPECT_EQ(r.steps[0].appliance, c.first.appliance);
        EXPECT_EQ(r.steps[0].time, c.first.time);
        ASSERT_EQ(r.get_main_steps().count, 1);
        EXPECT_EQ(r.get_main_steps().steps[0].action, c.main.action);
        EXPECT_EQ(r.main_steps[0].time, c.main.time);
        EXPECT_EQ(r.eating_action, c.eating_action);
        EXPECT_EQ(r.eating_time, c.eating_time);
    }
    const RecipeInfo& ties = recipe("TIES");
    EXPECT_EQ(ties.get_steps().count, 3);
    EXPECT_EQ(ties.steps[2].action, 26);
    EXPECT_EQ(ties.steps[3].action, 0);
    EXPECT_EQ(ties.get_total_step_time(), 50);
    const RecipeInfo& bad = recipe("BADSTEP"); // the unknown word's column stays zero after the default
    EXPECT_EQ(bad.steps[1].action, 27);
    EXPECT_EQ(bad.steps[1].time, 5);
    // The two unknown words are reported, the empty ones are not.
    EXPECT_EQ(warnings(), 2);
    // The eating method is read after the steps, so sip is reported after zap.
    EXPECT_EQ(last_warning(), "Invalid Eating Method: \"sip\"");
}

// Rows naming what no table holds are skipped with a warning naming the table and the row; a
// family table counts its own rows.
TEST_F(Kitchen, UnknownLinksAreSkippedNamingTableAndRow) {
    struct Case {
        const char* table;
        const char* row;
        const char* text;
    };
    // Each bad row is appended, so its number is the table's own row count plus one: RECTOCLS has
    // 3 rows and reports row 4, while RECTOCDS, with 2, reports row 3.
    for (const Case& c :
         {Case{"RECTOCLS", "TIES,ZZ,1\n", "Table RECTOCLS, row 4: no cuisine class \"ZZ\""},
          Case{"RECTOCDS", "NOBODY,AM,1\n", "Table RECTOCDS, row 3: no recipe \"NOBODY\""},
          Case{"RECTOTYP", "TIES,T99\n", "Table RECTOTYP, row 5: no cuisine type \"T99\""},
          Case{"INGRECDS", "DSONLY,NOPE,1,0,0\n", "Table INGRECDS, row 2: no ingredient \"NOPE\""},
          Case{"INGRECIP", "NOBODY,SALT,1,0,0\n", "Table INGRECIP, row 8: no recipe \"NOBODY\""},
          Case{"RECIPGRD", "G4,9\n", "Table RECIPGRD, row 2: no grade \"9\""}}) {
        SCOPED_TRACE(c.table);
        platform_message_box_reset_log();
        std::map<std::string, std::string> rows = kitchen::rows();
        rows[c.table] += c.row;
        load_kitchen(rows);
        EXPECT_EQ(warnings(), 3); // with the two unknown words
        // The links are read after the recipes, so this warning comes after those for zap and sip.
        EXPECT_NE(last_warning().find(c.text), std::string::npos) << last_warning();
        // The rest loads as without the row.
        EXPECT_EQ(recipe("TIES").class_count(), 3);
        EXPECT_EQ(recipe("TIES").type_count(), 2);
        EXPECT_EQ(recipe("DSONLY").ingredient_count(), 1);
        // The refused grade 9 leaves G4 its computed grade: (140 + 0) / 2 = 70 makes 4.
        EXPECT_EQ(recipe("G4").grade, 4);
    }
}

// In RECTOCLS the row of FR, digit 2, stands before AM, digit 1, yet AM takes the first place. The
// get methods turn a place into a class or type number, the find methods a number into its place,
// or 0 when it is not linked.
TEST_F(Kitchen, ClassLinksFollowTheirDigitTypesTheirRows) {
    load_kitchen();
    const RecipeInfo& ties = recipe("TIES");
    ASSERT_EQ(ties.class_count(), 3);
    EXPECT_EQ(ties.get_class(1), 1); // AM, digit 1, read after IT's digit 3
    EXPECT_EQ(ties.get_class(2), 2);
    EXPECT_EQ(ties.get_class(3), 3);
    EXPECT_EQ(ties.get_first_class(), 1);
    EXPECT_EQ(ties.find_class(3), 3);
    EXPECT_EQ(ties.find_class(6), 0);
    ASSERT_EQ(ties.type_count(), 2);
    EXPECT_EQ(ties.get_type(2), 8);
    EXPECT_EQ(ties.find_type(8), 2);
    EXPECT_EQ(ties.find_type(4), 0);

    struct Case {
        const char* code;
        int32_t cuisine_class, type;
    };
    // A type fits a class of the same division, even a class the recipe is not linked to. TIES has
    // types 3 (division 1) and 8 (division 2), so class 5 gives 8 and class 6, in division 3,
    // gives 0. G2's types 1 and 4 both fit class 2, and the later row wins.
    for (const Case& c : {Case{"TIES", 6, 0}, Case{"TIES", 1, 3}, Case{"TIES", 5, 8}, Case{"G2", 2, 4},
                          Case{"G2", 7, 0}, Case{"EMPTY", 1, 0}})
        EXPECT_EQ(recipe(c.code).get_type_in_class(c.cuisine_class), c.type)
            << c.code << " " << c.cuisine_class;
    EXPECT_EQ(recipe("G2").get_main_type(), 4);
    EXPECT_EQ(recipe("EMPTY").get_first_class(), 0);
    Firm firm;
    firm.cuisine_class = 5;
    EXPECT_EQ(ties.get_type_for_firm(&firm), 8);
    EXPECT_EQ(ties.get_type_for_firm(nullptr), 3);
}

// Ingredient entries, their weights and the grades they make.
TEST_F(Kitchen, WeightsAndGrades) {
    load_kitchen();
    const RecipeInfo& split = recipe("SPLIT");
    ASSERT_EQ(split.ingredient_count(), 4);
    const int32_t tomato = ingred_res.find_code("TOMATO");
    EXPECT_EQ(split.find_ingredient(tomato), 3); // the last entry
    EXPECT_EQ(split.find_ingredient(ingred_res.find_code("FREE")), 0);
    const RecipeIngredient* e = split.get_ingredient(3);
    EXPECT_EQ(e->position, 3);
    EXPECT_EQ(e->recipe, split.id);
    EXPECT_FLOAT_EQ(e->amount, 200); // never negative
    EXPECT_EQ(e->optional, 1);
    EXPECT_EQ(split.get_ingredient(1)->table_weight, 7);

    struct Weight {
        int32_t entry;
        float weight;
    };
    // A weight is the entry's share of amount times recipe price within its group, times the
    // group's maximum. TOMATO 100 x 0.01 and CHEESE 50 x 0.02 are both 1, so each gets half of
    // 0.6666667. The optional TOMATO is alone in its group and gets all of 0.25. SALT stays out of
    // the sum, or the halves would be off by more than 1e-6.
    for (const Weight& w :
         {Weight{1, 0.6666667f / 2}, Weight{2, 0.6666667f / 2}, Weight{3, 0.25f}, Weight{4, 0}})
        EXPECT_NEAR(recipe_res.get_recipe(split.id)->get_ingredient(w.entry)->get_weight(), w.weight, 1e-6)
            << w.entry;
    // A share of a sum of 0 weighs 0, never -1: ZEROSUM's grade is (100 + 0) / 2 = 50.
    EXPECT_EQ(recipe_res.get_recipe(recipe("ZEROSUM").id)->get_ingredient(1)->get_weight(), 0.0f);

    struct Grade {
        const char* code;
        int16_t grade;
        uint8_t graded;
    };
    // A computed grade comes from (base rating + S) / 2, where S is 60 times the summed weights.
    // EMPTY has no ingredients: 50 / 2 = 25 makes 1. G2 has one essential entry: (50 + 40) / 2 =
    // 45 makes 2. GRADED takes its 5 from RECIPGRD, whatever its rating of 10 would give.
    for (const Grade& g : {Grade{"GRADED", 5, 1}, Grade{"G2", 2, 0}, Grade{"G4", 4, 0},
                           Grade{"ZEROSUM", 2, 0}, Grade{"SPLIT", 2, 0}, Grade{"EMPTY", 1, 0}})
        EXPECT_EQ(recipe(g.code).grade, g.grade) << g.code;
    EXPECT_EQ(recipe("GRADED").graded, 1);
    EXPECT_EQ(recipe("G2").graded, 0);
    // Grading needed no weights of a graded recipe: they stay uncomputed.
    EXPECT_EQ(recipe("GRADED").get_ingredient(1)->weight, -1.0f);
}

// With method 0 get_weight returns the weight column of INGRECIP as it stands, and the maxima of
// 0.5 do not cap it.
TEST_F(Kitchen, WithoutComputedWeightsTheColumnCounts) {
    // Must come before load_kitchen, because the grade is made while loading.
    set_weight_tuning("0", "0.5", "0.5");
    load_kitchen();
    RecipeInfo* split = recipe_res.get_recipe(recipe("SPLIT").id);
    EXPECT_EQ(split->get_ingredient(1)->get_weight(), 7.0f);
    EXPECT_EQ(split->get_ingredient(2)->get_weight(), 0.0f);
    // S = 60 x 7: (30 + 420) / 2 is far above 70.
    EXPECT_EQ(split->grade, 5);
}

TEST_F(Kitchen, DuplicateClassesAndTypesAreFatal) {
    struct Case {
        const char* table;
        const char* rows;
        const char* text;
    };
    for (const Case& c :
         {Case{"RECTOCLS", "TIES,AM,1\nTIES,AM,2\n", "Dupicated cuisine class found in recipe : TIES\\."},
          Case{"RECTOTYP", "TIES,T1\nTIES,T1\n", "Dupicated cuisine type found in recipe : TIES\\."}}) {
        std::map<std::string, std::string> rows = kitchen::rows();
        // Replaces the whole table, so the two equal links are all it holds. AM twice is a
        // duplicate even with the different digits 1 and 2.
        rows[c.table] = c.rows;
        const std::map<std::string, std::string> tables = food::tables(rows);
        // The block runs in a child process, so the fatal exit does not end the test run. Reaching
        // exit(0) means no error was raised and fails the test. The text is a pattern matched
        // against stderr, hence the escaped full stop.
        EXPECT_EXIT(
            {
                write(tables);
                ingred_res.init();
                recipe_res.init();
                std::exit(0);
            },
            testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), c.text);
    }
}

TEST(RecipeDivisions, CountsInPlayAndDivisions) {
    struct Count {
        int16_t campaign;
        int32_t divisions, classes, types;
    };
    // Campaign 1 plays one division with types 1 to 5, the other two cases all three divisions.
    // The drinks types 16 and 17 are not among the 15.
    for (const Count& c : {Count{1, 1, 3, 5}, Count{2, 3, 6, 15}, Count{0, 3, 6, 15}}) {
        cur_game.campaign_id = c.campaign;
        EXPECT_EQ(recipe_res.get_division_count(), c.divisions) << c.campaign;
        EXPECT_EQ(recipe_res.get_class_count(), c.classes) << c.campaign;
        EXPECT_EQ(recipe_res.get_type_count(), c.types) << c.campaign;
        EXPECT_EQ(recipe_res.is_type_in_play(6), c.types >= 6) << c.campaign;
        EXPECT_EQ(recipe_res.is_class_in_play(3), true);
        // Class 4 belongs to division 1, yet campaign 1 leaves it out: its class count is 3.
        EXPECT_EQ(recipe_res.is_class_in_play(4), c.classes >= 4) << c.campaign;
        EXPECT_EQ(recipe_res.is_division_in_play(2), c.divisions >= 2) << c.campaign;
    }
    cur_game.campaign_id = 0;

    const int32_t class_division[] = {0, 1, 1, 1, 1, 2, 3, 0};
    for (int32_t c = 0; c <= 7; ++c)
        EXPECT_EQ(RecipeRes::get_class_division(c), class_division[c]) << c;
    struct Type {
        int32_t type, division;
    };
    // Five types make a division, tried here at both edges of each; 0 and the drinks types have
    // none.
    for (const Type& t : {Type{0, 0}, Type{1, 1}, Type{5, 1}, Type{6, 2}, Type{10, 2}, Type{11, 3},
                          Type{15, 3}, Type{16, 0}, Type{17, 0}})
        EXPECT_EQ(RecipeRes::get_type_division(t.type), t.division) << t.type;
    struct Match {
        int32_t cuisine_class, type, division;
    };
    // The result is the division that class and type share, or 0: class 6 is in division 3 but
    // type 8 in 2, and type 16 is in none.
    for (const Match& m : {Match{1, 3, 1}, Match{4, 5, 1}, Match{5, 7, 2}, Match{6, 15, 3}, Match{6, 8, 0},
                           Match{1, 16, 0}, Match{0, 0, 0}, Match{7, 1, 0}})
        EXPECT_EQ(RecipeRes::class_matches_type(m.cuisine_class, m.type), m.division)
            << m.cuisine_class << " " << m.type;
}
