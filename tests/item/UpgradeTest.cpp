// Exterior upgrades: the FUPGRADE table and its cached copy UPITEM.BIN, the sample upgrades and
// the defaults of the sample buildings, maintenance, and the installed upgrades' saved section.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/ItemFixture.h"
#include "shell/Sys.h"
#include "SampleItemSet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <chrono>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// One FUPGRADE row of the sample columns.
struct Row {
    // The tests fill rows by position, so the order of these members matters: a row that stops
    // early keeps the defaults for the rest. A row of just code, model and name is a level-1
    // BISTRO piece on the ground storey at a price of 100.00.
    std::string code, model, name, firm = "BISTRO", place = "gf", visible = "N", level = "1",
                                   price = "100.00";
    std::string a = "2", b = "2", value = "7", replaces = "", related = "";
};

// Takes the header line from the sample table and puts the given rows under it, so the values must
// be joined in the sample's column order. The column after the name and the last four are left
// blank, which makes 18 fields a row.
std::string fupgrade(const std::vector<Row>& rows) {
    const std::string sample = item_fixture::sample_table("FUPGRADE");
    std::string csv = sample.substr(0, sample.find('\n') + 1);
    for (const Row& r : rows)
        csv += r.code + "," + r.model + "," + r.name + ",," + r.firm + "," + r.place + "," + r.visible + "," +
               r.level + "," + r.price + "," + r.a + "," + r.b + "," + r.value + "," + r.replaces + "," +
               r.related + ",,,,\n";
    return csv;
}

// Writes a small set with the sample's firm kinds and the test's own upgrades. Loading the
// upgrades is left to each test, so it can first capture the error output or place the marker
// files that init looks for.
class UpgradeTable : public TableFolder {
protected:
    void TearDown() override {
        firm_upgrade_item_res.deinit();
        firm_res.deinit();
        TableFolder::TearDown();
    }
    // Firm codes must be loaded before the upgrades, since each upgrade names its firm kind by
    // code and a row whose code is unknown is dropped.
    void build(const std::vector<Row>& rows) {
        write_set(
            {{"FIRM", table_of(item_fixture::sample_table("FIRM"))}, {"FUPGRADE", table_of(fupgrade(rows))}});
        open_set();
        firm_res.init_code();
    }
    // Sets a file's time to so many seconds from now. A positive number puts it ahead of the table
    // just written, so a copy counts as current without the test having to wait.
    void age(const char* file, int seconds) {
        fs::last_write_time(fs::path(tmp.dir) / file,
                            fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
};
} // namespace

// Four rows cover the parsing rules: names lent between rows of one code, storey letters,
// references by model name, and values worked out from prices. The fourth names an unknown firm
// kind and must leave no trace but its message.
TEST_F(UpgradeTable, RowsParseWithLentNamesAndNormalisedValues) {
    build({{"SIGN", "SIGN01", "", "BISTRO", "gf", "N", "0", "500.00"},
           {"SIGN", "SIGN02", "Shop sign", "BISTRO", "ff", "Y", "1", "1000.00"},
           {"sign", "SIGN03", "", "CAFE", "rf", "N", "2", "0.00", "1", "1", "9", "sign01", "SIGN02"},
           {"LAMP", "LAMP01", "Lamp", "NOWHERE", "xx", "N", "1", "2500.00"}});
    testing::internal::CaptureStderr();
    firm_upgrade_item_res.init();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FUPGRADE, row 4: no firm kind \"NOWHERE\""), std::string::npos) << err;
    ASSERT_EQ(firm_upgrade_item_res.upgrade_count(), 3) << "the row of no known firm kind is left out";
    // Upgrades are numbered from 1 in table order.
    const UpgradeItem& first = *firm_upgrade_item_res.get(1);
    const UpgradeItem& third = *firm_upgrade_item_res.get(3);
    EXPECT_STREQ(first.name, "") << "a later record lends no name";
    EXPECT_STREQ(third.name, "Shop sign") << "an earlier record of the code, case ignored, lends it";
    EXPECT_EQ(first.placement, UpgradeItem::PLACE_GROUND);
    EXPECT_EQ(firm_upgrade_item_res.get(2)->placement, UpgradeItem::PLACE_FIRST);
    EXPECT_EQ(third.placement, UpgradeItem::PLACE_ROOF);
    EXPECT_EQ(firm_upgrade_item_res.get(2)->always_visible, 1);
    EXPECT_EQ(third.required_level, 2);
    EXPECT_EQ(third.firm_kind, firm_res.find_code("CAFE"));
    EXPECT_EQ(third.building_class_a, 1);
    EXPECT_EQ(third.replaces, 1) << "found by model name, case ignored";
    EXPECT_EQ(third.related[0], 2);
    // The dearest is worth 100; half its price 50; nothing costs nothing.
    EXPECT_EQ(first.value, 50);
    // The dearest kept row costs 1000, so 500 gives 50 and 0 gives 0, in place of the tabled 7, 7
    // and 9. The dropped row's 2500 must not count: with it this value would be 40.
    EXPECT_EQ(firm_upgrade_item_res.get(2)->value, 100);
    EXPECT_EQ(third.value, 0);
    const int32_t bistro = firm_res.find_code("BISTRO");
    // The total for a firm kind adds the worked-out values of its upgrades: 50 + 100 for the two
    // bistro signs. The café's row is not part of it.
    EXPECT_EQ(firm_upgrade_item_res.kind_value_totals[size_t(bistro)], 150);
    // Several rows can share a code; the search ignores case and gives the first of them.
    EXPECT_EQ(firm_upgrade_item_res.find_by_code("Sign"), 1);
    EXPECT_EQ(firm_upgrade_item_res.find_by_model("sign03"), 3);
    EXPECT_EQ(firm_upgrade_item_res.find_by_model("none"), 0);
}

