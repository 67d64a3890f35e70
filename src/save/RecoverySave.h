#pragma once
// The game in progress set aside while a saved game loads over it. The check before a load
// reads every section, but a fault can still show only while a section is read into the
// game; the game the player was playing is then read back from this file, so a failed load
// costs the load and never the game.
namespace recovery_save {
// Below the saved-game folder; not a name the saved-game list shows.
inline constexpr char FILE_NAME[] = "SAVE\\RECOVERY.KEEP";

// Writes the game in progress. False, with the list's error text set, when it could not be
// written: the load must then not go on.
bool keep();
// Checks the save `file_name` (GameFile::check) and, when `keep_game`, keeps the game in
// progress meanwhile: the copy of the program reads the file's sections while this one writes
// the game. True when the file passed and the game, where asked, was kept; else false with the
// list's error text set (the check's refusal first), and nothing kept.
bool check_and_keep(const char* file_name, bool keep_game);
// After a failed load: releases what the load read, reads the kept game back (its view mode
// and the scenario autosave it had) and removes the file. False when the kept game did not
// read either.
bool bring_back();
// After a load that went: the kept game is not needed.
void discard();
} // namespace recovery_save
