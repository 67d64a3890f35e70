// The free game's special customers who name a supplier, a performance group and a furniture
// supplier: the sample offers of the sandbox, picked at its start, played through their sample
// scripts by a guest who carries them, make the player's company know FRESHCO, DUO and HARBRDEC,
// so that the lists tab has rows in play.
#include "ScriptSupport.h"
#include "support/TestPaths.h"

#include "core/GameSet.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RandCust.h"
#include "game/Game.h"
#include "item/FSuppRes.h"
#include "item/PerfGRes.h"
#include "people/UnitCustomer.h"
#include "platform/MessageBox.h"
#include "script/DialogSystem.h"
#include "script/ScriptRes.h"
#include "tables/GamePlayRes.h"
#include "tables/SupplierRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {
class SandboxTellers : public ::testing::Test {
protected:
    std::filesystem::path here;
    GroupPlayer company;
    UnitCustomer guest;

    void SetUp() override {
        here = std::filesystem::current_path();
        std::filesystem::current_path(MV_GAME_DIR);
        platform_message_box_reset_log();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        ingred_res.init();
        script_res.init();
        supplier_res.init();
        perform_group_res.init();
        furni_supplier_res.init();
        company.firms = {1};
        group_array.groups = {&company};
        cur_game.campaign_id = 0;
        cur_game.scenario_id = 0;
    }
    void TearDown() override {
        dialog_system.del_all_dialog();
        unit_array.units.clear();
        visitor_array.free_all();
        rand_cust.deinit();
        group_array.groups.clear();
        furni_supplier_res.deinit();
        perform_group_res.deinit();
        supplier_res.deinit();
        script_res.deinit();
        ingred_res.deinit();
        game_set.deinit();
        platform_message_box_reset_log();
        std::filesystem::current_path(here);
    }
    // The first sandbox offer of the kind, 0 when the sample text has none.
    static int32_t offer_of(int32_t kind) {
        for (int32_t n = 1; n <= rand_cust.events.size(); ++n)
            if (rand_cust.get_event(n)->kind == kind) return n;
        return 0;
    }
    // A guest carrying the offer plays its first sample script for one turn; `keep` holds the
    // script for the turns that follow.
    void play(int32_t offer, Compiled* keep = nullptr) {
        guest.recno = 1;
        guest.unit_type = Unit::TYPE_CUSTOMER;
        auto* v = new Visitor;
        visitor_array.entries.push_back(v);
        v->id = uint32_t(visitor_array.size());
        v->special_customer_id = int16_t(offer);
        guest.visitor_id = int32_t(v->id);
        unit_array.units = {&guest};
        const std::string name = std::string(rand_cust_kind_name(rand_cust.get_event(offer)->kind)) + "_1.TXT";
        const char* text = script_res.get_script(name.c_str());
        ASSERT_NE(text, nullptr) << name;
        Compiled own;
        Compiled& s = keep ? *keep : own;
        s = compile(text);
        ASSERT_TRUE(s.ok) << name << ": " << s.root->message.text;
        s.root->run(2, &guest); // as a customer's script
    }
};
} // namespace

TEST_F(SandboxTellers, TheSandboxOffersTeachTheCompanyItsSupplierGroupAndFurnitureSupplier) {
    ASSERT_GT(rand_cust.refresh_sandbox(true), 0);
    struct Case {
        int32_t kind;
        const char* code;
        std::function<int32_t()> record;
        std::function<bool(int32_t)> known;
    };
    const Case cases[] = {
        {RandCust::TELL_SUPPLIER, "FRESHCO", [] { return supplier_res.find("FRESHCO"); },
         [this](int32_t n) { return company.knows_supplier(n); }},
        {RandCust::TELL_PERFORM_GROUP, "DUO", [] { return int32_t(perform_group_res.find("DUO")); },
         [this](int32_t n) { return company.knows_perform_group(n); }},
        {RandCust::TELL_FURNI_SUPPLIER, "HARBRDEC", [] { return furni_supplier_res.find("HARBRDEC"); },
         [this](int32_t n) { return company.knows_furni_supplier(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t record = c.record();
        ASSERT_GT(record, 0) << "the sample tables hold it";
        const int32_t offer = offer_of(c.kind);
        ASSERT_GT(offer, 0) << "the sandbox's special customers offer it";
        EXPECT_FALSE(c.known(record));
        play(offer);
        EXPECT_TRUE(c.known(record)) << "the guest's script names it to the company";
        dialog_system.del_all_dialog();
    }
}

// The guest's recipe for sale answered Yes: the company pays the price and knows a recipe it
// did not, of the class and course on offer, with its ingredients; so the recipe book has it.
TEST_F(SandboxTellers, ARecipeBoughtFromAGuestJoinsTheCompanysRecipes) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    recipe_res.init();
    recipe_array.init();
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id)
        if (recipe_res.get_recipe(id)->sandbox_start) recipe_array.add_recipe(id, true, 0);
    const int32_t known = recipe_array.size();
    ASSERT_GT(rand_cust.refresh_sandbox(true), 0);
    const int32_t offer = offer_of(RandCust::BUY_RECIPE);
    ASSERT_GT(offer, 0) << "the sandbox's special customers sell a recipe";
    company.set_cash(1000);

    Compiled script;
    play(offer, &script);
    ASSERT_EQ(dialog_system.get_dialog_count(), 1) << "the guest asks";
    DialogEntry* asked = dialog_system.get_dialog(1);
    ASSERT_NE(asked, nullptr);
    ASSERT_EQ(asked->choice_count(), 2);
    asked->chosen = 1; // "Yes", as a click on it takes it
    script.root->run(2, &guest);

    ASSERT_EQ(recipe_array.size(), known + 1) << "the recipe joins the company's";
    const RecipeInfo* bought = recipe_res.get_recipe(recipe_array.get_recipe_id(recipe_array.size()));
    ASSERT_NE(bought, nullptr);
    EXPECT_STREQ(bought->code, "MIXEDCAS") << "the French main course the company did not know";
    EXPECT_FALSE(recipe_array.get(recipe_array.size())->batches.empty()) << "with its ingredients";
    EXPECT_FLOAT_EQ(company.get_cash(), 1000 - rand_cust.get_event(offer)->price);
    EXPECT_EQ(rand_cust.get_event(offer)->state, RandCustEvent::USED);
    recipe_array.deinit();
    recipe_res.deinit();
    game_play_res.free();
}
