#pragma once
// A city map file "CITY\<name>.MAP": its header words and the reading of its sections into a
// city. Only the header and the call of the reader stand here.
#include <cstdint>

class City;
class File;
struct CityFileInfo;

class CityFile {
public:
    // Every section of the file.
    static constexpr int32_t ALL_SECTIONS = -1;

    // Fills kind, version and, for kind 1, width and height from the file's first words;
    // a file too short for them leaves the fields 0.
    static void read_header(File* file, CityFileInfo& info);
    // Reads the sections that `mask` selects into the city.
    static void read(const CityFileInfo& info, City* city, int32_t mask);
};
