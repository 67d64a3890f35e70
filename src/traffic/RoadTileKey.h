#pragma once
// The key of a square road tile in the road-tile path table. Sides of a tile of size S:
// 0 the edge y = 0, 1 the edge x = S, 2 the edge y = S, 3 the edge x = 0; bit s of a group
// stands for side s.
//
//   0x0000000F  sides the road reaches (two- and four-cell tiles)
//   0x00000010  one cell (256 units), 0x20 two cells (512), 0x40 four cells (1024)
//   0x00000100  a side access: a driveway (two cells) or a side road (four cells)
//   0x0000F000  the side a four-cell tile's side road joins
//   0x000F0000  sides on which paths enter
//   0x00F00000  sides on which paths leave
#include <bit>
#include <cstdint>

struct RoadTileKey {
    static constexpr int32_t ONE_CELL = 0x10, TWO_CELLS = 0x20, FOUR_CELLS = 0x40;
    static constexpr int32_t SIDE_ACCESS = 0x100;

    int32_t key = 0;

    static constexpr int32_t reach(int32_t k) { return k & 0xF; }
    static constexpr int32_t side_road(int32_t k) { return k >> 12 & 0xF; }
    static constexpr int32_t entries(int32_t k) { return k >> 16 & 0xF; }
    static constexpr int32_t exits(int32_t k) { return k >> 20 & 0xF; }

    // Every side a road, an access, an entry or an exit reaches.
    constexpr int32_t sides() const { return reach(key) | side_road(key) | entries(key) | exits(key); }
    constexpr int32_t side_count() const { return std::popcount(uint32_t(sides())); }
    constexpr bool is_straight() const { return sides() == 0x5 || sides() == 0xA; }
    constexpr bool is_corner() const { return side_count() == 2 && !is_straight(); }
    constexpr bool is_t_junction() const { return side_count() == 3; }
    constexpr bool is_cross() const { return side_count() == 4; }
    constexpr bool has_side_access() const { return (key & SIDE_ACCESS) != 0; }
    constexpr bool has_entry() const { return entries(key) != 0; }
    constexpr bool has_exit() const { return exits(key) != 0; }

    // Every side group turned by `quarters` quarter turns (side s becomes side s + quarters).
    static constexpr int32_t rotate(int32_t k, int32_t quarters) {
        const int32_t q = quarters & 3;
        auto turn = [q](int32_t bits) { return ((bits << q) | (bits >> (4 - q))) & 0xF; };
        return (k & ~0x00FFF00F) | turn(reach(k)) | turn(side_road(k)) << 12 | turn(entries(k)) << 16 |
               turn(exits(k)) << 20;
    }
};
