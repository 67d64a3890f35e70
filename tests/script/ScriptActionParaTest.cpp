// ACTION and PARA built-ins: orders by name with item targets, custom animations, morphs, tasks
// and looks, walks within 10 cells, pause and resume, WAIT on a unit's order, the random
// customer's parameters, recipe and inventories, and the campaign variables.
#include "food/Ingredient.h"
#include "food/KnownRecipeSupport.h"
#include "ScriptSupport.h"

#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/RandCust.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/MysItRes.h"
#include "item/UnitNameRes.h"
#include "mesh/Actor.h"
#include "people/UnitCustomer.h"
#include "platform/MessageBox.h"
#include "script/ScriptParaFamily.h"
#include "script/ScriptRes.h"
#include "support/TestPaths.h"
#include "tables/AnimationRes.h"
#include "tables/CustAnimRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitMorph.h"
#include "shell/Sys.h"
#include "unit/UnitOrder.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// The fixture lists its own units, floor and place in the global arrays, which hold plain pointers
// to them, so TearDown has to empty those arrays before the members die. In the scripts, unit
// argument 0 means the unit running the script and a positive number means the unit of that
// number, counted from 1.
class ScriptActionPara : public ::testing::Test {
protected:
    Unit walker, other;
    UnitCustomer guest;
    Unit* owner = &walker; // the unit whose script runs
    Floor floor;
    Place place;

    void SetUp() override {
        walker.recno = 1;
        other.recno = 2;
        unit_array.units = {&walker, &other};
        // Item targets count from 1, so target 2 is the second row, and its corner 20, 21 is the
        // cell the order test expects.
        floor.items = {{nullptr, 11, 0, 0, 0, 0, 3, 4, 5, 6}, {nullptr, 12, 0, 0, 0, 0, 20, 21, 22, 23}};
        place.floor = &floor;
        place_view.shown_place = &place;
        platform_message_box_reset_log();
        // Each script error opens a message box. Four OK answers are queued, as many as the test
        // with the most errors needs.
        platform_message_box_script({MBA_OK, MBA_OK, MBA_OK, MBA_OK});
    }
    void TearDown() override {
        unit_array.units.clear();
        // The Visitor made in special_customer is allocated on the heap and handed to
        // visitor_array, so it is released through the array.
        visitor_array.free_all();
        place_view.shown_place = nullptr;
        item_array.items.clear();
        rand_cust.events.clear();
        recipe_res.recipes.clear();
        ingred_res.ingredients.clear();
        campaign_var_array.clear();
        platform_message_box_reset_log();
    }
    // Runs the script as unit 1's customer script; the calls it logged.
    std::vector<std::string> run(const std::string& body, Compiled* keep = nullptr) {
        Compiled local;
        // With keep the compiled script outlives the call, so the caller can still read its
        // variables; without it the script dies on return.
        Compiled& s = keep ? *keep : local;
        // The three variables take integer, float and string results. Each call compiles anew, so
        // they never carry over from one run to the next; only the units and the global tables do.
        s = compile("\"S\" { INT r  FLOAT f  STRING t  " + body + " }");
        EXPECT_TRUE(s.ok) << body;
        // Started after compiling, so that the returned lines come from the run alone.
        call_log.start();
        // The owner is read at each run, so a test changes the acting unit by pointing owner
        // elsewhere between two runs.
        s.root->run(2, owner);
        return call_log.lines();
    }
    // Unit 1 becomes a customer who came in as a visitor carrying random-customer record 1.
    void special_customer() {
        guest.recno = 1;
        guest.unit_type = Unit::TYPE_CUSTOMER;
        auto* v = new Visitor; // listed as is: no tuning is read for it
        visitor_array.entries.push_back(v);
        // Taken after the push, the id equals the visitor's position counted from 1, and
        // guest.visitor_id repeats it to link the guest to the visitor.
        v->id = uint32_t(visitor_array.size());
        // Record 1 is the one added at the end of this method, which holds because TearDown leaves
        // the events empty for the next test.
        v->special_customer_id = 1;
        guest.visitor_id = int32_t(v->id);
        // The guest takes over both the first slot and the ownership of the script, so unit
        // arguments 0 and 1 both reach it.
        unit_array.units[0] = owner = &guest;
        rand_cust.events.add();
    }
};
} // namespace

