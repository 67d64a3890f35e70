// The customer object: its saved block, its set-up from a visitor, its names and small
// answers, its order list and what the list says, patience and the bill.
#include "firm/FirmTestSupport.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "food/PopRank.h"
#include "platform/MessageBox.h"
#include "tables/UnitConstants.h"
#include "unit/UnitAction.h"

#include "../core/FileTestDir.h"
#include "CustomerWorld.h"

#include "item/ItemArray.h"

#include "item/ItemDoor.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace customer_world;

namespace {
class Customer : public CustomerWorld {
protected:
    FileTestDir tmp;

    // Gives the exact bytes that write_role produces, so that tests can check single offsets or
    // damage them.
    std::vector<uint8_t> written(UnitCustomer& c) {
        File out;
        out.file_create(tmp.path("C.SAV").c_str(), 0);
        EXPECT_TRUE(c.write_role(&out));
        // Closed before the file is read again, so that everything written has reached it.
        out.file_close();
        return tmp.read("C.SAV");
    }
    bool read_back(UnitCustomer& c, const std::vector<uint8_t>& bytes) {
        // Uses a name other than C.SAV, which lets the tests for damaged blocks look for IN.SAV in
        // the message.
        tmp.write("IN.SAV", bytes);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = c.read_role(&in) != 0;
        in.file_close();
        return ok;
    }
    // A served dish (its food order at the table) or beverage of the menu.
    void served(int32_t position, bool dish, int8_t score) {
        // A new item goes to the end of the list, so order_count is its number from here on. This
        // holds only while the list is not full.
        guest.add_order_item(position, dish, false);
        UnitCustomerOrderItem& item = *guest.get_order_item(guest.order_count);
        item.state = UnitCustomerOrderItem::SERVED;
        item.score = score;
        // place_food_order creates the order and stores its id in the item, so it must come before
        // the lookup. The state is then set by hand, as no kitchen runs in these tests.
        guest.place_food_order(guest.order_count, 1);
        food_order_array.get(item.food_order_id)->state = FoodOrder::STATE_AT_TABLE;
    }
    // Two name words of each of two countries: first names by gender, last names.
    static void set_names() {
        const struct {
            const char* word;
            int16_t country;
            uint8_t gendered, gender;
        } rows[] = {{"Ada", 1, 'Y', 2}, {"Bo", 1, 'Y', 1}, {"Lane", 1, 0, 0}, {"Reed", 1, 0, 0},
                    {"Cai", 2, 'Y', 2}, {"Dan", 2, 'Y', 1}, {"Moss", 2, 0, 0}, {"Hale", 2, 0, 0}};
        unit_name_res.names.clear();
        for (const auto& r : rows) {
            UnitName n(r.word);
            // Taken before the push, so size + 1 is the number the word will have: Ada 1, Bo 2,
            // Lane 3, Reed 4, up to Hale 8. Tests below compare name ids with these numbers.
            n.recno = int16_t(unit_name_res.names.size() + 1);
            n.country = r.country, n.gendered = r.gendered, n.gender = r.gender;
            unit_name_res.names.push_back(n);
        }
    }
};
} // namespace

TEST_F(Customer, ANewCustomerIsZeroWithUnscoredSlots) {
    UnitCustomer c;
    EXPECT_EQ(int(c.order_count), 0);
    EXPECT_EQ(int(c.visitor_id), 0);
    // The score -1 means not scored yet, and must differ from 0, which is a real score.
    for (const UnitCustomerOrderItem& item : c.order_items)
        EXPECT_EQ(item.score, -1);
    EXPECT_EQ(c.opinions.elem_size, 2);
    EXPECT_EQ(c.get_task_count(), 8);
    EXPECT_EQ(c.as_customer(), &c);
    EXPECT_EQ(c.as_staff(), nullptr);
}

