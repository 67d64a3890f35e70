#pragma once
// Tests that read the sample game's tables: they run in the sample game folder with its
// data set open.
#include "support/TestPaths.h"
#include "core/GameSet.h"

#include <gtest/gtest.h>

#include <filesystem>

class SampleSetTest : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
    }
    void TearDown() override {
        game_set.deinit();
        std::filesystem::current_path(here);
    }
};
