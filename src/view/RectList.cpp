// Rectangle lists of floor cells: the set operations keep a list disjoint by cutting every
// rectangle a new one meets into the pieces outside it; the merge joins runs of rectangles
// that line up into single ones.
#include "view/RectList.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"

#include <algorithm>
#include <cstring>

// Keeps floor cells as rectangles with inclusive corners in one growing block of memory. Adding
// first subtracts the new rectangle from the list and then appends it whole, which is what keeps
// the list disjoint; union, difference and the covering test are built on that. Subtracting
// replaces a rectangle by up to four pieces, and merging works the other way, joining neighbours
// until nothing lines up. Changing the list can move or free its storage, so pointers from get()
// do not outlive a change. Reading checks the stored count against the file before allocating.
RectList::RectList(const CellRect& r) {
    reserve(GROW_STEP);
    rects[0] = r;
    count = 1;
}

// An empty source leaves the new list without storage; otherwise the spare capacity is taken over
// too.
RectList::RectList(const RectList& other) {
    if (other.count <= 0) return;
    reserve(other.capacity);
    count = other.count;
    std::memcpy(rects, other.rects, sizeof(CellRect) * size_t(count));
}

RectList::~RectList() {
    mem_del(rects);
}

// Sets exactly this capacity without looking at count, so callers must not ask for less than the
// list holds.
void RectList::reserve(int32_t new_capacity) {
    rects = static_cast<CellRect*>(mem_resize(rects, sizeof(CellRect) * size_t(new_capacity)));
    capacity = new_capacity;
}

// An empty source frees this list's storage rather than just setting the count to 0.
void RectList::assign(const RectList& other) {
    if (other.count <= 0) {
        clear();
        return;
    }
    if (capacity < other.capacity) reserve(other.capacity);
    count = other.count;
    std::memmove(rects, other.rects, sizeof(CellRect) * size_t(count));
}

void RectList::push(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Empty rectangles are dropped here, which lets subtract() push every possible piece without
    // first checking that it exists. The test is on the 32-bit values, before they are narrowed to
    // 16 bits.
    if (x1 > x2 || y1 > y2) return;
    if (count + 1 > capacity) reserve(capacity + GROW_STEP);
    rects[count++] = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
}

void RectList::remove_at(int32_t i) {
    if (count == 1) {
        clear();
        return;
    }
    // Order is not kept: removing rectangle 2 of 5 moves rectangle 5 into its slot.
    if (i < count) rects[i - 1] = rects[count - 1];
    --count;
    // Shrinks only once 512 slots are idle, for example at capacity 768 with 256 in use. The next
    // push then grows by 256, so alternating pushes and removals near the limit do not resize each
    // time.
    if (capacity - count >= 2 * GROW_STEP) {
        if (count > 0)
            reserve(count);
        else
            clear();
    }
}

void RectList::clear() {
    mem_del(rects);
    count = capacity = 0;
}

// r must not refer to an entry of this list: subtract() overwrites and moves entries before r is
// read again for the push.
void RectList::add(const CellRect& r) {
    subtract(r);
    push(r.x1, r.y1, r.x2, r.y2);
}

