/*
 * Checks the reader and writers of DBF tables. Tables built from CSV text by the mvdata tool's
 * code are opened as a file loaded whole, as a file read record by record, or as an image in
 * memory. Records are numbered from 1, and a record pointer starts behind the deletion byte, so
 * field offsets count from the first field. The writers put a whole new table in another file,
 * which is opened again to check it. Damage to a table ends the process with exit code 254, so
 * those cases run as death tests.
 */
#include "core/Database.h"
#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"

#include "../../tools/mvdata/Table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Turns CSV text into the bytes of a table file. Each heading is name:type:width with optional
// decimals, and each line after it becomes a record.
std::vector<uint8_t> table(const std::string& csv) {
    return mvdata::table_image(mvdata::parse_table(csv, "test.csv"));
}

// Returns a field as the record holds it, blanks included, so that tests see the padding: text is
// filled on the right, numbers on the left.
std::string field(const uint8_t* rec, int offset, int width) {
    return std::string(reinterpret_cast<const char*>(rec) + offset, width);
}

// Each record takes 10 bytes: 1 deletion byte, 6 for NAME and 3 for QTY. The offsets and sizes in
// later tests follow from this.
const char* const THREE_ROWS = "NAME:C:6,QTY:N:3\nalpha,1\nbeta,22\ngamma,333\n";

class DatabaseTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string save(const std::string& name, const std::vector<uint8_t>& bytes) {
        tmp.write(name, bytes);
        return tmp.path(name);
    }
};
} // namespace

TEST_F(DatabaseTest, EmptyTableHasNoRecords) {
    std::string path = save("EMPTY.DBF", table("NAME:C:4\n"));
    for (bool load_all : {true, false}) {
        Database db(path.c_str(), load_all, false);
        EXPECT_EQ(db.rec_count(), 0);
        EXPECT_EQ(db.read(1), nullptr);
        EXPECT_EQ(db.read(0), nullptr);
    }
}

TEST_F(DatabaseTest, LoadedRecordsLieOneRecordApartWhateverTheirDeletionMark) {
    std::vector<uint8_t> bytes = table(THREE_ROWS);
    DbHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    ASSERT_EQ(h.rec_size, 10);
    bytes[h.header_size + h.rec_size] = '*'; // record 2 marked deleted
    std::string path = save("T.DBF", bytes);

    Database db(path.c_str(), true, false);
    // The header's 10 counts the deletion byte, rec_size() does not; the distance between loaded
    // records below is the full 10.
    EXPECT_EQ(db.rec_size(), 9);
    ASSERT_NE(db.read(1), nullptr);
    EXPECT_EQ(db.read(2) - db.read(1), 10);
    EXPECT_EQ(field(db.read(2), 0, 9), "beta   22");
    EXPECT_EQ(db.read(0), db.read(1)); // the current record
    EXPECT_EQ(db.read(4), nullptr);
    EXPECT_EQ(db.read(-3), db.read(1));
}

// The loaded image starts behind the first deletion byte, so the last record's trailing byte is
// the file's end marker; a file without one loads every record whole and that byte as zero.
TEST_F(DatabaseTest, ALoadedTableWithOrWithoutItsEndMarkerKeepsEveryRecord) {
    const std::vector<uint8_t> bytes = table(THREE_ROWS);
    ASSERT_EQ(bytes.back(), Database::FILE_END);
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker);
        std::vector<uint8_t> file = bytes;
        if (!marker) file.pop_back();
        // A block of the image's size just released (its bytes wiped to 0xFF): the image is
        // taken where it lay.
        void* before = mem_alloc(30);
        mem_del(before);
        Database db(save("END.DBF", file).c_str(), true, false);
        ASSERT_EQ(db.rec_count(), 3);
        EXPECT_EQ(field(db.read(1), 0, 9), "alpha   1");
        EXPECT_EQ(field(db.read(3), 0, 9), "gamma 333");
        // Record 3 starts at byte 20 of the 30-byte image, so its byte 9 is the image's last,
        // which a file without a marker does not supply. The zero has to be written there, since
        // the reused block was wiped to 0xFF.
        EXPECT_EQ(db.read(3)[9], marker ? Database::FILE_END : 0);
    }
}

