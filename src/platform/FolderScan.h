#pragma once
// The entries of a folder (game path: backslashes and any letter case), files and
// sub-folders, in their case-blind name order whatever the file system keeps, so that
// every search through folders visits them in the same order. "." and ".." are left out.
#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool is_folder;
};

// Empty when the folder cannot be listed.
std::vector<FolderEntry> scan_folder_entries(const char* folder);
