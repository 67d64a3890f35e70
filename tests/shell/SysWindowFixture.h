#pragma once
// The system object with its window and device, offscreen, in a scratch folder that is the
// current folder (with the sample data's cursor files) and holds the saved-game folder
// "save/".
#include "SysTestReset.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

class SysWindowFixture : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;
    char old_save_folder[sizeof save_folder] = {};
    // Mode changes write the video configuration, which the next start reads.
    VideoConfig old_video_config;

    void SetUp() override {
        // The start-up opens the sound device: OpenAL's null device needs no sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        old_video_config = video_config;
        old_cwd = std::filesystem::current_path().string();
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        std::filesystem::current_path(dir.dir);
        copy_cursor_files(dir.dir);
        prepare_folder();
        std::filesystem::create_directories(dir.path("save/SAVE"));
        std::snprintf(save_folder, sizeof save_folder, "%s/save/", dir.dir.c_str());
        platform_message_box_reset_log();
        reset_sys_clocks();
        load_sample_tuning();
        ASSERT_EQ(sys.init(nullptr), 1);
    }
    // Changes to the game folder before the start-up reads it.
    virtual void prepare_folder() {}
    void TearDown() override {
        sys.deinit();
        game_play_res.free();
        reset_sys_clocks();
        std::filesystem::current_path(old_cwd);
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
        video_config = old_video_config;
    }
};
