#pragma once
// The ground of a map node as its grid file describes it: one record per grid point (the byte
// planes of the file, the texture names of the two-texture kind and the detail points of split
// cells), the node's height and weight grids, and the pool of grid nodes, one per cell that
// has terrain. The loader owns a TerrainGrid for one node load; the builders turn it into the
// sector planes.
#include "core/Plasma.h"

#include <cstdint>
#include <vector>

class Sector;

struct DetailPoint {
    uint8_t red = 0, green = 0, blue = 0;
    int16_t height = 0;
};

// Bytes of the record shared by both grid kinds.
struct TerrainPointBytes {
    static int16_t i16(const uint8_t* b, int p) { return int16_t(uint16_t(b[p] | (b[p + 1] << 8))); }
    static void set_i16(uint8_t* b, int p, int16_t v) {
        b[p] = uint8_t(uint16_t(v) & 0xFF);
        b[p + 1] = uint8_t(uint16_t(v) >> 8);
    }
};

// One point of a two-texture grid: byte planes 0-15 of the file.
struct TerrainCell {
    static constexpr int PLANES = 16;
    uint8_t b[PLANES] = {};
    char texture1_name[32] = {};
    char texture2_name[32] = {};
    std::vector<DetailPoint> detail; // 9 or 25 points when the cell is split

    uint8_t flag() const { return b[0]; }
    uint8_t weight() const { return b[4]; } // 255: only texture 1
    int16_t height() const { return TerrainPointBytes::i16(b, 7); }
    int16_t sector_index() const { return TerrainPointBytes::i16(b, 9); }
    int16_t texture1() const { return TerrainPointBytes::i16(b, 11); }
    int16_t texture2() const { return TerrainPointBytes::i16(b, 13); }
    uint8_t detail_level() const { return b[15]; }
};

// One point of a four-layer grid: byte planes 0-31. Corner c of the per-corner bytes:
// 0 = (x, y), 1 = (x, y+1), 2 = (x+1, y), 3 = (x+1, y+1).
struct TerrainCell4 {
    static constexpr int PLANES = 32;
    uint8_t b[PLANES] = {};
    std::vector<DetailPoint> detail;

    uint8_t flag() const { return b[0]; }
    uint8_t alpha() const { return b[4]; }
    int16_t height() const { return TerrainPointBytes::i16(b, 7); }
    int16_t sector_index() const { return TerrainPointBytes::i16(b, 9); }
    int16_t layer(int k) const { return TerrainPointBytes::i16(b, 11 + 2 * k); } // k = 0..3
    void set_layer(int k, int16_t v) { TerrainPointBytes::set_i16(b, 11 + 2 * k, v); }
    uint8_t layer2_inverse(int c) const { return b[19 + c]; }
    uint8_t layer3_weight(int c) const { return b[23 + c]; }
    uint8_t layer4_weight(int c) const { return b[27 + c]; }
    uint8_t detail_level() const { return b[31]; }
    // Removes layers whose four weights are all 0 (layer 1 included), the later ones moving down.
    void normalise_layers();
};

// What one node load reads from its grid file.
struct TerrainGrid {
    int32_t width = 0, height = 0; // last grid x and y
    Plasma heights, weights;
    std::vector<TerrainCell> cells;   // two-texture grid, x-major: (x, y) at x * (height + 1) + y
    std::vector<TerrainCell4> cells4; // four-layer grid, same order

    // Sizes the grids for a node of w x h cells; the records are zero-filled.
    void init(int32_t w, int32_t h, bool four_layers);
    int32_t index(int32_t x, int32_t y) const { return x * (height + 1) + y; }
};

// One terrain cell that has geometry.
struct GridNode {
    int16_t x = 0, y = 0;
    Sector* sector = nullptr;
};

// The grid nodes of the node being loaded: stable addresses, 1-based indices.
int32_t grid_node_alloc(int32_t n);
GridNode* grid_node_get(int32_t i);
int32_t grid_node_count();
void grid_node_free_all();

// Largest W or H of a grid file.
constexpr int32_t GRID_MAX_SIZE = 512;
