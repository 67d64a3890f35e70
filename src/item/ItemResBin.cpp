// RESOURCE\ITEM.BIN: the finished item resource as a little-endian byte image. The 83-byte
// header, the 101-byte types, the 44-byte classes, the 12-byte dish entries, then per item its
// 248-byte record followed by its theme list, supplier list and layout grid. Pointer slots are
// stored as 0 and rebuilt on reading; the `items` slot carries our version word instead, and a
// copy whose version or length does not match its counts is refused, so the tables are read.
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/TableBin.h"
#include "item/ItemRes.h"
#include "scene/particle/ParticleEmitterRes.h"

#include <cstring>
#include <string>

namespace {
// Checked by ItemRes::read_bin before anything after it is used. Any change to the order, width or
// meaning of the stored fields needs a new value here, or copies written earlier would be read
// with the wrong layout.
constexpr uint32_t BIN_VERSION = 0x314E4249; // "IBN1"
constexpr int32_t HEADER_SIZE = 83;
constexpr int32_t RECORD_SIZE = 248;
// Sum of the widths written before it: 6 bytes of numbers, 107 of text, then 76 of values and
// zeros, 189 in all. The rest of the record takes 59 bytes more, which gives 248.
constexpr int32_t RECORD_TEXT_END = 189; // the particle file name starts here

// Appends to a vector it only refers to, so the vector must outlive it. Nothing is tagged or
// aligned: the order of the calls is the format, and Reader has to make the matching calls in the
// same order.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& bytes) : bytes(bytes) {}
    template <class T> void put(T value) {
        // Copies the bytes in host order, so the image is little-endian only because the host is.
        uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    void raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    template <size_t N> void text(const char (&s)[N]) {
        // The copy starts zeroed and takes at most N - 1 characters, so whatever lies after the
        // terminator in the source never reaches the image and equal texts give equal bytes.
        char copy[N] = {};
        std::memcpy(copy, s, strnlen(s, N - 1));
        raw(copy, N);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }

private:
    std::vector<uint8_t>& bytes;
};

// A cursor over bytes it doesn't own. Only `has` checks bounds; `get`, `raw`, `text` and `skip`
// trust the caller to have asked for enough bytes first.
class Reader {
public:
    Reader(const uint8_t* data, int32_t size) : data(data), size(size) {}
    bool has(int64_t n) const { return n >= 0 && int64_t(size - at) >= n; }
    bool at_end() const { return at == size; }
    int32_t position() const { return at; }
    template <class T> T get() {
        T value;
        std::memcpy(&value, data + at, sizeof(T));
        at += int32_t(sizeof(T));
        return value;
    }
    void raw(void* p, size_t n) {
        std::memcpy(p, data + at, n);
        at += int32_t(n);
    }
    // Always ends the text inside its width.
    template <size_t N> void text(char (&s)[N]) {
        raw(s, N);
        s[N - 1] = 0;
    }
    void skip(int32_t n) { at += n; }

private:
    const uint8_t* data;
    int32_t size;
    int32_t at = 0;
};
} // namespace

// Must stay in step with ItemInfo::read_bin, field by field. The fixed part comes to RECORD_SIZE
// bytes, and the variable lists follow it.
void ItemInfo::write_bin(std::vector<uint8_t>& bytes) const {
    Writer w(bytes);
    w.put(item_class);
    w.put(item_type);
    w.put(recno);
    w.text(name);
    w.text(description);
    w.text(anim_name);
    w.put(comfort);
    w.put(decoration);
    w.put(entertainment);
    w.put(value4);
    w.put(price);
    w.put(width);
    w.put(height);
    w.put(surface_height);
    w.put(mount_height);
    w.put(user_slot_count);
    w.put(use_spot_count);
    w.raw(use_spot_x, sizeof use_spot_x);
    w.raw(use_spot_y, sizeof use_spot_y);
    w.put(mirror_y);
    w.put(mirror_x);
    w.raw(use_spot_dir, sizeof use_spot_dir);
    w.put(maintenance_percent);
    w.put(shadow);
    w.put(shadow_kind);
    w.put(shadow_margin_x);
    w.put(shadow_margin_y);
    w.put(particle_script);
    w.raw(emitter_offset, sizeof emitter_offset);
    w.put(window_bottom);
    w.put(window_height);
    w.zeros(4);
    w.text(particle_file);
    w.put(uint32_t(0)); // themes
    // The count sits in the fixed part while the values come after the record, so a reader knows
    // the full length before it takes any of them.
    w.put(int16_t(themes.size()));
    w.put(uint32_t(0)); // suppliers
    w.put(int16_t(suppliers.size()));
    w.put(uint32_t(0)); // model
    w.put(uint32_t(0)); // load time
    w.put(uint32_t(0)); // use time
    w.put(uint8_t(0));  // bounds
    w.put(0.0f);
    w.put(0.0f);
    // Only tells whether a grid follows; its length isn't stored. The reader works it out as width
    // x height, so a filled layout must hold exactly that many cells.
    w.put(uint32_t(layout.empty() ? 0 : 1));
    w.put(uint8_t(0));
    for (int16_t t : themes)
        w.put(t);
    for (int16_t s : suppliers)
        w.put(s);
    if (!layout.empty()) w.raw(layout.data(), layout.size());
}

