#pragma once
// The files of a folder that match a wildcard ("SAVE\*.SAV"), with their sizes and
// last-write times: a DynArray of FileEntry records.
#include "core/DynArray.h"

#include <initializer_list>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct FileEntry {
    char name[261];      // without the folder
    uint32_t size;       // low 32 bits of the size
    uint64_t last_write; // 100-nanosecond intervals since 1 January 1601
};
#pragma pack(pop)
static_assert(sizeof(FileEntry) == 273, "file entry layout");

class FileList : public DynArray {
public:
    FileList();

    // Adds every file that matches the pattern (? and * as wildcards, letter case ignored)
    // after the entries already listed; with sort set, orders the whole list by name
    // without regard to case. Returns the number of entries in the list.
    int32_t scan(const char* pattern, uint8_t sort);

    FileEntry* get_entry(int32_t i) const { return static_cast<FileEntry*>(get(i)); }
};

// The names of the files in `folder` (a path as the disk spells it; "" is the current folder)
// that match each wildcard as `FileList::scan` matches them, one list per wildcard, each in
// case-blind name order. One pass over the folder serves every wildcard, and an entry whose
// kind the folder tells costs no status call: for a caller that needs the names only.
std::vector<std::vector<std::string>> list_file_names(const std::string& folder,
                                                      std::initializer_list<const char*> wildcards);
