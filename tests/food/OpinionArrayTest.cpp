// Customer opinions on a whole restaurant: every condition variable measured on one seated
// guest, the opinions it forms (replacement only by a more serious level, the texts that name
// a food, a firm kind or a staff member, the complaint it raises), its leaving, the new day,
// and the saved section.
#include "people/RestaurantStage.h"
#include "support/TestPaths.h"

#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/OpinMeasure.h"
#include "food/OpinRes.h"
#include "food/OpinionArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "people/UnitStaff.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "shell/GameOption.h"
#include "tables/GamePlayRes.h"
#include "unit/UnitRes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using namespace restaurant_stage;

// Rule 9 names the food (seriousness 2 under quality 60, 5 under 30); rule 18 the firm kind;
// rule 26 the food again; rule 33 the staff member; the others hold when their number is a
// wait over its allowance.
std::string opinion_rules() {
    // All ids from 1 to 33 are written because the compiler refuses gaps, even though the tests
    // use only a few of them.
    std::string text;
    for (int32_t id = 1; id <= 33; ++id) {
        text += "[ID]" + std::to_string(id) + "\r\n[CLASS]FOOD_QUALITY\r\n[TYPE]FOOD_QUALITY\r\n";
        switch (id) {
        case 9:
            // Both conditions hold at a quality of 10, and then the more serious level is the one
            // formed; at 50 only the first holds. The extra blanks before "bland" are there to be
            // collapsed.
            text += "[STR]The %1s was   bland.\r\n[COND]CUSTOMER_CURRENT_FOOD_QUALITY < 60\r\n[SERIOUS]2\r\n"
                    "[STR]The %1s was awful.\r\n[COND]CUSTOMER_CURRENT_FOOD_QUALITY < 30\r\n[SERIOUS]5\r\n";
            break;
        case 18:
            text += "[STR]Not what I expect of a %1s.\r\n[COND]1\r\n[SERIOUS]3\r\n";
            break;
        case 26:
            text += "[STR]The %1s came cold.\r\n[COND]1\r\n[SERIOUS]1\r\n";
            break;
        case 33:
            // This rule depends on the staff member being judged, so a test must name one before
            // forming it.
            text += "[STR]%1s %2s was rude.\r\n[COND]STAFF_SKILL < 50\r\n[SERIOUS]4\r\n";
            break;
        default:
            text += "[STR]Too slow.\r\n[COND]CUSTOMER_WAIT_FOR_FOOD_EXCESS_TIME > 0\r\n[SERIOUS]6\r\n";
        }
    }
    return text;
}

// A restroom's door, a record after the stage's own.
constexpr int32_t REC_RESTROOM_DOOR = REC_STOVE + 1;

// Puts the compiled rules, one seated guest with an order and known tuning values in place before
// each test. The rules, the opinion array, the tuning and the rooms are globals, so whatever SetUp
// changes there TearDown has to undo.
class Opinions : public RestaurantStage {
protected:
    float saved_serirat = 0;
    int32_t saved_step = 0;
    Room* restrooms[3] = {};

    void SetUp() override {
        // The base class comes first, because the lines below use its guest, tables and known
        // recipes.
        RestaurantStage::SetUp();
        record("RESTDOOR", 6, 59);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(opinion_res.compile_text(opinion_rules(), "rules.txt", bytes), 0);
        ASSERT_TRUE(opinion_res.read_bytes(bytes.data(), bytes.size()));
        saved_serirat = firm_tuning.complaint_seriousness;
        // With this factor the expected sums are easy to follow: seriousness 2 adds 3 to the
        // complaint level and seriousness 5 adds 7.5.
        firm_tuning.complaint_seriousness = 1.5f;
        // A day of play of one calendar day: each complaint weighs the whole of its seriousness.
        saved_step = game_option.calendar_step;
        game_option.calendar_step = 2;
        // Starting from zero lets the tests compare the complaint level with exact totals.
        bistro().complaint_level = 0;
        // The guest sits on the first table's chair with a soup ordered.
        guest.use_item = tables[0]->get_chair(1)->recno;
        guest.order_count = 1;
        // The third value is the price and the last one the quality score. A score of 50 lies
        // under 60 but not under 30, so rule 9 starts at its milder level.
        guest.order_items[0] = UnitCustomerOrderItem{known[SOUP], 3, 4.0f, 0, UnitCustomerOrderItem::ORDERED, 50};
    }
    // The opinions and rooms go before the base class takes the stage apart. The restaurant's own
    // lists hold numbers of those entries, so they are cleared as well and cannot point at entries
    // of the next test.
    void TearDown() override {
        opinion_array.deinit();
        opinion_res.deinit();
        firm_tuning.complaint_seriousness = saved_serirat;
        game_option.calendar_step = saved_step;
        room_array.free_all();
        bistro().rooms.clear();
        bistro().opinions.clear();
        RestaurantStage::TearDown();
    }