// With no price above zero there is no dearest one to scale by, so the value column is kept as it
// stands.
TEST_F(UpgradeTable, WithEveryPriceZeroTheTabledValuesStay) {
    build({{"A", "A01", "A", "BISTRO", "gf", "N", "1", "0.00", "2", "2", "7"}});
    firm_upgrade_item_res.init();
    EXPECT_EQ(firm_upgrade_item_res.get(1)->value, 7);
}

// Takes the cached copy through its life: written on request, read while newer than the table,
// passed over when marked stale, and refused when damaged. Marker files in the game folder steer
// init, and their presence is enough: they are empty.
TEST_F(UpgradeTable, TheCopyIsWrittenReadAndRefusedWhenItDoesNotFit) {
    build({{"SIGN", "SIGN01", "Shop sign"},
           {"AWNING", "AWNING01", "Awning", "BISTRO", "ff", "N", "1", "300.00"}});
    tmp.write_text("GENBIN.SYS", "");
    firm_upgrade_item_res.init();
    const fs::path bin = fs::path(tmp.dir) / "RESOURCE/UPITEM.BIN";
    ASSERT_TRUE(fs::exists(bin)) << "GENBIN.SYS asks for a copy";
    const std::vector<uint8_t> image = firm_upgrade_item_res.write_bin();
    // The layout is a header, 130 bytes for each of the two upgrades, a four-byte count of firm
    // kinds and a four-byte total for each kind.
    ASSERT_EQ(image.size(), size_t(FUpgrRes::HEADER_SIZE + 2 * 130 + 4 + 4 * firm_res.rec_count));
    EXPECT_EQ(tmp.read("RESOURCE/UPITEM.BIN"), image);

    // A copy of other names is read while it is current.
    firm_upgrade_item_res.get(1)->name[0] = 'X';
    // The changed name exists in the copy but not in the table, so reading "Xhop sign" afterwards
    // shows which of the two was used.
    tmp.write("RESOURCE/UPITEM.BIN", firm_upgrade_item_res.write_bin());
    age("RESOURCE/UPITEM.BIN", 60);
    // With the marker gone, the next init is no longer asked to write a copy.
    fs::remove(fs::path(tmp.dir) / "GENBIN.SYS");
    firm_upgrade_item_res.init();
    EXPECT_STREQ(firm_upgrade_item_res.get(1)->name, "Xhop sign");
    // The values come along in the copy: the awning at 300 is the dearest, so it is worth 100.
    EXPECT_EQ(firm_upgrade_item_res.get(2)->value, 100);
    // REGENBIN.SYS makes it stale.
    tmp.write_text("REGENBIN.SYS", "");
    firm_upgrade_item_res.init();
    EXPECT_STREQ(firm_upgrade_item_res.get(1)->name, "Shop sign");
    fs::remove(fs::path(tmp.dir) / "REGENBIN.SYS");

    // Copies that are not whole, or not of this writer, are refused and leave the table be.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case starts from the same good image and gets one change, so a refusal can be traced to
    // that change.
    std::vector<Case> cases = {{"cut short", image},
                               {"longer", image},
                               {"another version", image},
                               {"a record out of place", image},
                               {"a reference outside", image}};
    cases[0].bytes.pop_back();
    cases[1].bytes.push_back(0);
    cases[2].bytes[11] ^= 1;
    // The first record begins with its own number, which must be 1 for the first place.
    cases[3].bytes[FUpgrRes::HEADER_SIZE] = 5;
    // This byte belongs to a reference to another upgrade; with two upgrades in the table, 9
    // points past the end.
    cases[4].bytes[FUpgrRes::HEADER_SIZE + 102] = 9;
    for (const Case& c : cases) {
        EXPECT_FALSE(firm_upgrade_item_res.read_bin(c.bytes.data(), int32_t(c.bytes.size()))) << c.what;
        // The two upgrades loaded before are still there, so read_bin has to check the bytes
        // before it replaces anything.
        EXPECT_EQ(firm_upgrade_item_res.upgrade_count(), 2) << c.what;
    }
    tmp.write("RESOURCE/UPITEM.BIN", cases[2].bytes);
    age("RESOURCE/UPITEM.BIN", 120);
    firm_upgrade_item_res.init();
    EXPECT_STREQ(firm_upgrade_item_res.get(1)->name, "Shop sign") << "the table is read instead";
}

