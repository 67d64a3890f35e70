/*
 * Builds small UNIT tables as text, opens them as a data set and checks what unit_res makes of
 * them: numbers, names, codes, staff limits and the refusal of a damaged table. A test writes its
 * table first and calls init() afterwards, because that is when the rows are loaded. unit_res is
 * shared, so the fixture unloads it after each test.
 */
#include "../tables/TableFixture.h"

#include "unit/UnitRes.h"

namespace {
// Each entry is name, type and width, and the rows must give their values in this order.
const char* const UNIT_COLUMNS = "CODE:C:8,NAME:C:20,UNUSED:C:40,MAXS:N:3,MAXM:N:3,MAXL:N:3\n";

class UnitTable : public TableFolder {
protected:
    void TearDown() override {
        unit_res.deinit();
        TableFolder::TearDown();
    }
    // The header can be replaced, which lets a test leave columns out.
    void write(const std::string& rows, const char* columns = UNIT_COLUMNS) {
        write_set({{"UNIT", table_of(std::string(columns) + rows)}});
        open_set();
    }
};

std::string fourteen_rows() {
    std::string rows;
    const char* codes[] = {"CUSTOMER", "CHEF",   "ASSTCHEF", "MANAGER", "CAPTAIN", "MUSICIAN", "SERVER",
                           "BUSBOY",   "PORTER", "CASHIER",  "RECEPT",  "AVATAR",  "AVATAR2",  "PERFORM"};
    // For i = 6 the row reads SERVER,Kind 7,,6,16,106, with the unused column empty.
    for (int i = 0; i < 14; ++i)
        rows += std::string(codes[i]) + ",Kind " + std::to_string(i + 1) + ",," + std::to_string(i) + "," +
                std::to_string(i + 10) + "," + std::to_string(i + 100) + "\n";
    return rows;
}
} // namespace

TEST_F(UnitTable, RowsAreUnitTypesInOrder) {
    write(fourteen_rows() + "");
    unit_res.init();
    ASSERT_EQ(unit_res.loaded, 1);
    ASSERT_EQ(unit_res.rec_count, 14);
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(unit_res.get(n)->recno, n);
    // Codes match whatever their case. Numbers start at 1, which leaves 0 free to mean not found.
    EXPECT_EQ(unit_res.find_code("chef"), 2);
    EXPECT_EQ(unit_res.find_code("Perform"), 14);
    EXPECT_EQ(unit_res.find_code("NOBODY"), 0);
    EXPECT_STREQ(unit_res.get_name(7), "Kind 7");
    // Saved games carry these numbers: one outside the table names nothing.
    EXPECT_STREQ(unit_res.get_name(0), "");
    EXPECT_STREQ(unit_res.get_name(15), "");
    EXPECT_STREQ(unit_res.get_name(-3), "");
    unit_res.deinit();
    EXPECT_EQ(unit_res.loaded, 0);
    EXPECT_EQ(unit_res.find_code("CHEF"), 0);
}

TEST_F(UnitTable, NamesComeFromTheDosCodePage) {
    write("CHEF,Caf\xc3\xa9 chef,,1,2,3\n");
    unit_res.init();
    // The two UTF-8 bytes C3 A9 come out as the single byte E9.
    EXPECT_STREQ(unit_res.get_name(1), "Caf\xe9 chef");
}

TEST_F(UnitTable, LimitsFollowTheBuildingSize) {
    write("CHEF,Chef,,2,3,5\n");
    unit_res.init();
    struct Case {
        int width, height, limit;
    };
    // The row's limits 2, 3 and 5 belong to 3x3, to 3x4 either way round, and to 4x4; other sizes
    // have none.
    for (const Case& c : {Case{3, 3, 2},
                          {3, 4, 3},
                          {4, 3, 3},
                          {4, 4, 5},
                          {2, 2, UnitRes::NO_LIMIT},
                          {1, 1, UnitRes::NO_LIMIT},
                          {5, 4, UnitRes::NO_LIMIT}}) {
        EXPECT_EQ(unit_res.get_limit(1, c.width, c.height), c.limit) << c.width << "x" << c.height;
        if (c.limit == UnitRes::NO_LIMIT) {
            EXPECT_TRUE(unit_res.can_add(1, 1000, c.width, c.height));
        } else {
            // The second argument is the number already there, so one below the limit still leaves
            // room.
            EXPECT_TRUE(unit_res.can_add(1, c.limit - 1, c.width, c.height));
            EXPECT_FALSE(unit_res.can_add(1, c.limit, c.width, c.height));
        }
    }
    EXPECT_EQ(unit_res.get_limit(9, 3, 3), UnitRes::NO_LIMIT);
}

TEST_F(UnitTable, ShortRowsAreRefusedByName) {
    write("CHEF,Chef\n", "CODE:C:8,NAME:C:20\n");
    // init() ends the process, so googletest runs it in a child process and checks the exit code
    // and the error text.
    EXPECT_EXIT(unit_res.init(), ::testing::ExitedWithCode(254), "Damaged table UNIT");
}
