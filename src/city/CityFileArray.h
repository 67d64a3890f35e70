#pragma once
// The city map files "CITY\*.MAP", global `city_file_array`, with the size each file's header
// gives, numbered from 1.
#include "core/DynArray.h"

#include <cstdint>

class File;

struct CityFileInfo {
    int16_t recno;
    int16_t kind;    // first word of the file
    int16_t version; // second word
    char path[261];  // "CITY\" + the file name
    int16_t width;   // from the header when kind is 1, else 0
    int16_t height;
};

class CityFileArray {
public:
    DynArray files{int32_t(sizeof(CityFileInfo*)), 10, 0};

    CityFileArray() = default;
    CityFileArray(const CityFileArray&) = delete;
    CityFileArray& operator=(const CityFileArray&) = delete;
    ~CityFileArray() { deinit(); }

    void init() { scan(); }
    void deinit();
    void scan();
    // A new entry, from the open file or blank; its position.
    int32_t add(File* file);
    void del(int32_t i);

    int32_t size() const { return files.count; }
    CityFileInfo* get(int32_t i) const {
        void* p = files.get(i);
        return p ? *static_cast<CityFileInfo**>(p) : nullptr;
    }
    // The last entry whose file name (after the folder) equals `file_name`, case ignored; null
    // when none.
    CityFileInfo* find(const char* file_name) const;
};

extern CityFileArray city_file_array;
