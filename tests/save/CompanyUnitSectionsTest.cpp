// The saved sections of the companies, the units, the rooms and the item sets, the staff table,
// the special customers and the performance groups: round trips (a second save gives the same
// bytes), golden bytes of the section forms, the repairs made on reading and the damage that
// fails a section.
#include "SectionKit.h"

#include "firm/CompanySave.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLiftArray.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "food/RandCust.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "item/FirmUpgradeArray.h"
#include "item/InventoryArray.h"
#include "item/ModelRes.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "tables/StaffRes.h"
#include "tables/TextureRes.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"
#include "unit/UnitBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using section_kit::Bytes;

namespace {
using Writer = std::function<int32_t(File*)>;

// Works on its own copy: `b` comes in by value, so the section the caller passes stays intact and
// can be damaged again in the next case. `at` isn't checked, so the 2 bytes from `at` must lie
// inside the buffer. The value is copied in the machine's byte order.
std::vector<uint8_t> put16(std::vector<uint8_t> b, size_t at, int16_t v) {
    std::memcpy(b.data() + at, &v, 2);
    return b;
}
// The 4-byte form of `put16`, with the same rules. Calls can be nested to change two places in one
// copy, as the avatar's test does at 261 and 265.
std::vector<uint8_t> put32(std::vector<uint8_t> b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return b;
}
// Where the bytes of `what` start in `b`; the size of `b` when they are not there.
template <class T> size_t find_bytes(const std::vector<uint8_t>& b, const T& what) {
    // Compares the object's raw memory, so `T` has to be laid out in memory just as it is in the
    // section, and a type with padding might fail to match. The first match wins; callers
    // therefore look for values that are unlikely to turn up elsewhere, such as the contract
    // 0x1234, 0x5678, 3.
    const auto* p = reinterpret_cast<const uint8_t*>(&what);
    return size_t(std::search(b.begin(), b.end(), p, p + sizeof what) - b.begin());
}

// The lists and tables under test are globals that outlive a test. The fixture remembers the table
// values it changes, fills in a small set of models, and empties or restores everything
// afterwards, so each test starts from the same state whatever ran before it.
class Sections : public ::testing::Test {
protected:
    section_kit::Stream s;
    std::vector<StaffInfo> kept_staff;
    int32_t kept_rows = 0;
    // Taken when the fixture object is built, which googletest does anew for each test and before
    // `SetUp`. A test may therefore change the texture counts freely, and `TearDown` puts these
    // values back.
    int32_t kept_floor_textures = floor_texture_res.rec_count, kept_wall_textures = wall_texture_res.rec_count;

    void SetUp() override {
        kept_staff = staff_res.records;
        kept_rows = staff_res.row_count;
        // Three heads and bodies: the first of model class 3, the others of class 2.
        for (int n = 1; n <= 3; ++n) {
            // The entries are appended, so number n sits at index n - 1 only while the tables
            // start out empty; `TearDown` clears them for that reason. The class order 3, 2, 2
            // makes entry 1 the first of class 3 and entry 2 the first of class 2, which the
            // repairs test counts on.
            UnitBody& b = model_res.bodies.emplace_back();
            b.recno = int16_t(n), b.model_class = int16_t(n == 1 ? 3 : 2);
            UnitHead& h = model_res.heads.emplace_back();
            h.recno = int16_t(n), h.model_class = int16_t(n == 1 ? 3 : 2);
        }
    }
    // Runs after a failed ASSERT too, so a test that stops halfway leaves nothing behind for the
    // next one. A new test that fills another global list has to add its clean-up here.
    void TearDown() override {
        section_kit::end_companies_and_people();
        perform_group_array.clear();
        rand_cust.deinit();
        opinion_array.deinit();
        food_lift_array.deinit();
        upgrade_item_array.clear();
        pop_rank.deinit();
        recipe_array.deinit();
        mysterious_item_array.clear();
        mysterious_item_res.deinit();
        inventory_array.free_all();
        model_res.bodies.clear();
        model_res.heads.clear();
        staff_res.records = kept_staff;
        staff_res.row_count = kept_rows;
        floor_texture_res.rec_count = kept_floor_textures;
        wall_texture_res.rec_count = kept_wall_textures;
    }

    // The section written, read back through `read`, and written again: the same bytes.
    std::vector<uint8_t> round_trip(const Writer& write, const Writer& read) {
        // The game isn't emptied before the read, so the reader has to replace what is there.
        // Afterwards the globals hold what was loaded, not what the test built, and the caller's
        // later checks look at the loaded state. Records a read alters on purpose, such as a room
        // with a texture past its table, can't go through here, as the second save would differ.
        const std::vector<uint8_t> first = s.write(write);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(s.read(first, read), 1);
        EXPECT_EQ(s.write(write), first) << "a second save gives the same bytes";
        return first;
    }

    // ---- the fixture's companies: the player's with contracts and flags, a freed slot and a
    // computer-run company.
    GroupPlayer* player = nullptr;
    // The factor is a parameter so that the repairs test can save values below 1. Pointers the
    // caller held to earlier companies are of no use after a load, so tests fetch the company from
    // `group_array` again.
    void add_groups(float factor = 1.5f) {
        player = static_cast<GroupPlayer*>(GroupArray::create(Group::TYPE_PLAYER));
        player->recno = 1;
        std::strcpy(player->name, "Harbour Foods");
        player->firms = {4, 9};
        player->known_suppliers = {2};
        // The two contracts differ in each field and are in no sorted order, so a swapped field or
        // a reordered list shows up. The first one's unusual numbers also serve as the landmark
        // for finding this part of the section by its bytes.
        player->supplier_contracts = {{0x1234, 0x5678, 3}, {1, 7, 2}};
        player->known_ingredients = {0, 1, 1};
        // Four flags, a length that a load extends if the staff table holds more than four
        // records. Tests that expect exactly these four back need a table no longer than that.
        player->known_staff = {1, 0, 1, 1};
        player->training_multiplier = factor;
        auto* ai = GroupArray::create(Group::TYPE_AI);
        ai->recno = 3;
        std::strcpy(ai->name, "Rival Grill");
        // The assignment overwrites the old pointers without ending the companies behind them, so
        // a test that builds them a second time calls `end_companies_and_people` first. Slots
        // count from 1: the company with recno 3 has to be the third entry, because a record
        // numbered for another slot fails the load.
        group_array.groups = {player, nullptr, ai};
    }
    static int32_t write_groups(File* f) { return write_group_array_save(f); }
    static int32_t read_groups(File* f) { return read_group_array_save(f); }

    // ---- one unit of each role, the fourth slot freed.
    template <class T> T* add_unit(int32_t recno, int32_t type) {
        // The cast isn't checked: `type` must be the number that makes `create_unit` build a `T`,
        // such as 2 for `UnitChef`. A wrong pair would write through a pointer of the wrong class.
        auto* u = static_cast<T*>(UnitArray::create_unit(type));
        u->unit_type = uint8_t(type);
        // Gives each slot its own value, 16 for slot 1 and 144 for slot 9, so a unit that came
        // back in the wrong slot is noticed.
        u->x = float(recno * 16);
        // The slot is chosen here rather than by the array, which lets the callers leave a gap. It
        // has to be free, so a test that reuses slot 1 ends the earlier units first.
        EXPECT_TRUE(unit_array.add_unit_at(u, recno));
        return u;
    }
    void add_units() {
        auto* customer = add_unit<UnitCustomer>(1, 1);
        // The list's `add` takes the address of an entry, so the values need a variable to live
        // in.
        const int16_t opinions[] = {7, 3};
        customer->opinions.add(&opinions[0]), customer->opinions.add(&opinions[1]);
        auto* chef = add_unit<UnitChef>(2, 2);
        chef->recipe_skills = {{4, 12.5f}, {9, 80}};
        chef->add_award("Spoon");
        chef->add_award("Silver Fork");
        // New texts go in front: after these two calls `award_texts[0]` is "Silver Fork" and
        // "Spoon" comes second.
        chef->order_stamp = 12345.5f;
        chef->cani_counters = {0x00030002, 0x00070004};
        // The unit's record holds only the numbers of the stock's entries, not the entries
        // themselves. The stock has to stay in place between the save and the load, since a number
        // that it doesn't hold fails the section.
        chef->add_inventory_item(1, 4, 2.0f, 1, 3.5f);
        chef->add_inventory_item(0, 6, 1.0f, 2, 8.0f);
        add_unit<UnitCaptain>(3, 5)->assigned_floor = 2;
        add_unit<UnitServer>(5, 7)->assigned_storey = 1;
        auto* porter = add_unit<UnitPorter>(6, 9);
        porter->washing_count = 3;
        add_unit<UnitReceptionist>(7, 11);
        auto* avatar = add_unit<UnitPlayer>(8, 12);
        avatar->cont_chef = 5, avatar->cooking_minutes = 2.5f, avatar->player_view = 1, avatar->staff_link = 2;
        auto* performer = add_unit<UnitPerformer>(9, 14);
        performer->perform_group = 2, performer->person = 4;
        // Exactly one morph instance, 714 bytes. The saved length has to be a whole multiple of
        // that size, and the repeated 0x5A makes the block easy to build again for the comparison.
        performer->morphs.assign(Unit::MORPH_INSTANCE_SIZE, 0x5A);
        performer->path_points = {0x00050006, 0x00070008};
        performer->path_capacity = 2;
        // Placing a unit in slot 5 right after slot 3 leaves slot 4 empty, but the list of free
        // slots is filled by hand here so that the section ends with a queue of one entry.
        unit_array.free_slots = {4}; // slot 4 freed
    }
    static int32_t write_units(File* f) { return write_unit_array_save(f); }
    static int32_t read_units(File* f) { return read_unit_array_save(f); }