TEST_F(DatabaseTest, FileBackedFormReadsARecordOnlyWhenAnotherWasReadBetween) {
    std::string path = save("T.DBF", table(THREE_ROWS));
    Database db(path.c_str(), false, false);
    EXPECT_EQ(field(db.read(2), 0, 6), "beta  ");

    // Change record 2 on the file behind the table's back.
    std::vector<uint8_t> bytes = tmp.read("T.DBF");
    DbHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    // Skips the header, record 1 and the deletion byte of record 2, which puts BETA on the first
    // byte of NAME.
    std::memcpy(&bytes[h.header_size + h.rec_size + 1], "BETA", 4);
    tmp.write("T.DBF", bytes);

    EXPECT_EQ(field(db.read(2), 0, 6), "beta  "); // held in the record buffer
    EXPECT_EQ(field(db.read(3), 0, 6), "gamma ");
    EXPECT_EQ(field(db.read(2), 0, 6), "BETA  "); // read again
}

// Records read one by one from the file, forwards, backwards and skipping, over more than
// one block of the read buffer, are those of the loaded table, the last one included.
TEST_F(DatabaseTest, FileBackedRecordsMatchTheLoadedTableInAnyOrder) {
    std::string csv = "NAME:C:97,QTY:N:5\n";
    // 37 and 1000 share no factor, so i * 37 % 1000 differs for all 700 rows and a wrong record
    // cannot match by chance.
    for (int i = 1; i <= 700; ++i)
        csv += "row" + std::to_string(i * 37 % 1000) + "," + std::to_string(i) + "\n";
    std::string path = save("BIG.DBF", table(csv));
    Database loaded(path.c_str(), true, false), file(path.c_str(), false, false);
    const int32_t n = loaded.rec_count(), size = loaded.rec_size();
    ASSERT_EQ(n, 700);
    std::vector<int32_t> order;
    for (int32_t i = 1; i <= n; ++i)
        order.push_back(i);
    for (int32_t i = n; i >= 1; --i)
        order.push_back(i);
    for (int32_t i = 1; i <= n; i += 97)
        order.push_back(i);
    for (int32_t i : order)
        ASSERT_EQ(std::memcmp(file.read(i), loaded.read(i), size_t(size)), 0) << i;
}

TEST_F(DatabaseTest, FieldsAreFoundByNameIgnoringCase) {
    std::string path = save("T.DBF", table("NAME:C:300,PRICE:N:12:2,OK:L:1\nx,1.5,T\n"));
    Database db(path.c_str(), true, true);
    ASSERT_EQ(db.field_count(), 3);
    const DbFieldDesc* name = db.get_field_desc(0);
    ASSERT_NE(name, nullptr);
    // 300 is 0x012C: a C field keeps the high byte of its width where a number keeps its decimals.
    EXPECT_EQ(name->width_lo, 0x2C);
    EXPECT_EQ(name->width_hi, 0x01);
    EXPECT_EQ(db.get_field_desc(3), nullptr);
    EXPECT_EQ(db.get_field_desc(-1), nullptr);

    EXPECT_EQ(db.field_width("name"), 300);
    EXPECT_EQ(db.field_type("Price"), 'N');
    EXPECT_EQ(db.field_width("PRICE"), 12);
    EXPECT_EQ(db.field_decimals("price"), 2);
    EXPECT_EQ(db.field_decimals("NAME"), -1);
    EXPECT_EQ(db.field_offset("NAME"), 0);
    EXPECT_EQ(db.field_offset("ok"), 312);
    // An unknown name gives type 0, while a table opened without descriptors gives 0xFF below; an
    // offset of -1 does not tell the two apart.
    EXPECT_EQ(db.field_type("MISSING"), 0);
    EXPECT_EQ(db.field_offset("MISSING"), -1);
    EXPECT_EQ(db.field_width("MISSING"), -1);
    EXPECT_EQ(field(db.read(1), 312, 1), "T");

    Database bare(path.c_str(), true, false);
    EXPECT_EQ(bare.field_count(), -1);
    EXPECT_EQ(bare.field_type("NAME"), char(0xFF));
    EXPECT_EQ(bare.field_offset("NAME"), -1);
    EXPECT_EQ(bare.get_field_desc(0), nullptr);
}

TEST_F(DatabaseTest, MemoryImageIsUsedInPlace) {
    std::vector<uint8_t> image = table(THREE_ROWS);
    Database db;
    // The table works on the caller's bytes, so image has to outlive its use by db.
    db.open_mem(image.data(), true);
    EXPECT_EQ(db.field_count(), 2);
    // 32 bytes of header, two descriptors of 32, a closing byte and record 1's deletion byte: the
    // first field lies at 98.
    EXPECT_EQ(db.read(1), image.data() + 32 * 2 + 33 + 1);
    EXPECT_EQ(field(db.read(3), 0, 9), "gamma 333");
    db.close();
    EXPECT_EQ(db.field_count(), -1);
}

