// The inventory entries: the id kept by kind, numbers reused latest-freed first, a draw that
// may go below nothing, entries a saved game brings back under their own numbers, and the
// array's saved section.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "item/InventoryArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
class Inventory : public ::testing::Test {
protected:
    InventoryArray inv;
};
} // namespace

TEST_F(Inventory, AddKeepsTheIdByKind) {
    struct Case {
        int16_t kind, stock, ingredient;
    };
    for (const Case& c : {Case{0, 7, 0}, Case{1, 0, 7}, Case{2, 0, 0}}) {
        const int16_t n = inv.add_entry(c.kind, 7, 2.5f, 80, 3.0f, 4);
        const InventoryEntry* e = inv.get(n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->stock_id, c.stock) << "kind " << c.kind;
        EXPECT_EQ(e->ingredient, c.ingredient) << "kind " << c.kind;
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_FLOAT_EQ(e->quantity, 2.5f);
        EXPECT_EQ(e->grade, 80);
        EXPECT_FLOAT_EQ(e->value, 3.0f);
        EXPECT_EQ(e->recno, n);
        EXPECT_EQ(e->owner, 4);
    }
    EXPECT_EQ(inv.get(0), nullptr);
    EXPECT_EQ(inv.get(4), nullptr);
}

TEST_F(Inventory, FreedNumbersGoToTheNextEntriesLatestFirst) {
    for (int i = 0; i < 8; ++i)
        inv.add_entry(1, int16_t(i), 1, 0, 1, 1);
    inv.del_entry(3);
    EXPECT_EQ(inv.get(3), nullptr);
    EXPECT_EQ(inv.add_entry(1, 9, 1, 0, 1, 1), 3);
    inv.del_entry(5);
    inv.del_entry(7);
    inv.del_entry(7); // already gone: nothing
    EXPECT_EQ(inv.add_entry(1, 9, 1, 0, 1, 1), 7);
    EXPECT_EQ(inv.add_entry(1, 9, 1, 0, 1, 1), 5);
    EXPECT_EQ(inv.add_entry(1, 9, 1, 0, 1, 1), 9);
    EXPECT_EQ(inv.count(), 9);
    inv.free_all();
    EXPECT_EQ(inv.size(), 0);
    EXPECT_EQ(inv.add_entry(0, 1, 1, 0, 1, 1), 1);
}

TEST_F(Inventory, ConsumeMayLeaveLessThanNothing) {
    const int16_t n = inv.add_entry(1, 2, 3, 0, 1, 1);
    EXPECT_FLOAT_EQ(inv.consume(n, 5)->quantity, -2);
    EXPECT_EQ(inv.consume(n + 1, 1), nullptr);
}

TEST_F(Inventory, RestoredEntriesKeepTheirNumbersWhenFree) {
    InventoryEntry saved;
    saved.kind = 1, saved.ingredient = 6, saved.quantity = 2, saved.recno = 4, saved.owner = 9;
    EXPECT_EQ(inv.restore_entry(saved), 4);
    EXPECT_EQ(inv.get(4)->ingredient, 6);
    EXPECT_EQ(inv.get(4)->owner, 9);
    // The numbers below it are free for new entries; a taken number gives a new one.
    EXPECT_EQ(inv.add_entry(0, 1, 1, 0, 1, 1), 1);
    saved.quantity = 3; // another entry under the same number
    EXPECT_EQ(inv.restore_entry(saved), 2);
    EXPECT_EQ(inv.get(2)->ingredient, 6);
    EXPECT_EQ(inv.get(2)->recno, 2);
    saved.recno = 3;
    EXPECT_EQ(inv.restore_entry(saved), 3);
    EXPECT_EQ(inv.add_entry(0, 1, 1, 0, 1, 1), 5) << "no number left below";
}

TEST_F(Inventory, AnEntryTheSectionBroughtBackIsNotDoubledByItsUnit) {
    const int16_t n = inv.add_entry(1, 6, 2, 50, 1, 9);
    const InventoryEntry saved = *inv.get(n);
    EXPECT_EQ(inv.restore_entry(saved), n);
    EXPECT_EQ(inv.count(), 1);
}

namespace {
std::vector<uint8_t> saved_section(InventoryArray& inv, FileTestDir& tmp) {
    File out;
    out.file_create(tmp.path("INV.SAV").c_str(), 0, 1);
    EXPECT_TRUE(inv.write_file(&out));
    out.file_close();
    return tmp.read("INV.SAV");
}

bool read_section(InventoryArray& inv, FileTestDir& tmp, const std::vector<uint8_t>& bytes) {
    tmp.write("INV.SAV", bytes);
    File in;
    in.file_open(tmp.path("INV.SAV").c_str(), 0, 1);
    const bool ok = inv.read_file(&in);
    in.file_close();
    return ok;
}
} // namespace

TEST_F(Inventory, TheSectionRoundTripsAndRefusesDamage) {
    FileTestDir tmp;
    for (int i = 1; i <= 4; ++i)
        inv.add_entry(int16_t(i % 2), int16_t(10 + i), float(i), int16_t(20 * i), 1.5f * float(i), 7);
    inv.del_entry(2);
    inv.del_entry(3);
    const std::vector<uint8_t> bytes = saved_section(inv, tmp);

    InventoryArray back;
    ASSERT_TRUE(read_section(back, tmp, bytes));
    ASSERT_EQ(back.size(), 4);
    for (int32_t n : {1, 4}) {
        ASSERT_NE(back.get(n), nullptr) << n;
        EXPECT_EQ(std::memcmp(back.get(n), inv.get(n), sizeof(InventoryEntry)), 0) << n;
    }
    EXPECT_EQ(back.get(4)->stock_id, 14);
    EXPECT_EQ(back.get(1)->ingredient, 11);
    // The freed numbers come back in their order: the latest freed goes first.
    EXPECT_EQ(back.add_entry(0, 1, 1, 0, 1, 1), 3);
    EXPECT_EQ(back.add_entry(0, 1, 1, 0, 1, 1), 2);

    // A record stored shorter than an entry (its size word, then its bytes) is refused and
    // leaves the array empty.
    std::vector<uint8_t> cut = bytes;
    const size_t first_record = 2 + 2 + 2 + 1; // framed count, framed flag
    ASSERT_EQ(cut[first_record], 20);
    cut[first_record] = 12;
    cut.erase(cut.begin() + std::ptrdiff_t(first_record + 2 + 12),
              cut.begin() + std::ptrdiff_t(first_record + 2 + 20));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_section(back, tmp, cut));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("INV.SAV"), std::string::npos);
    EXPECT_EQ(back.size(), 0);
    // A record whose number is not its slot's.
    std::vector<uint8_t> renumbered = bytes;
    renumbered[first_record + 2 + 16] = 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_section(back, tmp, renumbered));
    testing::internal::GetCapturedStderr();
}
