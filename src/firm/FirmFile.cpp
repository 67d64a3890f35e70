/*
 * Reads and writes restaurant layouts: a versioned header and, for body kind 1, the rooms and the
 * furniture of each floor. `read_header` takes in the header alone and keeps the path, from which
 * `apply` later loads the whole file. `apply` changes the restaurant only after `parse` has
 * accepted all of the body. `make_bytes` writes the fields in the order the parser reads them, so
 * a change to the format has to be made on both sides.
 */
#include "firm/FirmFile.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "tables/RoomRes.h"

#include <cstring>

namespace firm_file {
// Four bytes without a closing zero, so it has to be compared and copied by length, not as a
// string.
constexpr char MAGIC[4] = {'F', 'i', 'r', 'm'};
// Rooms of this kind have no wall texture in the file, so the kind decides how many bytes a room
// takes.
constexpr int32_t NO_WALL_ROOM_KIND = 4;

// Little-endian reads that refuse to run past the bytes.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    // Stays at or below `size`; the remaining length `size - pos` is unsigned and would wrap round
    // otherwise.
    size_t pos;
    bool ok = true;

    // A failure sticks: later reads fail too, leaving `pos` and the target untouched. Callers can
    // therefore read several fields and test `ok` once.
    bool take(void* out, size_t n) {
        if (!ok || n > size - pos) return ok = false;
        std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    // The bytes start at zero, so a failed read yields 0. The low byte comes first: 0x34, 0x12
    // reads as 0x1234.
    int16_t i16() {
        uint8_t b[2] = {};
        take(b, 2);
        return int16_t(b[0] | b[1] << 8);
    }
    int32_t i32() {
        uint8_t b[4] = {};
        take(b, 4);
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    // A zero-padded text field; the last byte always ends it.
    void text(char* out, size_t n) {
        take(out, n);
        out[n - 1] = 0;
    }
    void texture(LayoutTexture& t) {
        text(t.name, sizeof t.name);
        t.width = i16();
        t.height = i16();
    }
    // A count of records of `record` bytes that must all lie within the bytes.
    int32_t count(size_t record) {
        // Divides the remaining bytes instead of multiplying the count, which could overflow. With
        // 100 bytes left and records of 38, at most 2 pass. A bad count returns 0, so the caller's
        // resize stays small.
        const int32_t n = i32();
        if (!ok || n < 0 || size_t(n) > (size - pos) / record) ok = false;
        return ok ? n : 0;
    }
};

struct ByteWriter {
    std::vector<uint8_t> out;
    void i16(int16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    void i32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    }
    void text(const char* s, size_t n) {
        // Leaves room for at least one closing zero: "chair" in a field of 17 becomes 5 letters
        // and 12 zeros, and a longer text is cut to 16.
        const size_t len = strnlen(s, n - 1);
        out.insert(out.end(), s, s + len);
        out.insert(out.end(), n - len, 0);
    }
    void texture(const LayoutTexture& t) {
        text(t.name, sizeof t.name);
        i16(t.width);
        i16(t.height);
    }
    // Takes `code_size` + 5 bytes: 38 for an item set with its code of 33, 22 for an item with 17.
    // The parser reads these same widths.
    void placement(const LayoutPlacement& p, size_t code_size) {
        text(p.code, code_size);
        out.push_back(uint8_t(p.direction));
        i16(p.x);
        i16(p.y);
    }
};
} // namespace firm_file
using namespace firm_file;

void FirmFile::report_invalid() const {
    error_report.show("Invalid FirmFile: \"%s\"", path);
}

// Reads into locals and sets the members only once the whole header has been read, so a refused
// header leaves the object as it was. Version 2 added the first storey and version 3 the width and
// height; they are 0 for older files.
bool FirmFile::parse_header(const uint8_t* data, size_t size, size_t& pos) {
    ByteReader r{data, size, 0};
    char magic[4] = {};
    if (!r.take(magic, 4) || std::memcmp(magic, MAGIC, 4)) return false;
    const int16_t v = r.i16();
    if (!r.ok || v < 1 || v > 3) return false;
    const int16_t kind = r.i16();
    const int16_t floors = r.i16();
    const int16_t first = v >= 2 ? r.i16() : 0;
    char code[33] = {};
    r.text(code, sizeof code);
    const int16_t w = v >= 3 ? r.i16() : 0;
    const int16_t h = v >= 3 ? r.i16() : 0;
    if (!r.ok) return false;
    version = v;
    body_kind = kind;
    floor_count = floors;
    first_storey = first;
    std::memcpy(building, code, sizeof building);
    width = w;
    height = h;
    pos = r.pos;
    return true;
}

bool FirmFile::read_header(File* file) {
    // Kept before anything is checked, since `report_invalid` names the file by it.
    std::strncpy(path, file->file_name, sizeof path - 1);
    uint8_t bytes[MAX_HEADER_SIZE] = {};
    const int32_t size = file->file_size();
    // Reads no more than the file holds, as a short header of an old version may be smaller than
    // the largest one.
    const uint32_t n = uint32_t(size < 0 ? 0 : size < MAX_HEADER_SIZE ? size : MAX_HEADER_SIZE);
    size_t pos = 0;
    if (n == 0 || !file->file_read(bytes, n) || !parse_header(bytes, n, pos)) {
        report_invalid();
        return false;
    }
    return true;
}

// A body kind other than 1 succeeds with an empty body. On failure the body may be partly filled
// and must not be used.
bool FirmFile::parse(const uint8_t* data, size_t size, LayoutBody& body) {
    size_t pos = 0;
    if (!parse_header(data, size, pos)) return false;
    body = {};
    if (body_kind != 1) return true;
    ByteReader r{data, size, pos};
    const int16_t rooms = r.i16();
    // Each room takes at least its code, five numbers and one texture.
    if (!r.ok || rooms < 0 || size_t(rooms) > (size - r.pos) / (9 + 10 + TEXTURE_SIZE)) return false;
    for (int32_t k = 0; k < rooms && r.ok; ++k) {
        LayoutRoom room;
        r.text(room.kind_code, sizeof room.kind_code);
        room.kind = int16_t(room_res.find(room.kind_code));
        room.floor = r.i16();
        room.x1 = r.i16();
        room.y1 = r.i16();
        room.x2 = r.i16();
        room.y2 = r.i16();
        r.texture(room.floor_texture);
        // Depends on the kind found for the code. A different answer here would shift the reading
        // of all that follows by one texture.
        room.has_wall_texture = room.kind != NO_WALL_ROOM_KIND;
        if (room.has_wall_texture) r.texture(room.wall_texture);
        body.rooms.push_back(room);
    }
    if (floor_count < 0) return false;
    // Floors lie in the file from the top down: a count of 3 reads 3, 2, 1. Their numbers are not
    // stored but follow from this order.
    for (int32_t f = floor_count; f >= 1 && r.ok; --f) {
        LayoutFloor floor;
        floor.floor = int16_t(f);
        r.texture(floor.floor_texture);
        r.texture(floor.wall_texture);
        floor.item_sets.resize(size_t(r.count(SET_RECORD_SIZE)));
        for (LayoutPlacement& p : floor.item_sets) {
            r.text(p.code, 33);
            r.take(&p.direction, 1);
            p.x = r.i16();
            p.y = r.i16();
        }
        floor.items.resize(size_t(r.count(ITEM_RECORD_SIZE)));
        for (LayoutPlacement& p : floor.items) {
            r.text(p.code, 17);
            r.take(&p.direction, 1);
            p.x = r.i16();
            p.y = r.i16();
        }
        body.floors.push_back(std::move(floor));
    }
    // Catches bytes that ended early: the loops stop at the first failed read, but the record
    // being read was still added.
    return r.ok;
}

bool FirmFile::apply(Firm* firm) {
    File file;
    std::vector<uint8_t> bytes;
    // A layout that went from the folder since the list was made is refused like a damaged
    // one: the restaurant stays unfurnished and the game goes on.
    if (misc.is_file_exist(path) && file.file_open(path, 0)) {
        const int32_t size = file.file_size();
        bytes.resize(size_t(size > 0 ? size : 0));
        // A failed read empties the bytes, so it ends in the same refusal as a missing file.
        if (!bytes.empty() && !file.file_read(bytes.data(), uint32_t(bytes.size()))) bytes.clear();
        file.file_close();
    }
    LayoutBody body;
    if (bytes.empty() || !parse(bytes.data(), bytes.size(), body)) {
        report_invalid();
        return false;
    }
    apply_body(firm, body);
    return true;
}

// The caller must keep the header and body in step: `floor_count` has to match the number of
// floors in the body, which must be listed from the top down, because the parser numbers them by
// position.
std::vector<uint8_t> FirmFile::make_bytes(const FirmFile& h, const LayoutBody& body) {
    ByteWriter w;
    w.out.insert(w.out.end(), MAGIC, MAGIC + 4);
    w.i16(h.version);
    w.i16(h.body_kind);
    w.i16(h.floor_count);
    if (h.version >= 2) w.i16(h.first_storey);
    w.text(h.building, sizeof h.building);
    if (h.version >= 3) {
        w.i16(h.width);
        w.i16(h.height);
    }
    if (h.body_kind != 1) return w.out;
    w.i16(int16_t(body.rooms.size()));
    for (const LayoutRoom& room : body.rooms) {
        w.text(room.kind_code, sizeof room.kind_code);
        w.i16(room.floor);
        w.i16(room.x1);
        w.i16(room.y1);
        w.i16(room.x2);
        w.i16(room.y2);
        w.texture(room.floor_texture);
        // The flag must agree with the room's kind, since the parser decides from the kind whether
        // to expect this texture.
        if (room.has_wall_texture) w.texture(room.wall_texture);
    }
    for (const LayoutFloor& floor : body.floors) {
        w.texture(floor.floor_texture);
        w.texture(floor.wall_texture);
        w.i32(int32_t(floor.item_sets.size()));
        for (const LayoutPlacement& p : floor.item_sets)
            w.placement(p, 33);
        w.i32(int32_t(floor.items.size()));
        for (const LayoutPlacement& p : floor.items)
            w.placement(p, 17);
    }
    return w.out;
}
