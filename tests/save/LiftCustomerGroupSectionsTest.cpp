// The saved sections of the food lifts, the special customers and the hired performance groups:
// golden bytes of each record where it sits in its section, round trips that keep slots, lists
// and their order (a second save gives the same bytes), and a table of damage that each fails
// its section with a message naming the file while the running game keeps what it had.
#include "core/ErrorReport.h"
#include "SectionKit.h"

#include "food/FoodLiftArray.h"
#include "food/RandCust.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {
using Io = std::function<int32_t(File*)>;

#pragma pack(push, 1)
// A special customer's first 37 bytes.
struct EventBlock {
    // Its own place in the list, counted from 1: the seller is 1 and the buyer 2. The damage table
    // writes 2 into the seller's and expects a refusal.
    int16_t id;
    uint8_t kind;
    int16_t script;
    uint8_t significance;
    int16_t recipe, recipe_class, recipe_type, recipe_grade;
    float price;
    int16_t supplier, chef_first_name, chef_last_name;
    int32_t salary;
    // The golden buyer has three ingredients yet leaves ingredient_count at 0, as add_customers()
    // never sets it. The 3 stands in the record of the ingredient list that follows the block.
    int16_t ingredient_count, skill, perform_group, furni_supplier;
    uint8_t state;
};
// One batch of a seller, ten bytes that follow the seller's block after a count. The fields stand
// in the order in which add_customers() hands them to push_back.
struct BatchBlock {
    int16_t ingredient, quality, quantity;
    float price;
};
// A performance group's first 41 bytes.
struct GroupBlock {
    int16_t recno, type, occupier_recno, stage_item;
    float pay_rate, appeal;
    uint8_t flags;
    float show_start, show_end;
    int32_t last_pay_day;
    float last_pay_minute, pay_due;
    // Kept in the layout so that the block has its full 41 bytes, but expected as 0 whatever the
    // group was playing.
    int32_t music_channel;
};
#pragma pack(pop)
// The golden bytes are made by copying these structs whole, so padding would shift each field
// behind it. Packed, price starts at 14: 2 + 1 + 2 + 1 bytes, then four int16_t. The damage table
// also patches bytes by these offsets, such as state at 36.
static_assert(sizeof(EventBlock) == 37 && offsetof(EventBlock, price) == 14 && offsetof(EventBlock, salary) == 24 &&
              offsetof(EventBlock, state) == 36);
static_assert(sizeof(BatchBlock) == 10);
static_assert(sizeof(GroupBlock) == 41 && offsetof(GroupBlock, flags) == 16 && offsetof(GroupBlock, pay_due) == 33);

// These wrappers give the three sections' member functions one common type, so that a row of the
// damage table can carry its reader as plain data. They capture nothing and reach the global
// objects when called.
const Io WRITE_LIFTS = [](File* f) { return food_lift_array.write_save(f); };
const Io READ_LIFTS = [](File* f) { return food_lift_array.read_save(f); };
const Io WRITE_CUSTOMERS = [](File* f) { return rand_cust.write_save(f); };
const Io READ_CUSTOMERS = [](File* f) { return rand_cust.read_save(f); };
const Io WRITE_GROUPS = [](File* f) { return perform_group_array.write_save(f); };
const Io READ_GROUPS = [](File* f) { return perform_group_array.read_save(f); };

// All four values differ from batch to batch, so a list that came back reversed or mixed up could
// not pass for the right one.
const BatchBlock BATCH_X{11, 90, 2, 1.5f}, BATCH_Y{12, 80, 5, 2.5f}, BATCH_Z{13, 70, 1, 4.0f};

class LiftCustomerGroupSections : public ::testing::Test {
protected:
    section_kit::Stream s;

    // The three containers are globals shared by the tests of this program. Emptying them here
    // lets the next test start its numbering at 1, which add_lifts() needs when it removes lift 2
    // by number.
    void TearDown() override {
        food_lift_array.deinit();
        rand_cust.deinit();
        perform_group_array.clear();
    }

    // Lifts 1 and 3 of restaurants 4 and 5, number 2 freed.
    static void add_lifts() {
        // add() returns the new lift's number, which get() takes. The three calls give numbers 1,
        // 2 and 3, so remove(2) takes out the second lift of restaurant 4 and leaves a gap between
        // two live ones.
        food_lift_array.get(food_lift_array.add(4))->items = {7, 8};
        food_lift_array.add(4);
        food_lift_array.get(food_lift_array.add(5))->items = {9};
        food_lift_array.remove(2);
    }

