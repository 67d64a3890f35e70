// The food menus' and the inventory's saved sections laid out as the file holds them: a menu is
// its header, its dishes with their batch lists, its beverages, then page 1 and page 2 with
// entries that bind again by id and kind.
#include "../save/SectionKit.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "item/InventoryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using section_kit::Bytes;

namespace {
// Saves the global menu and inventory arrays through a stream and reads them back. Both arrays are
// emptied after each test, so numbering starts at 1 again.
class MenuSave : public ::testing::Test {
protected:
    section_kit::Stream stream;
    void TearDown() override {
        food_menu_array.deinit();
        inventory_array.deinit();
    }

    // Menu 1 of firm 7: soup (recipe 3) with two batches, wine (beverage 5), soup on page 1,
    // wine (kind 17) on page 2.
    static FoodMenu& fill_menu() {
        // In an empty array the new menu gets number 1, which the expected bytes and the later
        // lookups rely on.
        const int16_t n = food_menu_array.add(7, 1);
        FoodMenu& m = *food_menu_array.get(n);
        m.discount = 15;
        m.background = 2;
        m.title_style = 3;
        m.text_style = 2;
        auto d = std::make_unique<FoodMenuDish>();
        d->status = 2, d->recipe = 3, d->menu = n, d->price = 8.5f, d->chef = 4, d->rank = 1, d->score = 12;
        // The histories have 120 slots. Marking the last, the first and one in the middle makes a
        // shifted or shortened history show up in the comparison.
        d->history_a[119] = 9, d->history_b[0] = 80, d->history_c[5] = 7.25f;
        d->batches = {11, 12};
        m.dishes.push_back(std::move(d));
        auto b = std::make_unique<FoodMenuBeverage>();
        b->beverage = 5, b->menu = n, b->price = 3.0f, b->history_a[1] = 4, b->history_b[2] = 2.5f;
        m.beverages.push_back(std::move(b));
        auto soup = std::make_unique<FoodMenuPageEntry>();
        // The entry points at the dish in the menu's own list. Only the id, the kind and whether a
        // pointer was set reach the file, so loading has to find the dish again.
        soup->id = 3, soup->kind = 4, soup->dish = m.get_dish(1);
        m.page1.entries.push_back(std::move(soup));
        m.page1.price_total = 8.5f;
        auto wine = std::make_unique<FoodMenuPageEntry>();
        wine->id = 5, wine->kind = 17, wine->beverage = m.get_beverage(1);
        m.page2.entries.push_back(std::move(wine));
        m.page2.history_b[3] = 66;
        return m;
    }
};

// A page's 844-byte block as the file holds it.
std::vector<uint8_t> page_block(const FoodMenuPage& p) {
    // The four parts fill the block without a gap: 4 + 240 + 120 + 480 = 844.
    std::vector<uint8_t> b(844, 0);
    std::memcpy(&b[0], &p.price_total, 4);
    std::memcpy(&b[4], p.history_a, 240);
    std::memcpy(&b[244], p.history_b, 120);
    std::memcpy(&b[364], p.history_c, 480);
    return b;
}

// Builds an entry's 12 bytes: id, kind, then a beverage slot and a dish slot of 4 bytes each. A
// slot holds 1 where a pointer was set and 0 where it was not, so soup is 3, 4, 0, 1 and wine is
// 5, 17, 1, 0.
std::vector<uint8_t> entry(int16_t id, int16_t kind, int32_t beverage, int32_t dish) {
    std::vector<uint8_t> e(12, 0);
    std::memcpy(&e[0], &id, 2);
    std::memcpy(&e[2], &kind, 2);
    std::memcpy(&e[4], &beverage, 4);
    std::memcpy(&e[8], &dish, 4);
    return e;
}
} // namespace