    // A new measure object is built for each call, so a change to the guest, the clock or the
    // restaurant between two calls is seen by the second.
    float measure(int32_t number, const UnitStaff* staff = nullptr) {
        CustomerOpinionMeasure m(guest, staff);
        return m.measure(number);
    }

    // A restroom of that kind on the ground storey, listed at the restaurant.
    Room* restroom(int32_t kind, int32_t x) {
        // The room has to be linked both ways: it gets the number of its storey, and the
        // restaurant gets the number of the room.
        const int32_t n = room_array.add_room(kind, x, 10, x + 4, 14, &bistro());
        Room* r = room_array.get(n);
        r->floor_recno = storeys[0]->recno;
        bistro().add_room(n);
        return r;
    }
    void room_item(Room* r, Item* item) {
        // The list takes its element by address, hence the local copy of the item's number.
        const int32_t number = item->recno;
        r->items.add(&number);
    }
};

TEST_F(Opinions, EveryVariableMeasuresItsPartOfTheVisit) {
    Firm& f = bistro();
    // The four ratings all differ, so a variable that read the wrong one would show. The same
    // holds for the visit's times and the patience values below.
    f.food_rating = 61.5f, f.firm_rating = 47, f.decoration_rating = 33, f.service_rating = 72.5f;
    f.tableware_count = 9;
    visitor().food_expectation = 70;
    guest.arrival_time = 1100, guest.phase2_start = 1110, guest.order_taken_time = 1120;
    guest.phase3_start = 1125, guest.eat_start_time = 1150, guest.food_ready_time = 1145;
    guest.phase4_start = 1170, guest.bill_time = 1180;
    guest.phase1_start = 1105;
    guest.patience[1] = 10, guest.patience[2] = 20, guest.patience[3] = 30, guest.patience[4] = 40,
    guest.patience[5] = 50;
    // The open waits are measured against this clock. Variable 43, for example, is 1190 - 1105 -
    // 10 = 75 minutes over the allowance.
    game_time.minutes = 1190;
    // Three orders feed several rows: the prices add up to 4 + 2.5 + 20 = 26.5, and the average
    // quality is (50 + 100 + 81) / 3 = 77, with the beer's score of -1 replaced by 100.
    guest.order_count = 3;
    guest.order_items[1] = UnitCustomerOrderItem{POS_BEER, 16, 2.5f, 0, UnitCustomerOrderItem::SERVED, -1};
    guest.order_items[2] = UnitCustomerOrderItem{known[STEAK], 4, 20.0f, 0, UnitCustomerOrderItem::SERVED, 81};
    hire_receptionist();
    // A men's restroom with its door and toilet, one without either, a women's with a door.
    Room* men = restroom(2, 24);
    room_item(men, put(1, REC_RESTROOM_DOOR, 0, 24, 16));
    room_item(men, put(1, REC_TOILET, 0, 25, 11));
    restroom(2, 30);
    Room* women = restroom(3, 30);
    women->kind = 3;
    room_item(women, put(1, REC_RESTROOM_DOOR, 0, 36, 16));
    // The judge is a plain local object that nobody hired; the measure needs just its skill.
    UnitStaff judge;
    judge.skill = 42;
    desk->item_type = 117; // the reception desk's type
    // Counted after the restroom doors and the toilet were placed, so that these are included in
    // the expected numbers.
    const int32_t items = int32_t(storeys[0]->items.size());
    const int32_t chairs = f.count_items(3, 0);
    const int32_t dishes = f.get_food_menu()->get_dish_count();
    const struct {
        int32_t number;
        float value;
    } cases[] = {
        {15, float(items)}, // one storey: the firm's items are its floor's
        {16, 61.5f},
        {17, 47},
        {18, float(items)},
        {20, float(storeys[0]->open_cell_count)},
        {21, float(storeys[0]->open_cell_count)},
        {22, 70},
        {23, float((50 + 100 + 81) / 3)}, // the beverage counts 100
        {24, 50},
        {25, 1125},
        {26, 1150},
        {27, 1145},
        {28, 4},
        {29, 1},
        {30, 3},
        {31, 0},
        {32, 0},
        {33, 4 + 2.5f + 20},
        {34, guest.get_budget()},
        {35, 1100},
        {36, 1110},
        {37, 1120},
        {38, 1170},
        {39, 1180},
        {40, float(item_res.get_item(REC_CHAIR)->comfort)},
        {41, 0},
        {42, 1},
        {43, 1190 - 1105 - 10},
        {44, 1190 - 1110 - 20},
        {45, 1190 - 1125 - 30},
        {46, 1190 - 1170 - 40},
        {47, 1190 - 0 - 50}, // nothing starts the toilet wait
        {48, 42},
        {49, 9},
        {50, float(chairs)},
        {53, float(f.count_menu_dishes_outside_cuisine())},
        {69, float(dishes)},
        {70, 2},
        {80, f.get_average_menu_price()},
        {81, 1},
        {82, 47},
        {84, 33},
        {85, 72.5f},
        {87, 1},
        {88, 3},
        {89, float(chairs)},
        {90, 2},
        {91, 1},
        {92, 1},
        {93, 0},
        {94, 1},
        {95, 1},
        {96, 1},
        {97, 0},
        {98, 0},
        {99, float(beverage_res.rec_count)},
        {100, 0},
    };
    // The judge is passed for every row, though only the staff variable depends on it; the number
    // in the message tells which row failed.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(measure(c.number, &judge), c.value) << "variable " << c.number;
    EXPECT_EQ(chairs, 8) << "two tables of two and one of four";
    // From here on the expected value is the result of the guest's or the restaurant's own method,
    // so these lines check that the variable is wired to it, not the sum itself.
    EXPECT_FLOAT_EQ(measure(19), guest.get_food_order_price());
    EXPECT_FLOAT_EQ(measure(83), f.calc_noise(&guest));
    // Three rules must hold together; the truth value is compared as 1 or 0.
    EXPECT_FLOAT_EQ(measure(51), f.is_menu_within_cuisine() && f.has_kind_beverages() && f.meets_kind_menu_rule());
    EXPECT_FLOAT_EQ(measure(52), f.has_type_minimums());
    // Variables 54 to 68 are the dish counts of types 1 to 15, in the same order.
    for (int32_t t = 1; t <= 15; ++t)
        EXPECT_FLOAT_EQ(measure(53 + t), float(f.get_food_menu()->count_dishes_of_type(t))) << "type " << t;
    // The light depends on the stage, so only its range from 0 to 1 is checked.
    const float light = measure(86);
    EXPECT_GE(light, 0.0f);
    EXPECT_LE(light, 1.0f);
    EXPECT_FLOAT_EQ(measure(48), 0) << "nobody judged";
    // A restroom whose door item is gone counts as without doors.
    item_array.del_item(women->get_door());
    // The same variable was 0 in the table above, while the women's restroom still had its door.
    EXPECT_FLOAT_EQ(measure(93), 1);
}