void RectList::subtract(const CellRect& r) {
    const int32_t sx1 = r.x1, sy1 = r.y1, sx2 = r.x2, sy2 = r.y2;
    // Going backwards makes it safe to change the list on the way. Pieces are appended behind i,
    // and remove_at(i) fills slot i with the last entry, which is either such a piece, already
    // outside r, or a rectangle visited before.
    for (int32_t i = count; i >= 1; --i) {
        const CellRect rr = rects[i - 1]; // a push may move the storage
        const int32_t x1 = rr.x1, y1 = rr.y1, x2 = rr.x2, y2 = rr.y2;
        // The corners are inclusive, so sharing a single row or column of cells already counts as
        // meeting.
        if (!(sx2 >= x1 && sx1 <= x2 && sy2 >= y1 && sy1 <= y2)) continue;
        // Each bit says that one edge of the rectangle lies within r's span: 1 for x1, 2 for x2, 4
        // for y1, 8 for y2. A set bit means that nothing is left over on that side, so each case
        // pushes one piece per clear bit.
        const int32_t flags = (sx1 <= x1 && x1 <= sx2 ? 1 : 0) | (sx1 <= x2 && x2 <= sx2 ? 2 : 0) |
                              (sy1 <= y1 && y1 <= sy2 ? 4 : 0) | (sy1 <= y2 && y2 <= sy2 ? 8 : 0);
        switch (flags) {
        // Cutting (3,3)-(5,5) out of (0,0)-(9,9) leaves (0,0)-(2,9), (6,0)-(9,9), (3,0)-(5,2) and
        // (3,6)-(5,9): 30 + 40 + 9 + 12 = 91 cells, which is 100 less the 9 removed. The pieces
        // must not overlap, or the list would stop being disjoint.
        case 0:
            push(x1, y1, sx1 - 1, y2);
            push(sx2 + 1, y1, x2, y2);
            push(sx1, y1, sx2, sy1 - 1);
            push(sx1, sy2 + 1, sx2, y2);
            remove_at(i);
            // Rests on the list being disjoint; with overlapping rectangles from plain pushes, the
            // others would stay uncut.
            return; // r lies strictly inside this rectangle: no other one can meet it
        case 1:
            push(sx2 + 1, y1, x2, y2);
            push(x1, y1, sx2, sy1 - 1);
            push(x1, sy2 + 1, sx2, y2);
            break;
        case 2:
            push(x1, y1, sx1 - 1, y2);
            push(sx1, y1, x2, sy1 - 1);
            push(sx1, sy2 + 1, x2, y2);
            break;
        // r spans the full width here, so only the strips before and after it in y remain.
        case 3:
            push(x1, y1, x2, sy1 - 1);
            push(x1, sy2 + 1, x2, y2);
            break;
        case 4:
            push(x1, sy2 + 1, x2, y2);
            push(x1, y1, sx1 - 1, sy2);
            push(sx2 + 1, y1, x2, sy2);
            break;
        case 5:
            push(x1, sy2 + 1, x2, y2);
            push(sx2 + 1, y1, x2, sy2);
            break;
        case 6:
            push(x1, sy2 + 1, x2, y2);
            push(x1, y1, sx1 - 1, sy2);
            break;
        // Three edges are covered: (0,0)-(4,9) less (0,0)-(4,3) leaves (0,4)-(4,9).
        case 7: push(x1, sy2 + 1, x2, y2); break;
        case 8:
            push(x1, y1, x2, sy1 - 1);
            push(x1, sy1, sx1 - 1, y2);
            push(sx2 + 1, sy1, x2, y2);
            break;
        case 9:
            push(x1, y1, x2, sy1 - 1);
            push(sx2 + 1, sy1, x2, y2);
            break;
        case 10:
            push(x1, y1, x2, sy1 - 1);
            push(x1, sy1, sx1 - 1, y2);
            break;
        case 11: push(x1, y1, x2, sy1 - 1); break;
        case 12:
            push(x1, y1, sx1 - 1, y2);
            push(sx2 + 1, y1, x2, y2);
            break;
        case 13: push(sx2 + 1, y1, x2, y2); break;
        case 14: push(x1, y1, sx1 - 1, y2); break;
        default: break; // 15: wholly inside r
        }
        remove_at(i);
    }
}

void RectList::add_list(const RectList& other) {
    for (int32_t i = other.count; i >= 1; --i)
        add(*other.get(i));
}

void RectList::subtract_list(const RectList& other) {
    for (int32_t i = other.count; i >= 1; --i)
        subtract(*other.get(i));
}