    // Opinions in slots 1, 3, 4 and 5, slot 2 freed: own texts of 5, 4 and 0 characters and
    // one opinion without a text of its own.
    static void add_opinions() {
        // The slots are handed out in order, 1 to 5, so the fourth call gives slot 4 and the fifth
        // slot 5. Slot 2 is deleted only at the end; deleting it earlier would let the next
        // opinion take it and shift the rest.
        Opinion* pie = opinion_array.get(opinion_array.add_opinion(9, 0, 0));
        pie->level = 2;
        pie->set_text("%1s", "a pie");
        opinion_array.add_opinion(30, 0, 0);
        opinion_array.get(opinion_array.add_opinion(26, 0, 0))->level = 1;
        Opinion* soup = opinion_array.get(opinion_array.add_opinion(33, 0, 4));
        soup->level = 3;
        soup->set_text("%1s", "soup");
        // An own text that is empty is not the same as no own text: slot 5 keeps its text flag set
        // and is saved with a length of 0, while slot 3 never gets a text and is saved without
        // one.
        opinion_array.get(opinion_array.add_opinion(18, 0, 0))->set_text("%1s", "");
        opinion_array.del_opinion(2);
    }
    static int32_t write_opinions(File* f) { return opinion_array.write_save(f); }
    static int32_t read_opinions(File* f) { return opinion_array.read_save(f); }
    // The cast brings the result to the `int32_t` that `Writer` returns, so the staff table can
    // sit in the same case tables as the other sections.
    static int32_t write_staff(File* f) { return int32_t(staff_res.write(f)); }
    static int32_t read_staff(File* f) { return int32_t(staff_res.read(f)); }
};
} // namespace

TEST_F(Sections, CompaniesComeBackWithContractsFlagsAndTheirSlots) {
    add_groups();
    const std::vector<uint8_t> bytes = round_trip(write_groups, read_groups);
    ASSERT_EQ(group_array.size(), 3);
    // An unused slot stays a null entry instead of being closed up. Otherwise company 3 would move
    // to slot 2 and numbers stored elsewhere would point at the wrong company.
    EXPECT_EQ(group_array.get(2), nullptr);
    // Fetched from the array again, since the pointer that `add_groups` stored belongs to the
    // company from before the load.
    auto* p = group_array.get(1)->as_player_group();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "Harbour Foods");
    EXPECT_EQ(p->firms, (std::vector<int16_t>{4, 9}));
    ASSERT_EQ(p->supplier_contracts.size(), 2u);
    EXPECT_EQ(p->supplier_contracts[0].ingredient, 0x5678) << "contracts in list order";
    EXPECT_EQ(p->supplier_contracts[1].state, 2);
    EXPECT_EQ(p->known_staff, (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(p->training_multiplier, 1.5f);
    ASSERT_NE(group_array.get(3)->as_ai_group(), nullptr);
    EXPECT_STREQ(group_array.get(3)->name, "Rival Grill");

    // The section's frame: an int16 count of 3, slot 1 filled and of type 1, slot 2 empty; the
    // computer-run company ends with a chunk of length 0 before the empty queue.
    const std::vector<uint8_t> head = Bytes().chunk_of<int16_t>(3).chunk_of<uint8_t>(0).chunk_of<uint8_t>(1).b;
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // Two zero bytes are the company's empty chunk and four are the bare queue count. The count is
    // 0 even though slot 2 is empty, because this test's group list names no freed slot.
    const std::vector<uint8_t> tail{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 6));
    // The player's tail: C = 2 and its two 6-byte contracts, the 13 bytes with both flag
    // slots set and the factor, then each flag array as a bare length and a chunk.
    const SupplierContract first{0x1234, 0x5678, 3};
    // The parts before the contracts vary in length with the names and lists, so the position is
    // found by content rather than counted from the start. A miss gives the size of the section,
    // which the next check turns into a failure before anything is read there.
    const size_t c = find_bytes(bytes, first);
    ASSERT_LT(c, bytes.size());
    uint8_t extra[13] = {1, 0, 0, 0, 1, 0, 0, 0};
    const float factor = 1.5f;
    std::memcpy(extra + 8, &factor, 4);
    const int16_t ingredients_len = 3, staff_len = 4;
    const uint8_t ingredient_flags[] = {0, 1, 1}, staff_flags[] = {1, 0, 1, 1};
    const SupplierContract second{1, 7, 2};
    const std::vector<uint8_t> expected = Bytes()
                                              .chunk_of<int16_t>(2)
                                              .chunk_of(first)
                                              .chunk_of(second)
                                              .chunk(extra, 13)
                                              .raw(&ingredients_len, 2)
                                              .chunk(ingredient_flags, 3)
                                              .raw(&staff_len, 2)
                                              .chunk(staff_flags, 4)
                                              .b;
    // The match begins inside the first contract's chunk. Six bytes lie before it: the contract
    // count's chunk, 2 for its length and 2 for the value, and the 2-byte length of the contract's
    // own chunk.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + std::ptrdiff_t(c - 6)));
    section_kit::corpus("records3", 20, "groups", bytes);
}