// Compares a saved menu with bytes laid out by hand, so a change of field order, width or chunk
// order fails even if reading and writing still agree with each other.
TEST_F(MenuSave, AMenuHasItsGoldenBytes) {
    const FoodMenu& m = fill_menu();
    const std::vector<uint8_t> got = stream.write([](File* f) { return food_menu_array.write(f); });

    std::vector<uint8_t> header(12, 0);
    const int32_t recno = 1;
    const int16_t firm = 7, discount = 15, background = 2;
    std::memcpy(&header[0], &recno, 4);
    std::memcpy(&header[4], &firm, 2);
    std::memcpy(&header[6], &discount, 2);
    std::memcpy(&header[8], &background, 2);
    // The two styles take one byte each, which brings the header to 4 + 2 + 2 + 2 + 1 + 1 = 12.
    header[10] = 3, header[11] = 2;
    const FoodMenuDish& d = *m.get_dish(1);
    // The fields are packed after a one-byte status, so recipe, menu and price start at the odd
    // offsets 1, 3 and 5; memcpy copes with that. Byte 9 stays 0. The histories start at 18, 258
    // and 378, and 378 + 480 = 858.
    std::vector<uint8_t> dish(858, 0);
    dish[0] = 2;
    std::memcpy(&dish[1], &d.recipe, 2);
    std::memcpy(&dish[3], &d.menu, 2);
    std::memcpy(&dish[5], &d.price, 4);
    std::memcpy(&dish[10], &d.chef, 2);
    std::memcpy(&dish[12], &d.rank, 2);
    std::memcpy(&dish[14], &d.score, 4);
    std::memcpy(&dish[18], d.history_a, 240);
    std::memcpy(&dish[258], d.history_b, 120);
    std::memcpy(&dish[378], d.history_c, 480);
    const int16_t batches[2] = {11, 12};
    const FoodMenuBeverage& b = *m.get_beverage(1);
    // A beverage has two histories instead of three: 8 bytes of fields, then 240 and 480, make
    // 728.
    std::vector<uint8_t> beverage(728, 0);
    std::memcpy(&beverage[0], &b.beverage, 2);
    std::memcpy(&beverage[2], &b.menu, 2);
    std::memcpy(&beverage[4], &b.price, 4);
    std::memcpy(&beverage[8], b.history_a, 240);
    std::memcpy(&beverage[248], b.history_b, 480);
    const std::vector<uint8_t> soup = entry(3, 4, 0, 1), wine = entry(5, 17, 1, 0);

    Bytes want;
    // The menu count and a zero flag come first. Both list counts follow the header directly,
    // before the dish itself, and each page block is followed by its own entry count.
    want.chunk_of<uint16_t>(1).chunk_of<uint8_t>(0);
    want.chunk(header.data(), 12).chunk_of<uint16_t>(1).chunk_of<uint16_t>(1);
    want.chunk(dish.data(), 858).dyn_array(10, 10, 2, 2, 2, batches);
    want.chunk(beverage.data(), 728);
    const std::vector<uint8_t> p1 = page_block(m.page1), p2 = page_block(m.page2);
    want.chunk(p1.data(), 844).chunk_of<uint16_t>(1).chunk(soup.data(), 12);
    want.chunk(p2.data(), 844).chunk_of<uint16_t>(1).chunk(wine.data(), 12);
    want.no_queue();
    // The sizes have to match before the comparison, because std::mismatch is given no end for the
    // second range and would read past a shorter one.
    ASSERT_EQ(got.size(), want.b.size());
    const auto diff = std::mismatch(got.begin(), got.end(), want.b.begin());
    EXPECT_EQ(diff.first, got.end()) << "first difference at " << (diff.first - got.begin());
}

TEST_F(MenuSave, AMenuRoundTripsAndItsEntriesBindToTheLoadedLists) {
    // Three slots are saved: the filled menu as 1, an empty one as 2 and a freed one as 3, so
    // loading must also keep the gap.
    fill_menu();
    food_menu_array.add(8, 1); // an empty menu
    food_menu_array.remove(food_menu_array.add(9, 1)); // a freed slot
    const std::vector<uint8_t> saved = stream.write([](File* f) { return food_menu_array.write(f); });
    // Emptying the array first ensures that the checks below see only what came from the bytes.
    food_menu_array.deinit();
    ASSERT_EQ(stream.read(saved, [](File* f) { return food_menu_array.read(f); }), 1);
    const FoodMenu* m = food_menu_array.get(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->firm, 7);
    EXPECT_EQ(m->discount, 15);
    EXPECT_EQ(m->title_style, 3);
    EXPECT_EQ(m->text_style, 2);
    ASSERT_EQ(m->get_dish_count(), 1);
    EXPECT_EQ(m->get_dish(1)->batches, (std::vector<int16_t>{11, 12}));
    EXPECT_EQ(m->get_dish(1)->history_c[5], 7.25f);
    EXPECT_EQ(m->get_beverage(1)->history_b[2], 2.5f);
    // The entry must point into the newly loaded menu's list, at the very object get_dish returns
    // and not at an equal copy.
    EXPECT_EQ(m->page1.get_entry(1)->dish, m->get_dish(1));
    EXPECT_EQ(m->page1.get_entry(1)->beverage, nullptr);
    EXPECT_EQ(m->page2.get_entry(1)->beverage, m->get_beverage(1));
    EXPECT_EQ(m->page2.history_b[3], 66);
    EXPECT_NE(m->get_dish(1)->generation, m->get_beverage(1)->generation);
    EXPECT_EQ(food_menu_array.get(2)->get_dish_count(), 0);
    EXPECT_EQ(food_menu_array.get(3), nullptr);
    EXPECT_EQ(food_menu_array.add(10, 1), 3) << "the freed slot is taken first";
    // Freeing the slot again restores the saved state, which the second save must reproduce byte
    // for byte.
    food_menu_array.remove(3);
    EXPECT_EQ(stream.write([](File* f) { return food_menu_array.write(f); }), saved) << "a second save";
}

