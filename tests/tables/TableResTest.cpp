// The shape every table object shares: rows to records at fixed columns, the four finds, the
// three gets and the refusal of tables too short for their columns.
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {
// Loads small tables from a scratch data set through FruitRes and checks the records, finds and
// gets that result. SetUp writes one set with a full table, an empty one and two whose columns are
// too narrow, then opens it, so a test only has to load the table it wants. The refusals are tried
// in child processes, since they end the program.
class TableRes_ : public TableFolder {
protected:
    FruitRes fruit;

    void SetUp() override {
        TableFolder::SetUp();
        // APPLE and apple differ only in case, which separates exact from caseless finds and first
        // from last. The padded Pear row is there for the trimming, and ABCDEFGH fills its column
        // of eight.
        std::vector<uint8_t> rows = table_of(std::string(FRUIT_COLUMNS) + "APPLE,Apple,12,1.5,3\n"
                                                                          "Pear    ,Pear   ,  7 ,0.25,1\n"
                                                                          "apple,Café au lait,-4,2,9\n"
                                                                          "PLUM,Plum,0,0,0\n"
                                                                          "ABCDEFGH,Longest code,1,1,1\n");
        // Rows count from 1, so this marks PLUM. It must come before write_set, which is handed a
        // copy of the bytes.
        mark_deleted(rows, 4);
        write_set({{"FRUIT", rows},
                   {"EMPTY", table_of(FRUIT_COLUMNS)},
                   {"SHORT", table_of("CODE:C:8,NAME:C:20,AMOUNT:N:6\nAPPLE,Apple,1\n")},
                   {"SHORTNIL", table_of("CODE:C:8\n")}});
        open_set();
    }
    void TearDown() override {
        fruit.deinit();
        TableFolder::TearDown();
    }
};
} // namespace

TEST_F(TableRes_, RowsBecomeNumberedRecordsAtFixedColumns) {
    fruit.init();
    EXPECT_EQ(fruit.loaded, 1);
    ASSERT_EQ(fruit.rec_count, 5); // the deleted row counts
    for (int16_t i = 1; i <= 5; ++i)
        EXPECT_EQ(fruit(i)->number, i);
    EXPECT_STREQ(fruit(2)->code, "Pear");     // trailing blanks cut
    EXPECT_STREQ(fruit(5)->code, "ABCDEFGH"); // a full column stops at its width
    EXPECT_STREQ(fruit(5)->name, "Longest code");
    EXPECT_STREQ(fruit(3)->name, "Caf\xE9 au lait"); // shown names leave the DOS code page
    EXPECT_STREQ(fruit(4)->code, "PLUM");            // a deleted row loads like any other
    EXPECT_EQ(fruit(1)->amount, 12);
    EXPECT_EQ(fruit(2)->amount, 7);
    EXPECT_EQ(fruit(3)->amount, -4);
    EXPECT_FLOAT_EQ(fruit(1)->rate, 1.5f);
    EXPECT_FLOAT_EQ(fruit(2)->rate, 0.25f);
    EXPECT_EQ(fruit(3)->grade, 9);

    // Loading again releases the first records; releasing twice is harmless.
    fruit.init();
    // Five and not ten: a second load replaces the records and does not add to them.
    EXPECT_EQ(fruit.rec_count, 5);
    fruit.deinit();
    fruit.deinit();
    EXPECT_EQ(fruit.rec_count, 0);
    EXPECT_EQ(fruit.rec_array, nullptr);
    EXPECT_EQ(fruit.loaded, 0);
}