// The chains: per slot the 14,660-byte block (recno at 0, group at 2, the account, the
// histories, the budgets, the flags, the attraction and the name last) and the member list;
// the freed slot in the queue.
TEST_F(Sections, ChainsAndTheFirmListKeepTheirOrder) {
    for (int n = 1; n <= 3; ++n)
        franchise_array.add();
    Franchise* f = franchise_array.get(1);
    f->group_recno = 2;
    std::strcpy(f->name, "Harbour");
    // Deliberately out of number order, so a load that sorted the members would fail the check
    // below.
    f->firm_ids = {9, 4};
    f->account.this_month[LINE_SALES] = 250;
    f->account.line_history[LINE_SALES][Franchise::NOW] = 250;
    f->firm_rating_history[Franchise::NOW] = 80;
    f->customer_count_history[Franchise::NOW] = 77;
    f->daily_training_budget = 12;
    f->flag_a = f->flag_b = 1;
    f->chain_attraction = 55;
    franchise_array.get(3)->firm_ids = {5};
    // Deleted before the save, so the section has an empty slot between two filled ones and a
    // queue entry that names it.
    franchise_array.del(2);
    const auto write_chains = [](File* file) { return franchise_array.write_save(file); };
    const auto read_chains = [](File* file) { return franchise_array.read_save(file); };
    const std::vector<uint8_t> chains = round_trip(write_chains, read_chains);
    ASSERT_EQ(franchise_array.size(), 3);
    EXPECT_EQ(franchise_array.get(2), nullptr);
    EXPECT_EQ(franchise_array.get(1)->firm_ids, (std::vector<int16_t>{9, 4}));
    EXPECT_EQ(franchise_array.get(3)->firm_ids, (std::vector<int16_t>{5}));
    EXPECT_STREQ(franchise_array.get(1)->name, "Harbour");
    EXPECT_EQ(franchise_array.add(), 2) << "the freed slot is taken again";
    // Puts the hole back in slot 2. The checks after each damaged read expect the list just as it
    // was loaded, three slots with the second one free.
    franchise_array.del(2);

    // All zeros to begin with, so a field the test doesn't set has to be saved as zero. The
    // comparison covers every byte of the 14,660, which also catches a value written to the wrong
    // place.
    std::vector<uint8_t> block(14660, 0);
    // The number of bytes written follows from the type of `v`, so the casts at the calls matter:
    // `int16_t(1)` fills 2 bytes, `250.0f` fills 4.
    const auto put = [&block](size_t at, const auto& v) { std::memcpy(block.data() + at, &v, sizeof v); };
    put(0, int16_t(1));
    put(2, int16_t(2));
    put(4 + 960, 250.0f);             // this month's sales, after the two 120-month histories
    // The account begins at 4 and takes 1,260 bytes, which gives 1264. Index 119 is the last of
    // 120 months, the one the code calls `NOW`. The customers' 3304 follows in the same way: 1264
    // + 3 x 480 for the float histories + 5 x 120 for the byte ones.
    block[1264 + 119] = 80;           // the rating history, right after the 1,260-byte account
    put(3304 + 2 * 119, int16_t(77)); // the customers, after 3 float and 5 byte histories
    put(8344 + 4 * 119, 250.0f);      // the sales line's history, after all 22 histories
    put(14584, 12.0f);                // the training budget
    block[14592] = block[14593] = 1;  // the two flags
    block[14594] = 55;                // the attraction
    std::memcpy(block.data() + 14595, "Harbour", 7);
    std::vector<uint8_t> third(14660, 0);
    third[0] = 3;
    const int16_t members[] = {9, 4}, third_member = 5;
    const int32_t pair[] = {2, 0};
    // An empty slot costs a single flag chunk with a 1 and has no block or list after it. Since
    // the flag means "empty", the filled slots are the ones with 0.
    const std::vector<uint8_t> expected = Bytes()
                                              .chunk_of<int32_t>(3)
                                              .chunk_of<uint8_t>(0)
                                              .chunk(block.data(), block.size())
                                              .dyn_array(10, 10, 2, 2, 2, members)
                                              .chunk_of<uint8_t>(1)
                                              .chunk_of<uint8_t>(0)
                                              .chunk(third.data(), third.size())
                                              .dyn_array(10, 10, 1, 1, 2, &third_member)
                                              .raw32(1)
                                              .chunk(pair, 8)
                                              .b;
    // Comparing the whole section, and not just parts of it, pins down the order of block and
    // member list as well as the queue's place at the end.
    EXPECT_EQ(chains, expected);
    section_kit::corpus("records3", 18, "chains", chains);
    section_kit::corpus("franchise", 0, "chains", chains);

    // Damage: the chains stay as they were.
    const size_t second_record = 6 + 3 + 2 + 14660 + 34 + 6 + 3 + 3;
    // Each case holds its own damaged copy of the good section, with one thing wrong in it, so a
    // failure points to one rule. In the list header the count is at 12 and the entry size at 16,
    // after the chunk's 2-byte length. The count of 9 is within the capacity of 10, but needs 18
    // bytes of ids where only 16 are left.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a chain numbered for another slot", put16(chains, 6 + 3 + 2, 2)},
        {"a slot flag of 2", section_kit::with_byte(chains, 6 + 2, 2)},
        {"a negative slot count", put32(chains, 2, -1)},
        {"a slot count past the bytes left", put32(chains, 2, 100000)},
        {"a member list of 4-byte ids", put32(chains, 6 + 3 + 2 + 14660 + 2 + 16, 4)},
        {"a member count above the list's capacity", put32(chains, 6 + 3 + 2 + 14660 + 2 + 12, 11)},
        {"a member count past the bytes left", put32(chains, second_record + 2 + 14660 + 2 + 12, 9)},
        {"a queue naming a live chain", put32(chains, chains.size() - 8, 3)},
        {"a block cut short", std::vector<uint8_t>(chains.begin(), chains.begin() + std::ptrdiff_t(second_record + 100))},
    };
    // The good chains stay loaded through the loop, and nothing is set up again between cases. A
    // read that changed the list before it found the damage would show up here, and would also
    // upset the cases that follow.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(s.read(k.bytes, read_chains), 0);
        // An ASSERT, because the two lines below go through `get(1)` and need the list to be
        // there.
        ASSERT_EQ(franchise_array.size(), 3);
        EXPECT_EQ(franchise_array.get(1)->firm_ids, (std::vector<int16_t>{9, 4}));
        EXPECT_STREQ(franchise_array.get(1)->name, "Harbour");
    }

    // Neither ascending nor descending, so a sort in either direction during a save or load would
    // be seen.
    firm_array.firm_recnos = {7, 3, 9};
    const auto write_firms = [](File* file) { return write_firm_array_save(file); };
    const auto read_firms = [](File* file) { return read_firm_array_save(file); };
    const std::vector<uint8_t> firms = round_trip(write_firms, read_firms);
    EXPECT_EQ(firm_array.firm_recnos, (std::vector<int16_t>{7, 3, 9}));
    // The list form: its 32-byte header (grow step 5, three 2-byte ids), then the ids.
    const int16_t ids[] = {7, 3, 9};
    EXPECT_EQ(firms, Bytes().dyn_array(5, 5, 3, 3, 2, ids).b);
    section_kit::corpus("records3", 19, "firms", firms);
}

TEST_F(Sections, UnitsOfEveryRoleComeBackInTheirSlots) {
    add_units();
    // A copy of the text, taken before the load replaces the chef. A pointer into the old unit
    // could not be used afterwards.
    const std::string first_text = unit_array.get(2)->as_chef()->award_texts[0];
    const std::vector<uint8_t> bytes = round_trip(write_units, read_units);
    ASSERT_EQ(unit_array.size(), 9);
    EXPECT_EQ(unit_array.get(4), nullptr);
    EXPECT_EQ(unit_array.get_live_count(), 8);
    EXPECT_EQ(unit_array.free_slots, (std::vector<int32_t>{4}));
    // One entry for each slot, with 0 for the empty slot 4. The loop skips that one, as its null
    // pointer is checked above.
    const int32_t types[] = {1, 2, 5, 0, 7, 9, 11, 12, 14};
    for (int32_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // Slot numbers count from 1 while the array of types counts from 0, hence the n - 1 when
        // the type is looked up.
        const Unit* u = unit_array.get(n);
        if (!types[n - 1]) continue;
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->recno, n);
        EXPECT_EQ(u->unit_type, types[n - 1]);
        EXPECT_EQ(u->x, float(n * 16));
    }
    Unit* customer = unit_array.get(1);
    ASSERT_EQ(customer->as_customer()->opinions.count, 2);
    UnitChef* chef = unit_array.get(2)->as_chef();
    ASSERT_EQ(chef->award_count, 2);
    EXPECT_EQ(chef->award_texts[0], first_text);
    EXPECT_EQ(chef->get_recipe_skill_count(), 2);
    EXPECT_EQ(chef->cani_counters, (std::vector<int32_t>{0x00030002, 0x00070004}));
    // Entry 2 of the chef's inventory leads to stock number 6, the item added second. The chef's
    // saved list holds only 2-byte entry numbers, so this also shows that they still lead to the
    // right entries of the stock.
    ASSERT_EQ(chef->inventory_count(), 2);
    EXPECT_EQ(chef->get_inventory_item(2)->stock_id, 6) << "the entries the stock holds, in their order";
    EXPECT_EQ(unit_array.get(3)->as_captain()->assigned_floor, 2);
    EXPECT_EQ(unit_array.get(5)->as_server()->assigned_storey, 1);
    EXPECT_EQ(unit_array.get(6)->as_porter()->washing_count, 3);
    UnitPlayer* avatar = unit_array.get(8)->as_player();
    EXPECT_EQ(avatar->cont_chef, 5);
    EXPECT_EQ(avatar->cooking_minutes, 2.5f);
    EXPECT_EQ(avatar->staff_link, 2);
    UnitPerformer* performer = unit_array.get(9)->as_performer();
    EXPECT_EQ(performer->person, 4);
    EXPECT_EQ(performer->morphs.size(), size_t(Unit::MORPH_INSTANCE_SIZE));
    EXPECT_EQ(performer->path_points.size(), 2u);

    // The chef's custom-animation counters as one chunk of 4-byte entries, then its inventory
    // as a list of the stock's 2-byte entry numbers.
    const int32_t counters[] = {0x00030002, 0x00070004};
    // The expected ids come from the loaded chef, because the numbers the stock gave the two
    // entries aren't known in advance.
    const std::vector<uint8_t> stock =
        Bytes().chunk(counters, 8).dyn_array(10, 10, 2, 2, 2, chef->inventory.data()).b;
    // Looked for anywhere in the section, since the records before it differ in length. The long
    // run of counters, header and ids makes a chance match very unlikely.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), stock.begin(), stock.end()), bytes.end());
    // The section's head: an int16 count of 9, slot 1 filled, its type as an int16 chunk.
    const std::vector<uint8_t> head = Bytes().chunk_of<int16_t>(9).chunk_of<uint8_t>(0).chunk_of<int16_t>(1).b;
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The freed-slot queue: a bare count of 1, then the chunk of one (slot 4, 0) pair.
    const int32_t pair[] = {4, 0};
    const std::vector<uint8_t> queue = Bytes().raw32(1).chunk(pair, 8).b;
    // The queue takes the last 14 bytes: 4 for the bare count, 2 for the chunk's length and 8 for
    // the pair.
    EXPECT_TRUE(std::equal(queue.begin(), queue.end(), bytes.end() - 14));
    // The chef's texts: a bare length of 6 (5 letters and the zero), then a 6-byte chunk.
    const std::vector<uint8_t> text = Bytes().raw32(6).chunk("Spoon", 6).b;
    // The 6 passed above counts the closing zero that the compiler adds to the literal, so "Spoon"
    // gives five letters and one zero byte.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()), bytes.end());
    // The captain's bare 1 and its 2-byte storey after the 43-byte staff block; the
    // receptionist's empty chunk after its own.
    const std::vector<uint8_t> captain = Bytes().raw(std::vector<uint8_t>{1, 0}.data(), 2).chunk_of<int16_t>(2).b;
    // The 1 has no length in front of it, unlike the storey after it. In bytes that is 1, 0, then
    // 2, 0 as the chunk's length, then 2, 0 as the storey.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), captain.begin(), captain.end()), bytes.end());
    // The performer's morph: a 4-byte length of 714, then the instance's chunk.
    const std::vector<uint8_t> instance(714, 0x5A);
    const std::vector<uint8_t> morph = Bytes().chunk_of<int32_t>(714).chunk(instance.data(), 714).b;
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), morph.begin(), morph.end()), bytes.end());
    section_kit::corpus("records3", 22, "units", bytes);
}

