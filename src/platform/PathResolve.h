#pragma once
// Game paths are written with backslashes and in any letter case ("RESOURCE\STD.SET").
// This is the one resolver every open, existence test and listing goes through: it turns
// backslashes into slashes and, where the exact name is missing, finds each component
// without regard to case.
#include <string>

std::string resolve_game_path(const char* path);
