// Special customers: which visitors heading into a restaurant take an offer of `rand_cust`,
// which offers they give back at once, the script and the person they then play, and giving
// the offer back when the visit ends.
#include "PedestrianKit.h"

#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignRes.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "item/UnitNameRes.h"
#include "people/UnitCustomer.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Follows an offer from the month's picks to a visitor heading for a restaurant, and back. A
// fixture builds a small world of one bistro, three recipes, a chef and a scenario that makes
// every visitor a candidate. Each test puts up an offer, sends a visitor towards the diner and
// lets it try to take the offer. The outcome is read from both sides: the visitor's offer number
// and script, and the event's state. Offers, known recipes and tables are global, so they are
// emptied between cases and after each test.
constexpr int16_t CLASS_BISTRO = 2;

class SpecialCustomers : public PlusStreet {
protected:
    Firm diner;
    // Owns the guests; the unit array holds only raw pointers to them.
    std::vector<std::unique_ptr<UnitCustomer>> guests;

    // The base set-up has to run first, because the town whose id the diner takes comes from it.
    void SetUp() override {
        PlusStreet::SetUp();
        enter_test_firm(diner);
        diner.city_recno = town.city_id;
        diner.cuisine_class = CLASS_BISTRO;
        // Every visitor is drawn: the scenario's percentage replaces the tuned one.
        cur_game.campaign_id = 1, cur_game.scenario_id = 1, cur_game.tutorial_id = 0;
        campaign_res.count = 1;
        // Campaign and scenario ids count from 1, so id 1 of each leads to index 0 here.
        campaign_res.campaigns[0].scenarios.resize(1);
        campaign_res.campaigns[0].scenario_count = 1;
        campaign_res.campaigns[0].scenarios[0].visitor_chance = 100;
        // Recipes: 1 of class 2 type 4, 2 of class 2 type 7 grade 3, 3 of class 5 only.
        recipe(1, {CLASS_BISTRO}, {4}, 1);
        recipe(2, {CLASS_BISTRO}, {7}, 3);
        recipe(3, {5}, {7}, 3);
        // Three scripts for every kind, so an offer without a script number can draw 1, 2 or 3.
        for (int32_t k = 0; k < RandCust::KIND_COUNT; ++k)
            rand_cust.script_totals[k] = 3;
        name("ALMA"), name("BERG");
        StaffInfo& chef = staff_res.records.emplace_back();
        // The name ids are the record numbers given out just above: 1 is ALMA and 2 is BERG.
        chef.first_name_id = 1, chef.last_name_id = 2, chef.sex = 'F', chef.model = 44;
    }
    void TearDown() override {
        for (auto& g : guests)
            g->init_state = 0;
        // The unit array lets go of its pointers before the guests behind them are destroyed.
        unit_array.units.clear();
        guests.clear();
        rand_cust.deinit();
        recipe_res.recipes.clear();
        recipe_array.deinit();
        staff_res.records.clear();
        unit_name_res.names.clear();
        campaign_res.campaigns[0].scenarios.clear();
        campaign_res.campaigns[0].scenario_count = 0;
        campaign_res.count = 0;
        cur_game.campaign_id = cur_game.scenario_id = cur_game.tutorial_id = 0;
        forget_test_firms();
        PlusStreet::TearDown();
    }

    // Recipes are added in id order, so recipe 3 sits at index 2; one test relies on that.
    static void recipe(int16_t id, std::vector<int16_t> classes, std::vector<int16_t> types, int16_t grade) {
        RecipeInfo& r = recipe_res.recipes.emplace_back();
        r.id = id;
        r.class_list = std::move(classes);
        r.type_list = std::move(types);
        r.grade = grade;
    }
    static void name(const char* text) {
        UnitName& n = unit_name_res.names.emplace_back();
        // Taken after the append, so the first name gets number 1.
        n.recno = int16_t(unit_name_res.names.size());
        std::strcpy(n.key, text), std::strcpy(n.name, text);
    }
    // An offer on the list of this month's picks; its number.
    static int32_t offer(uint8_t kind) {
        // Offers are numbered from 1 after each reset, which is why the cases can look up event 1
        // directly.
        const int32_t n = rand_cust.events.add();
        rand_cust.get_event(n)->kind = kind;
        rand_cust.current_picks.push_back(int16_t(n));
        return n;
    }
    Visitor& heading_in() {
        Visitor& v = *resident(west_emitter);
        v.target_occupier_id = diner.recno;
        return v;
    }
    // A guest inside the restaurant already carrying an offer.
    void carrying_guest() {
        Visitor& v = heading_in();
        // Any nonzero number counts as carrying an offer; no event 99 exists.
        v.special_customer_id = 99;
        auto g = std::make_unique<UnitCustomer>();
        unit_array.units.push_back(g.get());
        // The number is the unit's place counted from 1, and it is set before the unit is listed
        // with the diner. The visitor id is what ties the guest to the offer it carries.
        g->recno = int32_t(unit_array.units.size());
        g->unit_type = Unit::TYPE_CUSTOMER;
        g->visitor_id = int32_t(v.id);
        list_test_unit(diner, *g);
        // Ownership moves last. The object itself stays where it is on the heap, so the raw
        // pointer already in the unit array remains valid.
        guests.push_back(std::move(g));
    }
};