TEST_F(Customer, TheBlockRoundTripsWithOpinionsAndDropsItsPointers) {
    guest.init_role(0, 1, 0);
    guest.road_piece_id = 77; // the walker's word is kept
    guest.add_order_item(POS_STEAK, true, false);
    guest.add_order_item(POS_COLA, false, false);
    guest.paid_amount = 12.5f;
    guest.add_opinion(3);
    guest.add_opinion(9);
    const std::vector<uint8_t> bytes = written(guest);
    // The fixed block has 621 bytes. The opinion list follows with its header and 4 bytes of data,
    // two opinions of two bytes each.
    ASSERT_EQ(bytes.size(), 621u + DynArray::FILE_HEADER_SIZE + 4u);
    // Pointers are saved as 0 or 1, telling only whether they were set, so no memory address gets
    // into the file.
    EXPECT_EQ(bytes[579], 1); // table mates were set
    EXPECT_EQ(bytes[591], 1); // the visitor
    EXPECT_EQ(bytes[595], 77);

    UnitCustomer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_EQ(back.visitor_id, 1);
    EXPECT_EQ(back.road_piece_id, 77);
    EXPECT_EQ(int16_t(back.order_count), 2);
    EXPECT_EQ(int16_t(back.get_order_item(1)->item_id), known[STEAK]);
    EXPECT_EQ(back.get_order_item(2)->kind, 17);
    EXPECT_FLOAT_EQ(back.paid_amount, 12.5f);
    EXPECT_EQ(back.get_opinion_count(), 2);
    EXPECT_EQ(back.get_opinion_recno(2), 9);
    EXPECT_EQ(back.script, nullptr);
    // The mark 1 makes the reader allocate a list of its own, but the mates themselves are not
    // restored, so the count starts at 0.
    ASSERT_NE(back.table_mates, nullptr);
    EXPECT_EQ(int(back.table_mate_count), 0);
    // Writing the loaded customer again must give the same bytes. This covers the fields that are
    // not compared one by one above.
    EXPECT_EQ(written(back), bytes);
}

TEST_F(Customer, DamagedBlocksAreRefusedWithTheFileNamedAndTheCustomerKept) {
    guest.init_role(0, 1, 0);
    const std::vector<uint8_t> good = written(guest);
    struct Case {
        const char* why;
        size_t offset; // byte changed, or the cut when `cut` is set
        uint8_t value;
        bool cut;
    } cases[] = {{"cut short", 300, 0, true},
                 {"a pointer slot is neither 0 nor 1", 0, 2, false},
                 {"a pointer slot is neither 0 nor 1", 579, 5, false},
                 {"order count", 569, 18, false},
                 {"script state", 12, 3, false},
                 {"opinion list", 621 + 16, 9, false}}; // element size
    // Order count 18 is one more than the 17 slots. Script state 3 is none of the values 0, 1, 2,
    // 4 and 8 that script_state_from_name gives. Element size 9 differs from the 2 bytes of an
    // opinion.
    for (const Case& c : cases) {
        // Each case starts from the good block, so the damage does not add up and the message
        // names this fault alone.
        std::vector<uint8_t> bad = good;
        if (c.cut)
            bad.resize(c.offset);
        else
            bad[c.offset] = c.value;
        UnitCustomer kept;
        // The 3 is a marker. It survives only if a refused block leaves the customer's fields as
        // they were, even when the fault comes late, as in the opinion list.
        kept.paid_amount = 3;
        // Cleared for each case, or the text of the case before could satisfy the checks below.
        platform_message_box_reset_log();
        EXPECT_FALSE(read_back(kept, bad)) << c.why;
        EXPECT_FLOAT_EQ(kept.paid_amount, 3) << c.why;
        const std::string shown = platform_message_box_last_text();
        EXPECT_NE(shown.find("IN.SAV"), std::string::npos) << c.why << ": " << shown;
        EXPECT_NE(shown.find(c.why), std::string::npos) << c.why << ": " << shown;
    }
}