// At minute 10 the wait since 1430 is 10 + 1440 - 1430 = 20 minutes, not a large negative number.
// The second half checks how many dishes the menu lacks for what the guest expects.
TEST_F(Opinions, WaitsWrapAtMidnightAndTheMenuShortfallFollowsTheExpectation) {
    guest.phase3_start = 1430, guest.patience[3] = 15;
    game_time.minutes = 10;
    EXPECT_FLOAT_EQ(measure(45), 5) << "20 minutes since the order, 15 allowed";
    guest.patience[3] = 25;
    // A wait within the allowance gives a negative value and is not cut to 0: 20 - 25 = -5.
    EXPECT_FLOAT_EQ(measure(45), -5);
    // The Part's menu: one appetizer, one soup, two main courses, one dessert.
    // The stage's menu is the one of the rules' example: an appetizer, a soup, two main
    // courses and a dessert.
    const FoodMenu& m = *bistro().get_food_menu();
    // The table below is worked out from these four counts, so a changed stage menu stops the test
    // here instead of giving puzzling sums.
    ASSERT_EQ(m.count_dishes_of_type(2), 1);
    ASSERT_EQ(m.count_dishes_of_type(3), 1);
    ASSERT_EQ(m.count_dishes_of_type(4), 2);
    ASSERT_EQ(m.count_dishes_of_type(5), 1);
    // Each sum adds what is needed minus what the menu has, type by type. At 90 the needs are 2,
    // 2, 4, 2 against 1, 1, 2, 1, which gives 1 + 1 + 2 + 1 = 5. A surplus does not offset a lack:
    // at 50 no soup is needed, and the one on the menu counts 0. The menu meets none of the coffee
    // needs, so there the whole need is the result, such as 12 at 90.
    const struct {
        int expectation, modifier;
        float first, coffee;
    } cases[] = {
        {50, -1, 0, 0 + 0 + 0 + 0 + 2},            // needs 0, 0, 2, 0
        {70, 0, 1, 1 + 1 + 1 + 1 + 3},             // 1, 1, 3, 1
        {90, 1, 1 + 1 + 2 + 1, 2 + 2 + 2 + 2 + 4}, // 2, 2, 4, 2
    };
    for (const auto& c : cases) {
        visitor().food_expectation = uint8_t(c.expectation);
        EXPECT_FLOAT_EQ(measure(100), float(c.modifier));
        EXPECT_FLOAT_EQ(measure(71), c.first) << c.expectation;
        EXPECT_FLOAT_EQ(measure(74), c.coffee) << c.expectation;
    }
}

