#pragma once
// The storey images of a building kind under "FLX\": the plan animation (one byte a cell per
// frame) and the 24-bit storey bitmaps, read and checked against the building's grid.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Flc;
class Floor;

namespace storey_image {

// "FLX\<building>[O].FLR": the plan file; "FLX\<building><suffix>.BMR": a storey bitmap.
std::string plan_name(const char* building, bool outdoor);
std::string bitmap_name(const char* building, const char* suffix);
// The bitmap suffix of storey j: none for a computer-run restaurant, "-1" for a player's in a
// one-storey building, "-2" and the storey number for a player's with more storeys.
std::string bitmap_suffix(bool player, int32_t storeys, int32_t storey);

// The pixels of a whole storey bitmap file: uncompressed, 24 bits a pixel, exactly w x h
// pixels, all rows within the file. On success `pixels` holds the rows as stored (the first
// stored row first), 3 bytes a cell without the row padding; otherwise false and `error`
// says what is wrong.
bool read_bitmap(const uint8_t* data, size_t size, int32_t w, int32_t h, std::vector<uint8_t>& pixels,
                 std::string& error);

// The storey plans of an open plan animation, one w x h image a storey. Storey i decodes the
// next frame when i is 1, or when i is at least `floor_count` and the file has at least i
// frames; otherwise it keeps the image before. False when a frame cannot be decoded.
bool read_plans(Flc& flc, int32_t storeys, int32_t floor_count, int32_t w, int32_t h,
                std::vector<std::vector<uint8_t>>& plans);

// The entrance door's cell and facing on a ground storey: the first lobby-door cell scanning
// column by column (x from 0, and in each column y from 0). A door running along x faces 4
// when the cell below is outside, else 0; one running along y faces 6 when the cell to its
// right is not outside, else 2. False when the storey has no lobby-door cell.
bool find_lobby_door(const Floor& floor, int32_t& x, int32_t& y, int32_t& dir);

} // namespace storey_image