TEST_F(Customer, InitRoleDrawsNamesOfTheHomeCountryAndGenderThenSetsTheVisit) {
    set_names();
    // The first index is the visitor's class, 4 as in add_visitor below, and the second the phase.
    // Phases 0 and 5 are the two ends of the patience array.
    unit_constants.local_stage_minutes[4][0] = 6;
    unit_constants.local_stage_minutes[4][5] = 9;
    game_time.minutes = 600;
    struct Case {
        int16_t city;
        uint8_t sex;
        const char* first[2]; // the two the draw may give
        const char* last[2];
    } cases[] = {{1, Visitor::FEMALE, {"Ada", "Ada"}, {"Lane", "Reed"}},
                 {1, Visitor::MALE, {"Bo", "Bo"}, {"Lane", "Reed"}},
                 {2, Visitor::FEMALE, {"Cai", "Cai"}, {"Moss", "Hale"}}};
    for (const Case& c : cases) {
        UnitCustomer u;
        u.recno = 1;
        stand_on_test_storey(u, firms[0]);
        Visitor& v = add_visitor(1, Visitor::LOCAL, 4, c.sex, c.city);
        // Set to 0 so that the check for a non-zero value below proves that init_role chose a
        // favourite.
        v.favourite_recipe_id = 0;
        misc.set_random_seed(7);
        u.init_role(0, 1, 0);
        const std::string first = unit_name_res.name_of(u.first_name_id);
        const std::string last = unit_name_res.name_of(u.last_name_id);
        // Each country has one first name for each gender, so both entries are the same word. Last
        // names ignore gender, which leaves two possible results.
        EXPECT_TRUE(first == c.first[0] || first == c.first[1]) << first;
        EXPECT_TRUE(last == c.last[0] || last == c.last[1]) << last;
        EXPECT_EQ(u.get_full_name(), first + " " + last);
        EXPECT_FLOAT_EQ(u.arrival_time, 600);
        EXPECT_EQ(v.menu_byte, 1); // a local wants the restaurant's class
        EXPECT_FLOAT_EQ(u.patience[0], 6);
        EXPECT_FLOAT_EQ(u.patience[5], 9);
        EXPECT_NE(v.favourite_recipe_id, 0);
        ASSERT_NE(u.table_mates, nullptr);
    }
    // The draws come in their order: the first name, then the last name, each one draw.
    UnitCustomer u;
    stand_on_test_storey(u, firms[0]);
    u.visitor_id = 1;
    Visitor& v = add_visitor(1, Visitor::LOCAL, 4, Visitor::FEMALE, 1);
    // Setting the same seed twice lets the test replay the draws of choose_names and work out
    // which last name it must have picked.
    misc.set_random_seed(7);
    u.choose_names();
    misc.set_random_seed(7);
    // This draw has only one possible result but still moves the generator on. Without it the next
    // call would not match the draw for the last name.
    misc.random(1); // the one first name of the gender
    const int32_t last_draw = misc.random(2);
    // Draw 0 is the first last name of country 1, Lane with number 3, and draw 1 is Reed with
    // number 4.
    EXPECT_EQ(int(u.last_name_id), last_draw == 0 ? 3 : 4);
    // A visitor with a name of its own keeps it and draws none.
    std::strcpy(v.name, "Zed Quill");
    UnitCustomer named;
    stand_on_test_storey(named, firms[0]);
    named.init_role(0, 1, 0);
    // Ids of 0 mean that no word was drawn, so the full name has to come from the visitor's own
    // text.
    EXPECT_EQ(int(named.first_name_id), 0);
    EXPECT_EQ(int(named.last_name_id), 0);
    EXPECT_EQ(named.get_full_name(), "Zed Quill");
}

TEST_F(Customer, ACountryWithoutFirstOrLastNamesGivesThePartThereIs) {
    set_names();
    unit_name_res.names.resize(4); // country 1 only
    // Lane and Reed move to country 2, which leaves country 1 with first names only and country 2
    // with last names only.
    unit_name_res.names[2].country = unit_name_res.names[3].country = 2; // no last names in 1
    guest.choose_names();
    EXPECT_EQ(int(guest.first_name_id), 1); // Ada
    EXPECT_EQ(int(guest.last_name_id), 0);
    EXPECT_EQ(guest.get_full_name(), "Ada");
    add_visitor(1, Visitor::LOCAL, 4, Visitor::FEMALE, 2); // country 2: only two last names
    guest.choose_names();
    // The id was 1 after the call before, so choose_names also has to clear a part that it cannot
    // fill.
    EXPECT_EQ(int(guest.first_name_id), 0);
    EXPECT_NE(int(guest.last_name_id), 0);
    unit_name_res.names.clear();
    guest.choose_names();
    EXPECT_EQ(guest.get_full_name(), "");
}

TEST_F(Customer, TheFullNameLooksUpTheVisitorsWordsOrKeepsThem) {
    set_names();
    unit_name_res.names[0].name[0] = 'a'; // the shown text differs from the key
    struct Case {
        const char* own;
        const char* shown;
    } cases[] = {{"Ada Lane", "ada Lane"}, {"Ada Nobody", "ada"}, {"Ada", "ada"}, {"Nobody", "Nobody"},
                 {"Nobody Lane", "Nobody Lane"}};
    // "Ada Nobody" shows as "ada": the first word is known and the unknown second one is dropped.
    // "Nobody Lane" stays whole, because an unknown first word keeps the visitor's text even if
    // the second word is known.
    for (const Case& c : cases) {
        std::strcpy(visitor().name, c.own);
        EXPECT_EQ(guest.get_full_name(), c.shown) << c.own;
    }
}

