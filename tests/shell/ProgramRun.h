#pragma once
// Whole runs of the program, each in a process of its own: a scratch user data folder and a
// game folder with the files the start-up reads (and the waves the sound table plays) as the
// current folder.
#include "support/TestPaths.h"
#include "SysTestReset.h"
#include "core/FileTestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ProgramRun : public ::testing::Test {
protected:
    FileTestDir home;
    FileTestDir game_folder;
    std::filesystem::path old_cwd;
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
        old_cwd = std::filesystem::current_path();
        copy_game_files(game_folder.dir);
        std::filesystem::current_path(game_folder.dir);
    }
    void TearDown() override { std::filesystem::current_path(old_cwd); }

public:
    static void copy_game_files(const std::string& folder) {
        copy_cursor_files(folder);
        std::filesystem::copy_file(std::filesystem::path(MV_GAME_DIR) / "RESOURCE" / "WAVE.RES",
                                   std::filesystem::path(folder) / "RESOURCE" / "WAVE.RES");
    }
};
