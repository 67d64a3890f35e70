#pragma once
// Saved-game sections in tests: a section written through the save's own framing into bytes,
// bytes read back through it, and golden bytes built chunk by chunk from a record layout.
#include "../core/FileTestDir.h"
#include "core/File.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/PlacedItemSet.h"
#include "people/UnitChef.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "save/SaveFileIo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace section_kit {

// The bytes that open every section of a saved game's body.
inline constexpr uint8_t SECTION_MARKER[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};

// Where each section's bytes begin: just past each marker, in file order.
inline std::vector<size_t> bodies_after_markers(const std::vector<uint8_t>& b) {
    std::vector<size_t> at;
    for (auto it = b.begin(); (it = std::search(it, b.end(), SECTION_MARKER, SECTION_MARKER + 6)) != b.end(); it += 6)
        at.push_back(size_t(it - b.begin()) + 6);
    return at;
}

class Stream {
public:
    FileTestDir dir;

    // The bytes `write(File*)` puts in a fresh save file; empty (and a test failure) when the
    // writer fails.
    template <class W> std::vector<uint8_t> write(W write_fn) {
        File out;
        const std::string path = dir.path("SECTION");
        if (!save_io::open(out, path, true, "SECTION")) return {};
        const bool ok = write_fn(&out) && save_io::finish(out);
        EXPECT_TRUE(ok) << "the section's writer failed";
        return ok ? dir.read("SECTION") : std::vector<uint8_t>{};
    }
    // Reads the bytes back through `read(File*)`; its answer. `whole` opens the file as a
    // game's load does (its large read pieces) instead of as a plain read.
    template <class R> int32_t read(const std::vector<uint8_t>& bytes, R read_fn, bool whole = false) {
        dir.write("SECTION", bytes);
        File in;
        const std::string path = dir.path("SECTION");
        if (!(whole ? save_io::open_whole(in, path, "SECTION") : save_io::open(in, path, false, "SECTION")))
            return 0;
        return read_fn(&in);
    }
};

// Golden bytes: chunks (a uint16 length and the bytes) and raw values.
struct Bytes {
    std::vector<uint8_t> b;

    Bytes& raw(const void* p, size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    Bytes& chunk(const void* p, size_t n) {
        const uint16_t len = uint16_t(n);
        raw(&len, 2);
        return raw(p, n);
    }
    template <class T> Bytes& chunk_of(T v) { return chunk(&v, sizeof v); }
    Bytes& raw32(int32_t v) { return raw(&v, 4); }
    // A DynArray: its 32-byte header and, when it holds any, its elements.
    Bytes& dyn_array(int32_t capacity, int32_t grow, int32_t current, int32_t count, int32_t elem_size,
                     const void* elements) {
        const int32_t header[8] = {capacity, grow, current, count, elem_size, -1, 0, 0};
        chunk(header, sizeof header);
        if (count > 0) chunk(elements, size_t(count) * size_t(elem_size));
        return *this;
    }
    // An empty freed-slot queue.
    Bytes& no_queue() { return raw32(0); }
};

// With MV_CORPUS_DIR set, keeps the section's bytes behind a selector byte as a fuzzing seed
// of the harness (the folder <MV_CORPUS_DIR>/<harness>/ must exist).
inline void corpus(const char* harness, uint8_t selector, const char* name, const std::vector<uint8_t>& bytes) {
    const char* root = std::getenv("MV_CORPUS_DIR");
    if (!root || !*root) return;
    std::vector<uint8_t> seed{selector};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    std::FILE* f = std::fopen((std::string(root) + "/" + harness + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(seed.data(), 1, seed.size(), f);
    std::fclose(f);
}

// The end of a game for the companies, the chains, the firm list, the units, the rooms and the
// placed item sets. The units stand on no floor and the rooms' items belong to no item array
// of the test, so both go without giving anything back.
inline void end_companies_and_people() {
    for (Unit* u : unit_array.units)
        if (u) u->init_state = 0;
    unit_array.free_all();
    group_array.free_all();
    franchise_array.clear();
    firm_array.deinit();
    for (Room* r : room_array.rooms)
        if (r) r->items.clear(), r->item_sets.clear();
    room_array.free_all();
    placed_item_set_array.clear();
}

// A chef in slot 1 with a running morph, a stamp of 12345.5 and one text, then a server in slot
// 2, the last unit of the section; neither stands on a floor.
inline void add_chef_and_server() {
    auto* chef = static_cast<UnitChef*>(UnitArray::create_unit(2));
    chef->unit_type = 2;
    chef->order_stamp = 12345.5f;
    chef->add_award("Spoon");
    chef->morphs.assign(Unit::MORPH_INSTANCE_SIZE, 0x5A);
    unit_array.add_unit_at(chef, 1);
    Unit* server = UnitArray::create_unit(7);
    server->unit_type = 7;
    unit_array.add_unit_at(server, 2);
}

// A copy of the bytes with one byte changed.
inline std::vector<uint8_t> with_byte(std::vector<uint8_t> b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
}

// A copy of the bytes with the value's bytes put at `at` (which must lie inside them).
template <class T> std::vector<uint8_t> with_value(std::vector<uint8_t> b, size_t at, T v) {
    b.at(at + sizeof v - 1);
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
}

} // namespace section_kit
