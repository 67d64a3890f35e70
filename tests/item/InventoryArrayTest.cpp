// The inventory entries: the id kept by kind, numbers reused latest-freed first, a draw that
// may go below nothing, and entries a saved game brings back under their own numbers.
#include "item/InventoryArray.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(e->item_id, c.stock) << "kind " << c.kind;
        EXPECT_EQ(e->ingredient_id, c.ingredient) << "kind " << c.kind;
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_FLOAT_EQ(e->quantity, 2.5f);
        EXPECT_EQ(e->quality, 80);
        EXPECT_FLOAT_EQ(e->price, 3.0f);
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
    saved.kind = 1, saved.ingredient_id = 6, saved.quantity = 2, saved.recno = 4, saved.owner = 9;
    EXPECT_EQ(inv.restore_entry(saved), 4);
    EXPECT_EQ(inv.get(4)->ingredient_id, 6);
    EXPECT_EQ(inv.get(4)->owner, 9);
    // The numbers below it are free for new entries; a taken number gives a new one.
    EXPECT_EQ(inv.add_entry(0, 1, 1, 0, 1, 1), 1);
    EXPECT_EQ(inv.restore_entry(saved), 2);
    EXPECT_EQ(inv.get(2)->ingredient_id, 6);
    EXPECT_EQ(inv.get(2)->recno, 2);
    saved.recno = 3;
    EXPECT_EQ(inv.restore_entry(saved), 3);
    EXPECT_EQ(inv.add_entry(0, 1, 1, 0, 1, 1), 5) << "no number left below";
}
