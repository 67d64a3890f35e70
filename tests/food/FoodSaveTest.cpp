// The saved records of the ingredient batches, recipes and food orders laid out as the file
// holds them, the recipe's notes bounded, and an order saved as not standing read back
// naming no menu entry.
#include "../save/SectionKit.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/IngredientArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using section_kit::Bytes;

namespace {
// The recipe's 128-byte block as the file holds it.
std::vector<uint8_t> recipe_block(const Recipe& r) {
    // Starting from zeros fixes the bytes no field covers, such as 67 and 79, as 0 in the file.
    // Fields are copied with memcpy because some offsets, such as 61 and 63, are odd.
    std::vector<uint8_t> b(128, 0);
    std::memcpy(&b[0], r.name, sizeof r.name);
    std::memcpy(&b[61], &r.index, 2);
    std::memcpy(&b[63], &r.price, 4);
    std::memcpy(&b[68], &r.recipe, 2);
    std::memcpy(&b[70], &r.copy_number, 2);
    std::memcpy(&b[72], &r.origin, 4);
    std::memcpy(&b[76], &r.note_count, 2);
    b[78] = r.flag;
    // Each note has a four-byte field holding 1 here, whatever its text: two notes set bytes 80
    // and 84. Ten notes fill 80 to 119, right up to the popularity at 120.
    for (int32_t n = 0; n < r.note_count; ++n)
        b[80 + 4 * size_t(n)] = 1;
    std::memcpy(&b[120], &r.popularity, 4);
    return b;
}

// The arrays are global, so they are emptied after each test; the tests count on their first
// record getting slot 1.
class FoodSave : public ::testing::Test {
protected:
    section_kit::Stream stream;
    void TearDown() override {
        recipe_array.deinit();
        ingredient_array.deinit();
        food_order_array.deinit();
    }
};
} // namespace

TEST_F(FoodSave, BatchesAreSeventeenBytesInTheArrayForm) {
    ingredient_array.add(4, 70, 2.5f, 1, 0);
    ingredient_array.add(6, 55, 1.0f, 0, 3);
    // Leaves slot 1 empty, so the saved form shows both a freed slot and a used one.
    ingredient_array.remove(1);
    const std::vector<uint8_t> got = stream.write([](File* f) { return ingredient_array.write(f); });
    const Ingredient& b = *ingredient_array.get(2);
    // The fields lie without gaps: 2 + 4 + 4 + 4 + 2 + 1 = 17 bytes.
    std::vector<uint8_t> rec(17, 0);
    std::memcpy(&rec[0], &b.ingredient_id, 2);
    std::memcpy(&rec[2], &b.recno, 4);
    std::memcpy(&rec[6], &b.quality, 4);
    std::memcpy(&rec[10], &b.amount, 4);
    std::memcpy(&rec[14], &b.supplier_id, 2);
    rec[16] = b.flag;
    // The slot count comes first, then a mark for each slot: 1 for an empty one, with nothing
    // after it, and 0 for a used one, followed by its record.
    Bytes want = Bytes().chunk_of<int32_t>(2).chunk_of<uint8_t>(1).chunk_of<uint8_t>(0).chunk(rec.data(), 17);
    want.raw32(1).chunk_of(int64_t(1)); // the freed slot 1
    EXPECT_EQ(got, want.b);
    ingredient_array.deinit();
    ASSERT_EQ(stream.read(got, [](File* f) { return ingredient_array.read(f); }), 1);
    EXPECT_EQ(ingredient_array.get(1), nullptr);
    EXPECT_EQ(ingredient_array.get(2)->supplier_id, 3);
    EXPECT_EQ(stream.write([](File* f) { return ingredient_array.write(f); }), got);
    // A batch naming another slot.
    EXPECT_EQ(stream.read(section_kit::with_byte(got, 6 + 3 + 3 + 2 + 2, 3),
                          [](File* f) { return ingredient_array.read(f); }),
              0);
}

TEST_F(FoodSave, ARecipeIsItsBlockItsBatchesAndItsNotes) {
    Recipe r;
    std::strcpy(r.name, "Fish stew");
    r.index = 1;
    r.price = 12.5f;
    r.recipe = 9;
    r.origin = 3;
    r.popularity = 40;
    r.batches = {2, 5};
    // Notes are kept newest first: this one, added before the other, comes out as note 2 and is
    // written last.
    r.add_note("second place");
    r.add_note("won the harbour contest");
    const std::vector<uint8_t> got = stream.write([&](File* f) { return r.write_save(f); });
    const std::vector<uint8_t> block = recipe_block(r);
    const int32_t batches[2] = {2, 5};
    const std::string n1 = "won the harbour contest", n2 = "second place";
    // A note's length is written as a bare 32-bit number that counts the closing zero, and the
    // text follows as a chunk with that zero.
    const Bytes want = Bytes()
                           .chunk(block.data(), 128)
                           .dyn_array(6, 6, 1, 2, 4, batches)
                           .raw32(int32_t(n1.size() + 1))
                           .chunk(n1.c_str(), n1.size() + 1)
                           .raw32(int32_t(n2.size() + 1))
                           .chunk(n2.c_str(), n2.size() + 1);
    EXPECT_EQ(got, want.b);
    Recipe back;
    ASSERT_EQ(stream.read(got, [&](File* f) { return back.read_save(f); }), 1);
    EXPECT_STREQ(back.name, "Fish stew");
    EXPECT_EQ(float(back.price), 12.5f);
    EXPECT_EQ(back.batches, r.batches);
    EXPECT_EQ(back.note_count, 2);
    EXPECT_STREQ(back.get_note(1), n1.c_str());
    EXPECT_STREQ(back.get_note(2), n2.c_str());
    // Writing the loaded recipe again also covers the fields not compared one by one above.
    EXPECT_EQ(stream.write([&](File* f) { return back.write_save(f); }), got);

    // A recipe without notes writes its block and its batches only.
    Recipe plain;
    plain.index = 1;
    // 130 is the 128-byte block with its two-byte length word; the batch list takes 34 bytes even
    // when empty.
    EXPECT_EQ(stream.write([&](File* f) { return plain.write_save(f); }).size(), 130u + 34u);
}

