// The option files around a whole run: read at the start, detected when missing, written
// only when the game ended normally. Each run is a process of its own.
#include "SysTestReset.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "render/VideoConfig.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
class OptionRun : public ::testing::Test {
protected:
    FileTestDir home;
    FileTestDir game_folder;
    std::filesystem::path old_cwd;
    std::string folder;

    // A threadsafe death test runs the whole test again in the child: the child finds the
    // parent's folder in the environment.
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        const char* parent = std::getenv("MV_OPTION_RUN_HOME");
        const std::string data = parent ? std::string(parent) : home.dir;
        if (!parent) setenv("MV_OPTION_RUN_HOME", data.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        folder = data + "/Morvanta 2/";
        old_cwd = std::filesystem::current_path();
        copy_cursor_files(game_folder.dir);
        std::filesystem::current_path(game_folder.dir);
    }
    void TearDown() override {
        unsetenv("MV_OPTION_RUN_HOME");
        std::filesystem::current_path(old_cwd);
    }

    static int run_until_closed() {
        static char* args[] = {const_cast<char*>("morvanta"), nullptr};
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        return win_main(1, args);
    }

    // The options the previous run left.
    GameOption written() const {
        GameOption o;
        std::FILE* f = std::fopen((folder + "CONFIG.DAT").c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_EQ(o.read_record(f, 0), 216);
            std::fclose(f);
        }
        return o;
    }
};
} // namespace

// Disabled until the start-up copies of the game folder carry what the item table reads.
TEST_F(OptionRun, DISABLED_AFirstRunDetectsTheCardAndWritesTheOptionsAtTheEnd) {
    EXPECT_EXIT(std::exit(run_until_closed()), ::testing::ExitedWithCode(EXIT_CODE_NORMAL), "");
    ASSERT_EQ(std::filesystem::file_size(folder + "CONFIG.DAT"), 216u);
    const GameOption o = written();
    EXPECT_STREQ(o.player_name, "Player");
    EXPECT_EQ(o.detection_count, 1);
    EXPECT_NE(o.max_shadow_detail, 255);
    ASSERT_EQ(std::filesystem::file_size(folder + "VCONFIG.DAT"), 29u);

    // The next run finds them and does not detect again.
    EXPECT_EXIT(std::exit(run_until_closed()), ::testing::ExitedWithCode(EXIT_CODE_NORMAL), "");
    EXPECT_EQ(written().detection_count, 1);
}

TEST_F(OptionRun, AProcessEndingInAFatalErrorLeavesTheOptionsAlone) {
    GameOption mine;
    mine.set_defaults();
    std::strcpy(mine.player_name, "Kept");
    std::filesystem::create_directories(folder);
    std::snprintf(save_folder, sizeof save_folder, "%s", folder.c_str());
    ASSERT_EQ(mine.save_default(), 216);
    VideoConfig video;
    video.set_defaults();
    video.width = 800;
    ASSERT_EQ(video.save_default(), 1);

    EXPECT_EXIT(
        {
            create_save_folder(nullptr);
            game_option.set_defaults();
            std::strcpy(game_option.player_name, "Broken");
            video_config.set_defaults();
            if (sys.init(nullptr)) error_report.fatal("Something went wrong");
            std::exit(3);
        },
        ::testing::ExitedWithCode(254), "Something went wrong");
    EXPECT_STREQ(written().player_name, "Kept");
    VideoConfig video_after;
    ASSERT_EQ(video_after.load("VCONFIG.DAT"), 1);
    EXPECT_EQ(video_after.width, 800);
}
