#pragma once
// Where the user's data goes on this machine.
#include <string>

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; no trailing slash. Empty
// when neither can be found.
std::string host_user_data_folder();

// Creates a folder and every missing folder above it; true when it exists afterwards.
bool host_make_folders(const std::string& path);

// The game's data folder: where MORVANTA_DATA points, else the folder of the executable.
std::string host_game_folder();

// Makes the game's data folder the current folder, so that the game's relative paths
// ("RESOURCE\STD.SET") find their files. False when it cannot be entered.
bool host_enter_game_folder();
