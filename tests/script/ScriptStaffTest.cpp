// Staff, customer and inventory built-ins: reputation bytes, celebrity changes and their
// messages, and inventories merging by kind, record and quality up to 100 entries.
#include "food/Ingredient.h"
#include "food/KnownRecipeSupport.h"
#include "ScriptSupport.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "../city/CityKit.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "food/FoodRecords.h"
#include "food/RecipeRes.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPlayer.h"
#include "script/ScriptStaffBuiltins.h"
#include "platform/MessageBox.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "traffic/Visitor.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/WalkerArray.h"
#include "unit/UnitArray.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// Puts one chef, unit 1 with staff number 3, into a restaurant with site number 2. The chef and
// the firm are plain members while the global arrays hold pointers to them, so TearDown has to
// take them out again before the fixture is destroyed. Tests that fill further global tables empty
// those themselves.
class ScriptStaff : public ::testing::Test {
protected:
    UnitChef chef;
    Firm firm;

    void SetUp() override {
        chef.recno = 1;
        chef.unit_type = Unit::TYPE_CHEF;
        chef.staff_id = 3;
        stand_on_test_storey(chef, firm);
        // A fresh list with the chef alone; tests with more people add to it or replace it, and
        // the unit numbers used in scripts follow the order in this list.
        unit_array.units = {&chef};
        enter_test_firm(firm, 2);
        ingred_res.ingredients.resize(2);
        std::strcpy(ingred_res.ingredients[0].code, "BEEF");
        std::strcpy(ingred_res.ingredients[1].code, "RICE");
        platform_message_box_reset_log();
    }
    void TearDown() override {
        unit_array.units.clear();
        forget_test_firms();
        reset_test_firm(firm);
        ingred_res.ingredients.clear();
    }
    // Runs the statements once in a script of their own and gives back r and f as text, such as
    // "i:3 f:0". Both are declared anew for each call, so a variable the statements leave alone
    // reads 0. With a log given, it is replaced by the lines recorded during this run.
    std::string run(const std::string& body, std::vector<std::string>* log = nullptr) {
        Compiled s = compile("\"S\" { INT r  FLOAT f  " + body + " }");
        EXPECT_TRUE(s.ok) << body;
        // Started only after compiling, so the log holds what running the script caused and
        // nothing from before.
        call_log.start();
        s.root->run(4, nullptr);
        if (log) *log = call_log.lines();
        return variable(*s.root, "r") + " " + variable(*s.root, "f");
    }
};
} // namespace

TEST_F(ScriptStaff, ReputationIsTheLowByteAsASignedNumberClampedTo0To100) {
    // 150 as a signed byte is -106 and is clamped to 0, not to 100. 356 is 256 + 100, so its low
    // byte is 100.
    struct Case {
        int value, stored;
    } cases[] = {{100, 100}, {150, 0}, {-5, 0}, {42, 42}, {356, 100}};
    for (const auto& c : cases) {
        // A start value that none of the cases stores, so a call that changed nothing would be
        // noticed.
        chef.popularity = 50;
        EXPECT_EQ(run("FUNC(\"set_staff_reputation\", 1, " + std::to_string(c.value) +
                      ")  r = FUNC(\"get_staff_reputation\", 1)"),
                  "i:" + std::to_string(c.stored) + " f:0")
            << c.value;
    }
}

TEST_F(ScriptStaff, CelebrityChangesAreClampedAndExactReasonsPostTheChangeMade) {
    // Reasons are matched exactly: "TVSHOW1" posts a message, "tvshow1" changes the rating just
    // the same but posts none. The multi call adds a share of the present rating: 40 + 40 x 0.5 =
    // 60.
    struct Case {
        int32_t before;
        const char* call;
        int32_t after;
        int16_t message_type; // posted to the chef's restaurant, 0 none
    } cases[] = {
        {90, "FUNC(\"modify_celebrity_rating\", 1, 30, \"TVSHOW1\")", 100, 22},
        {90, "FUNC(\"modify_celebrity_rating\", 1, 30, \"tvshow1\")", 100, 0},
        {10, "FUNC(\"modify_celebrity_rating\", 1, -30, \"LOSEGM\")", 0, 27},
        {40, "FUNC(\"modify_celebrity_rating_multi\", 1, 0.5, \"BOOKHIT\")", 60, 25},
        {40, "FUNC(\"modify_celebrity_rating\", 1, 5, \"\")", 45, 0},
        // Changes that leave 32 bits saturate and clamp like small ones.
        {40, "FUNC(\"modify_celebrity_rating_multi\", 1, 10000000000.0, \"\")", 100, 0},
        {40, "FUNC(\"modify_celebrity_rating_multi\", 1, -10000000000.0, \"\")", 0, 0},
        {90, "FUNC(\"modify_celebrity_rating\", 1, 2147483647, \"\")", 100, 0},
    };
    for (const auto& c : cases) {
        chef.fame = c.before;
        // Removes the message of the case before, so that the count belongs to this call alone.
        firm.del_all_messages();
        run(c.call);
        EXPECT_EQ(chef.fame, c.after) << c.call;
        if (c.message_type) {
            ASSERT_EQ(firm.get_message_count(), 1) << c.call;
            EXPECT_EQ(message_array[firm.get_message(1)]->type, c.message_type) << c.call;
        } else {
            EXPECT_EQ(firm.get_message_count(), 0) << c.call;
        }
    }
    // the message carries the change made, not the change asked for
    MessageInfo types[23] = {};
    types[22].text_template = "%1d";
    message_res.rec_array = types;
    message_res.rec_count = 23;
    chef.fame = 90;
    firm.del_all_messages();
    run("FUNC(\"modify_celebrity_rating\", 1, 30, \"TVSHOW2\")");
    EXPECT_EQ(chef.fame, 100);
    ASSERT_EQ(firm.get_message_count(), 1);
    EXPECT_EQ(message_array[firm.get_message(1)]->type, 23);
    // 30 were asked for, but from 90 the rating can only rise by 10 to its limit of 100.
    EXPECT_STREQ(message_array[firm.get_message(1)]->text, "10");
    // The table is a local array, so the global must let go of it before the test returns.
    message_res.rec_array = nullptr;
    message_res.rec_count = 0;
    firm.del_all_messages();
}