// For ORDER_SIT_FRONT on item 2 the script's own 99, 98 give way to the floor item's 20, 21, while
// a move with target 0 keeps its 7, 8. The lower-case order_move shows that order names match in
// any case, and the last row that the coordinates may be left out.
TEST_F(ScriptActionPara, OrdersByNameTakeTheItemsTopLeftCellForItemTargets) {
    struct Case {
        const char* call;
        Unit* unit;
        int32_t order_id, target, x, y;
        int32_t action_id; // a walk to the order's place, or resting
    } cases[] = {
        {"ACTION(\"give_order\", 0, \"ORDER_SIT_FRONT\", 2, 99, 98)", &walker, 4, 2, 20, 21, 11},
        {"ACTION(\"give_order\", 0, \"order_move\", 0, 7, 8)", &walker, 3, 0, 7, 8, 11},
        {"ACTION(\"give_order\", 2, \"ORDER_STOP\")", &other, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Both units are wiped before each row, so that an order or a walk left by the row before
        // can neither satisfy nor disturb the next check.
        for (Unit* u : {&walker, &other}) {
            u->order.clear();
            u->action.clear();
            u->clear_waypoints();
        }
        run(std::string("r = ") + c.call);
        EXPECT_EQ(int(c.unit->order.order_id), int(c.order_id));
        EXPECT_EQ(c.unit->order.target, c.target);
        EXPECT_EQ(c.unit->order.x, c.x);
        EXPECT_EQ(c.unit->order.y, c.y);
        EXPECT_EQ(c.unit->action.action_id, c.action_id);
        // The order has to take effect at once, not wait behind another one.
        EXPECT_EQ(int(c.unit->pending_order.order_id), 0);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The rows share the walker and depend on their order: the two set_task calls leave it with a
// task, stop_task takes it away, and only then does task_is_finished read 1. The later checks
// repeat the question with a task still set and expect 0.
TEST_F(ScriptActionPara, AnimationsMorphsTasksAndLooksReachTheUnitWithTheirArguments) {
    // Set away from zero so that look_at_reset at the end has something to undo.
    walker.head_angle[0] = walker.head_angle[1] = walker.head_angle[2] = 0.5f;
    walker.task.task_id = 4;
    struct Case {
        const char* call;
        std::vector<std::string> log;
        const char* r; // the value, "-" when the built-in gives none
    } cases[] = {
        {"ACTION(\"set_task\", 0, \"unit_chef_task_cook\", 3)", {}, "i:1"},
        {"ACTION(\"set_task\", 0, \"UNIT_SERVER_TASK_SERVE\")", {}, "i:1"},
        {"ACTION(\"stop_task\", 0)", {}, "-"},
        {"ACTION(\"task_is_finished\", 0)", {}, "i:1"},
        {"ACTION(\"task_is_finished\", 2)", {}, "i:1"},
        {"ACTION(\"turn_towards_unit\", 0, 2)", {}, "-"},
        {"ACTION(\"look_at_unit\", 2, 0)", {}, "-"},
        {"ACTION(\"set_action\", 0, 5)", {}, "-"},
        {"ACTION(\"unset_talk_action\", 0)", {}, "-"},
    };
    for (const auto& c : cases) {
        Compiled s;
        EXPECT_EQ(run(std::string("r = ") + c.call, &s), c.log) << c.call;
        if (std::string(c.r) != "-") {
            EXPECT_EQ(variable(*s.root, "r"), c.r) << c.call;
        }
    }
    // The morphs of the unit named start (looping) and stop.
    MorphKey key;
    ASSERT_TRUE(key.parse_line("0.5s,MOUTH_A"));
    other.add_morph_key("TALK", key);
    // morph_start stamps the morph with the game clock. A clock other than zero is needed to tell
    // a started morph from a stopped one, whose start is 0.
    sys.game_time_ms = 5000;
    run("ACTION(\"morph_start\", 2)");
    EXPECT_EQ(int(other.get_morph(0)->start), 5000);
    EXPECT_TRUE(other.flags & Unit::FLAG_MORPH_ACTIVE);
    // With the other unit as owner, argument 0 has to reach it just as argument 2 did for the
    // start, so the pair covers both ways of naming a unit.
    owner = &other;
    run("ACTION(\"morph_end\", 0)");
    owner = &walker;
    EXPECT_EQ(int(other.get_morph(0)->start), 0);
    EXPECT_FALSE(other.flags & Unit::FLAG_MORPH_ACTIVE);
    other.free_morphs();
    // The clock is global and TearDown does not reset it.
    sys.game_time_ms = 0;
    // The task set by name, with its state; a task left running is not finished.
    run("ACTION(\"set_task\", 0, \"unit_chef_task_cook\", 3)");
    EXPECT_EQ(walker.task.task_id, 9);
    EXPECT_EQ(walker.task.task_state, 3);
    Compiled finished;
    run("r = ACTION(\"task_is_finished\", 0)", &finished);
    EXPECT_EQ(variable(*finished.root, "r"), "i:0");
    run("ACTION(\"stop_task\", 0)");
    EXPECT_EQ(walker.task.task_id, 0);
    run("ACTION(\"look_at_reset\", 0)");
    EXPECT_EQ(walker.head_angle[0] + walker.head_angle[1] + walker.head_angle[2], 0.0f);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The sample pack's group "Wave" runs on the unit as the custom order, its first Sequence
// playing as action 502 under the group's animation name.
TEST_F(ScriptActionPara, AGivenCustomOrderPlaysTheSampleGroupsFirstSequence) {
    // Both tables are read from the game directory, and the working directory is put back straight
    // after, before any check can end the test early.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    cust_anim_res.load();
    std::filesystem::current_path(here);
    Compiled s;
    run("r = ACTION(\"give_order_custom\", 0, \"Wave\")", &s);
    EXPECT_EQ(variable(*s.root, "r"), "i:2") << "started at once";
    EXPECT_EQ(walker.order.order_id, UnitOrder::CUSTOM);
    EXPECT_EQ(walker.cani_group, cust_anim_res.find_group("Wave"));
    EXPECT_EQ(walker.action.action_id, 502);
    // The name of a custom action depends on the group its unit is playing, so a bare actor tied
    // to the walker is enough to look it up.
    Actor body;
    body.owner_unit = &walker;
    EXPECT_STREQ(get_action_anim_name(502, 10, &body), "WaveHand_A");
    // TearDown does not cover these two tables, so the test unloads them itself.
    cust_anim_res.deinit();
    script_res.deinit();
}

// The record's fields hold different numbers, so a getter that reads the wrong field shows up. The
// same record then feeds the recipe, the inventory and the used mark.
TEST_F(ScriptActionPara, TheRandomCustomersRecordIsReadAndItsRecipeAndIngredientsHandedOn) {
    special_customer();
    unit_name_res.names = {"Ada", "Lane"};
    RandCustEvent r;
    r.recipe = 2;
    r.price = 12.5f;
    r.supplier = 3;
    r.perform_group = 4;
    r.furni_supplier = 5;
    // Name ids count from 1 into unit_name_res.names, so first name 2 is Lane and last name 1 is
    // Ada.
    r.chef_first_name = 2;
    r.chef_last_name = 1;
    r.salary = 900;
    r.ingredient_count = 2;
    r.skill = 70;
    // Only one id is listed while ingredient_count is 2. The getter for the optional count has to
    // give 2, so it does not measure this list.
    r.ingredients = {8};
    // The columns are ingredient, grade, quantity and value: the second batch is ingredient 7 of
    // grade 80, quantity 4, at 2.0.
    r.batches = {{6, 90, 3, 1.5f}, {7, 80, 4, 2.0f}};
    // special_customer has already added a blank record. Clearing first keeps the filled one at
    // number 1, the number the visitor carries.
    rand_cust.events.clear();
    *rand_cust.events.get(rand_cust.events.add()) = r;
    recipe_res.recipes.resize(2);
    // The entry at index 1 is recipe 2. The lists are ingredient ids, amounts and optional flags:
    // 6 is required, 8 is optional and named by the record, so the learned recipe holds 6 with
    // amount 1 and 8 with amount 3.
    food::set_ingredients(recipe_res.recipes[1], {6, 7, 8}, {1, 2, 3},
                          {0, 1, 1}); // 7 is optional and not in the record's list
    MysteriousItem lamp{};
    std::snprintf(lamp.code, sizeof lamp.code, "LAMP");
    std::snprintf(lamp.name, sizeof lamp.name, "Lamp");
    lamp.price = 40.5f;
    lamp.recno = 1;
    mysterious_item_res.items = {lamp};
    mysterious_item_res.loaded = 1;
    struct Case {
        const char* call;
        const char* value;
    } cases[] = {
        {"r = PARA(\"get_supplier_id\", 0)", "i:3"},
        {"r = PARA(\"get_perform_group_id\", 0)", "i:4"},
        {"r = PARA(\"get_furni_supplier_id\", 0)", "i:5"},
        {"r = PARA(\"get_chef_expected_salary\", 0)", "i:900"},
        {"r = PARA(\"get_optional_ingredient_count\", 0)", "i:2"},
        {"r = PARA(\"get_skill\", 1)", "i:70"},
        {"f = PARA(\"get_price\", 0)", "f:12.5"},
        {"f = PARA(\"get_mysterious_item_price\", \"Lamp\")", "f:40.5"},
        {"f = PARA(\"get_mysterious_item_price\", \"Vase\")", "f:0"},
        {"t = PARA(\"get_chef_first_name\", 0)", "s:Lane"},
        {"t = PARA(\"get_chef_last_name\", 0)", "s:Ada"},
    };
    for (const auto& c : cases) {
        Compiled s;
        run(c.call, &s);
        // The first letter of the call is the variable it assigns, so it also names the one to
        // read back.
        const std::string var(1, c.call[0]);
        EXPECT_EQ(variable(*s.root, var.c_str()), c.value) << c.call;
    }
    // the recipe with its required ingredients and the optional ones the record lists, level x 20
    // clamped into a byte
    clear_test_known_recipes();
    EXPECT_TRUE(run("r = PARA(\"add_recipe_from_para\", 0, 13)").empty());
    {
        const Recipe* known = recipe_array.get(recipe_array.find_recipe(2));
        ASSERT_NE(known, nullptr);
        ASSERT_EQ(known->get_batch_count(), 2);
        for (const auto& [ingredient, amount] : {std::pair{8, 3.0f}, std::pair{6, 1.0f}}) {
            const Ingredient* b = known->get_batch(known->find_batch(ingredient));
            ASSERT_NE(b, nullptr) << ingredient;
            // Level 13 x 20 is 260, which is past 255.
            EXPECT_EQ(int32_t(b->quality), 255);
            EXPECT_FLOAT_EQ(float(b->amount), amount);
        }
        clear_test_known_recipes();
    }
    run("PARA(\"add_inventory_from_para\", 0)  PARA(\"mark_script_used\", 0)");
    ASSERT_EQ(guest.inventory.size(), 2u); // the last record first
    EXPECT_EQ(guest.get_inventory_item(1)->ingredient, 7);
    EXPECT_EQ(float(guest.get_inventory_item(1)->quantity), 4.0f);
    EXPECT_EQ(guest.get_inventory_item(1)->grade, 80);
    EXPECT_EQ(guest.get_inventory_item(2)->value, 1.5f);
    // mark_script_used, the second call of the script above, moves the record to this state.
    EXPECT_EQ(rand_cust.events.get(1)->state, 2);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    // This test alone fills the names and the mysterious items, so it empties them itself.
    unit_name_res.names.clear();
    mysterious_item_res.deinit();
}

// The message box count is cumulative: each faulty call has to add exactly one, from 1 up to 4.
// Setting r to 5 first shows that a failed call still assigns 0 instead of leaving the variable as
// it was.
TEST_F(ScriptActionPara, UnknownOrdersAndMissingUnitsAreScriptErrorsThatDoNothing) {
    Compiled s;
    auto lines = run("r = 5  r = ACTION(\"give_order\", 0, \"ORDER_FLY\", 1, 2, 3)", &s);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("ORDER_FLY"), std::string::npos);

    // Only units 1 and 2 are listed, so 9 names nobody.
    lines = run("r = 5  r = ACTION(\"order_is_finished\", 9)", &s);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");

    walker.task.task_id = 0;
    // The task needs its full name: UNIT_SERVER_TASK_SERVE is accepted in an earlier test, while
    // the bare SERVE is not.
    run("r = 5  r = ACTION(\"set_task\", 0, \"SERVE\")", &s);
    EXPECT_EQ(platform_message_box_shown_count(), 3);
    EXPECT_NE(platform_message_box_last_text().find("task"), std::string::npos);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");
    EXPECT_EQ(walker.task.task_id, 0) << "no task set";

    // A guest's script run for a unit without a random-customer record is reported, not followed.
    run("PARA(\"mark_script_used\", 0)", &s);
    EXPECT_EQ(platform_message_box_shown_count(), 4);
    EXPECT_NE(platform_message_box_last_text().find("random-customer record"), std::string::npos);
}

// Being seated is spread over a flag, the seat method, the action and the order, which the test
// sets by hand. Pausing may only add the interruption; after resuming, all four have to read as
// before.
TEST_F(ScriptActionPara, PauseKeepsASeatedUnitSeatedAndResumeHandsItBack) {
    walker.flags |= Unit::FLAG_SEATED;
    walker.seat_method = 1;
    walker.action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    walker.order = UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0);
    run("r = ACTION(\"pause\", 0)");
    EXPECT_TRUE(walker.is_interrupted());
    EXPECT_EQ(int(walker.order.order_id), UnitOrder::SEATED);
    EXPECT_EQ(walker.action.action_id, UnitAction::SEATED);
    // One script resumes the seated unit and pauses the standing one, so each effect has to stay
    // with the unit it was asked for.
    run("ACTION(\"resume\", 0)  ACTION(\"pause\", 2)");
    EXPECT_FALSE(walker.is_interrupted());
    EXPECT_EQ(int(walker.order.order_id), UnitOrder::SEATED);
    EXPECT_EQ(walker.action.action_id, UnitAction::SEATED);
    EXPECT_TRUE(walker.is_seated());
    EXPECT_EQ(walker.seat_method, 1);
    // A standing unit is held standing.
    EXPECT_TRUE(other.is_interrupted());
    // Unlike the seated unit, whose order stays SEATED through a pause, a standing one has its
    // order replaced by STOP, with one entry on its task stack.
    EXPECT_EQ(int(other.order.order_id), UnitOrder::STOP);
    EXPECT_EQ(other.task_stack_depth, 1);
}

TEST_F(ScriptActionPara, WalksGoToAFreeSpotWithin10CellsOfTheUnitOrTheItem) {
    // Unit positions are finer than cells: 170, 330 has to come out as cell 10, 20 in the order
    // below.
    other.x = 170;
    other.y = 330;
    Item stool;
    stool.recno = 1;
    // An item's corner is already counted in cells, so 40, 41 reaches the order unchanged.
    stool.x1 = 40;
    stool.y1 = 41;
    item_array.items = {&stool};
    auto lines = run("r = ACTION(\"goto_unit\", 0, 2)");
    EXPECT_TRUE(lines.empty()) << "a floor without cells has no free spot: the unit's own cell";
    EXPECT_EQ(int(walker.order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(walker.order.x, 10);
    EXPECT_EQ(walker.order.y, 20);
    lines = run("r = ACTION(\"goto_item\", 0, 1)");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(int(walker.order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(walker.order.x, 40);
    EXPECT_EQ(walker.order.y, 41);
    ASSERT_EQ(walker.waypoint_count, 1) << "the walk to the first spot gave way to the second";
    EXPECT_EQ(walker.waypoints[0][0], 40);
    walker.clear_waypoints();
}

// A run returns 0 while the script is held in its WAIT block and -1 once it has gone on to EXIT.
TEST_F(ScriptActionPara, WaitOnOrdersEndsWhenTheUnitIsIdleStandingOrSeated) {
    for (const char* call :
         {"ACTION(\"give_order\", 0, \"ORDER_MOVE\", 0, 1, 1)", "ACTION(\"order_is_finished\", 0)"}) {
        // Set again for each call, because the pass before left the unit at 32.
        walker.action.action_id = 11; // walking: neither idle standing nor seated

        Compiled s = compile(std::string("\"S\" { WAIT { ") + call + " } EXIT }");
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.root->run(2, &walker), 0) << call;
        // The wait has to hold when the script is taken up again, not just on its first turn.
        EXPECT_EQ(s.root->run(2, &walker), 0) << call;
        // Nothing in this test moves the unit, so the end of its walk is set by hand.
        walker.action.action_id = 32; // seated idle
        EXPECT_EQ(s.root->run(2, &walker), -1) << call;
    }
}

// Each run compiles a new script, so the chosen recipe has to be kept outside the script's
// variables for the later answers to agree with the first.
TEST_F(ScriptActionPara, RecipeOfARandomCustomerIsChosenOnceAndKept) {
    special_customer();
    recipe_res.recipes.resize(6);
    recipe_res.recipes[1].graded = 1;
    Compiled s;
    run("r = PARA(\"get_recipe_id\", 0)", &s);
    const std::string first = variable(*s.root, "r");
    EXPECT_NE(first, "i:0");
    EXPECT_NE(first, "i:2"); // carries a research grade mark
    // Were the recipe drawn afresh each time, evenly among the five allowed ones, all five repeats
    // would agree by chance only once in 3125 runs (5 x 5 x 5 x 5 x 5).
    for (int i = 0; i < 5; ++i) {
        run("r = PARA(\"get_recipe_id\", 0)", &s);
        EXPECT_EQ(variable(*s.root, "r"), first);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The walker is not a customer and carries no record. The 4 set beforehand shows that the failed
// read really writes 0.
TEST_F(ScriptActionPara, ParametersOfAUnitWithoutARecordAreAScriptErrorReadingZero) {
    Compiled s;
    run("r = 4  r = PARA(\"get_skill\", 0)", &s);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");
    EXPECT_EQ(platform_message_box_shown_count(), 1);
}

// The rows sit on both sides of each limit: below 10 gives 10, 10 to 99 gives 100, 100 to 500
// gives 500, and anything above gives 999. The limits 10 and 100 open a new band, while 500 still
// belongs to the one below.
TEST_F(ScriptActionPara, RandomInventoryQuantitiesFollowTheUsageBands) {
    struct Case {
        int usage, quantity;
    } cases[] = {{0, 10}, {9, 10}, {10, 100}, {99, 100}, {100, 500}, {500, 500}, {501, 999}};
    for (const auto& c : cases)
        EXPECT_EQ(ScriptParaFamily::quantity_of_usage(c.usage), float(c.quantity)) << c.usage;
}

// Ingredients 3, 6 and 7 are weighted, but 7 is special, so only two can be drawn. The filling has
// to stop at two entries instead of repeating one or looking for more.
TEST_F(ScriptActionPara, RandomInventoryEndsWithFewerPicksWhenFewIngredientsQualify) {
    special_customer();
    ingred_res.ingredients.resize(8);
    ingred_res.ingredients[2].weighted = 1; // qualifies, first amount 0: no usage to divide by
    ingred_res.ingredients[5].weighted = 1;
    ingred_res.ingredients[5].purchase_price = 2;
    ingred_res.ingredients[5].recipe_price = 30;
    ingred_res.ingredients[6].weighted = 1;
    ingred_res.ingredients[6].special = 1; // never drawn
    recipe_res.recipes.resize(2);
    food::set_ingredients(recipe_res.recipes[0], {6, 3}, {40, 1});
    food::set_ingredients(recipe_res.recipes[1], {6}, {60});
    EXPECT_EQ(ScriptParaFamily::ingredient_usage(6), 750); // (40 + 60) / 2 x 30 / 2
    // Ingredient 3 has no prices, so its usage has to come out as 0 without a division by its
    // purchase price of 0.
    EXPECT_EQ(ScriptParaFamily::ingredient_usage(3), 0);

    run("PARA(\"add_inventory_randomly\", 0)");
    ASSERT_EQ(guest.inventory.size(), 2u);
    for (int32_t n = 1; n <= guest.inventory_count(); ++n) {
        ASSERT_NE(guest.get_inventory_item(n), nullptr);
        const InventoryEntry& e = *guest.get_inventory_item(n);
        EXPECT_EQ(e.kind, 1);
        EXPECT_TRUE(e.ingredient == 3 || e.ingredient == 6);
        // Usage 750 lies above 500 and gives 999, while usage 0 falls in the lowest band and gives
        // 10.
        EXPECT_EQ(float(e.quantity), float(e.ingredient == 6 ? 999.f : 10.f));
        EXPECT_GE(e.grade, 80);
        EXPECT_LE(e.grade, 100);
        if (e.ingredient == 6) {
            // The value is drawn, so only its range can be checked: 1.2 to 2 times the purchase
            // price of 2.
            EXPECT_GE(e.value, 2.4f);
            EXPECT_LE(e.value, 4.0f);
        }
    }
}

// The rate goes in as 1.5 and is held as 1.500000, which the string getter returns as it is and
// the float getter turns back into 1.5. The calls run in order, so lives reads 4, the value set
// after it was added with 3.
TEST_F(ScriptActionPara, CampaignVariablesKeepTheirValuesAsText) {
    Compiled s;
    run("PARA(\"add_campaign_variable\", \"lives\", 3)  PARA(\"add_campaign_variable\", \"rate\", 1.5)"
        "  PARA(\"add_campaign_variable\", \"who\", \"Ada\")  PARA(\"set_campaign_variable\", \"lives\", 4)"
        "  r = PARA(\"get_campaign_variable_int\", \"lives\")  f = PARA(\"get_campaign_variable_float\", "
        "\"rate\")"
        "  t = PARA(\"get_campaign_variable_str\", \"rate\")",
        &s);
    EXPECT_EQ(variable(*s.root, "r"), "i:4");
    EXPECT_EQ(variable(*s.root, "f"), "f:1.5");
    EXPECT_EQ(variable(*s.root, "t"), "s:1.500000");
    EXPECT_STREQ(campaign_var_array.get_text("who"), "Ada");
    run("r = PARA(\"has_campaign_variable\", \"who\")  PARA(\"del_campaign_variable\", \"lives\")", &s);
    // The answer is the variable's position, not a plain 1: who was added third. It is asked
    // before lives is deleted, while all three are still held.
    EXPECT_EQ(variable(*s.root, "r"), "i:3");
    EXPECT_EQ(campaign_var_array.find_var("lives"), 0);
}