TEST_F(Customer, ScriptStatesByNameInAnyCase) {
    const struct {
        const char* name;
        int32_t state;
    } cases[] = {{"eaten", 4}, {"EATEN", 4}, {"Waiting", 1}, {"leaving", 8}, {"eating", 2},
                 {"starting", 0}, {"dessert", 0}, {"", 0}};
    // Unknown and empty names give 0, the same as "starting", so the result cannot tell a wrong
    // name from that state.
    for (const auto& c : cases)
        EXPECT_EQ(UnitCustomer::script_state_from_name(c.name), int(c.state)) << c.name;
    EXPECT_EQ(UnitCustomer::script_state_from_name(nullptr), 0);
}

TEST_F(Customer, TheDefaultTaskIsTheMealWhileTheRestaurantTakesCustomersElseLeaving) {
    // A restaurant takes customers only through its entrance door.
    ItemDoor door;
    // Number 1 is the first entry of item_array.items, the place where the pointer to this local
    // door is put next.
    door.recno = 1;
    item_array.items = {&door};
    firms[0].entrance_door_recno = 1;
    // Open all day, never past its last order.
    firms[0].opening_time = 0;
    // 1439 is the last minute of a day of 1440.
    firms[0].closing_time = firms[0].last_order_time = 1439;
    // Opening state 0 leads to task 1, the meal; states 2 and 3 lead to task 4, leaving.
    for (const auto& [state, task] : {std::pair{0, 1}, std::pair{2, 4}, std::pair{3, 4}}) {
        firms[0].opening_state = state;
        // Cleared each round, so that the task seen afterwards was set by this call and not left
        // from the state before.
        guest.task.task_id = 0;
        guest.ensure_default_task();
        EXPECT_EQ(guest.task.task_id, task) << state;
    }
    firms[0].opening_state = 0;
    firms[0].entrance_door_recno = 0;
    // The array holds a pointer to the local door, which must be gone from it before the test
    // returns.
    item_array.items.clear();
    guest.task.task_id = 0;
    guest.ensure_default_task();
    EXPECT_EQ(guest.task.task_id, 4) << "no door, no guests";
    guest.task.task_id = 0;
    // The restaurant still has no door, so without this flag the call would set task 4 again. A
    // task that stays 0 shows that the flag is what holds it back.
    guest.flags |= Unit::FLAG_INTERRUPTED; // a script holds it
    guest.ensure_default_task();
    EXPECT_EQ(guest.task.task_id, 0);
}

TEST_F(Customer, AWomanWalksTheFemaleWalkAndAManThePlainOne) {
    for (const auto& [sex, action, shown] :
         {std::tuple{Visitor::FEMALE, UnitAction::WALK, 12}, {Visitor::FEMALE, UnitAction::TURN, 12},
          {Visitor::FEMALE, UnitAction::IDLE, UnitAction::IDLE}, {Visitor::MALE, UnitAction::WALK, UnitAction::WALK}}) {
        visitor().sex = sex;
        guest.anim_id = int16_t(action);
        // Set to -1, so that the pending value checked below can only come from update_pose.
        guest.pending_anim_id = -1;
        // A woman's walk and turn are both shown as animation 12, while her idle pose and a man's
        // walk stay as they are.
        guest.update_pose();
        EXPECT_EQ(guest.anim_id, shown) << int(sex) << " " << action;
        EXPECT_EQ(guest.pending_anim_id, action); // the action's own comes back next frame
    }
}

TEST_F(Customer, BudgetAndVisitorAnswers) {
    Visitor& v = visitor();
    v.price_expectation = 40;
    EXPECT_FLOAT_EQ(guest.get_budget(), 80); // BAYTOWN doubles it
    v.city_id = 2;
    // The factor belongs to the city: 40 * 2 = 80 in the first and 40 * 3 = 120 in city 2.
    EXPECT_FLOAT_EQ(guest.get_budget(), 120);
    v.special_customer_id = 6;
    EXPECT_EQ(guest.get_visitor_link(), 6);
    EXPECT_FALSE(guest.is_male());
    // No visitor has number 5, so from here on the guest must answer without a record.
    guest.visitor_id = 5;
    EXPECT_EQ(guest.get_visitor(), nullptr);
    uint8_t genders[4];
    // The visitor was female a moment ago. Getting MALE from get_party_genders therefore shows
    // that the model class decides when there is no visitor, and the guest still counts as a party
    // of one.
    guest.appearance.model_class = 2; // a male class
    EXPECT_EQ(guest.get_party_genders(genders), 1);
    EXPECT_EQ(genders[0], Unit::MALE);
}