TEST_F(ScriptStaff, InventoriesMergeSameQualityAtTheWeightedPrice) {
    run("FUNC(\"add_inventory\", 1, 1, \"BEEF\", 2, 90, 100.0)  r = FUNC(\"add_inventory\", 1, 1, \"BEEF\", "
        "2, 90, "
        "50.0)  FUNC(\"add_inventory\", 1, 1, \"BEEF\", 3, 70, 10.0)");
    // The first two batches share the quality 90 and become one entry of 4 at (2 x 100 + 2 x 50) /
    // 4 = 75. The batch of quality 70 stays an entry of its own.
    ASSERT_EQ(chef.inventory.size(), 2u);
    EXPECT_EQ(float(chef.get_inventory_item(1)->quantity), 4.0f);
    EXPECT_EQ(chef.get_inventory_item(1)->value, 75.0f);
    EXPECT_EQ(chef.get_inventory_item(2)->grade, 70);
    // Only the later batch is counted: 3, and not the 7 of both entries together.
    EXPECT_EQ(run("f = FUNC(\"count_inventory\", 1, 1, \"BEEF\")"), "i:0 f:3"); // the later batch first
    EXPECT_EQ(run("f = FUNC(\"count_inventory\", 1, 1, \"RICE\")"), "i:0 f:0");
    // The record number is read while the source text is put together, before use_inventory runs.
    // The use takes 1 from the later batch, the delete removes the first entry, and 3 - 1 = 2 are
    // left.
    run("FUNC(\"use_inventory\", 1, 1, \"BEEF\", 1)  FUNC(\"del_inventory\", 1, " +
        std::to_string(chef.get_inventory_item(1)->recno) + ")");
    ASSERT_EQ(chef.inventory.size(), 1u);
    EXPECT_EQ(float(chef.get_inventory_item(1)->quantity), 2.0f);

    Unit customer; // holds no inventory
    customer.recno = 2;
    unit_array.units.push_back(&customer);
    // r is set to 7 first, so the 0 that follows is known to be the answer of the call and not the
    // start value.
    EXPECT_EQ(run("r = 7  r = FUNC(\"add_inventory\", 2, 1, \"BEEF\", 1, 90, 1.0)"), "i:0 f:0");
    EXPECT_TRUE(customer.inventory.empty());
}

TEST_F(ScriptStaff, AFullInventoryTakesNoNewEntry) {
    chef.inventory.clear();
    // Each entry gets a different quality, so none of them merge and the list really reaches 100.
    for (int q = 1; q <= 100; ++q)
        ASSERT_NE(chef.add_inventory_item(1, 1, 1, int16_t(q), 1), 0);
    // No entry has the quality 500, so this batch could not be merged and would need a place of
    // its own.
    EXPECT_EQ(run("r = FUNC(\"add_inventory\", 1, 1, \"BEEF\", 1, 500, 1.0)"), "i:0 f:0");
    EXPECT_EQ(chef.inventory.size(), 100u);
}