// Starts from a released item. A failure after the first check leaves fields half filled, so the
// caller must discard the item on -1, as ItemRes::read_bin does by releasing the whole table.
int32_t ItemInfo::read_bin(const uint8_t* data, int32_t size) {
    deinit();
    Reader in(data, size);
    if (!in.has(RECORD_SIZE)) return -1;
    item_class = in.get<int16_t>();
    item_type = in.get<int16_t>();
    recno = in.get<int16_t>();
    in.text(name);
    in.text(description);
    in.text(anim_name);
    comfort = in.get<int16_t>();
    decoration = in.get<int16_t>();
    entertainment = in.get<int16_t>();
    value4 = in.get<int16_t>();
    price = in.get<float>();
    width = in.get<int16_t>();
    height = in.get<int16_t>();
    surface_height = in.get<int16_t>();
    mount_height = in.get<int16_t>();
    user_slot_count = in.get<int16_t>();
    use_spot_count = in.get<int16_t>();
    in.raw(use_spot_x, sizeof use_spot_x);
    in.raw(use_spot_y, sizeof use_spot_y);
    mirror_y = in.get<uint8_t>();
    mirror_x = in.get<uint8_t>();
    in.raw(use_spot_dir, sizeof use_spot_dir);
    maintenance_percent = in.get<int8_t>();
    shadow = in.get<int16_t>();
    shadow_kind = in.get<uint8_t>();
    shadow_margin_x = in.get<uint8_t>();
    shadow_margin_y = in.get<uint8_t>();
    particle_script = in.get<int32_t>();
    in.raw(emitter_offset, sizeof emitter_offset);
    window_bottom = in.get<int16_t>();
    window_height = in.get<int16_t>();
    in.skip(4);
    // Catches a field added, dropped or resized above without the matching change to the constant.
    if (in.position() != RECORD_TEXT_END) return -1;
    in.text(particle_file);
    in.skip(4);
    const int16_t theme_total = in.get<int16_t>();
    in.skip(4);
    const int16_t supplier_total = in.get<int16_t>();
    // Model, load time, use time, bounds flag and the two model heights: 21 bytes, none of them
    // restored.
    in.skip(4 + 4 + 4 + 1 + 4 + 4);
    const uint32_t has_layout = in.get<uint32_t>();
    in.skip(1);
    // A model, bounds and grid are never current in a copy; they are made again on use.
    const int64_t grid = has_layout && width > 0 && height > 0 ? int64_t(width) * height : 0;
    // Negative counts are taken as empty lists, here and in the resizes below.
    const int64_t lists = int64_t(std::max<int16_t>(theme_total, 0)) + std::max<int16_t>(supplier_total, 0);
    // Checked before any list is sized. With 2 themes, 1 supplier and a 2 x 3 grid it needs 3 * 2
    // + 6 = 12 bytes after the record, and the method then returns 260.
    if (!in.has(lists * 2 + grid)) return -1;
    themes.resize(size_t(std::max<int16_t>(theme_total, 0)));
    for (int16_t& t : themes)
        t = in.get<int16_t>();
    suppliers.resize(size_t(std::max<int16_t>(supplier_total, 0)));
    for (int16_t& s : suppliers)
        s = in.get<int16_t>();
    if (grid) {
        layout.resize(size_t(grid));
        in.raw(layout.data(), layout.size());
        layout_loaded = 1;
    }
    return in.position();
}

std::vector<uint8_t> ItemRes::write_bin() {
    // The header counts go out ahead of the arrays they describe, so they have to be brought up to
    // date first.
    sync_counts();
    std::vector<uint8_t> bytes;
    Writer w(bytes);
    w.put(item_count);
    w.put(type_count);
    w.put(class_count);
    w.put(item_count); // capacity
    w.put(BIN_VERSION);
    w.zeros(12); // types, classes, layout archive
    w.put(uint32_t(0));
    w.put(dish_count);
    w.put(dish_count); // capacity
    w.put(unthemed_decor_count);
    w.raw(theme_decor_count, sizeof theme_decor_count);
    w.put(uint8_t(1));
    w.put(process_cursor);
    // The packed structs are written whole; the size asserts in the header keep their stored width
    // fixed.
    for (const ItemType& t : types)
        w.raw(&t, sizeof t);
    for (const ItemClass& c : classes)
        w.raw(&c, sizeof c);
    for (const DishItemEntry& e : dish_items)
        w.raw(&e, sizeof e);
    // Records differ in length, so they can only be found by reading in order from the first.
    for (const ItemInfo& item : items)
        item.write_bin(bytes);
    return bytes;
}