// Each role's block as it sits at the end of its record, before the section's empty queue.
TEST_F(Sections, RoleBlocksSitAtTheEndOfTheirRecords) {
    // The receptionist: the 43-byte staff block (39 bytes and the skill progress), then an
    // empty chunk.
    add_unit<UnitReceptionist>(1, 11)->skill_progress = 12.5f;
    std::vector<uint8_t> bytes = s.write(write_units);
    // Guards the index arithmetic below: 6 bytes at the end and 45 for the staff block with its
    // length. A shorter section would make the unsigned subtraction wrap around.
    ASSERT_GE(bytes.size(), 51u);
    const std::vector<uint8_t> tail{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 6));
    EXPECT_EQ(bytes[bytes.size() - 6 - 45], 43) << "the staff block's chunk";
    float progress = 0;
    // Copied out byte by byte into a float, because the position in the section need not be
    // aligned for one. The last 4 of the 43 bytes lie directly before the 6-byte tail.
    std::memcpy(&progress, bytes.data() + bytes.size() - 6 - 4, 4);
    EXPECT_EQ(progress, 12.5f) << "the skill progress after the 39 bytes";
    ASSERT_EQ(s.read(bytes, read_units), 1);
    EXPECT_EQ(unit_array.get(1)->as_staff()->skill_progress, 12.5f);
    // Frees slot 1, so the next role can stand alone in the same place and its block ends up last
    // in the section.
    section_kit::end_companies_and_people();

    // The avatar's 312 bytes: the two words at 261 and 265 are cleared on reading.
    add_unit<UnitPlayer>(1, 12)->cont_act = 9;
    bytes = s.write(write_units);
    // Counted from the end, where only the 4-byte empty queue follows the avatar's block. The
    // parts before it can change in length without moving this position.
    const size_t block = bytes.size() - 4 - 312;
    // Only the low byte of the 2-byte length is compared: 312 is 0x138, so the byte here is 0x38.
    ASSERT_EQ(bytes[block - 2], 312 & 0xFF);
    EXPECT_EQ(bytes[block + 308], 9) << "the next contest step at 308";
    // Two values that a fresh save doesn't contain. If the reader kept them, the save below would
    // differ from `bytes`; because it clears them, the two are equal, while the step at 308
    // survives.
    const std::vector<uint8_t> stray = put32(put32(bytes, block + 261, 0x11223344), block + 265, 7);
    ASSERT_EQ(s.read(stray, read_units), 1);
    EXPECT_EQ(unit_array.get(1)->as_player()->cont_act, 9);
    EXPECT_EQ(s.write(write_units), bytes);
    section_kit::end_companies_and_people();

    // The performer's 4 bytes: its group and person.
    auto* performer = add_unit<UnitPerformer>(1, 14);
    // Two 2-byte fields side by side, compared below as one 4-byte number: with the low bytes
    // first, group 3 and person 5 read as 0x00050003. The 10 bytes checked are the chunk's length,
    // these 4 and the empty queue's 4.
    performer->perform_group = 3, performer->person = 5;
    bytes = s.write(write_units);
    const std::vector<uint8_t> block4 = Bytes().chunk_of<int32_t>(0x00050003).raw32(0).b;
    EXPECT_TRUE(std::equal(block4.begin(), block4.end(), bytes.end() - 10));
}

TEST_F(Sections, RoomsAndItemSetsComeBackWithTheirListsAndTextures) {
    // The room below uses floor texture 5 of 4 and wall texture 2 of 2. One is just past its table
    // and the other is the last valid entry, so both sides of the limit are covered.
    floor_texture_res.rec_count = 4;
    wall_texture_res.rec_count = 2;
    auto* room = new Room;
    room->recno = 1, room->kind = 2, room->floor_texture = 5, room->wall_texture = 2, room->view_word = 77;
    room->x1 = 1, room->x2 = 6, room->y1 = 2, room->y2 = 8;
    const int32_t items[] = {3, 4};
    room->items.add(&items[0]), room->items.add(&items[1]);
    const int32_t set_no = 1;
    room->item_sets.add(&set_no);
    // The room has recno 1 and so must be the first entry. The null second slot is also named in
    // `freed`, and the save writes both: a flag of 1 for the slot and a pair in the queue.
    room_array.rooms = {room, nullptr};
    room_array.freed = {2};
    const auto write_rooms = [](File* f) { return write_room_array_save(f); };
    const auto read_rooms = [](File* f) { return read_room_array_save(f); };
    // `round_trip` doesn't fit here, because reading changes the room: texture 5 becomes 1 and the
    // view word 77 becomes 0. The first save and the one after the load therefore differ by
    // design.
    const std::vector<uint8_t> rooms = s.write(write_rooms);
    ASSERT_EQ(s.read(rooms, read_rooms), 1);
    ASSERT_EQ(room_array.size(), 2);
    const Room* back = room_array.get(1);
    EXPECT_EQ(back->floor_texture, 1) << "one past the floor textures: 1";
    EXPECT_EQ(back->wall_texture, 2);
    EXPECT_EQ(back->view_word, 0);
    EXPECT_EQ(back->items.count, 2);
    // The list hands back an untyped pointer to its entry, so the cast must name the type that was
    // added, here a 4-byte number. Entries count from 1, which makes number 2 the second item, 4.
    EXPECT_EQ(*static_cast<int32_t*>(back->items.get(2)), 4);
    EXPECT_EQ(room_array.freed, (std::vector<int32_t>{2}));
    // Golden: count 2; slot 1 and its 22-byte header, the two lists; slot 2 empty; the queue.
    uint8_t header[22] = {};
    const int16_t h16[] = {1, 0, 2, 5, 2};
    std::memcpy(header, h16, 10);
    const int32_t view = 77, room_pair[] = {2, 0};
    std::memcpy(header + 10, &view, 4);
    const int16_t rect[] = {1, 6, 2, 8};
    std::memcpy(header + 14, rect, 8);
    const std::vector<uint8_t> expected = Bytes()
                                              .chunk_of<int16_t>(2)
                                              .chunk_of<uint8_t>(0)
                                              .chunk(header, 22)
                                              .dyn_array(20, 20, 2, 2, 4, items)
                                              .dyn_array(20, 20, 1, 1, 4, &set_no)
                                              .chunk_of<uint8_t>(1)
                                              .raw32(1)
                                              .chunk(room_pair, 8)
                                              .b;
    // The saved bytes still have the 5 and the 77. The writer puts down what the room holds, and
    // the repairs belong to the reader alone.
    EXPECT_EQ(rooms, expected);
    // Saved again after the repairs, the room comes back the same.
    const std::vector<uint8_t> repaired = s.write(write_rooms);
    // A repaired room has nothing left to repair, so from here on load and save must agree byte
    // for byte.
    ASSERT_EQ(s.read(repaired, read_rooms), 1);
    EXPECT_EQ(s.write(write_rooms), repaired) << "a second save gives the same bytes";
    section_kit::corpus("records3", 23, "rooms", rooms);

    // Item sets: a set in slot 2, slot 1 freed.
    placed_item_set_array.add(4, 2, 3, 5);
    // Receives number 2, as the set added just before it holds slot 1. That first set exists only
    // to be deleted, which leaves a free slot in front of a used one.
    const int32_t second = placed_item_set_array.add(6, 0, 8, 8);
    placed_item_set_array.get(second)->items[0] = 3;
    placed_item_set_array.get(second)->item_count = 1;
    placed_item_set_array.del(1);
    // A copy of the whole record, as the load may replace the one in the array. It is compared
    // with `memcmp` and also used as the expected chunk, so any byte that changes is found.
    PlacedItemSet copy = *placed_item_set_array.get(second);
    const auto write_sets = [](File* f) { return placed_item_set_array.write_save(f); };
    const auto read_sets = [](File* f) { return placed_item_set_array.read_save(f); };
    const std::vector<uint8_t> sets = round_trip(write_sets, read_sets);
    ASSERT_EQ(placed_item_set_array.size(), 2);
    EXPECT_EQ(placed_item_set_array.get(1), nullptr);
    EXPECT_EQ(std::memcmp(placed_item_set_array.get(2), &copy, sizeof copy), 0);
    // Comes after the section has been saved, so the new set doesn't appear in `sets`.
    EXPECT_EQ(placed_item_set_array.add_empty(), 1) << "the freed slot is taken first";
    const int32_t set_pair[] = {1, 0};
    EXPECT_EQ(sets, Bytes()
                        .chunk_of<int32_t>(2)
                        .chunk_of<uint8_t>(1)
                        .chunk_of<uint8_t>(0)
                        .chunk_of(copy)
                        .raw32(1)
                        .chunk(set_pair, 8)
                        .b);
    section_kit::corpus("records3", 24, "sets", sets);
}

