/*
 * Files keyed rectangles under the grid cells they cover and answers overlap and nearest-neighbour
 * searches from those cells alone. Adding turns a rectangle into a range of cells, takes a slot in
 * the entry array and appends the slot number to each covered cell's linked list and member array,
 * which hold the same numbers in the same order. Moving and removing undo those links first,
 * because an entry's link slots are worked out from the cell range it stores. Number 0 means no
 * entry throughout: it ends a list, marks a free slot and reports a failed add. Overlap queries
 * read the member arrays, while key lookups and the nearest search follow the links.
 */
#include "nav/SpatialIndex.h"

#include "core/Blob.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t ENTRY_GROW_STEP = 30;
constexpr int SPIRAL_STEPS = 25; // the 5 x 5 cells around the point's cell

int compare_distance(const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}
} // namespace

SpatialIndex::SpatialIndex() : entries(int32_t(sizeof(SpatialEntry)), ENTRY_GROW_STEP, 0, 0) {}

// The entries' link arrays are reached through the entry array, so they go in the body, while that
// member still exists.
SpatialIndex::~SpatialIndex() {
    release_all_links();
    release_cells();
}

void SpatialIndex::release_cells() {
    if (cells)
        for (int32_t i = 0; i < columns * rows; ++i)
            mem_del(cells[i].member_array);
    mem_del(cells);
}

// Must run before the entry array is cleared, since the pointers to the link arrays are kept in
// its slots. Free slots are skipped: remove_entry has released theirs.
void SpatialIndex::release_all_links() {
    for (int32_t i = entries.count; i >= 1; --i)
        if (!is_free(i)) release_links(entry(i));
}

void SpatialIndex::init(int32_t width_, int32_t height_, uint32_t cell_size_) {
    deinit();
    cell_size = cell_size_;
    width = width_;
    height = height_;
    if (cell_size == 0 || width < 1 || height < 1) {
        // No cells: a grid cannot be laid over an empty area or with cells of no size.
        columns = rows = 0;
    } else {
        // Rounds up so that a partial cell covers the remainder: a width of 100 with cells of 30
        // gives (100 + 29) / 30 = 4 columns. The sum is taken in 64 bits so that a large cell size
        // cannot wrap it.
        columns = int32_t((uint64_t(uint32_t(width)) + cell_size - 1) / cell_size);
        rows = int32_t((uint64_t(uint32_t(height)) + cell_size - 1) / cell_size);
        // Zeroed cells are ready as empty lists: head and tail 0, no members, and a null
        // member_array that selects the inline one.
        cells = static_cast<Cell*>(mem_alloc_zero(size_t(columns) * size_t(rows) * sizeof(Cell)));
    }
    entries.clear();
}

void SpatialIndex::deinit() {
    release_all_links();
    entries.clear();
    release_cells();
    cell_size = 0;
    width = height = columns = rows = 0;
}

// Coordinates outside the area fall into the border columns: with width 100 and cells of 30, -5
// gives 0, 95 gives 3 and 250 gives 3. Callers check that cells exist first, which also rules out
// dividing by a cell size of 0.
int32_t SpatialIndex::column_of(int32_t x) const {
    if (x < 0) return 0;
    if (x >= width) return columns - 1;
    return int32_t(uint32_t(x) / cell_size);
}

int32_t SpatialIndex::row_of(int32_t y) const {
    if (y < 0) return 0;
    if (y >= height) return rows - 1;
    return int32_t(uint32_t(y) / cell_size);
}

// Fails for a reversed rectangle or an index without cells. Otherwise the range has cx1 <= cx2 and
// cy1 <= cy2, because a larger coordinate never maps to a smaller cell.
bool SpatialIndex::cell_range(Range& range, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    if (x2 < x1 || y2 < y1 || !cells) return false;
    range = {column_of(x1), row_of(y1), column_of(x2), row_of(y2)};
    return true;
}

bool SpatialIndex::is_free(int32_t number) const {
    const auto* e = static_cast<const SpatialEntry*>(entries.get(number));
    return !e || e->number == 0;
}