TEST_F(Opinions, AnOpinionIsReplacedOnlyByAMoreSeriousLevelInANewSlot) {
    guest.order_items[0].score = 50;
    // The return value is the slot number of the new entry, counted from 1; 0 means that no
    // opinion was formed.
    const int32_t first = opinion_array.add_customer_opinion(guest.recno, 9);
    ASSERT_GT(first, 0);
    EXPECT_EQ(opinion_array.get(first)->level, 1);
    EXPECT_FLOAT_EQ(bistro().complaint_level, 2 * 1.5f);
    // The same level again: a trial entry is made and deleted, and its slot is taken next.
    EXPECT_EQ(opinion_array.add_customer_opinion(guest.recno, 9), 0);
    EXPECT_EQ(guest.get_opinion_count(), 1);
    EXPECT_EQ(opinion_array.get_used_count(), 1);
    // Two slots exist but one is in use: the deleted trial entry leaves its slot behind for the
    // next opinion.
    EXPECT_EQ(opinion_array.slot_count(), 2);
    EXPECT_FLOAT_EQ(bistro().complaint_level, 3);
    // Worse food: the more serious level replaces the entry.
    guest.order_items[0].score = 10;
    const int32_t second = opinion_array.add_customer_opinion(guest.recno, 9);
    EXPECT_EQ(second, 2) << "the trial slot is reused";
    EXPECT_EQ(opinion_array.get(first), nullptr);
    EXPECT_EQ(opinion_array.get(second)->level, 2);
    EXPECT_EQ(guest.get_opinion_count(), 1);
    // The guest's list still has one entry, now with the new slot number; the old number would
    // lead to a freed slot.
    EXPECT_EQ(guest.get_opinion_recno(1), second);
    EXPECT_EQ(bistro().get_opinion_count(), 1);
    // The 3 points of the replaced opinion stay, so the total is 3 + 7.5 = 10.5.
    EXPECT_FLOAT_EQ(bistro().complaint_level, 3 + 5 * 1.5f) << "raised by the new seriousness only";
    // Held at the top: not evaluated again.
    guest.order_items[0].score = 50;
    EXPECT_EQ(opinion_array.add_customer_opinion(guest.recno, 9), 0);
    EXPECT_EQ(opinion_array.get(second)->level, 2);
    EXPECT_EQ(guest.get_opinion_seriousness(), 5);
    // No level holds: nothing is formed.
    game_time.minutes = guest.phase3_start;
    // No time has passed since the order and 60 minutes are allowed, so the excess is -60 and rule
    // 30 does not hold.
    guest.patience[3] = 60;
    EXPECT_EQ(opinion_array.add_customer_opinion(guest.recno, 30), 0);
    EXPECT_FALSE(opinion_array.customer_has_opinion(guest.recno, 30));
    EXPECT_TRUE(opinion_array.customer_has_opinion(guest.recno, 9));
}

