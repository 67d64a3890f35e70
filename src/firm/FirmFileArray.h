#pragma once
// The restaurant layout files of the FIRM folder, global `firm_file_array`, read at start-up
// and numbered from 1.
#include "firm/FirmFile.h"

#include <cstdint>
#include <vector>

class File;

class FirmFileArray {
public:
    std::vector<FirmFile*> files; // entry n at n - 1

    FirmFileArray() = default;
    ~FirmFileArray() { deinit(); }
    FirmFileArray(const FirmFileArray&) = delete;
    FirmFileArray& operator=(const FirmFileArray&) = delete;

    // Lists every FIRM\*.FRM in name order and adds them from the last to the first; a file
    // that is no layout is skipped with one warning naming it.
    void init();
    // Every entry, the last first; then the list is empty.
    void deinit();
    int32_t size() const { return int32_t(files.size()); }
    // A new entry with the header of the open file (its name as opened is the path kept), or
    // an empty one without a file; its number, 0 when the file is no layout.
    int32_t add(File* file);
    void del(int32_t n);
    FirmFile* get(int32_t n) const { return n >= 1 && n <= size() ? files[size_t(n - 1)] : nullptr; }
    // The last entry whose file name, without folder and extension, is that of `name` (either
    // separator, case ignored); 0 when none.
    int32_t find(const char* name) const;
};

extern FirmFileArray firm_file_array;
