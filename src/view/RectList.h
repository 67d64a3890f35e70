#pragma once
// A set of floor cells as a list of inclusive rectangles: wall cells merged into few
// rectangles before the wall tops are laid, and the named areas of a place that scripts grow,
// shrink and test. Rectangles are addressed from 1. A list built only through `add` is
// disjoint (no cell lies in two rectangles); `push` does not check it.
#include "view/CellRect.h"

#include <cstdint>

class File;
class FileMem;

class RectList {
public:
    static constexpr int32_t GROW_STEP = 256;

    CellRect* rects = nullptr; // null when no storage is held
    int32_t count = 0;
    int32_t capacity = 0;

    RectList() = default;
    explicit RectList(const CellRect& r);
    RectList(const RectList& other);
    RectList& operator=(const RectList& other) {
        if (this != &other) assign(other);
        return *this;
    }
    ~RectList();

    // Copies the other list's rectangles; the storage grows to its capacity but never shrinks.
    void assign(const RectList& other);
    // Appends the rectangle unless it is empty.
    void push(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Rectangle i (1 .. count, unchecked) goes; the last one takes its slot.
    void remove_at(int32_t i);
    void clear();
    CellRect* get(int32_t i) const { return &rects[i - 1]; }

    void add(const CellRect& r);
    void subtract(const CellRect& r);
    void add_list(const RectList& other);
    void subtract_list(const RectList& other);
    static RectList union_of(const RectList& a, const RectList& b);
    static RectList difference_of(const RectList& a, const RectList& b);

    // Cells summed over the rectangles (shared cells counted twice).
    int32_t cell_count() const;
    // One 1 x 1 rectangle per cell.
    void split_into_cells();
    // Neighbouring rectangles merged; of the two merge orders the one leaving fewer
    // rectangles wins, the horizontal-first one on a tie.
    void optimize();

    static bool covers(const CellRect& r, const RectList& list);
    // Cell by cell in the order of `split_into_cells`: the same cells in another order differ.
    static bool equals(const RectList& a, const RectList& b);
    static bool not_equals(const RectList& a, const RectList& b) { return !equals(a, b); }
    // Every rectangle lies inside r (true for an empty list).
    static bool all_inside(const RectList& list, const CellRect& r);

    // The saved record: a 32-bit count, then count x 8 bytes in one record. 1 on success, 0
    // on a failed file operation. A count below 0, or one whose rectangles the file cannot
    // hold, fails before anything is allocated and leaves the list empty.
    int32_t write(File& file) const;
    int32_t read(File& file);
    int32_t read(FileMem& file);

private:
    void reserve(int32_t new_capacity);
    // One merge pass series starting with direction 0 (vertical runs) or 1 (horizontal).
    void merge(int32_t direction);
    template <class S> int32_t read_from(S& file);
};