TEST_F(ScriptStaff, SpecialCustomersAreCreatedWithTheir12Arguments) {
    City port;
    city_kit::set_records({"BAYTOWN"});
    port.city_res_id = 1;
    // The city is a local object put into the city list; city_kit::clear() at the end of the test
    // takes it out again.
    city_kit::place({&port});
    id_list_add(port.firm_ids, firm.recno);
    // Company 1 is the player's. This restaurant is listed in the city's firm_ids, which makes it
    // a possible goal when the script names none.
    firm.group_recno = 1;
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    reset_visitor_tuning();
    // The arguments in order: city, origin, class, age, sex, name, script, restaurant, kind of
    // model, head, body and clothing. An empty restaurant leaves the choice to the call.
    const char* call =
        "FUNC(\"add_special_customer\", \"BAYTOWN\", \"tourist\", \"TOURIST_MIDDLE\", 70001, 258, "
        "\"Critic\", \"CRITIC.TXT\", \"\", \"MAN\", \"HEAD1\", \"\", \"COAT\")";
    std::strcpy(model_res.uniques.emplace_back().model_name, "HEAD1");
    std::strcpy(model_res.textures.emplace_back().file_name, "COAT");
    std::vector<std::string> log;
    run(call, &log);
    // the only firm of the player's company in the city; 70001 as 16 bits, 258 as 8 bits;
    // without a body the head names a whole model of any class; the clothing is a model texture
    auto last_visitor = [] { return visitor_array.get(visitor_array.size()); };
    const Visitor* critic = last_visitor();
    ASSERT_NE(critic, nullptr);
    EXPECT_STREQ(critic->name, "Critic");
    EXPECT_STREQ(critic->script, "CRITIC.TXT");
    EXPECT_EQ(critic->origin, 1);
    EXPECT_EQ(critic->social_class, 2);
    // 70001 - 65536 = 4465 is what remains in 16 bits.
    EXPECT_EQ(critic->age, 4465);
    // 258 - 256 = 2 is what remains in 8 bits.
    EXPECT_EQ(critic->sex, 2);
    EXPECT_EQ(int16_t(critic->target_occupier_id), 2);
    EXPECT_EQ(critic->scripted, 1);
    // A named restaurant: the visitor is bound for its site, as for a drawn one (a site number
    // that is not its place in the firm list).
    RestaurantNameInfo names[1] = {{1, "CORNERB", "Corner Bistro"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    Firm bistro;
    // Links the firm to entry 1 of the name table, so the code CORNERB leads to this restaurant.
    bistro.name_id = 1;
    // Site 9 differs from the firm's place in the list, so a mix-up of the two numbers would show
    // in the visitor's goal.
    enter_test_firm(bistro, 9);
    run("FUNC(\"add_special_customer\", \"BAYTOWN\", \"tourist\", \"TOURIST_MIDDLE\", 45, 2, \"Ada Lane\", "
        "\"ADALANE.TXT\", \"CORNERB\", \"MAN\", \"HEAD1\", \"\", \"\")",
        &log);
    // If no visitor had been added, the last one would still be the critic.
    ASSERT_NE(last_visitor(), critic);
    EXPECT_STREQ(last_visitor()->name, "Ada Lane");
    EXPECT_EQ(int16_t(last_visitor()->target_occupier_id), 9);
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
    firm_array.del(&bistro);
    // The slot for site 9 has index 8, as sites count from 1. It is emptied because bistro ends
    // with this test.
    occupier_array.slots[8] = nullptr;
    model_res.uniques.clear();
    model_res.textures.clear();
    firm.group_recno = 3; // no firm of the player's company: none chosen, origin unknown gives 255
    run("FUNC(\"add_special_customer\", \"BAYTOWN\", \"ALIEN\", \"X\", 1, 1, \"A\", \"B\", \"\", \"MAN\", "
        "\"H\", "
        "\"BODY\", \"C\")",
        &log);
    const Visitor* stranger = last_visitor();
    ASSERT_NE(stranger, critic);
    EXPECT_STREQ(stranger->name, "A");
    // 255 is the mark for a word that is not in the tables, here for the origin as well as the
    // class; the visitor is created all the same.
    EXPECT_EQ(stranger->origin, 255);
    EXPECT_EQ(stranger->social_class, 255);
    EXPECT_EQ(int16_t(stranger->target_occupier_id), 0);
    walker_array.free_all();
    visitor_array.free_all();
    game_play_res.free();
    reset_visitor_tuning();
    city_kit::clear();
}

// Visitor records of those names, ids from 1.
void add_visitors(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // The records are created with new and handed to visitor_array; the tests using this
        // helper empty the array with free_all().
        auto* v = new Visitor;
        visitor_array.entries.push_back(v);
        // Taken after the push, so the first record in an empty array gets 1, the same number that
        // get() expects.
        v->id = uint32_t(visitor_array.size());
        v->set_name(name);
    }
}

TEST_F(ScriptStaff, RecipeWorthTakesItsFloorsForRatingQualityAndSpend) {
    UnitCustomer guest;
    guest.recno = 2;
    guest.unit_type = Unit::TYPE_CUSTOMER;
    guest.visitor_id = 7; // the customer's visitor record
    unit_array.units.push_back(&guest);
    // The company knows one recipe, so place 1 in its list is valid and place 2, asked for further
    // down, is not.
    set_test_known_recipes({{4, {}}});
    // The guest points at visitor 7, which does not exist yet, so the spend falls back to 10: 1.0
    // x 10.0 x 10 x 0.6 = 60.
    EXPECT_EQ(run("f = FUNC(\"get_recipe_worth\", 1, 2)"), "i:0 f:60"); // no visitor: spend 10
    // Seven records without names, just enough for the guest's visitor number to find one.
    add_visitors({"", "", "", "", "", "", ""});
    visitor_array.get(7)->price_expectation = 40;
    EXPECT_EQ(run("f = FUNC(\"get_recipe_worth\", 1, 2)"), "i:0 f:240"); // 1.0 x 10.0 x 40 x 0.6
    visitor_array.free_all();
    EXPECT_EQ(run("f = FUNC(\"get_recipe_worth\", 2, 2)"), "i:0 f:0"); // no recipe there
    EXPECT_EQ(run("f = FUNC(\"get_recipe_worth\", 1, 1)"), "i:0 f:0"); // a chef is no customer
    clear_test_known_recipes();
}

TEST_F(ScriptStaff, VisitorsAreFoundByNameFromTheHighestAndGivenScripts) {
    add_visitors({"Critic", "", "critic", "Mayor"});
    recipe_res.recipes.resize(3);
    std::strcpy(recipe_res.recipes[2].code, "STEW");
    // Records 1 and 3 both match when case is ignored; the search starts at the highest number, so
    // 3 is found.
    EXPECT_EQ(run("r = FUNC(\"get_visitor_recno\", \"CRITIC\")"), "i:3 f:0");
    EXPECT_EQ(run("r = FUNC(\"get_visitor_recno\", \"\")"), "i:0 f:0"); // empty names never match
    EXPECT_EQ(run("r = FUNC(\"visitor_exists\", 4, \"mayor\")"), "i:1 f:0");
    // There are only four visitors, so number 5 is answered with 0.
    EXPECT_EQ(run("r = FUNC(\"visitor_exists\", 5, \"mayor\")"), "i:0 f:0");
    run("FUNC(\"set_visitor_favorite_recipe\", 1, \"STEW\")  FUNC(\"set_visitor_script\", 4, \"MAYOR.TXT\")");
    // STEW stands at index 2, and recipe numbers count from 1.
    EXPECT_EQ(visitor_array.get(1)->favourite_recipe_id, 3);
    EXPECT_STREQ(visitor_array.get(4)->script, "MAYOR.TXT");
    EXPECT_EQ(visitor_array.get(4)->script_set, 1);
    visitor_array.free_all();
    recipe_res.recipes.clear();
}

TEST_F(ScriptStaff, ChefSkillsAreSetExactlyByNameOrAddedToEveryChefOfARestaurant) {
    // The staff records refer to these words by numbers counted from 1, which makes staff 1 "Ada
    // Bo", staff 2 "Lin Ada" and staff 3 "Bo Lin".
    unit_name_res.names = {"Ada", "Bo", "Lin"};
    staff_res.records = {StaffInfo{.first_name_id = 1, .last_name_id = 2},
                         StaffInfo{.first_name_id = 3, .last_name_id = 1},
                         StaffInfo{.first_name_id = 2, .last_name_id = 3}}; // the chef is staff 3, "Bo Lin"
    recipe_res.recipes.resize(5);
    std::strcpy(recipe_res.recipes[4].code, "STUFFEDP"); // recipe 5, last in code order
    RestaurantNameInfo names[1] = {{1, "GREENFRK", "Green Fork"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    firm.name_id = 1;
    Unit server; // not a chef: skipped
    server.recno = 2;
    unit_array.units = {&chef, &server};
    // The call that teaches a whole restaurant goes through the units listed in the firm, so both
    // have to be entered there and not only in unit_array.
    list_test_unit(firm, chef);
    list_test_unit(firm, server);
    // Gives -1 for a recipe the chef has no entry for, which no real skill can be, and so avoids
    // reading through a null pointer.
    const auto skill = [&](int32_t recipe) {
        const UnitChef::RecipeSkill* s = chef.get_recipe_skill(chef.find_recipe_skill(recipe));
        return s ? s->skill : -1.0f;
    };

    chef.recipe_skills = {{5, 95}};
    run("FUNC(\"set_chef_recipe_course_skill\", \"Bo\", \"Lin\", \"STUFFEDP\", 70)");
    EXPECT_FLOAT_EQ(skill(5), 70) << "ends with exactly the value, even below the old one";
    run("FUNC(\"set_chef_recipe_course_skill\", \"Ada\", \"Bo\", \"STUFFEDP\", 20)");
    EXPECT_FLOAT_EQ(skill(5), 70) << "staff 1 has no unit";
    run("FUNC(\"add_firm_recipe_course_skill\", \"GREENFRK\", 5, 15)");
    // The restaurant call adds to the skill where the one by name sets it: 70 + 15 = 85.
    EXPECT_FLOAT_EQ(skill(5), 85);
    run("FUNC(\"add_firm_recipe_course_skill\", \"GREENFRK\", 5, 30)");
    // 85 + 30 would be 115.
    EXPECT_FLOAT_EQ(skill(5), 100) << "bounded at 100";
    // Recipe 3 is listed twice, and recipe 5 is one the chef can cook already.
    set_test_known_recipes({{3, {}}, {4, {}}, {3, {}}, {5, {}}});
    // Up to 5 recipes are to be taught with a skill drawn between 40 and 40, so the result is the
    // same whatever is drawn. Only recipes 3 and 4 are new to the chef, which together with 5
    // makes three entries.
    run("FUNC(\"add_chef_recipe_course_skill_randomly\", \"Bo\", \"Lin\", 5, 40, 40)");
    // each known recipe once, however drawn
    EXPECT_EQ(chef.get_recipe_skill_count(), 3);
    EXPECT_FLOAT_EQ(skill(3), 40);
    EXPECT_FLOAT_EQ(skill(4), 40);
    EXPECT_FLOAT_EQ(skill(5), 100) << "a known recipe is not taught again";
    clear_test_known_recipes();
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // The firm still lists server, which ends with this test.
    firm.units.clear(0);
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
    recipe_res.recipes.clear();
    unit_name_res.names.clear();
    staff_res.records.clear();
}

TEST_F(ScriptStaff, HiringByNameAddsTheUnitTeachesTheRecordsNewRecipesAndPlaysTheCue) {
    unit_name_res.names = {"Norah", "Castlemoor"};
    StaffInfo norah;
    norah.first_name_id = 1;
    norah.last_name_id = 2;
    norah.unit_id = Unit::TYPE_CHEF;
    norah.recipes[0] = {1, 50};
    norah.recipes[1] = {2, 40}; // known already: its ingredients stay as they are
    staff_res.records = {norah};
    recipe_res.recipes.resize(2);
    // Two ingredients with the amounts 3 and 4; the last list marks the second as optional, so the
    // learned recipe gets a batch for ingredient 1 only.
    food::set_ingredients(recipe_res.recipes[0], {1, 2}, {3, 4},
                          {0, 1}); // only the required ingredient is set
    // Recipe 2 is known before the hiring, so only recipe 1 is left to be learned.
    set_test_known_recipes({{2, {}}});
    RestaurantNameInfo names[1] = {{1, "GREENFRK", "Green Fork"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    firm.name_id = 1;

    std::vector<std::string> log;
    // Without a storey the hiring gives 0 and adds nobody, yet the recipes of the staff record are
    // learned all the same, as the block below checks.
    EXPECT_EQ(run("r = 7  r = FUNC(\"add_staff\", \"GREENFRK\", \"Norah\", \"Castlemoor\", 1)", &log),
              "i:0 f:0");
    EXPECT_TRUE(log.empty()); // no storey there: nobody is added
    {
        // The staff member's recipes the company did not know yet, with their required batches.
        EXPECT_EQ(recipe_array.find_recipe(2), 1);
        const Recipe* learned = recipe_array.get(recipe_array.find_recipe(1));
        ASSERT_NE(learned, nullptr);
        ASSERT_EQ(learned->get_batch_count(), 1);
        EXPECT_EQ(int16_t(learned->get_batch(1)->ingredient_id), 1);
        EXPECT_EQ(int32_t(learned->get_batch(1)->quality), 60);
        EXPECT_FLOAT_EQ(float(learned->get_batch(1)->amount), 3.0f);
    }
    // names of no staff record change nothing
    EXPECT_EQ(run("r = 7  r = FUNC(\"add_staff\", \"GREENFRK\", \"Castlemoor\", \"Norah\", 1)", &log),
              "i:0 f:0");
    EXPECT_TRUE(log.empty());

    // A restaurant with a storey and a kitchen: the chef is placed there for real.
    Floor storey;
    storey.width = storey.height = 16;
    storey.cells.assign(256, FloorCell{OPEN, 0});
    // Ties the storey to the site of the restaurant. The firm lists the storey's number as well.
    storey.occupier_recno = 2;
    storey.recno = 1;
    floor_array.floors = {&storey};
    id_list_add(firm.floors, 1);
    firm.opening_state = 0;
    // The kitchen covers only part of the 16 x 16 cells, so the check on the room below means
    // something.
    const int32_t kitchen = list_test_room(storey, 1, 2, 2, 12, 12);
    const std::string hired = run("r = FUNC(\"add_staff\", \"GREENFRK\", \"Norah\", \"Castlemoor\", 1)", &log);
    // The text reads like "i:5 f:0": the first two characters are skipped, and atoi stops at the
    // blank behind the number.
    const int32_t recno = std::atoi(hired.c_str() + 2);
    const Unit* unit = unit_array.get_unit(recno);
    ASSERT_NE(unit, nullptr) << hired;
    EXPECT_EQ(unit->floor_recno, 1);
    // Placing a unit has to keep several records in step: the unit's floor number, the floor's
    // list of units, the blocked cell under it and the unit number in the staff record.
    EXPECT_EQ(storey.units, std::vector<int16_t>{int16_t(recno)});
    EXPECT_EQ(storey.get_room_at(unit->cell_x(), unit->cell_y()), kitchen);
    EXPECT_EQ(storey.cell(unit->cell_x(), unit->cell_y()).type, BLOCKED_UNIT);
    EXPECT_EQ(staff_res.records[0].hired_unit, recno);
    // The unit is deleted while its floor is still listed in floor_array; only afterwards is the
    // local storey taken out.
    unit_array.del_unit(recno);
    clear_test_rooms(storey);
    floor_array.floors.clear();
    firm.floors.clear();
    firm.units.clear();

    clear_test_known_recipes();
    recipe_res.recipes.clear();
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
    unit_name_res.names.clear();
    staff_res.records.clear();
}

TEST_F(ScriptStaff, HiredPeopleLookAsTheirKindSexAndModelsSay) {
    // The model is 9 in every case. Without a head it is used as one whole model; with a head, as
    // in the fourth case, it becomes the body and the whole model is 0. For unit type 2 a sex
    // other than M gives the same class as F, so X ends at 6.
    struct Case {
        int16_t unit_id;
        char sex;
        int16_t head;
        int16_t kind, unique, look_head, body;
    } cases[] = {
        {2, 'M', 0, 1, 9, 0, 0},  {2, 'F', 0, 6, 9, 0, 0},  {7, 'M', 0, 5, 9, 0, 0},
        {7, 'F', 4, 10, 0, 4, 9}, {11, 'X', 0, 0, 9, 0, 0}, {2, 'X', 0, 6, 9, 0, 0},
    };
    for (const auto& c : cases) {
        StaffInfo info;
        info.unit_id = c.unit_id;
        info.sex = c.sex;
        info.head_model = c.head;
        info.model = 9;
        const UnitAppearance look = script_staff::staff_appearance(info);
        EXPECT_EQ(int16_t(look.model_class), int16_t(c.kind)) << c.unit_id << c.sex;
        EXPECT_EQ(int16_t(look.unique_model), int16_t(c.unique)) << c.unit_id << c.sex;
        EXPECT_EQ(int16_t(look.head), int16_t(c.look_head)) << c.unit_id << c.sex;
        EXPECT_EQ(int16_t(look.body), int16_t(c.body)) << c.unit_id << c.sex;
    }
}

TEST_F(ScriptStaff, DismissedStaffLeaveTheirFloorsListFromItsEnd) {
    unit_name_res.names = {"Bo", "Lin"};
    staff_res.records = {StaffInfo{}, StaffInfo{}, StaffInfo{.first_name_id = 1, .last_name_id = 2}};
    Floor kitchen;
    kitchen.recno = 1;
    // The chef, unit 1, is listed twice, which shows that only one entry is removed and that it is
    // the later one.
    kitchen.units = {1, 4, 1, 6};
    floor_array.floors = {&kitchen};
    chef.floor_recno = 1;
    std::vector<std::string> log;
    run("FUNC(\"del_staff\", \"Bo\", \"Lin\")", &log);
    EXPECT_TRUE(log.empty()) << "the chef's tasks end with nothing to record";
    EXPECT_EQ(kitchen.units, (std::vector<int16_t>{1, 4, 6})) << "the last entry of the chef went";
    EXPECT_TRUE(unit_array.is_deleted(1));
    // The same words in the wrong order name no staff member, so nothing happens.
    run("FUNC(\"del_staff\", \"Lin\", \"Bo\")", &log);
    EXPECT_TRUE(log.empty());
    floor_array.floors.clear();
    unit_name_res.names.clear();
    staff_res.records.clear();
}

TEST_F(ScriptStaff, HiddenStaffWaitOnTheOutdoorFloorOffTheMenuAndComeBackWhileOpen) {
    Floor dining, outdoor;
    dining.occupier_recno = outdoor.occupier_recno = 2;
    // An open outdoor grid: the chef stands where it waits, with no search for a free spot.
    outdoor.width = outdoor.height = 8;
    outdoor.cells.assign(64, FloorCell{OPEN, 0});
    floor_array.floors = {&dining, &outdoor};
    chef.floor_recno = 1;
    // Both dishes are given to chef 1, so there is something to release when the chef is hidden.
    FoodMenu& menu = set_test_menu(firm, {4, 5}, {1, 1});
    std::vector<std::string> log;
    run("FUNC(\"hide_staff\", 1)", &log); // no outdoor floor: nobody is hidden
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(chef.flags & Unit::FLAG_HIDDEN, 0);

    // Floor numbers count from 1, so 2 is the outdoor floor in the list above. Until now the firm
    // had none, which is why the first call did nothing.
    firm.outdoor_floor_recno = 2;
    run("FUNC(\"hide_staff\", 1)", &log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(menu.get_dish(1)->chef + menu.get_dish(2)->chef, 0) << "its dishes let go of it";
    EXPECT_EQ(chef.flags & Unit::FLAG_HIDDEN, Unit::FLAG_HIDDEN);
    EXPECT_EQ(chef.floor_recno, 2) << "waiting on the outdoor floor";

    // The restaurant lists no storey, so no start cell: the chef only shows again.
    for (const uint8_t state : {0, 3, 2}) {
        // Set again in each round, because unhide_staff has cleared it in the round before.
        chef.flags = Unit::FLAG_HIDDEN;
        firm.opening_state = state;
        run("FUNC(\"unhide_staff\", 1)", &log);
        EXPECT_TRUE(log.empty()) << int(state);
        EXPECT_EQ(chef.flags & Unit::FLAG_HIDDEN, 0) << int(state);
        // Without a start cell there is nowhere to move the chef, so it stays on the outdoor floor
        // in all three states.
        EXPECT_EQ(chef.floor_recno, 2) << int(state);
    }
    floor_array.floors.clear();
}

TEST_F(ScriptStaff, CustomerQuestionsAreAnsweredFromTheOrderListAndZeroForOthers) {
    UnitCustomer guest;
    Unit server;
    guest.recno = 2;
    guest.unit_type = Unit::TYPE_CUSTOMER;
    stand_on_test_storey(guest, firm);
    server.recno = 3;
    unit_array.units = {&chef, &guest, &server};
    list_test_unit(firm, chef);
    list_test_unit(firm, server);
    list_test_unit(firm, guest);
    // Two served dishes scored 40 and 70, one dish not served yet, one beverage.
    guest.order_items[0] = {5, 4, 10, 0, UnitCustomerOrderItem::SERVED, 40};
    guest.order_items[1] = {6, 2, 8, 0, UnitCustomerOrderItem::SERVED, 70};
    guest.order_items[2] = {7, 5, 6, 0, UnitCustomerOrderItem::ORDERED, -1};
    guest.order_items[3] = {1, 16, 3, 0, UnitCustomerOrderItem::SERVED, -1};
    guest.order_count = 4;
    // Each question is put twice, to the guest as unit 2 and to the chef as unit 1. The 7 set
    // beforehand shows that a 0 is really answered.
    struct Case {
        const char* name;
        const char* answer; // the customer's, a chef's is 0
    } cases[] = {
        {"has_eaten_food", "i:1"},
        {"has_ordered_favorite_food", "i:0"}, // no favourite among the recipes
        {"get_average_food_rating", "i:55"},  // dishes only
        {"get_favorite_food_rating", "i:0"},
        {"get_recipe_with_missing_optional_ingredient", "i:0"},
        {"get_recipe_with_highest_rating", "i:6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("r = 7  r = FUNC(\"") + c.name + "\", 2)"), std::string(c.answer) + " f:0")
            << c.name;
        EXPECT_EQ(run(std::string("r = 7  r = FUNC(\"") + c.name + "\", 1)"), "i:0 f:0") << c.name; // a chef
    }
    // The restaurant lists three units, of which only one is a chef. The argument is the site
    // number, and site 3 in the next check has no firm.
    EXPECT_EQ(run("r = FUNC(\"get_firm_chef_count\", 2)"), "i:1 f:0");
    EXPECT_EQ(run("r = 7  r = FUNC(\"get_firm_chef_count\", 3)"), "i:0 f:0");
    firm.units.clear(0);
}

TEST_F(ScriptStaff, UnitNamesComeFromTheAvatarTheCustomerOrTheStaffRecord) {
    StaffInfo bo;
    std::strcpy(bo.full_name, "Bo Lin");
    staff_res.records = {StaffInfo{}, StaffInfo{}, bo};
    UnitPlayer avatar;
    Unit walker;
    UnitCustomer guest;
    avatar.recno = 2;
    avatar.player_view = 1;
    avatar.set_display_name("Sam");
    avatar.name = "not shown"; // a scripted character answers with its display name
    guest.recno = 3;
    guest.unit_type = Unit::TYPE_CUSTOMER;
    auto* ada = new Visitor;
    std::strcpy(ada->name, "Ada Lane"); // a name of its own, no table word
    visitor_array.entries = {ada};
    guest.visitor_id = 1;
    walker.recno = 4;
    unit_array.units = {&chef, &avatar, &guest, &walker};
    // The chef is named by staff record 3, the avatar by its display name and the guest by visitor
    // record 1. Unit 4 has no name to give, so the assignment leaves the old text in t.
    const char* cases[][2] = {{"1", "s:Bo Lin"}, {"2", "s:Sam"}, {"3", "s:Ada Lane"}, {"4", "s:kept"}};
    for (const auto& c : cases) {
        // The helper run() declares only an INT and a FLOAT, so a test of texts needs a script
        // with a STRING of its own.
        Compiled named = compile(std::string("\"S\" { STRING t  t = \"kept\"  t = FUNC(\"get_unit_name\", ") +
                                 c[0] + ") }");
        named.root->run(4, nullptr);
        EXPECT_EQ(variable(*named.root, "t"), c[1]) << c[0];
    }
    staff_res.records.clear();
    visitor_array.free_all();
}

TEST_F(ScriptStaff, StaffNumbersComeByNameOrFromTheAvatarsLink) {
    unit_name_res.names = {"Bo", "Lin"};
    staff_res.records = {StaffInfo{}, StaffInfo{}, StaffInfo{.first_name_id = 1, .last_name_id = 2}};
    UnitPlayer avatar;
    avatar.recno = 2;
    avatar.player_view = 1;
    // The link holds the number of a unit, here the chef's.
    avatar.staff_link = 1;
    unit_array.units = {&chef, &avatar};
    // The call takes either two names or one unit number. The names lead to unit 1 and not to
    // staff number 3; swapped names find nobody. A single number is answered from the avatar's
    // link, so the chef, who is no avatar, gives 0.
    const char* cases[][2] = {
        {"\"Bo\", \"Lin\"", "i:1"}, {"\"Lin\", \"Bo\"", "i:0"}, {"2", "i:1"}, {"1", "i:0"}};
    for (const auto& c : cases)
        EXPECT_EQ(run(std::string("r = 7  r = FUNC(\"get_staff_recno\", ") + c[0] + ")"),
                  std::string(c[1]) + " f:0")
            << c[0];
    unit_name_res.names.clear();
    staff_res.records.clear();
}

TEST_F(ScriptStaff, CustomerStatusTextsNameTheirCodesAndAnyOtherTextIsStarting) {
    UnitCustomer guest;
    guest.recno = 2;
    guest.unit_type = Unit::TYPE_CUSTOMER;
    unit_array.units = {&chef, &guest};
    // The words stand for 0, 1, 2, 4 and 8, and their case does not matter. "DONE" is no known
    // word and counts as STARTING, so it matches state 0. A guest in state 8 is not also EATEN:
    // the code must be equal. State -1 matches no word, not even STARTING.
    struct Case {
        int status;
        const char* text;
        const char* r;
    } cases[] = {{0, "STARTING", "i:1"}, {0, "DONE", "i:1"},   {0, "waiting", "i:0"},
                 {1, "waiting", "i:1"},  {2, "EATING", "i:1"}, {4, "EATEN", "i:1"},
                 {8, "LEAVING", "i:1"},  {8, "EATEN", "i:0"},  {-1, "STARTING", "i:0"}};
    for (const auto& c : cases) {
        guest.script_state = int8_t(c.status);
        EXPECT_EQ(run(std::string("r = FUNC(\"is_customer_status\", 2, \"") + c.text + "\")"),
                  std::string(c.r) + " f:0")
            << c.status << c.text;
    }
    EXPECT_EQ(run("r = FUNC(\"is_customer_status\", 1, \"STARTING\")"), "i:0 f:0"); // a chef
}

TEST_F(ScriptStaff, TheMainCharacterFlagMakesTheChefTheMaster) {
    unit_name_res.names = {"Ada", "Bo", "Lin"};
    staff_res.records = {StaffInfo{.first_name_id = 1, .last_name_id = 2},
                         StaffInfo{.first_name_id = 3, .last_name_id = 1},
                         StaffInfo{.first_name_id = 2, .last_name_id = 3}}; // the chef is staff 3, "Bo Lin"
    // Nobody is the master yet, and the answer for that is 0.
    EXPECT_EQ(run("r = FUNC(\"get_main_character_recno\")"), "i:0 f:0");
    run("FUNC(\"set_chef_main_character_flag\", \"Bo\", \"Lin\", 1)");
    EXPECT_EQ(chef.is_master, 1);
    // The answer is the chef's unit number 1, although the flag was set through the names of staff
    // record 3.
    EXPECT_EQ(run("r = FUNC(\"get_main_character_recno\")"), "i:1 f:0");
    run("FUNC(\"set_chef_main_character_flag\", \"Bo\", \"Lin\", 0)");
    EXPECT_EQ(chef.is_master, 0);
    unit_name_res.names.clear();
    staff_res.records.clear();
}