// Overwrites the cell range that link_index depends on, so an entry already in the lists must be
// unlinked first. The link arrays only grow here: a range of 3 x 2 cells needs 6 links, more than
// the 4 inline ones, and a later smaller range keeps the larger arrays.
void SpatialIndex::set_up(SpatialEntry& e, const Range& range, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2) {
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    e.cx1 = range.cx1, e.cy1 = range.cy1, e.cx2 = range.cx2, e.cy2 = range.cy2;
    const int32_t n = (e.cx2 - e.cx1 + 1) * (e.cy2 - e.cy1 + 1);
    if (n > e.link_capacity) {
        // From the inline arrays the pointers are null, so this takes new arrays.
        e.next_links = static_cast<int32_t*>(mem_resize(e.next_links, size_t(n) * sizeof(int32_t)));
        e.prev_links = static_cast<int32_t*>(mem_resize(e.prev_links, size_t(n) * sizeof(int32_t)));
        e.link_capacity = n;
    }
    std::memset(e.next(), 0, size_t(n) * sizeof(int32_t));
    std::memset(e.prev(), 0, size_t(n) * sizeof(int32_t));
}

// next() and prev() choose the inline arrays by a null pointer, so the capacity has to return to
// the inline count together with the pointers.
void SpatialIndex::release_links(SpatialEntry& e) {
    mem_del(e.next_links);
    mem_del(e.prev_links);
    e.link_capacity = SpatialEntry::INLINE_LINKS;
}

// Runs fn(cell, link index, cx, cy) over the entry's cells, row by row.
template <class Fn> void SpatialIndex::each_cell(const SpatialEntry& e, Fn fn) {
    for (int32_t cy = e.cy1; cy <= e.cy2; ++cy)
        for (int32_t cx = e.cx1; cx <= e.cx2; ++cx)
            fn(cell(cx, cy), e.link_index(cx, cy), cx, cy);
}

// Appends the entry at the tail of the list of each cell it covers. set_up must have stored the
// range and made room for the links.
void SpatialIndex::link(int32_t number) {
    SpatialEntry& e = entry(number);
    each_cell(e, [&](Cell& c, int32_t k, int32_t cx, int32_t cy) {
        const int32_t capacity = c.member_array ? c.member_capacity : Cell::INLINE_MEMBERS;
        if (c.member_count == capacity) {
            auto* grown = static_cast<int32_t*>(
                mem_resize(c.member_array, size_t(capacity) * 2 * sizeof(int32_t)));
            // On the first growth, from 10 to 20, the numbers still sit in the inline array and
            // must be copied over by hand.
            if (!c.member_array) std::memcpy(grown, c.inline_members, sizeof c.inline_members);
            c.member_array = grown;
            c.member_capacity = capacity * 2;
        }
        c.members()[c.member_count++] = number;
        e.next()[k] = 0;
        e.prev()[k] = c.tail;
        if (c.tail) {
            SpatialEntry& t = entry(c.tail);
            // The old tail has its own range, so its slot for this cell differs from k: cell (2,
            // 1) is link 0 of an entry that starts there, but link 4 of one covering (1, 0)..(3,
            // 1).
            t.next()[t.link_index(cx, cy)] = number;
        } else {
            c.head = number;
        }
        c.tail = number;
    });
}

// Takes the entry out of each covered cell, using the range it was linked with. Its slot, number
// and link arrays stay, so move_entry can link it again.
void SpatialIndex::unlink(int32_t number) {
    SpatialEntry& e = entry(number);
    each_cell(e, [&](Cell& c, int32_t k, int32_t cx, int32_t cy) {
        int32_t* const end = c.members() + c.member_count;
        if (int32_t* at = std::find(c.members(), end, number); at != end) {
            // Closes the gap without reordering, which keeps the member array in the list's order.
            std::memmove(at, at + 1, size_t(end - at - 1) * sizeof(int32_t));
            --c.member_count;
        }
        // A link of 0 means the entry was the first or last of this cell, so the cell's head or
        // tail takes the neighbour instead.
        const int32_t p = e.prev()[k], n = e.next()[k];
        if (p) {
            SpatialEntry& pe = entry(p);
            pe.next()[pe.link_index(cx, cy)] = n;
        } else {
            c.head = n;
        }
        if (n) {
            SpatialEntry& ne = entry(n);
            ne.prev()[ne.link_index(cx, cy)] = p;
        } else {
            c.tail = p;
        }
        e.next()[k] = 0;
        e.prev()[k] = 0;
    });
}