TEST_F(DatabaseTest, WritersRewriteTheWholeTable) {
    std::vector<uint8_t> image = table(THREE_ROWS);
    Database db;
    db.open_mem(image.data(), true);

    // Written unchanged, the table comes back byte for byte.
    ASSERT_TRUE(db.write(tmp.path("SAME.DBF").c_str()));
    EXPECT_EQ(tmp.read("SAME.DBF"), image);

    ASSERT_TRUE(db.delete_rec(2, tmp.path("DEL.DBF").c_str()));
    // There are three records, so 4 is refused, and a refusal must leave nothing on disk.
    EXPECT_FALSE(db.delete_rec(4, tmp.path("NONE.DBF").c_str()));
    EXPECT_FALSE(std::filesystem::exists(tmp.path("NONE.DBF")));
    {
        Database del(tmp.path("DEL.DBF").c_str(), true, true);
        EXPECT_EQ(del.rec_count(), 2);
        EXPECT_EQ(field(del.read(1), 0, 9), "alpha   1");
        EXPECT_EQ(field(del.read(2), 0, 9), "gamma 333");
        EXPECT_EQ(tmp.read("DEL.DBF").back(), Database::FILE_END);
    }

    // Each writer starts from the image opened anew. The append below ends at 3 + 1 = 4 records,
    // so the deletion before it did not change the count in the caller's image.
    db.close();
    db.open_mem(image.data(), true);
    // A record is handed over without its deletion byte: 6 bytes of name and 3 of quantity, padded
    // to full width.
    const uint8_t extra[9] = {'d', 'e', 'l', 't', 'a', ' ', ' ', ' ', '4'};
    ASSERT_TRUE(db.append_rec(extra, tmp.path("APP.DBF").c_str()));
    {
        Database app(tmp.path("APP.DBF").c_str(), true, false);
        EXPECT_EQ(app.rec_count(), 4);
        EXPECT_EQ(field(app.read(4), 0, 9), "delta   4");
    }

    db.close();
    db.open_mem(image.data(), true);
    ASSERT_TRUE(db.add_field_by("NOTE", 'C', 4, tmp.path("ADD.DBF").c_str()));
    {
        Database add(tmp.path("ADD.DBF").c_str(), true, true);
        EXPECT_EQ(add.field_count(), 3);
        // The new field goes behind the 6 + 3 bytes of the others, and old records get blanks in
        // it.
        EXPECT_EQ(add.field_offset("NOTE"), 9);
        EXPECT_EQ(add.field_width("NOTE"), 4);
        EXPECT_EQ(field(add.read(3), 0, 13), "gamma 333    ");
    }

    db.close();
    db.open_mem(image.data(), true);
    EXPECT_FALSE(db.delete_field("NOPE", tmp.path("NOPE.DBF").c_str()));
    EXPECT_FALSE(std::filesystem::exists(tmp.path("NOPE.DBF")));
    ASSERT_TRUE(db.delete_field("name", tmp.path("DF.DBF").c_str()));
    {
        Database df(tmp.path("DF.DBF").c_str(), true, true);
        EXPECT_EQ(df.field_count(), 1);
        EXPECT_EQ(df.rec_size(), 3);
        EXPECT_EQ(df.field_offset("QTY"), 0); // the fields behind the removed one moved up
        EXPECT_EQ(field(df.read(2), 0, 3), " 22");
    }
}

TEST_F(DatabaseTest, DosTextBecomesWindowsText) {
    char text[] = {char(0x82), 'A', char(0xB3), 0, char(0x82)};
    // The length is an upper limit: conversion stops at the zero byte, so the 0x82 behind it
    // stays.
    convert_dos_chars(text, 5);
    EXPECT_EQ(uint8_t(text[0]), 0xE9); // é
    EXPECT_EQ(text[1], 'A');
    EXPECT_EQ(uint8_t(text[2]), 0xB3); // box drawing: no equivalent
    EXPECT_EQ(uint8_t(text[4]), 0x82); // behind the zero byte

    struct Case {
        uint8_t dos, windows;
    } cases[] = {{0xD5, 0x27}, {0xE7, 0xDE}, {0xE8, 0xFE}, {0xF0, 0xB7}, {0xF2, 0x3D}, {0xEE, 0xEE},
                 {0xF7, 0xF7}, {0xFA, 0xFA}, {0xFF, 0xFF}, {0x9C, 0xA3}, {0x9F, 0x83}, {0xE1, 0xDF}};
    for (const Case& c : cases) {
        char one[2] = {char(c.dos), 0};
        convert_dos_chars(one, 1);
        EXPECT_EQ(uint8_t(one[0]), c.windows) << std::hex << int(c.dos);
    }
}