    // A seller of three batches X, Y, Z (in that order) and a recipe buyer with three ingredients.
    static void add_customers() {
        // Kinds count from 1 and the totals from 0, hence the minus one. This 2 is the one at
        // index 5 of the totals in customer_golden().
        rand_cust.script_totals[RandCust::CHEF_JOIN - 1] = 2;
        rand_cust.distribution = {40, 60};
        // Picks name customers by number, so both must point at one of the two events added below:
        // 2 is the buyer, 1 the seller. A pick of 3 is what the damage table uses for a customer
        // that does not exist.
        rand_cust.current_picks = {2};
        rand_cust.older_picks = {1};
        RandCustEvent* sell = rand_cust.events.get(rand_cust.events.add());
        sell->id = 1, sell->kind = RandCust::SELL_INGREDIENT, sell->price = 3.5f, sell->state = RandCustEvent::USED;
        for (const BatchBlock& b : {BATCH_X, BATCH_Y, BATCH_Z})
            sell->batches.push_back({b.ingredient, b.quality, b.quantity, b.price});
        RandCustEvent* buy = rand_cust.events.get(rand_cust.events.add());
        buy->id = 2, buy->kind = RandCust::BUY_RECIPE, buy->salary = 700, buy->ingredients = {4, 5, 6};
    }

    // Groups in slots 1 and 3, slot 2 empty; the first plays with two performers and its music.
    static void add_groups() {
        auto* a = new PerformGroup;
        a->recno = 1, a->type = 2, a->occupier_recno = 4, a->stage_item = 9, a->pay_rate = 30, a->appeal = 1.5f;
        a->flags = 3, a->show_start = 600, a->show_end = 720, a->last_pay_day = 100, a->last_pay_minute = 660;
        a->pay_due = 75, a->music_channel = 7, a->units = {12, 22};
        auto* b = new PerformGroup;
        b->recno = 3, b->type = 1, b->occupier_recno = 5;
        // The slot number is the index plus one, so each recno must agree with its place: 1 at
        // index 0, 3 at index 2. The nullptr is slot 2, which counts in the size but holds no
        // group.
        perform_group_array.groups = {a, nullptr, b};
    }

    // The running game's state that a refused section must leave alone.
    static std::string game_state() {
        std::string out = std::to_string(food_lift_array.size()) + " lifts";
        if (const FoodLift* l = food_lift_array.get(1)) out += ", lift 1 of " + std::to_string(l->items.size());
        out += "; " + std::to_string(rand_cust.events.size()) + " customers";
        if (const RandCustEvent* e = rand_cust.get_event(1)) out += ", the first with " + std::to_string(e->batches.size());
        out += "; " + std::to_string(perform_group_array.size()) + " group slots";
        if (const PerformGroup* g = perform_group_array.get(1)) out += ", the first with " + std::to_string(g->units.size());
        return out;
    }
};

// Layout: the slot count, then for each slot a flag byte, 1 for empty. A filled slot goes on with
// its number and restaurant in one chunk and its part list; an empty one has nothing more. The
// freed numbers close the section: how many, then a pair for each, here {2, 0}. Lift 3 has one
// part but its list still expects room for two.
std::vector<uint8_t> lift_golden() {
    const int16_t first[2] = {1, 4}, third[2] = {3, 5};
    const int32_t first_parts[2] = {7, 8}, third_parts[1] = {9}, freed[2] = {2, 0};
    return Bytes()
        .chunk_of<int16_t>(3)
        .chunk_of<uint8_t>(0)
        .chunk(first, 4)
        .dyn_array(2, 2, 2, 2, 4, first_parts)
        .chunk_of<uint8_t>(1)
        .chunk_of<uint8_t>(0)
        .chunk(third, 4)
        .dyn_array(2, 2, 1, 1, 4, third_parts)
        .raw32(1)
        .chunk(freed, 8)
        .b;
}