// Works on a copy, so neither input changes. The result is disjoint if a is.
RectList RectList::union_of(const RectList& a, const RectList& b) {
    RectList out(a);
    out.add_list(b);
    return out;
}

RectList RectList::difference_of(const RectList& a, const RectList& b) {
    RectList out(a);
    out.subtract_list(b);
    return out;
}

int32_t RectList::cell_count() const {
    uint32_t sum = 0; // kept as the 32-bit sum it is, wrapping and all
    for (int32_t i = 0; i < count; ++i) {
        // Each side is narrowed to 16 bits: x from -20000 to 19999 is 40000 cells wide but counts
        // as -25536. split_into_cells() relies on this count and guards against the difference.
        const auto w = int16_t(rects[i].x2 - rects[i].x1 + 1);
        const auto h = int16_t(rects[i].y2 - rects[i].y1 + 1);
        sum += uint32_t(int32_t(w) * int32_t(h));
    }
    return int32_t(sum);
}

void RectList::split_into_cells() {
    const int32_t n = cell_count(), c = count;
    // With as many cells as rectangles, non-empty rectangles are single cells already.
    if (n == c || n <= 1) return;
    // The originals and the cells made from them are held side by side for a while, so there must
    // be room for both.
    if (c + n > capacity) reserve(c + n + GROW_STEP);
    // The count is a 16-bit product per side: a rectangle wider than that holds more cells
    // than were counted, and the storage ends at the count.
    const int32_t end = c + n;
    int32_t k = c;
    for (int32_t i = c - 1; i >= 0 && k < end; --i) {
        const CellRect r = rects[i];
        for (int32_t x = r.x1; x <= r.x2 && k < end; ++x)
            for (int32_t y = r.y1; y <= r.y2 && k < end; ++y)
                rects[k++] = {int16_t(x), int16_t(y), int16_t(x), int16_t(y)};
    }
    // The cells lie behind the rectangles; the last ones generated go first. A list of
    // inverted rectangles counts fewer cells than rectangles (or generates fewer than it
    // counts): only the cells generated are kept.
    CellRect* cells = rects + c;
    const int32_t made = k - c;
    // Say the list is (0,0)-(1,0) and (5,5)-(5,5), so c = 2. The cells are generated from the last
    // rectangle back: (5,5), (0,0), (1,0). Moving the last two to the front gives (0,0), (1,0),
    // (5,5). equals() compares in this order, so it must not change.
    std::rotate(cells, cells + made - std::min(c, made), cells + made);
    std::memmove(rects, cells, sizeof(CellRect) * size_t(made));
    count = made;
}

void RectList::merge(int32_t direction) {
    if (count <= 0) return;
    // As large as the list's own storage, because the two blocks trade places after each
    // successful pass.
    auto* scratch = static_cast<CellRect*>(mem_alloc(sizeof(CellRect) * size_t(capacity)));
    for (;;) {
        // Sorting puts rectangles that could join next to each other, so that comparing each with
        // its successor is enough.
        if (direction == 0)
            std::sort(rects, rects + count, [](const CellRect& a, const CellRect& b) {
                return a.x1 != b.x1 ? a.x1 < b.x1 : a.y1 < b.y1;
            });
        else
            std::sort(rects, rects + count, [](const CellRect& a, const CellRect& b) {
                return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
            });
        int32_t out = 0, first = 0;
        bool merged = false;
        for (int32_t k = 0; k < count; ++k) {
            const CellRect& a = rects[k];
            bool continues = false;
            if (k + 1 < count) {
                const CellRect& b = rects[k + 1];
                continues = direction == 0 ? a.x1 == b.x1 && a.x2 == b.x2 && b.y1 == a.y2 + 1
                                           : a.y1 == b.y1 && a.y2 == b.y2 && b.x1 == a.x2 + 1;
            }
            // The run from first to k goes on. When it ends, one rectangle is written from the
            // first one's upper corner to the last one's lower corner: in direction 0,
            // (0,0)-(3,0), (0,1)-(3,1) and (0,2)-(3,2) become (0,0)-(3,2).
            if (continues) continue;
            if (k > first) merged = true;
            scratch[out++] = {rects[first].x1, rects[first].y1, a.x2, a.y2};
            first = k + 1;
        }
        // Stops at the first pass that joins nothing, even if that is the very first one and the
        // other direction was never tried. This is why optimize() starts once from each direction.
        if (!merged) break;
        std::swap(rects, scratch);
        count = out;
        direction ^= 1;
    }
    mem_del(scratch);
}

