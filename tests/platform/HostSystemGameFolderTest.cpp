/*
 * Checks that host_game_folder follows MORVANTA_DATA when it is set and gives the running
 * executable's folder when it is not, and that entering a missing folder fails.
 */
#include "platform/HostSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

TEST(HostGameFolder, DataVariableWinsOverTheExecutableFolder) {
    const char* old = std::getenv("MORVANTA_DATA");
    // Copied, because the pointer from getenv may not outlive the environment changes below.
    const std::string saved = old ? old : "";
    const std::string cwd = std::filesystem::current_path();

    unsetenv("MORVANTA_DATA");
    const std::string exe_folder = host_game_folder();
    EXPECT_EQ(exe_folder, std::filesystem::canonical("/proc/self/exe").parent_path().string());

    const std::string tmp = std::filesystem::temp_directory_path();
    setenv("MORVANTA_DATA", tmp.c_str(), 1);
    EXPECT_EQ(host_game_folder(), tmp);
    ASSERT_TRUE(host_enter_game_folder());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tmp));

    setenv("MORVANTA_DATA", "/no/such/folder/here", 1);
    EXPECT_FALSE(host_enter_game_folder());

    // The working directory and the variable belong to the whole process, so later tests would
    // inherit them.
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    if (old) setenv("MORVANTA_DATA", saved.c_str(), 1);
    else unsetenv("MORVANTA_DATA");
}