TEST_F(Customer, DemandAndSpendingAreWrittenWithinTheVisitorsRanges) {
    const struct {
        int32_t demand, stored_demand, spending, stored_spending;
    } cases[] = {{150, 100, 40000, 32767}, {-5, 0, -40000, -32768}, {60, 60, 250, 250}};
    // Demand is held to 0..100 and spending to the range of a signed 16-bit number. Cut to 16 bits
    // without the limit, 40000 would turn into -25536.
    for (const auto& c : cases) {
        guest.set_quality_demand(c.demand);
        guest.set_spending(c.spending);
        EXPECT_EQ(visitor().food_expectation, c.stored_demand);
        EXPECT_EQ(visitor().price_expectation, c.stored_spending);
    }
    // A special visitor spends 100 and demands nothing, whatever its record said.
    visitor().scripted = 1;
    visitor().food_expectation = 90;
    visitor().price_expectation = 7;
    guest.choose_cuisine_class();
    EXPECT_EQ(visitor().price_expectation, 100);
    EXPECT_EQ(visitor().food_expectation, 0);
}

// ---- the order list ----

TEST_F(Customer, RemovingAnItemMovesTheLaterOnesDownAndZeroesTheLastSlot) {
    for (int32_t p : {POS_SOUP, POS_STEAK, POS_APPET, POS_BROTH, POS_CAKE})
        guest.add_order_item(p, true, false);
    // The list has five items, so slot 17 lies outside it. A value planted there shows that the
    // whole array is moved down and the last slot wiped, not just the part in use.
    guest.get_order_item(17)->item_id = 99; // whatever the last slot held
    guest.remove_order_item(3);
    EXPECT_EQ(int16_t(guest.order_count), 4);
    EXPECT_EQ(ordered(), (std::vector<int32_t>{known[SOUP], known[STEAK], known[BROTH], known[CAKE]}));
    const UnitCustomerOrderItem zero{};
    // The wiped slot is zero throughout, so its score is 0 and not the -1 of a new customer's
    // slots.
    EXPECT_EQ(std::memcmp(guest.get_order_item(17), &zero, sizeof zero), 0);
    guest.clear_order_items();
    EXPECT_EQ(int16_t(guest.order_count), 0);
}

TEST_F(Customer, AFullListRefusesAnAppendAndASetPageOfTwentyAddsSeventeen) {
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(guest.add_order_item(POS_COLA, false, false), i + 1);
    // A refused item returns the unchanged count, 17, the same number that the last accepted one
    // gave. The result alone does not show the refusal, so the slot is checked as well.
    EXPECT_EQ(guest.add_order_item(POS_SOUP, true, false), 17);
    EXPECT_EQ(int16_t(guest.get_order_item(17)->item_id), COLA);
    EXPECT_EQ(guest.get_order_item(18), nullptr);

    guest.clear_order_items();
    menu->page2.entries.clear();
    for (int i = 0; i < 20; ++i)
        page_entry(menu->page2, COLA, 17);
    // A price far below what a visitor with an expectation of 100 can spend, so that cost does not
    // decide this case.
    menu->page2.price_total = 1;
    firm_tuning.set_menu_choice = 1;
    visitor().price_expectation = 100;
    // The result 2 names the second page, the same value that order_flags holds for a dinner set.
    EXPECT_EQ(guest.choose_set_menu(false), 2);
    EXPECT_EQ(int16_t(guest.order_count), 17);
}

