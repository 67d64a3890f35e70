/*
 * Builds a small set of food tables as text, one map entry for each table, and loads it into the
 * global resources for a test. SetUp reads the weight tuning into game_play_res first, because
 * recipe grades are made from it during loading. A test then calls load_kitchen, with the default
 * rows or a changed copy of them, and looks recipes up by code. A test that wants other tuning
 * sets it before load_kitchen.
 */
#pragma once
// A small kitchen of recipe tables for the recipe resource's tests: six classes, seventeen
// types, four ingredients and recipes that each show one rule of loading.
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "tables/GamePlayRes.h"

#include "tables/DomainFixture.h"

#include <string>

namespace kitchen {
// Type t gets t % 3 as its least number on the menu, so T14 gets 14 % 3 = 2; the two drinks rows
// follow as numbers 16 and 17.
inline std::string types() {
    std::string rows;
    for (int t = 1; t <= 15; ++t)
        rows +=
            "T" + std::to_string(t) + ",Type " + std::to_string(t) + ",," + std::to_string(t % 3) + ",4,8\n";
    return rows + "DRINK,Drinks,,0,8,16\nHOT,Hot drinks,,0,8,16\n";
}

// TOMATO and CHEESE weighted with a recipe price, FREE weighted at price 0, SALT unweighted.
inline const char* const INGREDIENTS = "TOMATO,1,KG,0,,0.01,G,Tomato,,,N,,N,Y\n"
                                       "CHEESE,2,KG,0,,0.02,G,Cheese,,,N,,N,Y\n"
                                       "FREE,1,KG,0,,0,G,Free herb,,,N,,N,Y\n"
                                       "SALT,1,KG,0,,0.001,G,Salt,,,N,,N,N\n";

// Returned by value, so a test can append to or replace one table without touching the rows of the
// next test.
inline std::map<std::string, std::string> rows() {
    using food::recipe;
    return {
        {"INGRED", INGREDIENTS},
        {"RECIPCLS", "AM,American\nFR,French\nIT,Italian\nJP,Japanese\nCN,Chinese\nMX,Mexican\n"},
        {"RECIPTYP", types()},
        {"RECIPE", recipe("EMPTY", 50, ",,,,,,,,,", ",0") +                         // no steps, no eating
                       recipe("TIES", 50, "chop,10,boil,20,fry,20,,,,", "FORK,3") + // the first longest
                       recipe("BADSTEP", 50, "zap,10,boil,5,,,,,,", "sip,8") +      // unknown words
                       recipe("ZEROTIME", 50, "boil,0,,,,,,,,") +                   // time 0 is 5
                       recipe("GRADED", 10) + recipe("G2", 50) + recipe("G4", 140) + recipe("ZEROSUM", 100) +
                       recipe("SPLIT", 30)},
        {"RECIPEDS", recipe("DSONLY")},
        {"RECIPECF", recipe("CFONLY")},
        {"RECIPEGE", recipe("GEONLY")},
        {"RECTOCLS", "TIES,FR,2\nTIES,AM,1\nG2,AM,1\n"},
        {"RECTOCDS", "TIES,IT,3\nDSONLY,MX,1\n"},
        {"RECTOTYP", "TIES,T3\nTIES,T8\nG2,T1\nG2,T4\n"},
        {"INGRECIP", "G2,TOMATO,100,0,0\nZEROSUM,FREE,10,0,0\nSPLIT,TOMATO,100,7,0\nSPLIT,CHEESE,50,0,0\n"
                     "SPLIT,TOMATO,-200,0,1\nSPLIT,SALT,10,0,0\nGRADED,TOMATO,10,0,0\n"},
        {"INGRECDS", "DSONLY,TOMATO,1,0,0\n"},
        {"RECIPGRD", "GRADED,5\n"},
    };
}
} // namespace kitchen

// The weight tuning: CAMETHOD, ESSMAXI and OPTMAXI.
inline void set_weight_tuning(const char* method, const char* essential, const char* optional) {
    // Clears what an earlier call read: SetUp has run this once before a test sets its own tuning.
    game_play_res.free();
    const std::string text = std::string("{IMPORTAN}\r\n[CAMETHOD]") + method + "\r\n[ESSMAXI]" + essential +
                             "\r\n[OPTMAXI]" + optional + "\r\n~\r\n";
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

class Kitchen : public DomainTables {
protected:
    void SetUp() override {
        DomainTables::SetUp();
        set_weight_tuning("1", "0.6666667", "0.25");
    }
    void TearDown() override {
        game_play_res.free();
        DomainTables::TearDown();
    }
    void load_kitchen(const std::map<std::string, std::string>& rows = kitchen::rows()) {
        write_with_food({}, rows);
    }
    // Goes by code because loading sorts the recipes, so a number does not follow the table order.
    // The reference points into recipe_res, not to a copy.
    static const RecipeInfo& recipe(const char* code) {
        const int32_t n = recipe_res.find_recipe(code);
        EXPECT_GE(n, 1) << code;
        return *recipe_res.get_recipe(n);
    }
};