TEST_F(Opinions, AScriptCustomerFormsNone) {
    visitor().scripted = 1;
    // The condition of rule 18 always holds, so the 0 comes from the scripted flag alone. No slot
    // is used either, which means that not even a trial entry was made.
    EXPECT_EQ(opinion_array.add_customer_opinion(guest.recno, 18), 0);
    EXPECT_EQ(opinion_array.slot_count(), 0);
    EXPECT_EQ(bistro().get_opinion_count(), 0);
    EXPECT_FLOAT_EQ(bistro().complaint_level, 0);
}

TEST_F(Opinions, TheFourOpinionsThatNameSomethingFillTheirText) {
    guest.order_items[0].score = 50;
    const int32_t food = opinion_array.add_customer_opinion(guest.recno, 9);
    const std::string soup = recipe_array.get(known[SOUP])->name;
    EXPECT_EQ(std::string(opinion_array.get(food)->get_text()), "The " + soup + " was bland.")
        << "placeholder filled, blanks collapsed";
    guest.order_items[0] = UnitCustomerOrderItem{POS_COLA, 17, 2.0f, 0, UnitCustomerOrderItem::ORDERED, -1};
    // Rule 26 is used for the drink because its condition always holds, while a beverage counts as
    // quality 100 and would never meet rule 9.
    const int32_t cold = opinion_array.add_customer_opinion(guest.recno, 26);
    EXPECT_EQ(std::string(opinion_array.get(cold)->get_text()),
              std::string("The ") + beverage_res[POS_COLA]->name + " came cold.");
    const int32_t kind = opinion_array.add_customer_opinion(guest.recno, 18);
    // A firm kind outside the loaded table has no name to look up, so the expected text then has
    // an empty one.
    const char* kind_name = bistro().firm_kind < firm_res.rec_count && firm_res.rec_array
                                ? firm_res.get_firm_info(bistro().firm_kind)->name
                                : "";
    EXPECT_EQ(std::string(opinion_array.get(kind)->get_text()), std::string("Not what I expect of a ") +
                                                                    kind_name + ".");
    UnitReceptionist& r = hire_receptionist();
    r.skill = 20;
    // This pointer is shared state that is read when rule 33 is formed, so it must be set first.
    // It is cleared at the end of the test so that later opinions are not tied to this
    // receptionist.
    opinion_array.judged_staff = &r;
    const int32_t staff = opinion_array.add_customer_opinion(guest.recno, 33);
    ASSERT_GT(staff, 0);
    char expected[200];
    std::snprintf(expected, sizeof expected, "%s %s was rude.", unit_res.get_name(r.unit_type), r.get_full_name());
    char squeezed[200];
    std::strcpy(squeezed, expected);
    // The stored text has its runs of blanks collapsed, so the expected one goes through the same
    // call. An empty part of the name would otherwise leave a double blank and a false mismatch.
    misc.squeeze_blanks(squeezed, int32_t(std::strlen(squeezed)));
    EXPECT_STREQ(opinion_array.get(staff)->get_text(), squeezed);
    // Any other opinion shows its level's text unchanged.
    game_time.minutes = guest.phase3_start + 200;
    const int32_t slow = opinion_array.add_customer_opinion(guest.recno, 30);
    // An entry without its own text reads it from the rule's level.
    EXPECT_FALSE(opinion_array.get(slow)->has_own_text);
    EXPECT_STREQ(opinion_array.get(slow)->get_text(), "Too slow.");
    opinion_array.judged_staff = nullptr;
}