// Keys are not checked for duplicates, so one key can be filed several times under different
// numbers.
int32_t SpatialIndex::add(SpatialKey key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Range range;
    if (!cell_range(range, x1, y1, x2, y2)) return 0;
    entries.add(nullptr);
    const int32_t number = entries.current;
    SpatialEntry& e = entry(number);
    e.number = number;
    e.key = key;
    // The slot's link fields must be set before set_up, which compares the capacity and resizes
    // these pointers.
    e.next_links = e.prev_links = nullptr;
    e.link_capacity = SpatialEntry::INLINE_LINKS;
    set_up(e, range, x1, y1, x2, y2);
    link(number);
    return number;
}

void SpatialIndex::remove_entry(int32_t number) {
    // A free number has no links to undo; unlinking its blank record would empty cell (0, 0).
    if (is_free(number)) return;
    // Unlinking reads the link arrays, so it comes before they are released.
    unlink(number);
    SpatialEntry& e = entry(number);
    release_links(e);
    e.number = 0;
    entries.remove_at(number);
}

// Returns the first match in list order, the one linked to this cell earliest, or 0.
int32_t SpatialIndex::find_in_cell(SpatialKey key, int32_t cx, int32_t cy) {
    for (int32_t i = cell(cx, cy).head; i;) {
        SpatialEntry& e = entry(i);
        if (same_key(e.key, key)) return i;
        i = e.next()[e.link_index(cx, cy)];
    }
    return 0;
}

int32_t SpatialIndex::find_last(SpatialKey key) const {
    for (int32_t i = entries.count; i >= 1; --i) {
        const auto* e = static_cast<const SpatialEntry*>(entries.get(i));
        if (e->number && same_key(e->key, key)) return i;
    }
    return 0;
}

// Only the rectangle's first cell is searched, and only the key is compared: if several entries
// with the key share that cell, the earliest linked goes. A key not found there removes nothing.
void SpatialIndex::remove(SpatialKey key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Range range;
    if (cell_range(range, x1, y1, x2, y2)) {
        if (int32_t i = find_in_cell(key, range.cx1, range.cy1)) remove_entry(i);
    } else {
        remove_all(key);
    }
}

void SpatialIndex::remove_all(SpatialKey key) {
    for (int32_t i = entries.count; i >= 1; --i) {
        const SpatialEntry& e = entry(i);
        // The number is tested first because a free slot may still hold an old key.
        if (e.number && same_key(e.key, key)) remove_entry(i);
    }
}

void SpatialIndex::move(SpatialKey key, int32_t old_x1, int32_t old_y1, int32_t old_x2, int32_t old_y2,
                        int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Range range;
    int32_t i = 0;
    if (cell_range(range, old_x1, old_y1, old_x2, old_y2)) i = find_in_cell(key, range.cx1, range.cy1);
    // The old rectangle only speeds up the search; if it is invalid or leads to the wrong cell,
    // all slots are searched for the key, from the highest number down.
    if (!i) i = find_last(key);
    if (i) move_entry(i, x1, y1, x2, y2);
}

// Keeps the entry's number. On failure the entry stays filed where it was.
int32_t SpatialIndex::move_entry(int32_t number, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Range range;
    if (!cell_range(range, x1, y1, x2, y2) || is_free(number)) return 0;
    SpatialEntry& e = entry(number);
    // With the same cell range the links remain right and only the coordinates change: with cells
    // of 30, going from 0..10 to 5..20 stays in column 0.
    if (range.cx1 == e.cx1 && range.cy1 == e.cy1 && range.cx2 == e.cx2 && range.cy2 == e.cy2) {
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
        return 1;
    }
    // This must precede set_up, which replaces the range needed to find the old links.
    unlink(number);
    set_up(e, range, x1, y1, x2, y2);
    link(number);
    return 1;
}

SpatialEntry& SpatialIndex::operator[](int32_t number) {
    if (is_free(number)) {
        error_report.fatal("SpatialIndex::operator[]");
        // Only reached while another error box is up.
        static SpatialEntry blank;
        blank = {};
        return blank;
    }
    return entry(number);
}