TEST_F(Customer, NewItemsTakeTheMenuPriceOrTheOfferedPriceAndCountWhenAsked) {
    guest.offered_recipe = known[STEAK];
    guest.offered_price = 11;
    // The third argument asks for the order to be counted in the restaurant's history.
    guest.add_order_item(POS_STEAK, true, true);
    guest.add_order_item(POS_SOUP, true, true);
    guest.add_order_item(POS_BEER, false, true);
    // The offered price applies only to the offered recipe; the soup beside it keeps its menu
    // price of 4.
    EXPECT_FLOAT_EQ(guest.get_order_item(1)->price, 11);
    EXPECT_FLOAT_EQ(guest.get_order_item(2)->price, 4);
    EXPECT_EQ(guest.get_order_item(2)->kind, 1);
    EXPECT_EQ(guest.get_order_item(3)->kind, 16);
    EXPECT_EQ(guest.get_order_item(3)->score, -1);
    // The last history slot is the current month. Dishes and beverages are counted apart, two of
    // one and one of the other.
    EXPECT_EQ(firms[0].dish_order_history[FirmData::HISTORY_MONTHS - 1], 2);
    EXPECT_EQ(firms[0].beverage_order_history[FirmData::HISTORY_MONTHS - 1], 1);
    menu->get_dish(POS_STEAK)->price = 30; // later menu prices do not change the item
    EXPECT_FLOAT_EQ(guest.get_order_item(1)->price, 11);
}

TEST_F(Customer, TheListsAnswersAsTheBuiltInsAskThem) {
    // Required TOMATO is missing from the broth; the soup lacks nothing; the steak's only
    // ingredient is required. Optional: the cake gets an optional BASIL it lacks.
    RecipeInfo& cake = recipe_res.recipes[CAKE - 1];
    food::add_recipe_ingredient(cake, BASIL, 5, 1);
    Recipe* broth = recipe_array.get(known[BROTH]);
    // Only the stock is removed; the recipe still asks for tomato, which is what makes it missing.
    broth->remove_batch(broth->find_batch(TOMATO));
    // The favourite is a general recipe number, while the ordered items carry the restaurant's own
    // numbers from known. The match has to go through the recipe behind each item.
    visitor().favourite_recipe_id = CAKE;
    struct Item {
        int32_t position;
        bool dish;
        int32_t state;
        int8_t score;
    };
    const Item list[] = {{POS_SOUP, true, 2, 30},   {POS_BROTH, true, 2, 90}, {POS_CAKE, true, 2, 60},
                         {POS_STEAK, true, 1, -1},  {POS_BEER, false, 2, -1}, {POS_APPET, true, 2, 90}};
    for (const Item& i : list) {
        guest.add_order_item(i.position, i.dish, false);
        guest.get_order_item(guest.order_count)->state = i.state;
        guest.get_order_item(guest.order_count)->score = i.score;
    }
    EXPECT_TRUE(guest.has_been_served());
    EXPECT_TRUE(guest.has_ordered_favourite());
    EXPECT_EQ(guest.get_favourite_score(), 60);
    // The four scored dishes sum to 270, and 270 / 4 gives 67 in whole numbers. The unscored steak
    // is neither added nor counted.
    EXPECT_EQ(guest.get_average_score(false), (30 + 90 + 60 + 90) / 4);
    // With beverages the beer counts as a 100, so the result is 370 / 5 = 74.
    EXPECT_EQ(guest.get_average_score(true), (30 + 90 + 60 + 90 + 100) / 5);
    EXPECT_EQ(guest.get_best_scored_dish(), known[APPET]); // the last of the two 90s
    // The flag chooses between required ingredients (false), where the broth lacks its tomato, and
    // optional ones (true), where the cake lacks its basil.
    EXPECT_EQ(guest.find_dish_missing_ingredient(false), known[BROTH]);
    EXPECT_EQ(guest.find_dish_missing_ingredient(true), known[CAKE]);
    // Only unscored dishes: 0, or 100 with one beverage counted.
    guest.clear_order_items();
    guest.add_order_item(POS_SOUP, true, false);
    EXPECT_EQ(guest.get_average_score(false), 0);
    EXPECT_FALSE(guest.has_been_served());
    guest.add_order_item(POS_COLA, false, false);
    EXPECT_EQ(guest.get_average_score(true), 100);
    EXPECT_EQ(guest.get_favourite_score(), 0);
}

// ---- patience ----

TEST_F(Customer, PatienceIsComparedWithOnceAndTwiceTheLimit) {
    guest.patience[2] = 10;
    guest.phase2_start = 600;
    // The limit is 10 minutes from 600. Exactly 10 minutes is still 0, exactly 20 is still 1, and
    // only the minute after that gives 2, so both comparisons are strict.
    for (const auto& [now, result] : {std::pair{610.0f, 0}, {620.0f, 1}, {621.0f, 2}, {605.0f, 0}}) {
        game_time.minutes = now;
        EXPECT_EQ(guest.check_patience(2), result) << now;
    }
    // The phases run from 0 to 5, so 6 has no limit and can never be overrun.
    EXPECT_EQ(guest.check_patience(6), 0);
    // Across midnight the elapsed time wraps.
    guest.phase2_start = 1435;
    game_time.minutes = 16;
    // From 1435 it is 5 minutes to midnight, and 16 more make 21, just over twice the limit of 10.
    // Without the wrap the difference would be negative and give 0.
    EXPECT_EQ(guest.check_patience(2), 2);
}

