// The game's tuning load: the resource, then the unit constants, the firm tuning values and
// the staff constants, in that order; freeing the resource keeps the constants.
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/ResX.h"
#include "firm/FirmTuning.h"
#include "game/Game.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Each test changes the current directory and fills the global tuning resource. The teardown frees
// the one and restores the other, so the next test starts from the same place.
class GameTuning : public ::testing::Test {
protected:
    fs::path here = fs::current_path();
    void TearDown() override {
        call_log.stop();
        game_play_res.free();
        fs::current_path(here);
    }
};

// The sample's tuning file without one of its members, in a scratch game folder.
void write_sample_without(const FileTestDir& tmp, const char* left_out) {
    // The source path is built on MV_GAME_DIR, so the sample is found whatever the current
    // directory is.
    ResX sample;
    sample.init((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), true, false);
    std::vector<mvdata::Member> members;
    // Entries are numbered from 1, so the count itself is a valid index.
    for (int32_t i = 1; i <= sample.count; ++i) {
        if (std::string(sample.get_entry(i)->name) == left_out) continue;
        const uint8_t* bytes = sample.read(i);
        // The bytes are copied into the member because the archive image is built after the sample
        // has been closed.
        members.push_back(
            {sample.get_entry(i)->name, std::vector<uint8_t>(bytes, bytes + sample.get_data_size(i))});
    }
    sample.deinit();
    tmp.write("RESOURCE/GAMEPLAY.RES", mvdata::archive_image(members, false, "test"));
}

// A fatal report shows which readers ran before it: a unit and a firm value.
void print_read() {
    std::fprintf(stderr, "read: unit %.1f firm %.0f |\n", double(unit_constants.min_quality_per_price),
                 double(firm_tuning.default_close_minute));
}
} // namespace

TEST_F(GameTuning, LoadsTheSampleAndKeepsTheConstantsWhenFreed) {
    fs::current_path(MV_GAME_DIR);
    cur_game.load_tuning();
    // 22:00 as minutes of the day, the 1320 that the next test expects in its printed line.
    EXPECT_FLOAT_EQ(firm_tuning.default_close_minute, 22 * 60.0f);
    EXPECT_GT(game_play_res.section_count, 0);
    EXPECT_EQ(staff_constants.base_morale, 60);
    EXPECT_EQ(unit_constants.model_group_chance[0][0], 100);
    EXPECT_EQ(unit_constants.local_stage_minutes[6][5], 5); // LLOW6
    EXPECT_EQ(unit_constants.toast_any_group, 1);
    EXPECT_EQ(unit_constants.talk_any_group, 0);

    cur_game.free_tuning();
    EXPECT_EQ(game_play_res.section_count, 0);
    EXPECT_EQ(staff_constants.base_morale, 60);
    EXPECT_FLOAT_EQ(staff_constants.seeker_replace_minutes, 1440.0f);
}

TEST_F(GameTuning, TheFirmConstantsAreReadBetweenTheUnitAndStaffConstants) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    // Runs only in the death test's child process, so the changed directory, the zeroed constants
    // and the exit never reach the parent.
    auto load_from = [&](const char* left_out) {
        write_sample_without(tmp, left_out);
        fs::current_path(tmp.dir);
        error_report.hook_start = print_read;
        // Zeroed first, so a 0 in the printed line means that the reader for that value had not
        // run.
        unit_constants.min_quality_per_price = 0;
        firm_tuning.default_close_minute = 0;
        cur_game.load_tuning();
        // Reached only if the load succeeds; code 0 then fails the expected 254.
        std::exit(0);
    };
    // Each missing member is loaded twice, once to match the printed values and once the error
    // text. Without STAFF both values are already read.
    EXPECT_EXIT(load_from("STAFF"), ::testing::ExitedWithCode(254), "read: unit 0.5 firm 1320 \\|");
    EXPECT_EXIT(load_from("STAFF"), ::testing::ExitedWithCode(254),
                "TRESIGNC of section STAFFATT is missing");
    // Without FIRMS the unit value is read but the firm value is still 0, which puts the units
    // first.
    EXPECT_EXIT(load_from("FIRMS"), ::testing::ExitedWithCode(254), "read: unit 0.5 firm 0 \\|");
    EXPECT_EXIT(load_from("FIRMS"), ::testing::ExitedWithCode(254), "FOOD of section FIRMRATI is missing");
    // Without UNITS neither value is read, so the load stops before it gets to the firm values.
    EXPECT_EXIT(load_from("UNITS"), ::testing::ExitedWithCode(254), "read: unit 0.0 firm 0 \\|");
    EXPECT_EXIT(load_from("UNITS"), ::testing::ExitedWithCode(254), "MINQ/P of section UNIT is missing");
}