// EXPECT_EXIT runs its statement in a child process and matches the message against a pattern. In
// the threadsafe style the child runs the test again from its start, so the files written before
// each statement are written there too.
TEST(DatabaseDeath, BadTablesStopWithTheirName) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    std::vector<uint8_t> image = table(THREE_ROWS);
    // 12 bytes are more than the end marker and one record (1 + 10), so even without the marker
    // record 3 is gone and record 2 lacks its last byte.
    std::vector<uint8_t> cut(image.begin(), image.end() - 12);
    tmp.write("CUT.DBF", cut);
    EXPECT_EXIT(Database(tmp.path("CUT.DBF").c_str(), true, false), ::testing::ExitedWithCode(254),
                "Damaged table file .*CUT.DBF");
    EXPECT_EXIT(Database(tmp.path("MISSING.DBF").c_str(), true, false), ::testing::ExitedWithCode(254),
                "Error opening file");
    // Here the length passed, not the buffer, is short: the image must be checked against it. The
    // dot after RESOURCE in the pattern matches the backslash.
    EXPECT_EXIT(
        {
            Database db;
            db.open_mem(image.data(), false, int32_t(image.size()) - 12, "RECIPE in RESOURCE\\STD.SET");
        },
        ::testing::ExitedWithCode(254), "Damaged table RECIPE in RESOURCE.STD.SET");
    EXPECT_EXIT(
        {
            Database db;
            db.open_mem(image.data(), false);
            db.write(tmp.path("X.DBF").c_str());
        },
        ::testing::ExitedWithCode(254), "Cannot write DataBase");
}

TEST(DatabaseDeath, ShortImagesAndStrayFieldsAreDamage) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    // An image shorter than a header is refused before a byte of it is read.
    const std::vector<uint8_t> image = table(THREE_ROWS);
    std::vector<uint8_t> five(image.begin(), image.begin() + 5);
    // Asks for an allocation of just five bytes, so that a read beyond them leaves the block and a
    // memory checker can see it.
    five.shrink_to_fit();
    EXPECT_EXIT(
        {
            Database db;
            db.open_mem(five.data(), true, int32_t(five.size()), "HEADER in RESOURCE\\STD.SET");
        },
        ::testing::ExitedWithCode(254), "Damaged table HEADER in RESOURCE.STD.SET");

    // A field whose stored position is -2147483648: the position is the widths' sum, so the
    // descriptors read within the record.
    const std::vector<uint8_t> int_min = damaged_fixture("database/field-position-int-min.bin");
    ASSERT_EQ(int_min.size(), 97u);
    tmp.write("DAMAGED.DBF", int_min);
    Database fields(tmp.path("DAMAGED.DBF").c_str(), true, true);
    ASSERT_EQ(fields.field_count(), 2);
    EXPECT_EQ(fields.get_field_desc(0)->position, 1);
    // Positions start at 1, behind the deletion byte. The second equals the first, so the first
    // field adds no width.
    EXPECT_EQ(fields.get_field_desc(1)->position, 1);
    EXPECT_EQ(fields.rec_count(), 0);
}