// Layout: the totals by kind, the distribution, the current and older picks, then the event count
// and the events. Each event is its fixed block, its ingredient list, a batch count and the
// batches. Both lists are written even when empty, so the seller has an ingredient list of 0
// entries and the buyer ends with a batch count of 0.
std::vector<uint8_t> customer_golden() {
    const int32_t totals[RandCust::KIND_COUNT] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0};
    const float distribution[2] = {40, 60};
    const int16_t current[1] = {2}, older[1] = {1}, ingredients[3] = {4, 5, 6};
    EventBlock sell{};
    sell.id = 1, sell.kind = RandCust::SELL_INGREDIENT, sell.price = 3.5f, sell.state = RandCustEvent::USED;
    // The braces zero the whole block, which matches the fields that add_customers() leaves at
    // their defaults. Only what it sets needs naming here.
    EventBlock buy{};
    buy.id = 2, buy.kind = RandCust::BUY_RECIPE, buy.salary = 700;
    return Bytes()
        .chunk(totals, 40)
        .dyn_array(10, 10, 2, 2, 4, distribution)
        .dyn_array(5, 5, 1, 1, 2, current)
        .dyn_array(5, 5, 1, 1, 2, older)
        .chunk_of<int16_t>(2)
        .chunk_of(sell)
        .dyn_array(0, 5, 0, 0, 2, nullptr)
        .chunk_of<int16_t>(3)
        // the batches from the last to the first
        .chunk_of(BATCH_Z)
        .chunk_of(BATCH_Y)
        .chunk_of(BATCH_X)
        .chunk_of(buy)
        .dyn_array(5, 5, 3, 3, 2, ingredients)
        .chunk_of<int16_t>(0)
        .b;
}

// The same slot scheme as the lifts: a count, a flag for each slot, then block and unit list for a
// filled one. Slot 2 is empty here because add_groups() stores a nullptr, not because a number was
// freed, so the section ends with no queue.
std::vector<uint8_t> group_golden() {
    const GroupBlock a{1, 2, 4, 9, 30, 1.5f, 3, 600, 720, 100, 660, 75, 0}; // the music channel is not kept
    const GroupBlock b{3, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int16_t units[2] = {12, 22};
    return Bytes()
        .chunk_of<int16_t>(3)
        .chunk_of<uint8_t>(0)
        .chunk_of(a)
        .dyn_array(5, 5, 2, 2, 2, units)
        .chunk_of<uint8_t>(1)
        .chunk_of<uint8_t>(0)
        .chunk_of(b)
        .dyn_array(0, 5, 0, 0, 2, nullptr)
        .no_queue()
        .b;
}
} // namespace

// Writes the lifts, empties the array and reads the golden bytes back, so that what is checked can
// only come from the bytes. Freed slot 2 must still count in the size of 3 and answer nullptr.
TEST_F(LiftCustomerGroupSections, FoodLiftsKeepTheirSlotsPartsAndFreedNumber) {
    add_lifts();
    const std::vector<uint8_t> golden = lift_golden();
    EXPECT_EQ(s.write(WRITE_LIFTS), golden);
    food_lift_array.deinit();
    ASSERT_EQ(s.read(golden, READ_LIFTS), 1);
    ASSERT_EQ(food_lift_array.size(), 3);
    EXPECT_EQ(food_lift_array.get(1)->firm, 4);
    EXPECT_EQ(food_lift_array.get(1)->items, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(food_lift_array.get(2), nullptr);
    EXPECT_EQ(food_lift_array.get(3)->items, (std::vector<int32_t>{9}));
    EXPECT_EQ(s.write(WRITE_LIFTS), golden) << "a second save gives the same bytes";
    section_kit::corpus("records3", 32, "lifts", golden);
    // Must stay last: it fills slot 2, after which a save would no longer match the golden bytes.
    // Getting 2 rather than 4 shows that the freed queue was restored, not just the gap.
    EXPECT_EQ(food_lift_array.add(6), 2) << "the freed number is taken first";
}

// X, Y, Z are stored Z, Y, X and come back X, Y, Z: saving and loading change nothing.
TEST_F(LiftCustomerGroupSections, SpecialCustomersKeepTheirListsInTheirOrder) {
    add_customers();
    const std::vector<uint8_t> golden = customer_golden();
    EXPECT_EQ(s.write(WRITE_CUSTOMERS), golden);
    rand_cust.deinit();
    ASSERT_EQ(s.read(golden, READ_CUSTOMERS), 1);
    // The fields and lists come back as written: the second save below gives the same bytes.
    ASSERT_EQ(rand_cust.events.size(), 2);
    const RandCustEvent* sell = rand_cust.get_event(1);
    ASSERT_EQ(sell->batches.size(), 3u);
    const BatchBlock order[3] = {BATCH_X, BATCH_Y, BATCH_Z};
    // Quality is not compared here; the second save below covers it, since the golden batches
    // carry it.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sell->batches[k].ingredient, order[k].ingredient) << k;
        EXPECT_EQ(sell->batches[k].quantity, order[k].quantity) << k;
        EXPECT_FLOAT_EQ(sell->batches[k].price, order[k].price) << k;
    }
    EXPECT_EQ(rand_cust.get_event(2)->ingredients, (std::vector<int16_t>{4, 5, 6}));
    EXPECT_EQ(s.write(WRITE_CUSTOMERS), golden) << "a second save gives the same bytes";
    section_kit::corpus("records3", 39, "customer-batches", golden);
    section_kit::corpus("performgroup", 1, "customers", golden);
}