TEST_F(FoodSave, DamagedRecipesAreRefused) {
    Recipe r;
    r.index = 1;
    const std::vector<uint8_t> base = recipe_block(r);
    // Builds a recipe array with one used slot. The count in the block is set apart from the notes
    // that follow, so the two can be made to disagree; lengths are taken from the strings as
    // given, so a closing zero is there only if the string contains it.
    auto with_notes = [&](int16_t count, const std::vector<std::string>& notes) {
        std::vector<uint8_t> block = base;
        std::memcpy(&block[76], &count, 2);
        Bytes b;
        b.chunk_of<uint16_t>(1).chunk_of<uint8_t>(0).chunk(block.data(), 128).dyn_array(6, 6, 0, 0, 4, nullptr);
        for (const std::string& n : notes)
            b.raw32(int32_t(n.size())).chunk(n.data(), n.size());
        return b.no_queue().b;
    };
    // Length 5 takes in the closing zero after the four letters, which makes this a well-formed
    // note.
    const std::string ok_note("fine", 5);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"eleven notes", with_notes(11, std::vector<std::string>(11, ok_note))},
        {"a negative note count", with_notes(-1, {})},
        {"a note without its end", with_notes(1, {"fine"})},
        {"a note of no length", with_notes(1, {""})},
        {"a note longer than its limit", with_notes(1, {std::string(5000, 'a') + '\0'})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.read(c.bytes, [](File* f) { return recipe_array.read(f); }), 0) << c.what;
        // A refused read must not leave a half-loaded recipe in the slot.
        EXPECT_EQ(recipe_array.get(1), nullptr) << c.what;
    }
    // The same builder with one good note is accepted, which shows that the cases above fail for
    // their damage and not for the way the bytes are put together.
    EXPECT_EQ(stream.read(with_notes(1, {ok_note}), [](File* f) { return recipe_array.read(f); }), 1);
    EXPECT_STREQ(recipe_array.get(1)->get_note(1), "fine");
}

TEST_F(FoodSave, AnOrderThatDoesNotStandComesBackNamingNoEntry) {
    FoodOrder o;
    o.in_use = 1;
    o.state = FoodOrder::STATE_COOKING;
    o.recipe = 4;
    // A reference other than 0, so that the 0 found after loading comes from the save and load.
    o.dish = FoodOrder::reference(2, 7);
    o.firm = 9; // no such restaurant: the order does not stand
    o.price = 6.5f;
    // Everything below depends on the order failing its check, so the test stops here if it
    // passes.
    ASSERT_NE(o.check(), FoodOrder::CHECK_OK);
    food_order_array.add(o);
    const std::vector<uint8_t> got = stream.write([](File* f) { return food_order_array.write(f); });
    // The expected bytes come from the order in the array, not from o, because the array gives an
    // order its number when adding it. It is a copy, since the array is emptied before the end of
    // the test.
    FoodOrder stored = *food_order_array.get(1);
    // The order's first SAVED_SIZE bytes go out as they lie in memory. The byte after them is 0
    // for an order that does not stand, and then no menu or position follows it.
    const Bytes want = Bytes()
                           .chunk_of<uint16_t>(1)
                           .chunk_of<uint8_t>(0)
                           .chunk(&stored, FoodOrder::SAVED_SIZE)
                           .chunk_of<uint8_t>(0)
                           .no_queue();
    EXPECT_EQ(got, want.b);
    food_order_array.deinit();
    ASSERT_EQ(stream.read(got, [](File* f) { return food_order_array.read(f); }), 1);
    const FoodOrder& back = *food_order_array.get(1);
    // Only the link to the menu is lost; the recipe and the price come back as saved.
    EXPECT_EQ(uint32_t(back.dish), 0u);
    EXPECT_EQ(uint32_t(back.beverage), 0u);
    EXPECT_EQ(back.recipe, 4);
    EXPECT_EQ(float(back.price), 6.5f);
    // A valid byte other than 0 or 1 is damage.
    EXPECT_EQ(stream.read(section_kit::with_byte(got, got.size() - 5, 2),
                          [](File* f) { return food_order_array.read(f); }),
              0);
    // The record is 68 bytes; one of the older 66-byte form is refused with its message
    // rather than read with its last field made up.
    const Bytes older = Bytes()
                            .chunk_of<uint16_t>(1)
                            .chunk_of<uint8_t>(0)
                            .chunk(&stored, 66)
                            .chunk_of<uint8_t>(0)
                            .no_queue();
    // The reader reports the refusal on the error stream, so capturing has to begin before the
    // read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(stream.read(older.b, [](File* f) { return food_order_array.read(f); }), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("66-byte"), std::string::npos) << said;
    EXPECT_NE(said.find("SECTION"), std::string::npos) << "the file is named: " << said;
}
