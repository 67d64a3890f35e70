#pragma once
// One cell of the tile game's board and one run of equal tiles found on it.
#include <cstdint>

struct TileRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TileRect&) const = default;
    void set_none() { x1 = y1 = x2 = y2 = -1; }
    int32_t centre_x() const { return (x1 + x2) / 2; }
    int32_t centre_y() const { return (y1 + y2) / 2; }
};

class TileCell {
public:
    int32_t column = 0, row = 0;
    int32_t type = 0;   // ingredient id of the tile, 0 none
    int32_t layers = 0; // 0 no tile, 1 plain, 2 and 3 under one or two layers of ice
    uint8_t holds_tiles = 0, shown = 0, column_top = 0, column_bottom = 0, optional = 0, gap = 0;
    TileRect base, current, target;
    uint8_t swapping = 0, falling = 0;
    int32_t points = 0, popup_age = 0;
    uint8_t popup_active = 0, wiggling = 0;
    int32_t wiggle_ticks = 0;

    // 0..3 only; also makes the cell hold tiles and show.
    bool set_layers(int32_t n);
    // 0 or a valid ingredient type only.
    bool set_type(int32_t t);
    void clear_tile();
    void reset();
    // The cell as one map character gives it.
    void init(int32_t row_no, int32_t column_no, char c);

    // A gap with no tile passing through it counts as empty.
    bool is_empty() const { return holds_tiles && !optional && layers == 0 && type == 0; }
    bool is_matchable() const;
    bool is_frozen() const { return layers >= 2; }
    bool is_at_rest() const { return (!swapping && !falling) || current == target; }
    // One animation step of the tile image towards its target.
    void step_towards_target(int32_t speed);
    // Layers, type and optional flag travel with a tile.
    void exchange_tile(TileCell& other);
};

class TileMatch {
public:
    static constexpr int32_t MAX_CELLS = 15;
    struct Pos {
        int32_t row, column;
    };
    Pos cells[MAX_CELLS] = {};
    int32_t count = 0;
    int32_t type = 0;

    bool add_cell(int32_t row, int32_t column);
    bool set_type(int32_t t);
    void clear() { count = type = 0; }
};
