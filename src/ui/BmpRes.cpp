/*
 * Holds a named set of bitmap entries and finds them by name without regard to case. Loading
 * prefers a binary cache and falls back to the database table, after which the cache may be
 * written again. Files and cache share one image layout, so the same two helpers serve both. The
 * name index is built at the first search and dropped whenever the entries are freed.
 */
#include "ui/BmpRes.h"

#include "core/Database.h"
#include "core/File.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/TableBin.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {
constexpr const char* INTERFACE_SET_FILE = "RESOURCE\\INTERFAC.SET";
constexpr int32_t RECORD_WIDTH = 65;
int32_t interface_set_no = 0; // looked up once, again only when the registry changed

std::vector<uint8_t> cache_image(const BmpRes& set) {
    // A set without entries still gives a valid image: the header alone.
    const size_t n = set.count >= 1 && set.entries ? size_t(set.count) : 0;
    std::vector<uint8_t> bytes(BmpRes::HEADER_SIZE + n * sizeof(BmpEntry));
    bytes[0] = 1;
    std::memcpy(&bytes[1], &set.count, 4); // the reserved word stays 0
    if (n) std::memcpy(bytes.data() + BmpRes::HEADER_SIZE, set.entries, n * sizeof(BmpEntry));
    return bytes;
}

// Fills the set from a cache image; false (set untouched) when its length does not match
// its count.
bool fill_from_image(BmpRes& set, const uint8_t* bytes, int32_t size) {
    if (size < BmpRes::HEADER_SIZE) return false;
    int32_t n;
    std::memcpy(&n, bytes + 1, 4);
    // The size is worked out in 64 bits so that a huge count cannot wrap round to a matching
    // length.
    const int64_t want = BmpRes::HEADER_SIZE + (n < 1 ? 0 : int64_t(n) * int64_t(sizeof(BmpEntry)));
    // A negative count needs its own test, since it would otherwise match a bare header.
    if (n < 0 || want != size) return false;
    set.free();
    set.count = n;
    if (n >= 1) {
        set.entries = static_cast<BmpEntry*>(mem_alloc(size_t(n) * sizeof(BmpEntry)));
        std::memcpy(set.entries, bytes + BmpRes::HEADER_SIZE, size_t(n) * sizeof(BmpEntry));
        // A damaged cache may fill a name to its field's end: it ends there, as the table's would.
        for (int32_t i = 0; i < n; ++i) {
            set.entries[i].name[sizeof set.entries[i].name - 1] = 0;
            set.entries[i].texture[sizeof set.entries[i].texture - 1] = 0;
        }
    }
    set.loaded = 1;
    return true;
}
} // namespace

void bmp_res_cache_name(const char* set_name, char* out, int out_size) {
    std::snprintf(out, size_t(out_size), "RESOURCE\\BMP_%s.BIN", set_name);
}

void BmpRes::free() {
    if (entries) mem_del(entries);
    entries = nullptr;
    loaded = 0;
    // The index has to go with the entries: a new block could get the same address and count, and
    // find() would then take the old slots as current.
    name_slots.clear();
    indexed_entries = nullptr;
    indexed_count = 0;
}

namespace {
// The hash of a bitmap name with case ignored, as the comparison ignores it (A to Z).
uint32_t folded_name_hash(const char* name) {
    uint32_t h = 2166136261u;
    for (; *name; ++name) {
        const uint8_t c = uint8_t(*name);
        // Names that compare equal must hash equal, or the search would start at the wrong slot.
        h = (h ^ (c >= 'A' && c <= 'Z' ? c + 32u : c)) * 16777619u;
    }
    return h;
}
} // namespace

void BmpRes::index_names() const {
    uint32_t size = 8;
    // The size stays a power of two, so the mask works as a modulo, and at least half the slots
    // stay empty, so every probe meets an end. 100 entries get 256 slots.
    while (size < 2 * uint32_t(count))
        size *= 2;
    name_slots.assign(size, 0);
    slot_mask = size - 1;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = folded_name_hash(entries[i].name) & slot_mask;
        bool seen = false;
        for (; name_slots[at] && !seen; at = (at + 1) & slot_mask)
            seen = strcasecmp(entries[name_slots[at] - 1].name, entries[i].name) == 0;
        // Slots hold the index plus 1, as 0 marks an empty one. Of several entries with the same
        // name the first wins, as in a search from the front.
        if (!seen) name_slots[at] = i + 1;
    }
    indexed_entries = entries;
    indexed_count = count;
}

