#pragma once
// Keyed integer rectangles filed in a uniform grid of square cells over the area
// (0, 0)..(width, height), so that the rectangles near a point or overlapping a query
// rectangle are found without visiting them all. An entry covering several cells sits in
// the list of each; the entry carries its own per-cell links, so the lists need no nodes,
// and each cell keeps its list's entry numbers side by side as well, for queries.
// Rectangles partly or wholly outside the area are filed in the border cells.
#include "core/DynArrayB.h"

#include <cstddef>
#include <cstdint>

// The caller's key: equal when the ids and the kind bytes (low byte of `kind`) are equal.
struct SpatialKey {
    int32_t id;
    int32_t kind;
};
static_assert(sizeof(SpatialKey) == 8, "keys are copied out as 8 bytes");

// One filed rectangle; a slot of the entry array, never stored on disk.
struct SpatialEntry {
    static constexpr int32_t INLINE_LINKS = 4;

    // What a query reads of an entry comes first, in its first 64 bytes.
    SpatialKey key;
    int32_t x1, y1, x2, y2; // inclusive
    int32_t cx1, cy1, cx2, cy2;
    // One link per covered cell, cell (cx, cy) at (cy - cy1) * (cx2 - cx1 + 1) + (cx - cx1).
    // Null pointers mean the inline arrays, so an entry may move with its array.
    int32_t* next_links;
    int32_t inline_next[INLINE_LINKS];
    int32_t number; // own entry number while in use; 0 marks a free slot
    int32_t* prev_links;
    int32_t inline_prev[INLINE_LINKS];
    int32_t link_capacity; // links per array: 4 while inline

    int32_t* next() { return next_links ? next_links : inline_next; }
    int32_t* prev() { return prev_links ? prev_links : inline_prev; }
    int32_t link_index(int32_t cx, int32_t cy) const { return (cy - cy1) * (cx2 - cx1 + 1) + (cx - cx1); }
};
// Queries hand the key out as the entry's first 8 bytes.
static_assert(offsetof(SpatialEntry, key) == 0 && offsetof(SpatialKey, id) == 0 &&
                  offsetof(SpatialKey, kind) == 4,
              "the key leads the entry");
static_assert(offsetof(SpatialEntry, inline_next) + sizeof(SpatialEntry::inline_next) <= 64,
              "a query reads one cache line's worth of an entry");

class SpatialIndex {
public:
    struct Cell {
        static constexpr int32_t INLINE_MEMBERS = 10;

        int32_t head; // first entry of the cell's list, 0 = empty
        int32_t tail;
        // The list's entry numbers in its order, side by side: a query reads the entries
        // of a cell all at once instead of one link after another. Null means the inline
        // array; a cell that outgrows it takes one of its own, kept until the grid goes.
        int32_t* member_array;
        int32_t member_count;
        int32_t member_capacity; // 0 while inline
        int32_t inline_members[INLINE_MEMBERS];

        int32_t* members() { return member_array ? member_array : inline_members; }
        const int32_t* members() const { return member_array ? member_array : inline_members; }
    };
    static_assert(sizeof(Cell) == 64, "a cell record is a cache line's worth");

    uint32_t cell_size = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    Cell* cells = nullptr; // columns * rows, row by row
    DynArrayB entries;     // SpatialEntry slots; entry numbers are slot numbers

    SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;
    ~SpatialIndex();

    // Drops every entry and sets up the grid. A cell size of 0 or an empty area leaves the
    // index without cells: nothing can be filed or found then.
    void init(int32_t width, int32_t height, uint32_t cell_size);
    void deinit();

    // The new entry's number, or 0 for an invalid rectangle (x2 < x1 or y2 < y1).
    int32_t add(SpatialKey key, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Removes the entry with the key filed with this rectangle; with an invalid rectangle,
    // every entry with the key.
    void remove(SpatialKey key, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void remove_all(SpatialKey key);
    void remove_entry(int32_t number);
    void move(SpatialKey key, int32_t old_x1, int32_t old_y1, int32_t old_x2, int32_t old_y2, int32_t x1,
              int32_t y1, int32_t x2, int32_t y2);
    // 0 for an invalid new rectangle (or a free entry number), else 1.
    int32_t move_entry(int32_t number, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // The entry in use under the number; any other number is fatal.
    SpatialEntry& operator[](int32_t number);

    // Appends the key of every entry overlapping the rectangle (bounds included) to `result`
    // (8-byte elements), each once; returns how many.
    int32_t query_rect(DynArray& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Stores in `result` the keys of up to n entries nearest to the point, nearest first,
    // among the 5 x 5 cells around it and no farther than `limit` (0: width + height).
    int32_t find_nearest(SpatialKey* result, int32_t x, int32_t y, int32_t n, int32_t limit);
    int32_t check_cell(int32_t cx, int32_t cy);

private:
    struct Range {
        int32_t cx1, cy1, cx2, cy2;
    };
    bool cell_range(Range& range, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    int32_t column_of(int32_t x) const;
    int32_t row_of(int32_t y) const;
    Cell& cell(int32_t cx, int32_t cy) { return cells[cy * columns + cx]; }
    // Unchecked: the number is live or a link of a live entry.
    SpatialEntry& entry(int32_t number) {
        return *reinterpret_cast<SpatialEntry*>(entries.data + size_t(number - 1) * sizeof(SpatialEntry));
    }
    bool is_free(int32_t number) const;
    static bool same_key(SpatialKey a, SpatialKey b) {
        return a.id == b.id && int8_t(a.kind) == int8_t(b.kind);
    }
    int32_t find_in_cell(SpatialKey key, int32_t cx, int32_t cy);

    int32_t find_last(SpatialKey key) const;
    template <class Fn> void each_cell(const SpatialEntry& e, Fn fn);
    void link(int32_t number);
    void unlink(int32_t number);
    void set_up(SpatialEntry& e, const Range& range, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static void release_links(SpatialEntry& e);
    void release_all_links();
    void release_cells();
};
