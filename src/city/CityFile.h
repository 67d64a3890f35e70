#pragma once
// A city map file "CITY\<name>.MAP": a little-endian header (kind, version, width, height)
// and fixed-layout sections (terrain heights, land textures, roads, decor, water, street
// lights, city boxes, buildings, firms, empty spaces, walker emitters, place buildings,
// mouse-limit planes). Versions 1 to 33 are read, version 33 is written.
#include <cstdint>

class City;
class File;
struct CityFileInfo;

class CityFile {
public:
    static constexpr int16_t KIND = 1;
    static constexpr int16_t VERSION = 33;

    // Bits of the section mask given to `read`.
    enum : int32_t {
        ALL_SECTIONS = -1,
        SECTION_TERRAIN = 0x0001,
        SECTION_LAND_TEXTURE = 0x0002,
        SECTION_DECOR = 0x0008,
        SECTION_WATER = 0x0010,
        SECTION_STREET_LIGHT = 0x0020,
        SECTION_CITY_BOX = 0x0040,
        SECTION_WALKER_EMITTER = 0x0400,
        SECTION_MOUSE_LIMIT = 0x1000,
    };

    // Fills kind, version and, for kind 1, width and height from the file's first words;
    // a file too short for them leaves the fields 0.
    static void read_header(File* file, CityFileInfo& info);
    // Opens the file of the record and reads the sections that `mask` selects into the city
    // (decor objects are never created from here). The header is read into a copy: the
    // listing keeps what it read when the folder was scanned.
    static void read(const CityFileInfo& info, City* city, int32_t mask);
    // The sections after the header, by the record's version; a version outside 1..33 reads
    // nothing. A damaged file stops at the damage with one message naming the file; what was
    // already taken into the city stays. The file is left after the last byte read.
    static void read_body(const CityFileInfo& info, File* file, City* city, int32_t mask);

    // The readers of each version: its sections in file order.
    static void read_v1(const CityFileInfo&, File*, City*, int32_t);
    static void read_v2(const CityFileInfo&, File*, City*, int32_t);
    static void read_v3(const CityFileInfo&, File*, City*, int32_t);
    static void read_v4(const CityFileInfo&, File*, City*, int32_t);
    static void read_v5(const CityFileInfo&, File*, City*, int32_t);
    static void read_v6(const CityFileInfo&, File*, City*, int32_t);
    static void read_v7(const CityFileInfo&, File*, City*, int32_t);
    static void read_v8(const CityFileInfo&, File*, City*, int32_t);
    static void read_v9(const CityFileInfo&, File*, City*, int32_t);
    static void read_v10(const CityFileInfo&, File*, City*, int32_t);
    static void read_v11(const CityFileInfo&, File*, City*, int32_t);
    static void read_v12(const CityFileInfo&, File*, City*, int32_t);
    static void read_v13(const CityFileInfo&, File*, City*, int32_t);
    static void read_v14(const CityFileInfo&, File*, City*, int32_t);
    static void read_v15(const CityFileInfo&, File*, City*, int32_t);
    static void read_v16(const CityFileInfo&, File*, City*, int32_t);
    static void read_v17(const CityFileInfo&, File*, City*, int32_t);
    static void read_v18(const CityFileInfo&, File*, City*, int32_t);
    static void read_v19(const CityFileInfo&, File*, City*, int32_t);
    static void read_v20(const CityFileInfo&, File*, City*, int32_t);
    static void read_v21(const CityFileInfo&, File*, City*, int32_t);
    static void read_v22(const CityFileInfo&, File*, City*, int32_t);
    static void read_v23(const CityFileInfo&, File*, City*, int32_t);
    static void read_v24(const CityFileInfo&, File*, City*, int32_t);
    static void read_v25(const CityFileInfo&, File*, City*, int32_t);
    static void read_v26(const CityFileInfo&, File*, City*, int32_t);
    static void read_v27(const CityFileInfo&, File*, City*, int32_t);
    static void read_v28(const CityFileInfo&, File*, City*, int32_t);
    static void read_v29(const CityFileInfo&, File*, City*, int32_t);
    static void read_v30(const CityFileInfo&, File*, City*, int32_t);
    static void read_v31(const CityFileInfo&, File*, City*, int32_t);
    static void read_v32(const CityFileInfo&, File*, City*, int32_t);
    static void read_v33(const CityFileInfo&, File*, City*, int32_t);

    // Writes the city as version 33 at the record's path. The file is written beside the old
    // one and takes its place only when complete; a write failure ends the program (as every
    // file write does) and leaves the old file as it was.
    static void write(CityFileInfo& info, City* city);
    static void set_header(CityFileInfo& info, const City* city);
    static void write_header(const CityFileInfo& info, File* file);
    static void write_body(File* file, City* city);
};