// The installed upgrades: an int16 slot count, per slot the flag and the 6-byte record, then the
// freed numbers; read and written again, the same bytes.
TEST_F(Sections, InstalledUpgradesKeepTheirSlotsAndFreedNumbers) {
    // Slot 1, upgrade 4, occupier 7. The first number has to match the slot the record is saved
    // in.
    const FirmUpgrade kept{1, 4, 7};
    const int32_t pair[] = {2, 0};
    const std::vector<uint8_t> golden =
        Bytes().chunk_of<int16_t>(2).chunk_of<uint8_t>(0).chunk_of(kept).chunk_of<uint8_t>(1).raw32(1).chunk(pair, 8).b;
    const auto write_upgrades = [](File* f) { return upgrade_item_array.write_file(f); };
    const auto read_upgrades = [](File* f) { return upgrade_item_array.read_file(f); };
    // Starts from bytes made by hand instead of from a list built in memory. The reader is thereby
    // checked against the expected form itself and not only against the writer.
    ASSERT_EQ(s.read(golden, read_upgrades), 1);
    ASSERT_EQ(upgrade_item_array.size(), 2);
    EXPECT_EQ(upgrade_item_array.get(1)->occupier_recno, 7);
    EXPECT_EQ(upgrade_item_array.get(2), nullptr);
    EXPECT_EQ(s.write(write_upgrades), golden);
    // A record numbered for another slot fails the section.
    EXPECT_EQ(s.read(put16(golden, 4 + 3 + 2, 2), read_upgrades), 0);
    upgrade_item_array.free_slot(1);
    upgrade_item_array.clear();
}

// 120 rows of the table and 3 made records: D and T bare, 120 two-byte entries, 3 whole records.
TEST_F(Sections, TheStaffTableKeepsItsRowsAndMadeRecords) {
    staff_res.row_count = 120;
    // The first 120 are rows of the table, the last 3 are made records. `row_count` alone draws
    // that line, and it decides what is saved of each record.
    staff_res.records.assign(123, StaffInfo{});
    for (int32_t n = 1; n <= 123; ++n) {
        staff_res.records[size_t(n - 1)].staff_id = int16_t(n);
        // Cycles through 0 to 6, so neighbouring rows differ and a shift by one row is caught. Row
        // 7 gets 0 and row 8 gets 1.
        staff_res.records[size_t(n - 1)].hired_unit = int16_t(n % 7);
    }
    // Index 121 is record 122, one of the made ones. Its salary can only return through the
    // section, as the test drops these records before the read.
    staff_res.records[121].salary = 950;
    const auto write_staff = [](File* f) { return int32_t(staff_res.write(f)); };
    const auto read_staff = [](File* f) { return int32_t(staff_res.read(f)); };
    const std::vector<StaffInfo> before = staff_res.records;
    const std::vector<uint8_t> bytes = s.write(write_staff);
    // Brings the table to the state before a load: only the 120 rows, and nobody hired. Without
    // this the read could do nothing and the checks would still pass.
    staff_res.records.resize(120);
    for (StaffInfo& r : staff_res.records)
        r.hired_unit = 0;
    ASSERT_EQ(s.read(bytes, read_staff), 1);
    ASSERT_EQ(staff_res.get_count(), 123);
    EXPECT_EQ(staff_res.records[6].hired_unit, 0) << "row 7";
    EXPECT_EQ(staff_res.records[7].hired_unit, 1);
    EXPECT_EQ(int(staff_res.records[121].salary), 950);
    Bytes expected;
    // Two bare numbers come first, the rows of the table and then the total number of records, 120
    // and 123.
    expected.raw32(120).raw32(123);
    for (int32_t n = 1; n <= 123; ++n) {
        const StaffInfo& r = before[size_t(n - 1)];
        // A table row saves a 1 and its hired unit, because the rest comes from the table. A made
        // record exists nowhere else, so it saves a 0 and then all its bytes.
        if (n <= 120)
            expected.chunk_of<int32_t>(1).chunk_of<int16_t>(r.hired_unit);
        else
            expected.chunk_of<int32_t>(0).chunk_of(r);
    }
    EXPECT_EQ(bytes, expected.b);
    // A row takes 6 + 4 = 10 bytes. A made record takes 168: 6 for its mark, 2 for the chunk's
    // length and 160 for the record itself.
    EXPECT_EQ(bytes.size(), 8u + 120u * 10u + 3u * 168u);
    section_kit::corpus("records3", 37, "staff", bytes);
}

TEST_F(Sections, SpecialCustomersAndPerformanceGroupsSaveTheSameTwice) {
    rand_cust.deinit();
    rand_cust.distribution = {10, 20, 70};
    // The picks are out of order and name the three events added below, so sorting them on load
    // would be noticed.
    rand_cust.current_picks = {3, 1, 2};
    for (int32_t n = 1; n <= 3; ++n) {
        RandCustEvent* e = rand_cust.events.get(rand_cust.events.add());
        e->id = int16_t(n);
        // The first event differs in kind from the other two, so the section holds more than one
        // kind of event.
        e->kind = uint8_t(n == 1 ? RandCust::CHEF_JOIN : RandCust::TELL_RECIPE);
        e->ingredients = {int16_t(4 * n), 2};
    }
    rand_cust.older_picks = {2};
    const auto write_cust = [](File* f) { return rand_cust.write_save(f); };
    const auto read_cust = [](File* f) { return rand_cust.read_save(f); };
    ASSERT_EQ(rand_cust.events.size(), 3);
    const std::vector<uint8_t> cust = round_trip(write_cust, read_cust);
    EXPECT_EQ(rand_cust.current_picks, (std::vector<int16_t>{3, 1, 2})) << "in the order saved";
    EXPECT_EQ(rand_cust.events.get(3)->ingredients, (std::vector<int16_t>{12, 2}));
    section_kit::corpus("records3", 39, "customers", cust);

    for (int32_t n = 1; n <= 2; ++n) {
        auto* g = new PerformGroup;
        // The first group gets units 11 and 21, the second 12 and 22. The recno follows the
        // position in the list, starting at 1.
        g->recno = int16_t(n), g->type = int16_t(n + 1), g->units = {int16_t(n + 10), int16_t(n + 20)};
        perform_group_array.groups.push_back(g);
    }
    const auto write_groups_41 = [](File* f) { return perform_group_array.write_save(f); };
    const auto read_groups_41 = [](File* f) { return perform_group_array.read_save(f); };
    const std::vector<uint8_t> groups = round_trip(write_groups_41, read_groups_41);
    ASSERT_EQ(perform_group_array.size(), 2);
    EXPECT_EQ(perform_group_array.get(2)->units, (std::vector<int16_t>{12, 22}));
    section_kit::corpus("records3", 41, "performers", groups);
}

// What play leaves and a load sets up again: a customer seated alone with its party gathered
// and no opinion yet, and one that never gathered a party. After the whole game is read the
// party is gathered again, and a second save writes both records as the first.
TEST_F(Sections, ACustomersPartyAndEmptyOpinionsSaveTheSameTwice) {
    auto* seated = add_unit<UnitCustomer>(1, 1);
    seated->collect_table_mates();
    ASSERT_EQ(seated->table_mate_count, 1);
    auto* walking = add_unit<UnitCustomer>(2, 1);
    // A customer without opinions has taken no room for them. The capacity is checked again after
    // the load, since a reader that set aside room for an empty list would change this.
    ASSERT_EQ(walking->opinions.capacity, 0);
    const std::vector<uint8_t> first = s.write(write_units);
    ASSERT_EQ(s.read(first, read_units), 1);
    // A separate step after the read, because a customer's party consists of other units and these
    // have to be loaded before it can be gathered. In a full load it belongs after the last
    // section.
    UnitCustomer::bind_loaded_table_mates();
    UnitCustomer* back = unit_array.get(1)->as_customer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->table_mate_count, 1);
    // Compares pointers, not numbers: the party must lead to the newly loaded customer and not to
    // the one from before the read.
    EXPECT_EQ(back->get_table_mate(1), back) << "alone at its table, the customer is its own party";
    EXPECT_EQ(unit_array.get(2)->as_customer()->opinions.capacity, 0) << "no room taken for no opinion";
    EXPECT_EQ(s.write(write_units), first);
}