// Builds a copy that is whole in itself but counts one firm kind fewer than the loaded firm table.
// Unlike a damaged copy, which read_bin refuses by returning false, this one ends the program.
TEST_F(UpgradeTable, ACopyForOtherFirmKindsStopsTheProgram) {
    build({{"SIGN", "SIGN01", "Shop sign"}});
    firm_upgrade_item_res.init();
    std::vector<uint8_t> image = firm_upgrade_item_res.write_bin();
    // One firm kind fewer: the count and its last total go.
    const size_t count_at = FUpgrRes::HEADER_SIZE + 130;
    int32_t kinds = 0;
    std::memcpy(&kinds, &image[count_at], 4);
    --kinds;
    std::memcpy(&image[count_at], &kinds, 4);
    // Dropping the last total keeps the length in step with the lowered count; otherwise the copy
    // would be refused for its size before the kinds were compared.
    image.resize(image.size() - 4);
    // The call runs in a child process, so the exit does not end the test program; the exit code
    // and the error text are checked from outside.
    EXPECT_EXIT(firm_upgrade_item_res.read_bin(image.data(), int32_t(image.size())),
                ::testing::ExitedWithCode(254), "FIRM UPGRADE BIN ERROR");
}

namespace {
class SampleUpgrades : public ::testing::Test {
protected:
    // Taken when the fixture is constructed, before SetUp moves the working directory to the game
    // folder. TearDown goes back to it last, after the tables are closed, so later tests find the
    // directory they expect.
    fs::path here = fs::current_path();
    void SetUp() override {
        open_sample_items();
        firm_upgrade_item_res.init();
    }
    void TearDown() override {
        firm_upgrade_item_res.deinit();
        close_sample_items();
        fs::current_path(here);
    }
};
} // namespace