// All or nothing: the table is released first, and again if any check fails, so false always means
// an emptied table for the caller to build from the tables.
bool ItemRes::read_bin(const uint8_t* data, int32_t size) {
    deinit();
    Reader in(data, size);
    if (!in.has(HEADER_SIZE)) return false;
    const int32_t items_total = in.get<int32_t>();
    const int32_t types_total = in.get<int32_t>();
    const int32_t classes_total = in.get<int32_t>();
    in.skip(4);
    if (in.get<uint32_t>() != BIN_VERSION) return false;
    in.skip(16);
    const int32_t dish_total = in.get<int32_t>();
    in.skip(4);
    const int16_t unthemed = in.get<int16_t>();
    int16_t themed[THEME_SLOTS];
    in.raw(themed, sizeof themed);
    in.skip(1);
    const int32_t cursor = in.get<int32_t>();
    const auto count_of = [](int32_t n) { return int64_t(std::max(n, 0)); };
    // Tests the least possible size in 64 bits before allocating, so a damaged count can't cause a
    // huge resize. For 2 types, 1 class, 3 dishes and 10 items: 202 + 44 + 36 + 2480 = 2762 bytes.
    bool whole =
        items_total >= 0 && dish_total >= 0 && dish_total <= items_total &&
        in.has(count_of(types_total) * int64_t(sizeof(ItemType)) +
               count_of(classes_total) * int64_t(sizeof(ItemClass)) +
               count_of(dish_total) * int64_t(sizeof(DishItemEntry)) + int64_t(items_total) * RECORD_SIZE);
    if (whole) {
        types.resize(size_t(count_of(types_total)));
        for (ItemType& t : types)
            in.raw(&t, sizeof t);
        classes.resize(size_t(count_of(classes_total)));
        for (ItemClass& c : classes)
            in.raw(&c, sizeof c);
        dish_items.resize(size_t(count_of(dish_total)));
        for (DishItemEntry& e : dish_items) {
            in.raw(&e, sizeof e);
            // Dish items must be the last numbers of the table: with 10 items and 3 dishes, only
            // 8, 9 and 10 pass.
            whole = whole && e.item > items_total - dish_total && e.item <= items_total;
        }
        items.resize(size_t(items_total));
        for (int32_t n = 1; whole && n <= items_total; ++n) {
            ItemInfo& item = items[size_t(n - 1)];
            // The item reads from its own view of the remaining bytes, so this cursor moves only
            // by the length returned.
            const int32_t used = item.read_bin(data + in.position(), size - in.position());
            // Records must carry their own number and name types and classes the copy holds.
            whole = used > 0 && item.recno == n && item.item_type >= 1 && item.item_type <= types_total &&
                    item.item_class >= 1 && item.item_class <= classes_total;
            if (whole) in.skip(used);
        }
        // Left-over bytes also refuse the copy, since they mean the counts and contents disagree.
        whole = whole && in.at_end();
    }
    if (!whole) {
        deinit();
        return false;
    }
    // These structs were copied raw, without Reader's text handling, so their strings are ended
    // here.
    for (ItemType& t : types)
        t.code[sizeof t.code - 1] = t.name[sizeof t.name - 1] = 0;
    for (ItemClass& c : classes)
        c.code[sizeof c.code - 1] = c.name[sizeof c.name - 1] = 0;
    unthemed_decor_count = unthemed;
    std::memcpy(theme_decor_count, themed, sizeof themed);
    // Zero up to the item count is accepted; anything else restarts the walk at 0.
    process_cursor = cursor >= 0 && cursor <= items_total ? cursor : 0;
    sync_counts();
    // The effects of the copy's items are compiled again; the stored script numbers stand.
    for (ItemInfo& item : items)
        if (item.particle_file[0]) particle_emitter_res.find(item.particle_file, 1);
    loaded = 1;
    return true;
}

// The table check comes first, so the archives are looked at only when it passes.
bool ItemRes::is_bin_current() const {
    if (!TableBin::is_bin_current(BIN_FILE)) return false;
    // The archives are required data: a missing one stops the program, naming it.
    for (const char* comparand : {LAYOUT_FILE, PSCRIPT_FILE}) {
        if (!misc.is_file_exist(comparand)) {
            error_report.fatal("Cannot open file %s.", comparand);
            return false;
        }
        // Only a negative result makes the copy stale; equal times still count as current.
        if (misc.compare_file_time(BIN_FILE, comparand) < 0) return false;
    }
    return true;
}