// Each damage fails its section; nothing is taken and nothing crashes.
TEST_F(Sections, DamagedSectionsFail) {
    add_groups();
    // Saved while only the companies exist. Units have a section of their own, so the ones added
    // later make no difference to these bytes.
    const std::vector<uint8_t> groups = s.write(write_groups);
    const SupplierContract first{0x1234, 0x5678, 3};
    const size_t c = find_bytes(groups, first);
    ASSERT_LT(c, groups.size());
    add_units();
    const std::vector<uint8_t> units = s.write(write_units);
    const float stamp = 12345.5f;
    // The stamp lies 4 bytes into the chef's block, so the block starts 4 bytes before the match.
    // The value 12345.5 was given to this chef alone to make it easy to find.
    const size_t chef_block = find_bytes(units, stamp) - 4;
    ASSERT_LT(chef_block, units.size());
    const UnitChef* chef = unit_array.get(2)->as_chef();
    // Needs the live chef for its entry numbers, so it has to be built before the units are ended
    // further down.
    const std::vector<uint8_t> stock = Bytes().dyn_array(10, 10, 2, 2, 2, chef->inventory.data()).b;
    const size_t stock_at = size_t(std::search(units.begin(), units.end(), stock.begin(), stock.end()) - units.begin());
    ASSERT_LT(stock_at, units.size());
    // The 4-byte length with its chunk length in front, 6 bytes in all. The number itself begins 2
    // bytes after the match, which is where the morph case writes its 715.
    std::vector<uint8_t> morph_len = Bytes().chunk_of<int32_t>(714).b;
    const size_t morph = size_t(std::search(units.begin(), units.end(), morph_len.begin(), morph_len.end()) - units.begin());
    ASSERT_LT(morph, units.size());
    // A server alone, its block at the end before the queue.
    section_kit::end_companies_and_people();
    add_unit<UnitServer>(1, 7);
    const std::vector<uint8_t> one_server = s.write(write_units);
    // From the end: 4 bytes of empty queue and the server's 10-byte block. With the server alone
    // in the section, nothing else can follow its block.
    const size_t server_block = one_server.size() - 4 - 10;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Writer read;
    };
    // Positions near the start are fixed: the count's chunk takes 0 to 3, the first flag 4 to 6,
    // and the type follows at 9 after its chunk length. In the company section the first record
    // starts at 12. Later positions use the landmarks found above, for example c - 4 for the
    // contract count.
    const Case cases[] = {
        {"a company of type 2", section_kit::with_byte(groups, 9, 2), read_groups},
        {"a negative contract count", put16(groups, c - 4, -1), read_groups},
        {"a contract count past the bytes left", put16(groups, c - 4, 30000), read_groups},
        {"a flag array of length 0", put16(groups, c + 6 + 2 + 6 + 2 + 13, 0), read_groups},
        {"a company numbered for another slot", put16(groups, 12, 2), read_groups},
        {"a negative company count", put16(groups, 2, -1), read_groups},
        {"a unit of type 4", put16(units, 9, 4), read_units},
        {"a unit of type 15", put16(units, 9, 15), read_units},
        {"a chef with 11 texts", put16(units, chef_block + 11, 11), read_units},
        {"a server count above its capacity", put16(one_server, server_block + 4, 5), read_units},
        {"a morph length that is not count x 714", put32(units, morph + 2, 715), read_units},
        {"an inventory entry the stock does not hold", put16(units, stock_at + 34 + 2, 999), read_units},
        {"an inventory of 4-byte entries", put32(units, stock_at + 2 + 16, 4), read_units},
        {"a queue naming a live slot", put32(units, units.size() - 8, 1), read_units},
        {"a unit section cut short", std::vector<uint8_t>(units.begin(), units.end() - 20), read_units},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts with a fresh, complete game. A failed read can then be seen to leave
        // both the units and the companies alone, whichever of the two sections was damaged.
        section_kit::end_companies_and_people();
        add_groups();
        add_units();
        EXPECT_EQ(s.read(k.bytes, k.read), 0);
        EXPECT_EQ(unit_array.size(), 9) << "the game's units stay as they were";
        EXPECT_EQ(unit_array.get(2)->as_chef()->award_count, 2);
        EXPECT_EQ(group_array.size(), 3);
        EXPECT_EQ(group_array.get(1)->supplier_contracts.size(), 2u);
    }
}

// The opinions: an int16 slot count, per slot the flag and the 13 bytes, an own text as its
// int16 length without the zero and a chunk of its characters (an empty one too), then the
// freed slots.
TEST_F(Sections, OpinionsKeepTheirSlotsAndTexts) {
    add_opinions();
    // Builds the 13 bytes of a slot. `entry` repeats the slot's number, which is why the expected
    // records carry 1, 3, 4 and 5 with slot 2 missing.
    const auto record = [](int16_t id, int16_t entry, int8_t level, int16_t firm, bool text) {
        return OpinionRecord{id, entry, level, 0, firm, text ? 1u : 0u};
    };
    const int32_t freed[] = {2, 0};
    // The texts' lengths leave out the closing zero: 5 for "a pie" and 4 for "soup". Slot 3 has no
    // text flag, so its record is followed directly by the next slot's flag.
    const std::vector<uint8_t> golden = Bytes()
                                            .chunk_of<int16_t>(5)
                                            .chunk_of<uint8_t>(0)
                                            .chunk_of(record(9, 1, 2, 0, true))
                                            .chunk_of<int16_t>(5)
                                            .chunk("a pie", 5)
                                            .chunk_of<uint8_t>(1)
                                            .chunk_of<uint8_t>(0)
                                            .chunk_of(record(26, 3, 1, 0, false))
                                            .chunk_of<uint8_t>(0)
                                            .chunk_of(record(33, 4, 3, 4, true))
                                            .chunk_of<int16_t>(4)
                                            .chunk("soup", 4)
                                            .chunk_of<uint8_t>(0)
                                            .chunk_of(record(18, 5, 0, 0, true))
                                            .chunk_of<int16_t>(0)
                                            .chunk("", 0)
                                            .raw32(1)
                                            .chunk(freed, 8)
                                            .b;
    EXPECT_EQ(s.write(write_opinions), golden);
    // Empties the list, so the opinions checked below can only come from the bytes.
    opinion_array.deinit();
    ASSERT_EQ(s.read(golden, read_opinions), 1);
    // Freed slots count too: four opinions are live, but the list has five slots.
    ASSERT_EQ(opinion_array.slot_count(), 5);
    EXPECT_EQ(opinion_array.get(2), nullptr);
    EXPECT_STREQ(opinion_array.get(1)->get_text(), "a pie");
    const Opinion* soup = opinion_array.get(4);
    EXPECT_EQ(soup->id, 33);
    EXPECT_EQ(soup->firm, 4);
    EXPECT_EQ(soup->level, 3);
    // The saved characters have no zero at the end, so the reader has to add one. Without it the
    // text would run on into whatever lies behind it in memory.
    EXPECT_EQ(std::strlen(soup->get_text()), 4u) << "four characters and the zero";
    EXPECT_STREQ(soup->get_text(), "soup");
    EXPECT_TRUE(opinion_array.get(5)->has_own_text);
    EXPECT_STREQ(opinion_array.get(5)->get_text(), "");
    EXPECT_FALSE(opinion_array.get(3)->has_own_text);
    EXPECT_EQ(s.write(write_opinions), golden) << "a second save gives the same bytes";
    // Placed after the second save on purpose, as the new opinion would otherwise be part of it.
    EXPECT_EQ(opinion_array.add_opinion(1, 0, 0), 2) << "the freed slot is taken first";

    // A text length of -1, or one past the bytes left, fails the section and keeps nothing.
    const size_t first_length = 2 + 2 + 3 + 2 + 13 + 2;
    for (const int16_t length : {int16_t(-1), int16_t(900)}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bad = golden;
        std::memcpy(bad.data() + first_length, &length, 2);
        EXPECT_EQ(s.read(bad, read_opinions), 0);
        // Unlike the chains and units, which keep what was there, a failed read leaves this list
        // empty. That holds for the second round as well, which starts from the list the first one
        // emptied.
        EXPECT_EQ(opinion_array.slot_count(), 0);
    }
}