// Checks the sample data against the rules that give a building its starting pieces. The arguments
// of find_default_upgrades are the two building sizes, the firm kind and the number of storeys.
TEST_F(SampleUpgrades, TheSampleBuildingsGetTheirDefaults) {
    ASSERT_GT(firm_upgrade_item_res.upgrade_count(), 11);
    // Turns upgrade numbers into a set of model names, so the expected lists depend neither on the
    // table's numbering nor on the order of the results.
    const auto models = [](const std::vector<int16_t>& ids) {
        std::set<std::string> out;
        for (int16_t id : ids)
            out.insert(firm_upgrade_item_res.get(id)->model_name);
        return out;
    };
    using Models = std::set<std::string>;
    const int32_t bistro = firm_res.find_code("BISTRO"), cafe = firm_res.find_code("CAFE");
    // CORNER2 is a two-storey bistro of 2 x 2 cells: its ground storey, first storey and roof,
    // the sign and the awning; on one storey the ground storey, the roof and the sign; the roof
    // garden is bought, never given.
    EXPECT_EQ(models(firm_upgrade_item_res.find_default_upgrades(2, 2, bistro, 2)),
              (Models{"B22GF", "B22FF", "B22RF", "SIGN01", "AWNING01"}));
    // One storey less takes away both first-storey pieces, B22FF and the awning.
    EXPECT_EQ(models(firm_upgrade_item_res.find_default_upgrades(2, 2, bistro, 1)),
              (Models{"B22GF", "B22RF", "SIGN01"}));
    EXPECT_EQ(models(firm_upgrade_item_res.find_default_upgrades(1, 1, cafe, 1)), (Models{"B11GF", "B11RF"}))
        << "a kiosk: its ground storey and roof";
    // The storeys of a 2 x 2 building serve a café as well as a bistro, but the bistro's sign does
    // not come with them.
    EXPECT_EQ(models(firm_upgrade_item_res.find_default_upgrades(2, 2, cafe, 1)), (Models{"B22GF", "B22RF"}));
    // The level-2 pieces take the place of level-1 ones.
    EXPECT_EQ(firm_upgrade_item_res.get(firm_upgrade_item_res.find_by_model("ROOFBAR01"))->replaces,
              firm_upgrade_item_res.find_by_model("ROOFGDN01"));
    EXPECT_EQ(firm_upgrade_item_res.get(firm_upgrade_item_res.find_by_model("CSIGN02"))->replaces,
              firm_upgrade_item_res.find_by_model("CSIGN01"));
    const UpgradeItem& garden = *firm_upgrade_item_res.get(firm_upgrade_item_res.find_by_code("ROOFGDN"));
    // 100 is the top of the value scale, so no sample upgrade costs more than the roof garden. At
    // 0.001 a day, the 3.0 expected below means a price of 3000.
    EXPECT_EQ(garden.value, 100);
    EXPECT_EQ(garden.related[0], firm_upgrade_item_res.find_by_code("AWNING"));
    // [MAINTAIN] MAINCON2 of the sample tuning is 0.001 of the price a day.
    EXPECT_FLOAT_EQ(garden.get_maintenance(), 3.0f);
    // Each sample upgrade's model is in the game folder.
    for (int32_t n = 1; n <= firm_upgrade_item_res.upgrade_count(); ++n) {
        // The path is relative and holds because the working directory is the game folder while
        // this fixture is up.
        const std::string path =
            std::string("MODEL/EXTERIOR/BUILDING/") + firm_upgrade_item_res.get(n)->model_name + ".SMO";
        EXPECT_TRUE(fs::exists(path)) << path;
    }
}