TEST_F(Opinions, TheRestaurantKeepsTheOpinionsOfALeavingGuestUntilTheNewDay) {
    game_time.minutes = guest.phase3_start + 200;
    const int32_t slow = opinion_array.add_customer_opinion(guest.recno, 30);
    ASSERT_GT(slow, 0);
    // Unlinking empties the guest's list and sets the entry's customer to 0, but the entry and its
    // place in the restaurant's list stay.
    opinion_array.unlink_customer(guest);
    EXPECT_EQ(guest.get_opinion_count(), 0);
    EXPECT_EQ(opinion_array.get(slow)->customer, 0);
    EXPECT_EQ(bistro().get_opinion_count(), 1);
    EXPECT_EQ(opinion_array.get_used_count(), 1);
    // The day's costs read the game's tuning.
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    // The new day deletes the entries themselves as well as the restaurant's list, and it sets the
    // complaint level back to 0.
    bistro().new_day(1);
    game_play_res.free();
    EXPECT_EQ(bistro().get_opinion_count(), 0);
    EXPECT_EQ(opinion_array.get_used_count(), 0);
    EXPECT_FLOAT_EQ(bistro().complaint_level, 0);
}

TEST_F(Opinions, TheSavedSectionRoundTripsAndAShortRecordIsRefused) {
    guest.order_items[0].score = 50;
    ASSERT_EQ(opinion_array.add_customer_opinion(guest.recno, 9), 1);
    game_time.minutes = guest.phase3_start + 200;
    ASSERT_EQ(opinion_array.add_customer_opinion(guest.recno, 30), 2);
    // This entry is made directly, without a guest and without testing a condition, so its level
    // and text are set by hand below.
    ASSERT_EQ(opinion_array.add_opinion(26, 0, bistro().recno), 3);
    opinion_array.get(3)->level = 1;
    opinion_array.get(3)->set_text("%1s", "a pie");
    opinion_array.del_opinion(2); // an empty slot, waiting to be reused
    FileTestDir dir;
    const std::string path = dir.path("opinions.bin");
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str(), 0, 0));
        ASSERT_EQ(opinion_array.write_save(&f), 1);
        f.file_close();
    }
    std::vector<std::tuple<int, int, int, int, int, std::string, bool>> before;
    // Empty slots are left out, but each entry is stored with its slot number, so an entry that
    // came back in another slot would make the comparison fail. Customer and firm share one
    // number: customer * 1000 + firm.
    auto snapshot = [] {
        std::vector<std::tuple<int, int, int, int, int, std::string, bool>> out;
        for (int32_t n = 1; n <= opinion_array.slot_count(); ++n)
            if (const Opinion* o = opinion_array.get(n))
                out.emplace_back(n, o->id, o->entry, o->level, o->customer * 1000 + o->firm, o->own_text,
                                 o->has_own_text);
        return out;
    };
    before = snapshot();
    const int32_t slots = opinion_array.slot_count();
    // The array is emptied before reading, so whatever the second snapshot finds must have come
    // from the file.
    opinion_array.deinit();
    {
        File f;
        ASSERT_TRUE(f.file_open(path.c_str(), 0, 0));
        ASSERT_EQ(opinion_array.read_save(&f), 1);
        f.file_close();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(opinion_array.slot_count(), slots);
    EXPECT_STREQ(opinion_array.get(3)->get_text(), "a pie");
    // The freed slot is reused first, as before saving.
    EXPECT_EQ(opinion_array.add_opinion(1, 0, 0), 2);
    // Cut short inside the last text (the queue's 12 bytes and 2 characters): refused, and
    // nothing is kept.
    std::vector<char> bytes;
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        // An int is needed here: in a char, the byte 0xFF could not be told from EOF.
        int c;
        while ((c = std::fgetc(in)) != EOF)
            bytes.push_back(char(c));
        std::fclose(in);
    }
    const std::string cut = dir.path("cut.bin");
    {
        std::FILE* out = std::fopen(cut.c_str(), "wb");
        // The queue of freed slots ends the file with 12 bytes, so leaving out 14 also removes the
        // last 2 characters of the text before it.
        std::fwrite(bytes.data(), 1, bytes.size() - 14, out);
        std::fclose(out);
    }
    File f;
    ASSERT_TRUE(f.file_open(cut.c_str(), 0, 0));
    EXPECT_EQ(opinion_array.read_save(&f), 0);
    // The entries in memory before this read are gone too: a failed read leaves the array empty,
    // not in its former state.
    EXPECT_EQ(opinion_array.slot_count(), 0);
    f.file_close();
}

} // namespace
