#include "core/FileTestDir.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

TEST(PathResolve, ComponentsResolveWithoutCase) {
    FileTestDir tmp;
    tmp.write("Save/Game1.sav", {1});
    const std::string base = tmp.dir + "/";
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME1.SAV").c_str()), base + "Save/Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "save/./game1.SAV").c_str()), base + "Save/./Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "SAVE\\").c_str()), base + "Save/");
    // Missing parts keep their spelling, from the first one that exists in no case.
    EXPECT_EQ(resolve_game_path((base + "SAVE\\NEW\\X.SAV").c_str()), base + "Save/NEW/X.SAV");
    EXPECT_EQ(resolve_game_path(""), "");
    EXPECT_EQ(resolve_game_path(nullptr), "");

    // A cached folder listing notices files that appear later.
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME2.SAV").c_str()), base + "Save/GAME2.SAV");
    tmp.write("Save/game2.sav", {2});
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME2.SAV").c_str()), base + "Save/game2.sav");

    // An exact name wins over its case twins; otherwise the pick is stable.
    tmp.write("Save/TWIN", {3});
    tmp.write("Save/twin", {4});
    EXPECT_EQ(resolve_game_path((base + "Save/twin").c_str()), base + "Save/twin");
    EXPECT_EQ(resolve_game_path((base + "Save/Twin").c_str()), base + "Save/TWIN");
}