TEST_F(Customer, AnOverrunIsSharedByTheLaterPhasesDownToFiveMinutes) {
    const float limits[6] = {1, 2, 10, 10, 6, 8};
    std::memcpy(guest.patience, limits, sizeof limits);
    guest.phase2_start = 600;
    // 22 minutes have passed against a limit of 10, an overrun of 12. Shared by phases 3, 4 and 5
    // that is 4 minutes each: 10 becomes 6, while 6 and 8 would fall to 2 and 4 and are held at 5.
    game_time.minutes = 600 + 10 + 12;
    guest.spread_patience_overrun(2);
    EXPECT_FLOAT_EQ(guest.patience[3], 6);
    EXPECT_FLOAT_EQ(guest.patience[4], 5);
    EXPECT_FLOAT_EQ(guest.patience[5], 5);
    // A start of 0 makes the overrun large, yet there is no later phase to share it, so nothing
    // may change and no division by zero phases may happen.
    guest.phase5_start = 0;
    guest.spread_patience_overrun(5); // nothing after phase 5
    EXPECT_FLOAT_EQ(guest.patience[5], 5);
}

TEST_F(Customer, TheLimitsComeFromTheVisitorsKindAndClass) {
    unit_constants.tourist_stage_minutes[2][3] = 33;
    add_visitor(1, Visitor::TOURIST, 2, Visitor::MALE);
    // A single phase number fills that phase alone; phase 2 keeps its 0.
    guest.set_patience(3);
    EXPECT_FLOAT_EQ(guest.patience[3], 33);
    EXPECT_FLOAT_EQ(guest.patience[2], 0);
    visitor().origin = 7; // another kind gets nothing
    // A value that a tourist of this class would get. The 0 below then shows that an unknown kind
    // does not fall back to the tourist table.
    unit_constants.tourist_stage_minutes[2][1] = 12;
    // The value -1 asks for all the phases at once.
    guest.set_patience(-1);
    EXPECT_FLOAT_EQ(guest.patience[1], 0);
}

// ---- the bill ----

TEST_F(Customer, ALaCarteChargesTheServedItemsWhoseOrdersWaitAtTheTable) {
    guest.script_state = UnitCustomer::EATING;
    served(POS_STEAK, true, 70);
    served(POS_COLA, false, -1);
    served(POS_SOUP, true, 50);
    food_order_array.get(guest.get_order_item(3)->food_order_id)->state = FoodOrder::STATE_COOKING;
    guest.add_order_item(POS_APPET, true, false); // never ordered
    guest.pay_bill();
    // Steak at 20 and cola at 2 make 22. The soup is marked served, but its order is still
    // cooking, and the last dish has no order at all.
    EXPECT_FLOAT_EQ(guest.paid_amount, 22);
    EXPECT_FLOAT_EQ(firms[0].get_this_month_amount(0), 22);
    // Paying moves the charged orders on from the table, so a second bill would not find them
    // again. An order that was not charged keeps its state.
    EXPECT_EQ(int(food_order_array.get(guest.get_order_item(1)->food_order_id)->state), FoodOrder::STATE_SERVED);
    EXPECT_EQ(int(food_order_array.get(guest.get_order_item(3)->food_order_id)->state), FoodOrder::STATE_COOKING);
    // A dish gone from the menu is not charged.
    guest.clear_order_items();
    served(POS_STEAK, true, 70);
    menu->remove_dish(POS_STEAK, true);
    guest.pay_bill();
    // The amount is set anew by each bill, not added to the 22 from before.
    EXPECT_FLOAT_EQ(guest.paid_amount, 0);
}