TEST_F(DatabaseTest, FieldsFollowEachOtherWhateverTheirStoredPosition) {
    // NAME:C:6 at 1 and QTY:N:3 at 7 in records of 10 bytes; the second descriptor is changed.
    const std::vector<uint8_t> good = table(THREE_ROWS);
    const size_t qty = sizeof(DbHeader) + sizeof(DbFieldDesc);
    // The deletion byte and NAME take 7 of the 10 bytes, which leaves 3 for QTY. A width of 4 does
    // not fit, nor does C, where the high byte makes it 3 + 256 = 259. For N and F that byte is
    // the decimals and for D it is ignored, so those fit; a width of 2 just leaves a byte spare.
    struct Case {
        int32_t position;
        char type;
        uint8_t width, high;
        bool fits;
    } cases[] = {{7, 'N', 3, 0, true},  {0, 'N', 3, 2, true},         {8, 'N', 2, 0, true},
                 {-1, 'N', 3, 0, true}, {INT32_MIN, 'N', 3, 0, true}, {INT32_MAX, 'F', 3, 11, true},
                 {7, 'N', 4, 0, false}, {1, 'C', 3, 1, false},        {7, 'D', 3, 1, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // Within a descriptor the type is at byte 11, the position at 12 to 15, the width at 16
        // and its high byte or the decimals at 17.
        std::memcpy(&bytes[qty + 12], &c.position, 4);
        bytes[qty + 11] = uint8_t(c.type);
        bytes[qty + 16] = c.width;
        bytes[qty + 17] = c.high;
        std::string path = save("F.DBF", bytes);
        if (c.fits) {
            Database db(path.c_str(), true, true);
            EXPECT_EQ(db.field_offset("QTY"), 6);
            EXPECT_EQ(db.field_width("QTY"), c.width);
            EXPECT_EQ(db.field_decimals("QTY"), c.type == 'D' ? -1 : c.high);
            EXPECT_EQ(field(db.read(3), 6, 3), "333");
        } else {
            EXPECT_EXIT(Database(path.c_str(), true, true), ::testing::ExitedWithCode(254),
                        "Damaged table file .*F.DBF")
                << c.position << " " << c.type << int(c.width);
        }
    }
}

// Tables written by other programs leave the stored positions 0 (or fill them in) and hold
// F fields with decimals: each opens with its descriptors, which place the fields where the
// records hold them.
TEST_F(DatabaseTest, TablesOfOtherProgramsOpenWithTheirFields) {
    struct Field {
        const char* name;
        char type;
        int offset, width, decimals;
    };
    struct Case {
        const char* file;
        std::vector<Field> fields;
        int count;
        const char* first;
        const char* last;
    };
    // The same table twice: as written, and with the stored positions filled in.
    const std::vector<Field> nybb = {{"BoroCode", 'N', 0, 4, 0},
                                     {"BoroName", 'C', 4, 32, -1},
                                     {"Shape_Leng", 'F', 36, 19, 11},
                                     {"Shape_Area", 'F', 55, 19, 11}};
    const char* const nybb_first = "5|Staten Island|3.30470010332e+005|1.62381982381e+009";
    const char* const nybb_last = "2|Bronx|4.64392991824e+005|1.18692468649e+009";
    const Case cases[] = {
        {"dbf-descriptors-refused__cities.dbf",
         {{"NAME", 'C', 0, 40, -1},
          {"COUNTRY", 'C', 40, 12, -1},
          {"POPULATION", 'N', 52, 11, 0},
          {"CAPITAL", 'C', 63, 1, -1}},
         606,
         "Murmansk|Russia|468000|N",
         "Singapore|Singapore|3025000|N"},
        {"dbf-F-field-width__nybb.dbf", nybb, 5, nybb_first, nybb_last},
        {"dbf-F-field-width__nybb_with_positions_filled.dbf", nybb, 5, nybb_first, nybb_last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (bool load_all : {true, false}) {
            Database db(real_file_path(c.file).c_str(), load_all, true);
            // Both counts are asserted, since values() below relies on the records and fields
            // being there.
            ASSERT_EQ(db.field_count(), int(c.fields.size()));
            ASSERT_EQ(db.rec_count(), c.count);
            auto values = [&](int n) {
                std::string out;
                const uint8_t* rec = db.read(n);
                for (const Field& f : c.fields) {
                    std::string v = field(rec, db.field_offset(f.name), db.field_width(f.name));
                    // A field of blanks only ends up empty: the first erase takes it all, and the
                    // second search then gives npos, where npos + 1 is 0.
                    v.erase(0, v.find_first_not_of(' '));
                    v.erase(v.find_last_not_of(' ') + 1);
                    out += (out.empty() ? "" : "|") + v;
                }
                return out;
            };
            for (const Field& f : c.fields) {
                EXPECT_EQ(db.field_type(f.name), f.type) << f.name;
                EXPECT_EQ(db.field_offset(f.name), f.offset) << f.name;
                EXPECT_EQ(db.field_width(f.name), f.width) << f.name;
                EXPECT_EQ(db.field_decimals(f.name), f.decimals) << f.name;
            }
            EXPECT_EQ(values(1), c.first);
            EXPECT_EQ(values(c.count), c.last);
        }
    }
}
