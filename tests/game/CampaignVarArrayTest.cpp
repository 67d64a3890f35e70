// Campaign variables: the later of two same-named entries wins until deleted, names ignore
// case, values are read back from their text, and records are zeroed and cut to fit.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "game/CampaignVarArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CampaignVars, LaterEntryWinsUntilDeleted) {
    CampaignVarArray vars;
    vars.add_int("Tut7Performer", 1);
    vars.add_int("Tut7Performer", 2);
    EXPECT_EQ(vars.get_int("tut7performer"), 2);
    EXPECT_EQ(vars.find_var("TUT7PERFORMER"), 2);
    vars.remove("tut7PERFORMER");
    EXPECT_EQ(vars.get_int("Tut7Performer"), 1);
    vars.remove("Tut7Performer");
    EXPECT_EQ(vars.find_var("Tut7Performer"), 0);
    // The most recently freed slot is reused first.
    EXPECT_EQ(vars.add_int("x", 5), 1);
}

TEST(CampaignVars, RealReadsBackAsWholeNumber) {
    CampaignVarArray vars;
    vars.add_float("Tut7StartTime", 12.75f);
    EXPECT_STREQ(vars.get_text("Tut7StartTime"), "12.750000");
    EXPECT_EQ(vars.get_int("Tut7StartTime"), 12);
    EXPECT_FLOAT_EQ(vars.get_float("Tut7StartTime"), 12.75f);
    EXPECT_EQ(vars.get_var(1)->type, CampaignVar::REAL);
    // Setting keeps the stored type.
    vars.set_text("Tut7StartTime", CampaignVar::TEXT, "3");
    EXPECT_EQ(vars.get_var(1)->type, CampaignVar::REAL);
    EXPECT_EQ(vars.get_int("Tut7StartTime"), 3);
}

TEST(CampaignVars, UnknownNameReadsEmptyAndSetChangesNothing) {
    CampaignVarArray vars;
    vars.add_value("frozen", CampaignVar::TEXT, "yes");
    vars.set_text("missing", CampaignVar::TEXT, "1");
    vars.remove("missing");
    EXPECT_STREQ(vars.get_text("missing"), "");
    EXPECT_EQ(vars.get_int("missing"), 0);
    EXPECT_EQ(vars.count, 1);
    EXPECT_STREQ(vars.get_text("frozen"), "yes");
}

TEST(CampaignVars, RecordsAreZeroedAndCut) {
    CampaignVarArray vars;
    const std::string long_name(40, 'N'), long_value(80, '7');
    vars.add_value(long_name.c_str(), CampaignVar::TEXT, long_value.c_str());
    vars.add_float("big", 3.0e30f); // "%f" of this is far longer than the field
    vars.add("bare");
    const CampaignVar* cut = vars.get_var(1);
    EXPECT_EQ(std::string(cut->name), long_name.substr(0, 15));
    EXPECT_EQ(std::string(cut->value), long_value.substr(0, 31));
    EXPECT_EQ(vars.find_var(long_name.substr(0, 15).c_str()), 1);
    EXPECT_EQ(std::strlen(vars.get_text("big")), 31u);
    const auto* bare = reinterpret_cast<const uint8_t*>(vars.get_var(3));
    for (size_t i = 4; i < sizeof(CampaignVar); ++i)
        EXPECT_EQ(bare[i], 0) << "byte " << i;
}

TEST(CampaignVars, SavedAndLoadedWithEmptySlots) {
    FileTestDir tmp;
    CampaignVarArray vars;
    vars.add_int("a", 1);
    vars.add_int("b", 2);
    vars.add_value("c", CampaignVar::TEXT, "three");
    vars.remove("b");
    File f;
    f.file_create(tmp.path("vars.dat").c_str(), 1, 0);
    ASSERT_EQ(vars.write_file(&f), 1);
    f.file_close();
    // 4 count + 3 flags + 2 records + the reuse queue
    EXPECT_GE(tmp.read("vars.dat").size(), 4u + 6u + 2 * 49u);

    CampaignVarArray back;
    back.add_int("stale", 9);
    f.file_open(tmp.path("vars.dat").c_str(), 1, 0);
    ASSERT_EQ(back.read_file(&f), 1);
    f.file_close();
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.find_var("stale"), 0);
    EXPECT_EQ(back.get_int("a"), 1);
    EXPECT_EQ(back.get_var(2), nullptr);
    EXPECT_STREQ(back.get_text("c"), "three");
    // The stored reuse queue hands the empty slot out first.
    EXPECT_EQ(back.add_int("d", 4), 2);
}