// One game that holds a record of every kind these sections keep: each section is saved, the
// game ends, the sections are read back in the order of the file, and each saves again to the
// same bytes; the lists keep their order.
TEST_F(Sections, OneGameOfEveryRecordComesBackSectionBySection) {
    add_groups();
    for (const char* name : {"Harbour", "Quay"})
        std::strcpy(franchise_array.get(franchise_array.add())->name, name);
    franchise_array.get(1)->firm_ids = {9, 4};
    franchise_array.get(2)->firm_ids = {5};
    // Like most lists in this test, the numbers are out of order, so that any sorting during a
    // save or load shows.
    firm_array.firm_recnos = {7, 3, 9};
    add_units();
    // Large enough for both rooms, whose floor textures are 3 and 4 and wall textures 2 and 3. A
    // texture past its table would be repaired on load, and the second save would no longer match.
    floor_texture_res.rec_count = 4;
    wall_texture_res.rec_count = 3;
    for (int16_t n = 1; n <= 2; ++n) {
        auto* room = new Room;
        room->recno = n, room->kind = 2, room->floor_texture = int16_t(2 + n), room->wall_texture = int16_t(1 + n);
        room->x1 = n, room->x2 = 6, room->y1 = 2, room->y2 = 8;
        // Room 1 gets items 12 and 11, room 2 gets 22 and 21. Falling numbers show that the list
        // isn't sorted.
        for (const int32_t item : {int32_t(10 * n + 2), int32_t(10 * n + 1)})
            room->items.add(&item);
        const int32_t set = n;
        room->item_sets.add(&set);
        room_array.rooms.push_back(room);
    }
    placed_item_set_array.add(4, 2, 3, 5);
    placed_item_set_array.add(6, 0, 8, 8);
    add_opinions();
    food_lift_array.get(food_lift_array.add(4))->items = {8, 7};
    food_lift_array.get(food_lift_array.add(5))->items = {9};
    const FirmUpgrade upgrades[] = {{1, 4, 7}, {2, 6, 7}};
    // The upgrades are put in place by reading a small section made by hand, with two filled slots
    // and an empty queue.
    ASSERT_EQ(s.read(Bytes()
                         .chunk_of<int16_t>(2)
                         .chunk_of<uint8_t>(0)
                         .chunk_of(upgrades[0])
                         .chunk_of<uint8_t>(0)
                         .chunk_of(upgrades[1])
                         .no_queue()
                         .b,
                     [](File* f) { return upgrade_item_array.read_file(f); }),
              1);
    // Three rows of the staff table and one record made in play.
    staff_res.row_count = 3;
    staff_res.records.assign(4, StaffInfo{});
    // Gives the hired units 1, 2, 0 and 1. The first three records are table rows, the fourth is a
    // made record because it lies past `row_count`.
    for (int16_t n = 1; n <= 4; ++n)
        staff_res.records[size_t(n - 1)].staff_id = n, staff_res.records[size_t(n - 1)].hired_unit = int16_t(n % 3);
    staff_res.records[3].unit_id = 2, staff_res.records[3].salary = 950;
    std::strcpy(staff_res.records[3].full_name, "Ada Quill");
    auto recipe = std::make_unique<Recipe>();
    // Has to happen before the recipe is moved into the array, as `recipe` is empty after that.
    std::strcpy(recipe->name, "Harbour soup");
    pop_rank.add_recipe(recipe_array.add(std::move(recipe)));
    // Chef 4 before chef 2, an order that sorting by number would turn around.
    pop_rank.add_chef(4);
    pop_rank.add_chef(2);
    rand_cust.distribution = {40, 60};
    rand_cust.current_picks = {2, 1};
    RandCustEvent* seller = rand_cust.events.get(rand_cust.events.add());
    seller->id = 1, seller->kind = RandCust::SELL_INGREDIENT;
    for (int16_t n : {13, 11, 12})
        seller->batches.push_back({n, 90, 2, 1.5f});
    RandCustEvent* buyer = rand_cust.events.get(rand_cust.events.add());
    buyer->id = 2, buyer->kind = RandCust::BUY_RECIPE, buyer->ingredients = {6, 4, 5};
    for (int16_t n = 1; n <= 2; ++n) {
        auto* g = new PerformGroup;
        g->recno = n, g->type = int16_t(n + 1), g->occupier_recno = 4, g->units = {int16_t(n + 20), int16_t(n + 10)};
        perform_group_array.groups.push_back(g);
    }
    for (int32_t n = 1; n <= 2; ++n) {
        // The reference is good only until the next entry is added, as a growing vector may move
        // its entries. Each entry is therefore filled completely within its own round.
        MysteriousItem& m = mysterious_item_res.items.emplace_back();
        m.recno = n;
        std::strcpy(m.code, n == 1 ? "VASE" : "CAKE");
    }
    // The table is filled by hand here instead of being loaded, so its mark is set by hand too.
    mysterious_item_res.loaded = 1;
    mysterious_item_array.add(2, 5);
    mysterious_item_array.add(1, 2);
    // Reads the list anew at each call, so the same lambda gives the stock before the save and
    // after the load. It keeps the order of the list, not only its contents.
    const auto stock = [] {
        std::vector<std::pair<int32_t, int32_t>> held;
        for (int32_t i = 1; i <= mysterious_item_array.count(); ++i)
            held.emplace_back(mysterious_item_array.get_item_id(i), mysterious_item_array.get(i)->count);
        return held;
    };
    const std::vector<std::pair<int32_t, int32_t>> stock_saved = stock();
    const auto awards = [] {
        const UnitChef* chef = unit_array.get(2)->as_chef();
        // Copies the characters into strings. The chef ends with the game later on, and stored
        // pointers would then lead nowhere.
        return std::vector<std::string>(chef->award_texts, chef->award_texts + chef->award_count);
    };
    const std::vector<std::string> awards_saved = awards();

    struct Section {
        int32_t number;
        Writer write, read;
    };
    // Saving, reading and the final check all walk this table, and `saved[k]` belongs to
    // `sections[k]`. A new section goes in at its place by number, to keep the order of the file.
    const Section sections[] = {
        {18, [](File* f) { return franchise_array.write_save(f); }, [](File* f) { return franchise_array.read_save(f); }},
        {19, [](File* f) { return write_firm_array_save(f); }, [](File* f) { return read_firm_array_save(f); }},
        {20, write_groups, read_groups},
        {22, write_units, read_units},
        {23, [](File* f) { return write_room_array_save(f); }, [](File* f) { return read_room_array_save(f); }},
        {24, [](File* f) { return placed_item_set_array.write_save(f); },
         [](File* f) { return placed_item_set_array.read_save(f); }},
        {30, write_opinions, read_opinions},
        {32, [](File* f) { return food_lift_array.write_save(f); }, [](File* f) { return food_lift_array.read_save(f); }},
        {34, [](File* f) { return upgrade_item_array.write_file(f); }, [](File* f) { return upgrade_item_array.read_file(f); }},
        {37, write_staff, read_staff},
        {38, [](File* f) { return pop_rank.write_save(f); }, [](File* f) { return pop_rank.read_save(f); }},
        {39, [](File* f) { return rand_cust.write_save(f); }, [](File* f) { return rand_cust.read_save(f); }},
        {41, [](File* f) { return perform_group_array.write_save(f); },
         [](File* f) { return perform_group_array.read_save(f); }},
        {43, [](File* f) { return mysterious_item_array.write_save(f); },
         [](File* f) { return mysterious_item_array.read_save(f); }},
    };
    // Every section is saved before the first one is read, so all of them describe the same moment
    // of the game.
    std::vector<std::vector<uint8_t>> saved;
    for (const Section& k : sections)
        saved.push_back(s.write(k.write));

    // The game ends: what each section holds is gone (the stock and the tables stay).
    section_kit::end_companies_and_people();
    opinion_array.deinit();
    food_lift_array.deinit();
    upgrade_item_array.clear();
    // Drops the made record and clears the hired units but keeps the three rows, which a save
    // doesn't contain in full. Reading has to bring back the fourth record and the units.
    staff_res.records.resize(3);
    for (StaffInfo& r : staff_res.records)
        r.hired_unit = 0;
    pop_rank.deinit();
    rand_cust.deinit();
    perform_group_array.clear();
    mysterious_item_array.clear();
    for (size_t k = 0; k < saved.size(); ++k) {
        SCOPED_TRACE(sections[k].number);
        ASSERT_FALSE(saved[k].empty());
        // Stops at the first section that fails. The checks below use the loaded lists directly
        // and would go through null pointers if one were missing.
        ASSERT_EQ(s.read(saved[k], sections[k].read), 1);
    }

    ASSERT_EQ(franchise_array.size(), 2);
    EXPECT_EQ(franchise_array.get(1)->firm_ids, (std::vector<int16_t>{9, 4}));
    EXPECT_STREQ(franchise_array.get(2)->name, "Quay");
    EXPECT_EQ(firm_array.firm_recnos, (std::vector<int16_t>{7, 3, 9}));
    ASSERT_NE(group_array.get(1), nullptr);
    ASSERT_EQ(group_array.get(1)->supplier_contracts.size(), 2u);
    EXPECT_EQ(group_array.get(1)->supplier_contracts[1].supplier_entry, 1);
    EXPECT_NE(group_array.get(3)->as_ai_group(), nullptr);
    ASSERT_EQ(unit_array.size(), 9);
    const int32_t types[] = {1, 2, 5, 0, 7, 9, 11, 12, 14};
    for (int32_t n = 1; n <= 9; ++n)
        EXPECT_EQ(unit_array.get(n) ? unit_array.get(n)->unit_type : 0, types[n - 1]) << n;
    EXPECT_EQ(awards(), awards_saved) << "the chef's texts, newest first";
    ASSERT_EQ(room_array.size(), 2);
    EXPECT_EQ(room_array.get(2)->floor_texture, 4);
    EXPECT_EQ(room_array.get(2)->wall_texture, 3);
    // Room 2's first item is 10 x 2 + 2 = 22, the one that was added first.
    EXPECT_EQ(*static_cast<int32_t*>(room_array.get(2)->items.get(1)), 22) << "a room's list in its order";
    EXPECT_EQ(int16_t(placed_item_set_array.get(2)->x1), 8);
    EXPECT_STREQ(opinion_array.get(4)->get_text(), "soup");
    EXPECT_EQ(food_lift_array.get(1)->items, (std::vector<int32_t>{8, 7}));
    EXPECT_EQ(upgrade_item_array.get(2)->upgrade_id, 6);
    ASSERT_EQ(staff_res.get_count(), 4);
    EXPECT_EQ(staff_res.records[1].hired_unit, 2);
    EXPECT_STREQ(staff_res.records[3].full_name, "Ada Quill");
    ASSERT_EQ(pop_rank.chef_count, 2);
    EXPECT_EQ(pop_rank.chefs[0], 4) << "the ranking as it was, unsorted";
    EXPECT_EQ(pop_rank.chefs[1], 2);
    EXPECT_EQ(pop_rank.recipe_count, 1);
    ASSERT_EQ(rand_cust.events.size(), 2);
    EXPECT_EQ(rand_cust.get_event(2)->ingredients, (std::vector<int16_t>{6, 4, 5}));
    const std::vector<RandCustIngredient>& batches = rand_cust.get_event(1)->batches;
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].ingredient, 13);
    EXPECT_EQ(batches[2].ingredient, 12) << "the batches in the order they were saved";
    EXPECT_EQ(rand_cust.current_picks, (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(perform_group_array.get(2)->units, (std::vector<int16_t>{22, 12}));
    EXPECT_EQ(stock(), stock_saved) << "the stock in the order it was saved";

    // Only after all sections have been read. This also shows that reading a later section didn't
    // change what an earlier one had loaded.
    for (size_t k = 0; k < saved.size(); ++k)
        EXPECT_EQ(s.write(sections[k].write), saved[k]) << "section " << sections[k].number << " saved again";
}

// What a load repairs, one row each: a company's factor below 1 and its flag arrays saved under
// smaller tables, a unit's look outside the model tables, a made staff record's look, a room's
// texture.
TEST_F(Sections, RepairsOnLoad) {
    // Bodies and heads 4 and 5: a chef's look of class 10 (women), then of class 5 (men).
    for (int16_t n = 4; n <= 5; ++n) {
        UnitBody& b = model_res.bodies.emplace_back();
        // These follow the three entries from `SetUp`, so the tables now have five: classes 3, 2,
        // 2, 10 and 5. Number 6 and up is past the end. Both new ones are marked for unit type 2,
        // the kind the staff records below ask for.
        b.recno = n, b.unit_type = 2, b.model_class = int16_t(n == 4 ? 10 : 5);
        UnitHead& h = model_res.heads.emplace_back();
        h.recno = n, h.unit_type = 2, h.model_class = b.model_class;
    }
    // A row is run in the order `make`, save, `before_read`, read, `check`. `before_read` is the
    // place to change a table between the save and the load.
    struct Row {
        std::string what;
        std::function<void()> make, before_read, check;
        Writer write, read;
    };
    std::vector<Row> rows;
    // Looks the company up at each call, since the one in the array after the load is not the one
    // that was saved. Within this test the name hides the fixture's own `player` pointer.
    const auto player = [] { return group_array.get(1)->as_player_group(); };
    // The functions run long after this loop has ended, so they keep copies. These are named again
    // in the capture lists because C++17 doesn't let a lambda capture a structured binding
    // directly. The value 0.999 checks the limit closely: anything below 1 becomes 1, while 1.5
    // stays.
    for (const auto& [factor, loaded] : {std::pair{0.5f, 1.0f}, std::pair{0.999f, 1.0f}, std::pair{1.5f, 1.5f}})
        rows.push_back({"a factor of " + std::to_string(factor), [this, factor = factor] { add_groups(factor); }, [] {},
                        [player, loaded = loaded] {
                            EXPECT_EQ(player()->training_multiplier, loaded);
                            EXPECT_EQ(player()->known_staff, (std::vector<uint8_t>{1, 0, 1, 1}));
                        },
                        write_groups, read_groups});
    // The flags grow with the staff table on load: four saved flags keep their values and three
    // zeros are added for the records that are new.
    rows.push_back({"staff flags saved under 4 records, read under 7", [this] { add_groups(); },
                    [] { staff_res.records.assign(7, StaffInfo{}); },
                    [player] {
                        EXPECT_EQ(player()->known_staff, (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 0}));
                    },
                    write_groups, read_groups});
    // The opposite case: a table shorter than the saved flags doesn't cut them off, and all four
    // come back.
    rows.push_back({"staff flags saved under 4 records, read under 2", [this] { add_groups(); },
                    [] { staff_res.records.assign(2, StaffInfo{}); },
                    [player] { EXPECT_EQ(player()->known_staff, (std::vector<uint8_t>{1, 0, 1, 1})); }, write_groups,
                    read_groups});
    struct Look {
        int16_t model_class, body, head, body_loaded, head_loaded;
    };
    // Body and head are judged one by one. In the first row body 9 is past the five entries and
    // becomes 2, while head 2 is valid and stays as it is.
    for (const Look& l : {Look{2, 9, 2, 2, 2},   // past the table: the first body of class 2
                          Look{3, 8, 7, 1, 1},   // the first of class 3 is 1
                          Look{6, 9, 8, 1, 1},   // no model of class 6: 1
                          Look{2, 3, 3, 3, 3}})  // in range: kept
        rows.push_back({"a unit of class " + std::to_string(l.model_class) + ", body " + std::to_string(l.body),
                        [this, l] {
                            auto* u = add_unit<UnitPerformer>(1, 14);
                            u->appearance.model_class = l.model_class, u->appearance.body = l.body;
                            u->appearance.head = l.head;
                        },
                        [] {},
                        [l] {
                            EXPECT_EQ(int16_t(unit_array.get(1)->appearance.body), int16_t(l.body_loaded));
                            EXPECT_EQ(int16_t(unit_array.get(1)->appearance.head), int16_t(l.head_loaded));
                        },
                        write_units, read_units});
    struct Person {
        char sex;
        int16_t unit_id, body, head, body_loaded, head_loaded;
    };
    // In the second row only the body is replaced: 9 becomes 4, the entry of class 10, and head 3
    // stays. The third row asks for kind 7, for which the tables have no entry, so both numbers
    // fall back to 1.
    for (const Person& p : {Person{'M', 2, 9, 12, 5, 5},  // a man's look: class 5
                            Person{'F', 2, 9, 3, 4, 3},   // a woman's body: class 10; the head in range
                            Person{'M', 7, 9, 9, 1, 1},   // no server's look of the tables: 1
                            Person{'F', 2, 2, 1, 2, 1}})  // in range: kept
        rows.push_back({std::string("a made staff record, sex ") + p.sex + ", kind " + std::to_string(p.unit_id),
                        [p] {
                            // With no table rows the new record counts as a made one and is saved
                            // whole, its look included. As a table row only its hired unit would
                            // be saved, and there would be no look to repair.
                            staff_res.row_count = 0;
                            StaffInfo& r = staff_res.records.emplace_back();
                            r.staff_id = 1, r.unit_id = p.unit_id, r.sex = p.sex, r.model = p.body, r.head_model = p.head;
                        },
                        [] { staff_res.records.clear(); },
                        [p] {
                            ASSERT_EQ(staff_res.get_count(), 1);
                            EXPECT_EQ(staff_res.records[0].model, int16_t(p.body_loaded));
                            EXPECT_EQ(staff_res.records[0].head_model, int16_t(p.head_loaded));
                        },
                        write_staff, read_staff});
    rows.push_back({"a room's textures past their tables",
                    [] {
                        // The wall texture equals the number of wall textures, the last valid
                        // value, and must come through unchanged.
                        floor_texture_res.rec_count = 4, wall_texture_res.rec_count = 2;
                        auto* room = new Room;
                        room->recno = 1, room->floor_texture = 5, room->wall_texture = 2;
                        room_array.rooms.push_back(room);
                    },
                    [] {},
                    [] {
                        EXPECT_EQ(room_array.get(1)->floor_texture, 1);
                        EXPECT_EQ(room_array.get(1)->wall_texture, 2);
                    },
                    [](File* f) { return write_room_array_save(f); }, [](File* f) { return read_room_array_save(f); }});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty staff table to start from. Records left by an earlier row would lengthen the
        // company's flags on load, and the rows that expect exactly four flags would fail.
        staff_res.records.clear();
        staff_res.row_count = 0;
        row.make();
        const std::vector<uint8_t> bytes = s.write(row.write);
        // Ends the companies and units but leaves the staff table alone; rows that need it changed
        // or emptied before the read do that in `before_read`.
        section_kit::end_companies_and_people();
        row.before_read();
        ASSERT_EQ(s.read(bytes, row.read), 1);
        row.check();
        section_kit::end_companies_and_people();
    }

    // A captain's bare 0 in place of its 1 and its storey (the two zero bytes of an empty
    // chunk) keeps the storey a new captain has.
    add_unit<UnitCaptain>(1, 5)->assigned_floor = 2;
    std::vector<uint8_t> captain = s.write(write_units);
    const std::vector<uint8_t> tail = Bytes().raw(std::vector<uint8_t>{1, 0}.data(), 2).chunk_of<int16_t>(2).no_queue().b;
    // Makes sure the section is longer than the tail, as the next line steps back that far from
    // the end.
    ASSERT_GT(captain.size(), tail.size());
    ASSERT_TRUE(std::equal(tail.begin(), tail.end(), captain.end() - std::ptrdiff_t(tail.size())));
    // Cuts off all 10 bytes, namely the bare 1, the storey's chunk and the queue, and puts 6 back:
    // the bare 0 and the queue. No storey follows a 0.
    captain.resize(captain.size() - tail.size());
    captain.insert(captain.end(), {0, 0, 0, 0, 0, 0}); // the bare 0, then the empty queue
    section_kit::end_companies_and_people();
    ASSERT_EQ(s.read(captain, read_units), 1);
    // 0 is what a new captain starts with. The 2 set above was in the bytes that were cut off, so
    // it can't come back.
    EXPECT_EQ(unit_array.get(1)->as_captain()->assigned_floor, 0);
}