// The first group goes in with music channel 7 and must come back with 0. As the golden bytes hold
// 0 as well, the second save still matches.
TEST_F(LiftCustomerGroupSections, PerformanceGroupsKeepTheirSlotsAndPerformers) {
    add_groups();
    const std::vector<uint8_t> golden = group_golden();
    EXPECT_EQ(s.write(WRITE_GROUPS), golden);
    perform_group_array.clear();
    ASSERT_EQ(s.read(golden, READ_GROUPS), 1);
    ASSERT_EQ(perform_group_array.size(), 3);
    EXPECT_EQ(perform_group_array.get(2), nullptr);
    const PerformGroup* a = perform_group_array.get(1);
    EXPECT_EQ(a->type, 2);
    EXPECT_EQ(a->occupier_recno, 4);
    EXPECT_EQ(a->stage_item, 9);
    EXPECT_EQ(a->flags, 3);
    EXPECT_FLOAT_EQ(a->show_end, 720);
    EXPECT_EQ(a->last_pay_day, 100);
    EXPECT_FLOAT_EQ(a->pay_due, 75);
    EXPECT_EQ(a->music_channel, 0) << "no sound plays for a group just read";
    EXPECT_EQ(a->units, (std::vector<int16_t>{12, 22}));
    EXPECT_EQ(perform_group_array.get(3)->occupier_recno, 5);
    EXPECT_EQ(s.write(WRITE_GROUPS), golden) << "a second save gives the same bytes";
    section_kit::corpus("records3", 41, "group-slots", golden);
    section_kit::corpus("performgroup", 0, "groups", golden);
}