void RectList::optimize() {
    if (count <= 1) return;
    // The copy has to be taken first, since merge() works in place.
    RectList vertical_first(*this);
    merge(1);
    vertical_first.merge(0);
    if (vertical_first.count < count) assign(vertical_first);
}

bool RectList::covers(const CellRect& r, const RectList& list) {
    // Adding r raises the count by just those of its cells that the list lacks. For a list of
    // (0,0)-(9,9) and r = (8,0)-(10,0) the counts are 101 and 100, so r is not covered. The list
    // must be disjoint, or cells counted twice would spoil the comparison.
    return union_of(list, RectList(r)).cell_count() == list.cell_count();
}

bool RectList::equals(const RectList& a, const RectList& b) {
    RectList ca(a), cb(b);
    ca.split_into_cells();
    cb.split_into_cells();
    return ca.count == cb.count &&
           (ca.count == 0 || std::memcmp(ca.rects, cb.rects, sizeof(CellRect) * size_t(ca.count)) == 0);
}

bool RectList::all_inside(const RectList& list, const CellRect& r) {
    for (int32_t i = 0; i < list.count; ++i)
        if (!CellRect::is_inside(list.rects[i], r)) return false;
    return true;
}

int32_t RectList::write(File& file) const {
    // An empty list is written as its count alone, with no rectangle record after it.
    const int32_t n = std::max(count, 0);
    if (!file.file_write(&n, 4)) return 0;
    if (n >= 1 && !file.file_write(rects, uint32_t(n) * sizeof(CellRect))) return 0;
    return 1;
}

template <class S> int32_t RectList::read_from(S& file) {
    int32_t n = 0;
    if (!file.file_read(&n, 4)) return 0;
    if (n == 0) {
        clear();
        return 1;
    }
    // The count decides an allocation: it must be one the rest of the file can hold.
    const int64_t bytes = int64_t(n) * int64_t(sizeof(CellRect));
    const int64_t left = int64_t(file.file_size()) - int64_t(file.file_pos());
    // In a framed file a 2-byte length word precedes the record: three rectangles need 24 bytes,
    // or 26 when framed.
    bool damaged = n < 0 || bytes + (file.framed ? 2 : 0) > left;
    if (!damaged && file.framed) {
        // Peeks at that length word and seeks back, so the real read below starts at the same
        // place. A word that is not 0 but is shorter than the rectangles marks damage; 0 is let
        // through here.
        const int64_t at = file.raw_pos();
        uint16_t word = 0;
        int64_t done = 0;
        file.raw_read(&word, 2, &done);
        file.raw_seek(at);
        damaged = done < 2 || (word != 0 && word < bytes);
    }
    if (damaged) {
        clear();
        error_report.show("%s: a saved area holds a damaged rectangle count (%d).", file.file_name, n);
        return 0;
    }
    reserve(n + GROW_STEP);
    count = n;
    return file.file_read(rects, uint32_t(bytes)) ? 1 : 0;
}

int32_t RectList::read(File& file) {
    return read_from(file);
}

int32_t RectList::read(FileMem& file) {
    // A pass-through reads with its parent's framing and position.
    if (!file.read_ptr && file.parent_file) return read(*file.parent_file);
    if (!file.read_ptr && file.parent_mem) return read(*file.parent_mem);
    return read_from(file);
}