TEST_F(SpecialCustomers, WhoTakesAnOfferAndWhoDoesNot) {
    struct Case {
        const char* what;
        uint8_t kind;
        std::function<void(Visitor&)> arrange;
        bool kept;
    };
    // The diner is of class 2. Recipe 3 belongs to class 5 only, so an offer naming it is refused,
    // while recipe 1 fits. Type 7 is refused for this class even though recipe 2 is of class 2 and
    // type 7. A tutorial blocks offers through its running number and not through the game's
    // tutorial id.
    const Case cases[] = {
        {"a plain visitor", RandCust::SELL_INGREDIENT, [](Visitor&) {}, true},
        {"a scripted visitor", RandCust::SELL_INGREDIENT, [](Visitor& v) { v.scripted = 1; }, false},
        {"no target", RandCust::SELL_INGREDIENT, [](Visitor& v) { v.target_occupier_id = 0; }, false},
        {"a tutorial running", RandCust::SELL_INGREDIENT, [](Visitor&) { tutorial_state.tutorial_number = 1; },
         false},
        {"a tutorial over, its stage kept", RandCust::SELL_INGREDIENT, [](Visitor&) { cur_game.tutorial_id = 1; },
         true},
        {"no chance", RandCust::SELL_INGREDIENT,
         [](Visitor&) { campaign_res.campaigns[0].scenarios[0].visitor_chance = -1; }, false},
        {"a chef alone", RandCust::CHEF_JOIN, [](Visitor&) {}, true},
        {"a chef in a party", RandCust::CHEF_JOIN, [](Visitor& v) { v.in_group = 1; }, false},
        {"a recipe of another class", RandCust::TELL_RECIPE,
         [](Visitor&) { rand_cust.get_event(1)->recipe = 3; }, false},
        {"a recipe of its class", RandCust::TELL_RECIPE, [](Visitor&) { rand_cust.get_event(1)->recipe = 1; },
         true},
        {"a class not its own", RandCust::TELL_RECIPE, [](Visitor&) { rand_cust.get_event(1)->recipe_class = 5; },
         false},
        {"a type of a coffee shop", RandCust::TELL_RECIPE,
         [](Visitor&) { rand_cust.get_event(1)->recipe_type = 7; }, false},
        {"no unknown recipe left", RandCust::TELL_RECIPE,
         [](Visitor&) {
             // With 1 and 2 known, the only unknown recipe is 3, whose class does not match the
             // diner, so nothing is left to tell.
             recipe_array.add_recipe(1, true, 0);
             recipe_array.add_recipe(2, true, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t n = offer(c.kind);
        Visitor& v = heading_in();
        // Runs once the visitor and the offer exist but before the draw, so a case may alter
        // either of them.
        c.arrange(v);
        v.assign_special_customer();
        EXPECT_EQ(v.special_customer_id, c.kept ? n : 0);
        // A refused offer has to end up free again; if it stayed handed out, no later visitor
        // could take it.
        EXPECT_EQ(rand_cust.get_event(n)->state, c.kept ? RandCustEvent::HANDED_OUT : RandCustEvent::FREE);
        EXPECT_EQ(v.has_script(), c.kept);
        // Back to a clean slate.
        rand_cust.deinit();
        // Known recipes would otherwise carry over and leave the next case with nothing to tell.
        recipe_array.deinit();
        cur_game.tutorial_id = 0;
        tutorial_state.tutorial_number = 0;
        campaign_res.campaigns[0].scenarios[0].visitor_chance = 100;
    }
}

TEST_F(SpecialCustomers, ARestaurantTakesOnlyScriptFAtOnce) {
    // The built tuning allows two at once.
    const int32_t n = offer(RandCust::SELL_INGREDIENT);
    // Visitors already inside with an offer count against the limit of two. With one inside the
    // newcomer still gets the offer; once a second is added, the next newcomer is refused.
    carrying_guest();
    Visitor& first = heading_in();
    first.assign_special_customer();
    EXPECT_EQ(first.special_customer_id, n) << "one carrying guest inside";
    // Both sides are reset by hand, so the first visitor no longer carries anything and the same
    // offer can be drawn again.
    first.special_customer_id = 0;
    rand_cust.release_event(n);
    carrying_guest();
    Visitor& second = heading_in();
    second.assign_special_customer();
    EXPECT_EQ(second.special_customer_id, 0) << "two inside";
    EXPECT_EQ(rand_cust.get_event(n)->state, RandCustEvent::FREE);
}

TEST_F(SpecialCustomers, AnOfferNamingNoRecipeDrawsAnUnknownOneOfItsKind) {
    const int32_t n = offer(RandCust::TELL_RECIPE);
    // Only the type is given and the recipe stays 0, so one must be picked when the offer is
    // taken. Recipes 2 and 3 are both of type 7, but only 3 is of the diner's class.
    rand_cust.get_event(n)->recipe_type = 7;
    diner.cuisine_class = 5; // a coffee shop: type 7 suits it
    recipe_res.recipes[2].class_list = {5};
    Visitor& v = heading_in();
    v.assign_special_customer();
    ASSERT_EQ(v.special_customer_id, n);
    EXPECT_EQ(rand_cust.get_event(n)->recipe, 3) << "the only recipe of class 5 and type 7";
    // A grade that no unknown recipe has: given back.
    const int32_t m = offer(RandCust::TELL_RECIPE);
    rand_cust.get_event(m)->recipe_class = 5;
    // Recipe 3, the only one of class 5, has grade 3, so asking for grade 4 finds nothing. The
    // first offer is already handed out, which leaves this one to be drawn.
    rand_cust.get_event(m)->recipe_grade = 4;
    Visitor& w = heading_in();
    w.assign_special_customer();
    EXPECT_EQ(w.special_customer_id, 0);
    EXPECT_EQ(rand_cust.get_event(m)->recipe, 0);
}

TEST_F(SpecialCustomers, TheScriptAndThePersonComeFromTheOffer) {
    const int32_t n = offer(RandCust::SELL_INGREDIENT);
    // A fixed number chooses the file: the name of the kind, an underscore and the number, here 2.
    rand_cust.get_event(n)->script = 2;
    Visitor& v = heading_in();
    v.assign_special_customer();
    EXPECT_STREQ(v.script, "SELL_INGREDIENT_2.TXT");
    // A random script of the kind, and a named chef who looks like its staff record.
    const int32_t m = offer(RandCust::CHEF_JOIN);
    // These ids lead both to the visitor's displayed name and to the staff record with the same
    // pair, which supplies sex and model.
    rand_cust.get_event(m)->chef_first_name = 1;
    rand_cust.get_event(m)->chef_last_name = 2;
    Visitor& chef = heading_in();
    // Nonzero on purpose, so that the zero sum checked below proves the visitor's old parts were
    // wiped when it took the chef's whole model.
    chef.appearance.head = 7, chef.appearance.body = 8, chef.appearance.body_texture_1 = 9;
    chef.assign_special_customer();
    ASSERT_EQ(chef.special_customer_id, m);
    const std::string script = chef.script;
    EXPECT_TRUE(script == "CHEF_JOIN_1.TXT" || script == "CHEF_JOIN_2.TXT" || script == "CHEF_JOIN_3.TXT")
        << script;
    EXPECT_STREQ(chef.name, "ALMA BERG");
    EXPECT_EQ(int16_t(chef.appearance.model_class), 6) << "not 'M'";
    EXPECT_EQ(int16_t(chef.appearance.unique_model), 44) << "no head model: the whole model";
    EXPECT_EQ(chef.appearance.head + chef.appearance.body + chef.appearance.body_texture_1, 0);
    // Giving back: a chef may be kept, the others go free again.
    chef.release_special_customer(true);
    EXPECT_EQ(chef.special_customer_id, m);
    chef.release_special_customer(false);
    EXPECT_EQ(chef.special_customer_id, 0);
    EXPECT_FALSE(chef.has_script());
    EXPECT_EQ(rand_cust.get_event(m)->state, RandCustEvent::FREE);
    // Set only now, because a visitor that was scripted from the start would not have received an
    // offer.
    v.scripted = 1;
    v.release_special_customer(false);
    EXPECT_EQ(v.special_customer_id, n) << "a scripted visitor keeps its offer";
}

} // namespace