TEST_F(Customer, ASetMenuIsChargedInProportionAndThePageRecordsTheFullPrice) {
    guest.script_state = UnitCustomer::EATING;
    guest.order_flags = 2;       // the dinner set
    guest.paid_amount = 30;      // its set price
    served(POS_STEAK, true, 60); // 20
    served(POS_ROAST, true, 60); // 10
    guest.add_order_item(POS_APPET, true, false); // 5, not served
    guest.add_order_item(POS_CAKE, true, false);  // 5, not served
    menu->page2.history_a[FoodMenuPage::HISTORY_MONTHS - 1] = 4;
    menu->page2.history_c[FoodMenuPage::HISTORY_MONTHS - 1] = 20;
    guest.pay_bill();
    // Dishes worth 30 of the set's 40 were served, so the guest pays 30 * 30 / 40 = 22.5.
    EXPECT_FLOAT_EQ(guest.paid_amount, 22.5f);
    EXPECT_FLOAT_EQ(firms[0].get_this_month_amount(0), 22.5f);
    EXPECT_EQ(menu->page2.history_a[FoodMenuPage::HISTORY_MONTHS - 1], 5);
    // The average takes in the set's full price of 30 and not the 22.5 paid: (4 * 20 + 30) / 5 =
    // 22.
    EXPECT_FLOAT_EQ(menu->page2.history_c[FoodMenuPage::HISTORY_MONTHS - 1], (4 * 20 + 30) / 5.0f);
    // The count of the running average is capped.
    firm_tuning.max_sample_count = 2;
    // The first bill replaced the set price with the amount paid, so the price must be put back
    // before the next one.
    guest.paid_amount = 30;
    // The paid orders have left the at-table state and would not be charged again without this.
    // Items that were never ordered give a null order and are skipped.
    for (int32_t n = 1; n <= guest.order_count; ++n)
        if (FoodOrder* o = food_order_array.get(guest.get_order_item(n)->food_order_id))
            o->state = FoodOrder::STATE_AT_TABLE;
    const float before = menu->page2.history_c[FoodMenuPage::HISTORY_MONTHS - 1];
    guest.pay_bill();
    // With the count capped at 2 the old average weighs as one visit: (22 + 30) / 2 = 26. Uncapped
    // it would be the sixth visit, (5 * 22 + 30) / 6, about 23.3.
    EXPECT_FLOAT_EQ(menu->page2.history_c[FoodMenuPage::HISTORY_MONTHS - 1], (before + 30) / 2);
}

TEST_F(Customer, TheBillIsBookedOnTheRestaurantItsCompanyAndItsChain) {
    firms[0].group_recno = 1;
    const int32_t chain = franchise_array.add();
    firms[0].franchise_recno = int16_t(chain);
    guest.script_state = UnitCustomer::EATING;
    served(POS_STEAK, true, 60);
    served(POS_BEER, false, -1);
    pop_rank.add_recipe(known[STEAK]);
    // Read before paying, because the bill itself raises the popularity of the dish.
    const float popularity = recipe_array.get(known[STEAK])->popularity;
    guest.pay_bill();
    const float food_cost = recipe_array.get(known[STEAK])->get_ingredient_cost();
    // One check serves all three accounts, since each must hold the same booking: takings at index
    // 0, food cost at 1 and beverage cost at 2.
    const auto books = [&](const auto& a, const char* who) {
        // The steak at 20 and the beer at 4.
        EXPECT_FLOAT_EQ(a.get_this_month_amount(0), 24) << who;
        EXPECT_FLOAT_EQ(a.get_this_month_amount(1), food_cost) << who;
        EXPECT_FLOAT_EQ(a.get_this_month_amount(2), 1) << who; // the beer's cost
    };
    books(firms[0].account, "restaurant");
    books(group_array.get(1)->account, "company");
    books(franchise_array.get(chain)->account, "chain");
    EXPECT_GT(recipe_array.get(known[STEAK])->popularity, popularity);
    // The ranking and the chains are global and outlive the fixture's own objects, so they are
    // emptied here for the next test.
    pop_rank.deinit();
    franchise_array.clear();
}

TEST_F(Customer, OpinionSeriousnessIsSummedAndCapped) {
    opinion_fixture_entries({4, 60, 70});
    for (int n : {1, 2})
        guest.add_opinion(n);
    // 4 + 60 = 64. The third opinion would bring the sum to 134, which is held at 100.
    EXPECT_EQ(guest.get_opinion_seriousness(), 64);
    guest.add_opinion(3);
    EXPECT_EQ(guest.get_opinion_seriousness(), 100);
    // The fixture has three entries, so number 8 finds none and the sum has to pass over it.
    guest.add_opinion(8); // not there
    EXPECT_EQ(guest.get_opinion_seriousness(), 100);
    opinion_fixture_clear();
}