// Earlier contents of the result stay, and the returned count covers this call alone.
int32_t SpatialIndex::query_rect(DynArray& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Range q;
    if (!cell_range(q, x1, y1, x2, y2)) return 0;
    // The entries of every cell are asked for first, all at once: each is a read from
    // anywhere in the entry array, and they are then waited for together.
    for (int32_t cy = q.cy1; cy <= q.cy2; ++cy)
        for (int32_t cx = q.cx1; cx <= q.cx2; ++cx) {
            const Cell& c = cell(cx, cy);
            for (int32_t m = 0; m < c.member_count; ++m)
                __builtin_prefetch(&entry(c.members()[m]));
        }
    int32_t found = 0;
    for (int32_t cy = q.cy1; cy <= q.cy2; ++cy) {
        for (int32_t cx = q.cx1; cx <= q.cx2; ++cx) {
            // An entry is reported only in the first cell both ranges share, so once: past
            // the query's first column (row) that is the entry's own first column (row).
            const bool first_column = cx == q.cx1, first_row = cy == q.cy1;
            const Cell& c = cell(cx, cy);
            const int32_t* const members = c.members();
            for (int32_t m = 0; m < c.member_count; ++m) {
                const SpatialEntry& e = entry(members[m]);
                // For a query over columns 2..5, an entry in columns 1..3 counts at column 2 and
                // is passed over at 3; one in columns 3..4 counts at 3 only. The coordinates are
                // still compared, since sharing a cell does not mean overlapping.
                if ((first_column || e.cx1 == cx) && (first_row || e.cy1 == cy) &&
                    ((e.x1 >= x1 && e.x1 <= x2) || (x1 >= e.x1 && x1 <= e.x2)) &&
                    ((e.y1 >= y1 && e.y1 <= y2) || (y1 >= e.y1 && y1 <= e.y2))) {
                    result.add(&e.key);
                    ++found;
                }
            }
        }
    }
    return found;
}

// Keeps the best n so far in two parallel arrays, distances in scratch and keys in the result,
// both sorted by distance. The result needs room for n keys; fewer may be filled.
int32_t SpatialIndex::find_nearest(SpatialKey* result, int32_t x, int32_t y, int32_t n, int32_t limit) {
    if (n <= 0 || !cells) return 0;
    if (limit == 0) limit = int32_t(std::min<int64_t>(int64_t(width) + height, INT32_MAX));
    Blob scratch(n * int32_t(sizeof(int32_t)));
    auto* distance = reinterpret_cast<int32_t*>(scratch.data);
    int32_t held = 0;
    const int32_t cx0 = column_of(x), cy0 = row_of(y);
    for (int step = 1; step <= SPIRAL_STEPS; ++step) {
        int32_t dx, dy;
        misc.spiral_offset(int16_t(step), 4, 4, dx, dy);
        // Once n are held, a candidate must beat the n-th distance, so the search can end sooner.
        const int32_t work_limit = held == n ? std::min(limit, distance[n - 1]) : limit;
        // Whatever lies beyond the cells one ring out is at least that far away.
        const int64_t reach = int64_t(cell_size);
        // A cell two columns away has one whole cell between: with cells of 30 it is at least 30
        // away, so a limit of 25 ends the search. Ending rather than skipping relies on the spiral
        // working outward.
        if ((std::abs(dx) > 1 && (std::abs(dx) - 1) * reach > work_limit) ||
            (std::abs(dy) > 1 && (std::abs(dy) - 1) * reach > work_limit))
            break;
        const int32_t cx = cx0 + dx, cy = cy0 + dy;
        if (cx < 0 || cx >= columns || cy < 0 || cy >= rows) continue;
        for (int32_t i = cell(cx, cy).head; i;) {
            SpatialEntry& e = entry(i);
            i = e.next()[e.link_index(cx, cy)];
            // Looked at only in its cell nearest to the point's.
            if (std::clamp(cx0, e.cx1, e.cx2) != cx || std::clamp(cy0, e.cy1, e.cy2) != cy) continue;
            int32_t gap = misc.rect_distance(x, y, x, y, e.x1, e.y1, e.x2, e.y2);
            if (gap > work_limit) continue;
            if (held == n) {
                // A tie with the n-th leaves the held one in place. The distance is read afresh
                // because work_limit dates from before this cell.
                if (gap >= distance[n - 1]) continue;
                --held; // the n-th gives way
            }
            int32_t at = 1;
            if (held > 0)
                misc.binary_search(&gap, distance, held, int32_t(sizeof(int32_t)), compare_distance, &at);
            // Both inserts use the same place, so each key stays beside its distance. At most n -
            // 1 are held here, which keeps the insertion within n elements.
            misc.array_insert(distance, held, int32_t(sizeof(int32_t)), at, &gap);
            misc.array_insert(result, held, int32_t(sizeof(SpatialKey)), at, &e.key);
            ++held;
        }
    }
    return held;
}

// Answers 1 for any cell without looking at the grid.
int32_t SpatialIndex::check_cell(int32_t, int32_t) {
    return 1;
}