// Each damaged copy fails its section, names the file, and leaves the game as it was.
TEST_F(LiftCustomerGroupSections, DamagedSectionsAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> lifts = lift_golden(), customers = customer_golden(), groups = group_golden();
    using section_kit::with_byte;
    using section_kit::with_value;
    // Offsets into the golden bytes, from the layouts above.
    const size_t lift1 = 4 + 3, lift1_list = lift1 + 6;
    // Each chunk has two bytes in front of its data, and a list record takes 34 bytes, followed by
    // a data chunk only if the list has entries. So the totals take 42, the three lists 3 * 34,
    // their data 10 + 4 + 4, and the event count starts at 162.
    const size_t customer_events = 42 + 3 * 34 + (2 + 8) + 2 * (2 + 2);
    // The seller starts at 166, past the 4-byte event count. Its block takes 39 and its empty
    // ingredient list 34, so the batch count is at 239; that count and three batches of 12 bytes
    // put the buyer at 279.
    const size_t sell = customer_events + 4, sell_batches = sell + 39 + 34, buy = sell_batches + 4 + 3 * 12;
    const size_t group1 = 4 + 3, group1_list = group1 + 43;
    // Writing the value that should already be there must change nothing; if it does, the offset
    // is wrong. ASSERT stops the test then, since a case patching the wrong bytes might be refused
    // for another reason than the one it names.
    ASSERT_EQ(with_value<int16_t>(customers, customer_events + 2, 2), customers) << "the event count sits there";
    ASSERT_EQ(with_value<int16_t>(customers, sell_batches + 2, 3), customers) << "the batch count sits there";
    ASSERT_EQ(with_value<int16_t>(groups, group1_list + 2 + 12, 2), groups) << "the unit count sits there";
    ASSERT_EQ(with_value<int16_t>(customers, 42 + 34 + 10 + 34 + 2, 2), customers) << "the current pick sits there";
    // Drops the four bytes of the empty queue and puts in a queue of one entry naming group 1,
    // which is live. The result is longer than the golden section, so it cannot be made by
    // patching a value in place.
    const int32_t live_pair[2] = {1, 0};
    const std::vector<uint8_t> queue_naming_slot_1 =
        Bytes{std::vector<uint8_t>(groups.begin(), groups.end() - 4)}.raw32(1).chunk(live_pair, 8).b;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Io read;
    };
    // Each row changes one thing in a golden section: a count, a flag, kind or state, a record's
    // own number, a list's entry size or fill, or a number that refers to another record. In a
    // list record the fill is at byte 12 and the entry size at byte 16, after the two bytes in
    // front. The large counts cannot fit: 900 events would need far more than the section's 364
    // bytes.
    const Case cases[] = {
        {"a negative lift count", with_value<int16_t>(lifts, 2, -1), READ_LIFTS},
        {"a lift count past the bytes left", with_value<int16_t>(lifts, 2, 9000), READ_LIFTS},
        {"an empty flag of 2", with_byte(lifts, 4 + 2, 2), READ_LIFTS},
        {"a lift numbered for another slot", with_value<int16_t>(lifts, lift1 + 2, 2), READ_LIFTS},
        {"a part list of 2-byte entries", with_value<int32_t>(lifts, lift1_list + 2 + 16, 2), READ_LIFTS},
        {"a part count above the list's capacity", with_value<int32_t>(lifts, lift1_list + 2 + 12, 3), READ_LIFTS},
        {"a freed number naming a live lift", with_value<int32_t>(lifts, lifts.size() - 8, 1), READ_LIFTS},
        {"a negative event count", with_value<int16_t>(customers, customer_events + 2, -1), READ_CUSTOMERS},
        {"an event count past the bytes left", with_value<int16_t>(customers, customer_events + 2, 900),
         READ_CUSTOMERS},
        {"an event numbered for another place", with_value<int16_t>(customers, sell + 2, 2), READ_CUSTOMERS},
        {"an event of kind 11", with_byte(customers, sell + 2 + 2, 11), READ_CUSTOMERS},
        {"an event in state 3", with_byte(customers, sell + 2 + 36, 3), READ_CUSTOMERS},
        {"a negative batch count", with_value<int16_t>(customers, sell_batches + 2, -1), READ_CUSTOMERS},
        {"a batch count past the bytes left", with_value<int16_t>(customers, sell_batches + 2, 3000), READ_CUSTOMERS},
        {"a distribution of 2-byte entries", with_value<int32_t>(customers, 42 + 2 + 16, 2), READ_CUSTOMERS},
        {"a pick naming no customer", with_value<int16_t>(customers, 42 + 34 + 10 + 34 + 2, 3), READ_CUSTOMERS},
        {"a buyer's ingredient count above its capacity", with_value<int32_t>(customers, buy + 39 + 2 + 12, 6),
         READ_CUSTOMERS},
        {"a negative group count", with_value<int16_t>(groups, 2, -1), READ_GROUPS},
        {"a group numbered for another slot", with_value<int16_t>(groups, group1 + 2, 2), READ_GROUPS},
        {"a unit list of 4-byte entries", with_value<int32_t>(groups, group1_list + 2 + 16, 4), READ_GROUPS},
        {"a unit count above the list's capacity", with_value<int32_t>(groups, group1_list + 2 + 12, 6), READ_GROUPS},
        {"a queue naming a live group", queue_naming_slot_1, READ_GROUPS},
    };
    const auto set_up_game = [] {
        // Emptying comes first because add_lifts() relies on fresh numbering.
        food_lift_array.deinit();
        rand_cust.deinit();
        perform_group_array.clear();
        add_lifts();
        add_customers();
        add_groups();
    };
    // The game is set up once and not again between cases, so each refused read must leave it
    // whole for the next one.
    set_up_game();
    const std::string before = game_state();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears the last message, so that the text found below must come from this case and not
        // from the one before.
        platform_message_box_reset_log();
        error_report.shown_texts.clear(); // each case a damaged file of its own
        EXPECT_EQ(s.read(k.bytes, k.read), 0);
        EXPECT_NE(platform_message_box_last_text().find("SECTION"), std::string::npos)
            << platform_message_box_last_text();
        EXPECT_EQ(game_state(), before);
    }
    // Cut anywhere, each section is refused too.
    for (const auto& [bytes, read] : {std::pair{lifts, READ_LIFTS}, std::pair{customers, READ_CUSTOMERS},
                                      std::pair{groups, READ_GROUPS}})
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            EXPECT_EQ(s.read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), read), 0)
                << "cut at " << cut;
            EXPECT_EQ(game_state(), before) << "cut at " << cut;
        }
}