BmpEntry* BmpRes::find(const char* name) const {
    if (!name || !loaded || !entries) return nullptr;
    // A screen finds a bitmap by name for every button it makes, in sets of hundreds: by the
    // name's hash, not by comparing every entry.
    if (name_slots.empty() || indexed_entries != entries || indexed_count != count) index_names();
    for (uint32_t at = folded_name_hash(name) & slot_mask; name_slots[at]; at = (at + 1) & slot_mask)
        if (strcasecmp(entries[name_slots[at] - 1].name, name) == 0) return &entries[name_slots[at] - 1];
    return nullptr;
}

bool BmpRes::is_bin_current(const char* set_name) const {
    char cache[File::MAX_NAME];
    bmp_res_cache_name(set_name, cache, sizeof cache);
    // The marker file forces a reload from the table even when a cache exists.
    if (!misc.is_file_exist(cache) || misc.is_file_exist(TableBin::REGEN_MARKER)) return false;
    return misc.compare_file_time(cache, INTERFACE_SET_FILE) >= 0;
}

void BmpRes::load(const char* set_name) {
    char cache[File::MAX_NAME];
    bmp_res_cache_name(set_name, cache, sizeof cache);
    // An unreadable or mismatched cache falls through to the table.
    if (is_bin_current(set_name) && TableBin::read_bin(cache, [this](const uint8_t* b, int32_t n) {
            return fill_from_image(*this, b, n);
        }))
        return;
    free();
    load_from_table(set_name);
    loaded = 1;
    if (TableBin::gen_bin_wanted()) TableBin::write_bin(cache, cache_image(*this));
}

void BmpRes::load_from_table(const char* set_name) {
    if (!game_set.is_init) game_set.init();
    // The remembered number is checked against the registry before use, because the sets may have
    // been renumbered since.
    const bool known = interface_set_no >= 1 && interface_set_no <= game_set.set_count &&
                       std::strcmp(game_set.sets[interface_set_no - 1].code, "INTERFAC") == 0;
    if (!known) interface_set_no = game_set.find_set("INTERFAC");
    // The set that was open is noted so that the caller finds it open again afterwards.
    const int32_t before = game_set.set_open ? game_set.open_set_no : 0;
    const bool switched = before != interface_set_no;
    if (switched) {
        if (game_set.set_open) game_set.close_set();
        game_set.open_set(interface_set_no);
    }
    Database* db = game_set.open_db(set_name);
    count = db->rec_count();
    // Zeroed memory matters to equals_file(), which compares whole entries byte by byte.
    entries = count >= 1 ? static_cast<BmpEntry*>(mem_alloc_zero(size_t(count) * sizeof(BmpEntry))) : nullptr;
    for (int32_t n = 1; n <= count; ++n) {
        const uint8_t* r = db->read(n);
        BmpEntry& e = entries[n - 1];
        misc.copy_field(e.name, r, 8);
        misc.copy_field(e.texture, r + 8, 32);
        const int widths[7] = {4, 4, 4, 4, 1, 4, 4};
        int16_t* values[7] = {&e.src_x1, &e.src_y1, &e.src_x2, &e.src_y2, &e.rotation, &e.width, &e.height};
        // The numbers follow the 8 name and 32 texture bytes; they start at 40, 44, 48, 52, 56, 57
        // and 61 and end at 65.
        int at = 40;
        for (int k = 0; k < 7; ++k) {
            *values[k] = int16_t(misc.field_atoi(r + at, widths[k]));
            at += widths[k];
        }
        static_assert(40 + 4 * 6 + 1 == RECORD_WIDTH, "record width");
    }
    db->close();
    if (switched) {
        game_set.close_set();
        if (before) game_set.open_set(before);
    }
}

void BmpRes::write(File& file) const {
    const std::vector<uint8_t> bytes = cache_image(*this);
    file.file_write(bytes.data(), uint32_t(bytes.size()));
}

bool BmpRes::read(File& file) {
    // The image takes up everything from the current position to the end of the file; data behind
    // it would make the length mismatch and the read fail.
    const int32_t size = file.file_size() - file.file_pos();
    if (size < HEADER_SIZE) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.file_read(bytes.data(), uint32_t(size))) return false;
    return fill_from_image(*this, bytes.data(), size);
}

int32_t BmpRes::equals_file(File& file) const {
    BmpRes other;
    // An unreadable image counts as different.
    if (!other.read(file) || other.count != count) return 0;
    if (!entries || count < 1) return 1;
    return std::memcmp(other.entries, entries, size_t(count) * sizeof(BmpEntry)) == 0;
}
