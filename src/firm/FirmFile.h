#pragma once
// One restaurant layout file of the FIRM folder: its header as listed at start-up, and the
// furnished interior it holds, read whole and checked before anything of it is applied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class File;
class Firm;

// A texture named by its picture and its two size numbers, which tell same-named ones apart.
struct LayoutTexture {
    char name[33] = {};
    int16_t width = 0, height = 0;
};

struct LayoutRoom {
    char kind_code[9] = {};
    int16_t kind = 0; // `room_res`, 0 unknown
    int16_t floor = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    LayoutTexture floor_texture;
    LayoutTexture wall_texture; // absent from the file for kind 4 (no walls of its own)
    bool has_wall_texture = true;
};

// An item set or an item placed on a floor.
struct LayoutPlacement {
    char code[33] = {};
    int8_t direction = 0;
    int16_t x = 0, y = 0;
};

struct LayoutFloor {
    int16_t floor = 0; // 1 the ground storey
    LayoutTexture floor_texture, wall_texture;
    std::vector<LayoutPlacement> item_sets, items;
};

// The body: rooms in file order, floors from the top one down.
struct LayoutBody {
    std::vector<LayoutRoom> rooms;
    std::vector<LayoutFloor> floors;
};

class FirmFile {
public:
    static constexpr int32_t SET_RECORD_SIZE = 38, ITEM_RECORD_SIZE = 22, TEXTURE_SIZE = 37;
    static constexpr int32_t MAX_HEADER_SIZE = 49;

    int16_t recno = 0;
    int16_t version = 0;   // 1 to 3
    int16_t body_kind = 0; // 1 the body follows; anything else, no body
    char path[261] = {};   // as opened: "FIRM\" and the file name
    int16_t floor_count = 0;
    int16_t first_storey = 0; // versions 2 and 3
    char building[33] = {};   // the `building_res` code it was made for
    int16_t width = 0, height = 0; // that building's size in building cells (version 3)

    // The header at the file's start; false, with "Invalid FirmFile" shown once naming the
    // path, when it is no layout file (the entry is then left as it was).
    bool read_header(File* file);
    // The header from bytes; `pos` ends after it. False when they are not a layout header.
    bool parse_header(const uint8_t* data, size_t size, size_t& pos);
    // Header and body from bytes. False when the header is bad or a count or record runs past
    // the bytes; room kinds are looked up in `room_res`, which decides whether a room has a
    // wall texture.
    bool parse(const uint8_t* data, size_t size, LayoutBody& body);
    // Reads the file again and furnishes the firm from it; false, with the message naming the
    // file and nothing changed, when the file cannot be read or is damaged.
    bool apply(Firm* firm);
    // Furnishes the firm from a body read from this file: rooms and placements shifted toward
    // the front by the depth the firm's building has beyond the layout's, floors beyond the
    // firm's skipped, everything bought as the player buys it.
    void apply_body(Firm* firm, const LayoutBody& body) const;

    // The file's bytes for a header and a body (the sample-data builder and the tests).
    static std::vector<uint8_t> make_bytes(const FirmFile& header, const LayoutBody& body);

    // The shown message for a file that is no layout, naming the path.
    void report_invalid() const;
};
