#pragma once
// The files of a folder that match a wildcard ("SAVE\*.SAV"), with their sizes and
// last-write times: a DynArray of FileEntry records.
#include "core/DynArray.h"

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