// Writes the section by hand, reads it, writes it again and compares the bytes, which pins the
// saved layout. Then one record is shortened to check the refusal.
TEST(InstalledUpgrades, TheSectionRoundTripsAndRefusesShortRecords) {
    FileTestDir tmp;
    const std::string path = tmp.path("UPGRADE.SAV");
    // Three slots, the second freed; numbers and records as the array keeps them.
    std::vector<uint8_t> bytes;
    {
        File out;
        // The last argument of 1 makes each file_write put a two-byte size before its data; the
        // offsets used further down depend on it.
        out.file_create(path.c_str(), 0, 1);
        const int16_t count = 3;
        out.file_write(&count, 2);
        // The first field is the slot's own number, then the upgrade's number and the occupier's.
        // Slots 1 and 3 are used, so the records carry 1 and 3.
        const FirmUpgrade a{1, 2, 7}, c{3, 1, 7};
        // The flag before each slot says whether it is empty, so 0 is followed by a six-byte
        // record and 1 by nothing.
        const uint8_t full = 0, empty = 1;
        out.file_write(&full, 1);
        out.file_write(&a, 6);
        out.file_write(&empty, 1);
        out.file_write(&full, 1);
        out.file_write(&c, 6);
        // The list of freed slots closes the section: one entry, for slot 2.
        const int32_t pair[2] = {2, 0};
        out.file_put_long(1);
        out.file_write(pair, 8);
        out.file_close();
        bytes = tmp.read("UPGRADE.SAV");
    }
    FirmUpgradeArray array;
    File in;
    in.file_open(path.c_str(), 0, 1);
    ASSERT_TRUE(array.read_file(&in));
    in.file_close();
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ(array.get(1)->upgrade_id, 2);
    // The freed slot keeps its place, so the upgrade after it is still number 3 and numbers saved
    // elsewhere stay valid.
    EXPECT_EQ(array.get(2), nullptr);
    EXPECT_EQ(array.get(3)->occupier_recno, 7);
    File out;
    out.file_create(tmp.path("AGAIN.SAV").c_str(), 0, 1);
    ASSERT_TRUE(array.write_file(&out));
    out.file_close();
    // Byte for byte the same, so the freed slot and the list of freed numbers survive the trip
    // too, not just the records.
    EXPECT_EQ(tmp.read("AGAIN.SAV"), bytes);

    // The first record stored with 4 bytes: refused, naming the file.
    std::vector<uint8_t> cut = bytes;
    // The count takes 2 + 2 bytes and the first flag 2 + 1, so the size of the first record stands
    // at byte 7.
    const size_t size_word = 4 + 3;
    ASSERT_EQ(cut[size_word], 6);
    cut[size_word] = 4;
    // Removes the record's last two bytes, 13 and 14, to match the lowered size. The sizes in the
    // file still add up, so the record's length is the one thing wrong.
    cut.erase(cut.begin() + std::ptrdiff_t(size_word + 2 + 4),
              cut.begin() + std::ptrdiff_t(size_word + 2 + 6));
    tmp.write("UPGRADE.SAV", cut);
    in.file_open(path.c_str(), 0, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(array.read_file(&in));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("UPGRADE.SAV"), std::string::npos);
    in.file_close();
    // The three slots of the earlier read are gone as well: a refused section leaves the array
    // empty, not half filled.
    EXPECT_EQ(array.size(), 0);
}

// Follows the two time stamps of an upgrade. get_model sets last_use_time, even when no model
// comes of it, and touch sets touch_time; neither changes the other's stamp.
TEST(UpgradeModels, UseAndTouchStampTheFrameClock) {
    UpgradeItem sign;
    std::strcpy(sign.model_name, "NOSUCHSIGN");
    sys.frame_time_ms = 1234;
    EXPECT_EQ(sign.get_model(), nullptr) << "no file: no model, and no crash";
    EXPECT_EQ(sign.last_use_time, 1234u);
    EXPECT_EQ(sign.touch_time, 0u);
    sys.frame_time_ms = 2000;
    sign.touch();
    EXPECT_EQ(sign.touch_time, 2000u) << "drawn this frame";
    EXPECT_EQ(sign.last_use_time, 1234u) << "touching is not a use";
    // The stamps belong to the running program and not to the saved record, so a trip through
    // to_record and from_record sets both to 0.
    const UpgradeRecord saved = sign.to_record();
    sign.from_record(saved);
    EXPECT_EQ(sign.touch_time, 0u) << "a record read back starts untouched";
    EXPECT_EQ(sign.last_use_time, 0u);
    // sys is shared by all tests, so the frame clock is set back for those that follow.
    sys.frame_time_ms = 0;
}