TEST_F(TableRes_, FindsAndGetsByVariant) {
    fruit.init();
    enum Variant { FIRST, FIRST_NOCASE, LAST_NOCASE, INDEX_NOCASE };
    struct Case {
        Variant variant;
        const char* text;
        // The record number counted from 1, or 0 for none; INDEX_NOCASE gives the position from 0,
        // or -1 for none.
        int32_t found;
    };
    // Stored codes have lost their trailing blanks but the searched text keeps its own, so "Pear"
    // with blanks finds nothing. ABCDEFGHI is likewise not cut to the column's eight characters,
    // or it would find record 5.
    const Case cases[] = {
        {FIRST, "APPLE", 1},        {FIRST, "apple", 3},
        {FIRST, "Pear", 2},         {FIRST, "PEAR", 0},
        {FIRST, "Pear    ", 0},     {FIRST, "PLUM", 4},
        {FIRST, "ABCDEFGHI", 0},    {FIRST, "", 0},
        {FIRST_NOCASE, "apple", 1}, {FIRST_NOCASE, "PEAR", 2},
        {FIRST_NOCASE, "kiwi", 0},  {LAST_NOCASE, "apple", 3},
        {LAST_NOCASE, "APPLE", 3},  {LAST_NOCASE, "pear", 2},
        {LAST_NOCASE, "kiwi", 0},   {INDEX_NOCASE, "APPLE", 0},
        {INDEX_NOCASE, "plum", 3},  {INDEX_NOCASE, "kiwi", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " \"" << c.text << "\"");
        const int32_t got = c.variant == FIRST          ? fruit.find_first(c.text, &FruitRecord::code)
                            : c.variant == FIRST_NOCASE ? fruit.find_first_nocase(c.text, &FruitRecord::code)
                            : c.variant == LAST_NOCASE  ? fruit.find_last_nocase(c.text, &FruitRecord::code)
                                                        : fruit.find_index_nocase(c.text, &FruitRecord::code);
        EXPECT_EQ(got, c.found);
    }
    EXPECT_EQ(fruit.get_unchecked(3)->number, 3);
    // get_from_0 takes a position one below the record number that get_unchecked takes.
    EXPECT_EQ(fruit.get_from_0(0)->number, 1);
    EXPECT_EQ(fruit.get_from_0(4)->number, 5);

    // An empty table finds nothing.
    FruitRes empty;
    empty.load_from("EMPTY");
    EXPECT_EQ(empty.rec_count, 0);
    EXPECT_EQ(empty.find_first("APPLE", &FruitRecord::code), 0);
    EXPECT_EQ(empty.find_last_nocase("APPLE", &FruitRecord::code), 0);
    EXPECT_EQ(empty.find_index_nocase("APPLE", &FruitRecord::code), -1);
}

TEST_F(TableRes_, CheckedGetsOutsideTheTableAndShortRecordsStopNamingThem) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Each EXPECT_EXIT statement runs in a child process, which in the threadsafe style starts the
    // test over, SetUp included. The parent's fruit therefore keeps its records whatever the child
    // loads.
    fruit.init();
    // Valid numbers are 1 to 5, so 0 and 6 are the nearest refused on either side.
    for (int32_t n : {0, -1, 6})
        EXPECT_EXIT(fruit(n), ::testing::ExitedWithCode(254), "FruitRes::operator\\(\\)") << n;
    FruitRes empty;
    empty.load_from("EMPTY");
    EXPECT_EXIT(empty(1), ::testing::ExitedWithCode(254), "FruitRes::operator\\(\\)");

    // Records shorter than the columns read: refused before a byte is read, rows or none.
    EXPECT_EXIT(fruit.load_from("SHORT"), ::testing::ExitedWithCode(254),
                "Damaged table SHORT in RESOURCE.STD.SET");
    // SHORTNIL has 8 bytes of columns against the 41 asked for and holds no row, so the refusal
    // comes from the declared width and not from a row's data.
    EXPECT_EXIT(fruit.load_from("SHORTNIL"), ::testing::ExitedWithCode(254), "Damaged table SHORTNIL");
    EXPECT_EXIT(fruit.load_from("MISSING"), ::testing::ExitedWithCode(254), "Error Loading MISSING");
}