// A page entry whose beverage left the menu binds to none; damaged menus are refused and the
// loaded menus stay.
TEST_F(MenuSave, EntriesWithoutTheirDishBindToNoneAndDamageIsRefused) {
    FoodMenu& m = fill_menu();
    // Only the id changes and the pointer stays set, so the file still says that a beverage was
    // bound. Loading looks for id 6, finds nothing and leaves the entry unbound.
    m.page2.get_entry(1)->id = 6; // no such beverage on the menu
    const std::vector<uint8_t> saved = stream.write([](File* f) { return food_menu_array.write(f); });
    food_menu_array.deinit();
    ASSERT_EQ(stream.read(saved, [](File* f) { return food_menu_array.read(f); }), 1);
    const FoodMenuPageEntry* wine = food_menu_array.get(1)->page2.get_entry(1);
    EXPECT_EQ(wine->beverage, nullptr);
    EXPECT_EQ(wine->dish, nullptr);

    // Offsets: the count (4), the flag (3), the header chunk (2 + 12), the dish count's
    // length word, then the count itself.
    const size_t header = 4 + 3 + 2, dish_count = header + 12 + 2;
    // Counted back from the end of the file: page 2 takes 14 bytes for its entry, 846 for its
    // block and 4 for its count, length words included, and 12 more reach the start of page 1's
    // entry. Adding 8 then lands on its dish slot.
    const size_t first_entry = saved.size() - 4 - (14 + 2 + 846 + 4) - 12; // page 1's entry
    // Each case overwrites one byte of a good save. Numbers are stored low byte first, so 0x40 in
    // the dish count's second byte turns 1 into 0x4001, or 16385 dishes.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"a menu numbered for another slot", header, 2},
        {"a discount over 100", header + 6, 101},
        {"a dish count past the bytes", dish_count + 1, 0x40},
        {"a pointer slot holding 2", first_entry + 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stream.read(section_kit::with_byte(saved, c.at, c.value),
                              [](File* f) { return food_menu_array.read(f); }),
                  0);
        EXPECT_EQ(food_menu_array.get(1)->get_dish_count(), 1) << "what was loaded stays";
    }
    // Cuts the save at 1, 98, 195 and so on; every such shortened file must be refused.
    for (size_t cut = 1; cut < saved.size(); cut += 97)
        EXPECT_EQ(stream.read(std::vector<uint8_t>(saved.begin(), saved.begin() + std::ptrdiff_t(cut)),
                              [](File* f) { return food_menu_array.read(f); }),
                  0)
            << "cut at " << cut;
}

// An entry's eight fields are packed without gaps, the 4-byte quantity and value at offsets 6 and
// 12, ending at 18 + 2 = 20. In the file the entry count comes first, and a zero flag byte
// precedes each record.
TEST_F(MenuSave, AnInventoryEntryIsItsTwentyBytes) {
    inventory_array.add_entry(0, 3, 2.5f, 70, 1.25f, 4);
    inventory_array.add_entry(1, 6, 1.0f, 0, 0.5f, 0);
    const std::vector<uint8_t> got = stream.write([](File* f) { return inventory_array.write_file(f); });
    Bytes want;
    want.chunk_of<uint16_t>(2);
    for (int32_t n = 1; n <= 2; ++n) {
        const InventoryEntry& e = *inventory_array.get(n);
        std::vector<uint8_t> rec(20, 0);
        std::memcpy(&rec[0], &e.stock_id, 2);
        std::memcpy(&rec[2], &e.ingredient, 2);
        std::memcpy(&rec[4], &e.kind, 2);
        std::memcpy(&rec[6], &e.quantity, 4);
        std::memcpy(&rec[10], &e.grade, 2);
        std::memcpy(&rec[12], &e.value, 4);
        std::memcpy(&rec[16], &e.recno, 2);
        std::memcpy(&rec[18], &e.owner, 2);
        EXPECT_EQ(e.recno, n);
        want.chunk_of<uint8_t>(0).chunk(rec.data(), 20);
    }
    want.no_queue();
    EXPECT_EQ(got, want.b);
    // Emptied, loaded and saved again, the inventory must give the same bytes.
    inventory_array.deinit();
    ASSERT_EQ(stream.read(got, [](File* f) { return inventory_array.read_file(f); }), 1);
    EXPECT_EQ(float(inventory_array.get(1)->quantity), 2.5f);
    EXPECT_EQ(inventory_array.get(2)->kind, 1);
    EXPECT_EQ(stream.write([](File* f) { return inventory_array.write_file(f); }), got);
}
