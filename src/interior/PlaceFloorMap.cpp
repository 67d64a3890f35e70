// Floor-map files: the cell types of a place's grid as runs of letters in column order.
#include "interior/Place.h"

#include "core/ErrorReport.h"
#include "core/File.h"

#include <cstring>
#include <vector>

namespace place_floor_map {
constexpr char MAGIC[4] = {'F', 'l', 'r', 'M'};
// The index of a letter is the cell type, so the order is part of the file format: moving one
// changes what existing files mean. Case matters, since 'S' and 's', or 'W' and 'w', stand for
// different types.
constexpr char LETTERS[] = "AOUISsWwLDdTuGg"; // by cell type 0 to 14
constexpr const char* BAD_FILE = "Error: The input file, \"%s\", is not a valid Floor Map file.";
} // namespace place_floor_map
using namespace place_floor_map;

uint8_t Place::floor_map_letter(uint8_t type) {
    // A type past the end of the table is written as 'O', so it does not read back as itself.
    return uint8_t(type <= UNIT_ON_STAGE ? LETTERS[type] : 'O');
}

uint8_t Place::floor_map_type(uint8_t letter) {
    for (uint8_t t = 0; t <= UNIT_ON_STAGE; ++t)
        if (LETTERS[t] == char(letter)) return t;
    // An unknown letter reads as an open cell and does not by itself make a file refused.
    return OPEN;
}

void Place::write_floor_map(File* file) const {
    const std::vector<uint8_t> out = floor_map_bytes();
    file->file_write(out.data(), uint32_t(out.size()));
}

std::vector<uint8_t> Place::floor_map_bytes() const {
    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    // Each size takes two bytes, the low one first: a width of 256 becomes 0, 1.
    for (int16_t v : {width, height}) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    uint8_t letter = 0, count = 0;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t l = floor_map_letter(cell(x, y).type);
            // The count is a single byte, so a run closes at 255: 600 equal cells become runs of
            // 255, 255 and 90. A run may carry on from one column into the next, since nothing is
            // reset between columns.
            if (count && l == letter && count < 255) {
                ++count;
                continue;
            }
            if (count) out.insert(out.end(), {letter, count});
            letter = l;
            count = 1;
        }
    // The loop writes a run only when the next one starts, so the last is still pending here.
    if (count) out.insert(out.end(), {letter, count});
    return out;
}

bool Place::read_floor_map(File* file) {
    const int32_t size = file->file_size();
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (!bytes.empty() && !file->file_read(bytes.data(), uint32_t(bytes.size()))) return false;
    // Shipped data without the magic is a broken game folder.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), MAGIC, 4)) error_report.fatal(BAD_FILE, file->file_name);
    return read_floor_map_bytes(bytes.data(), bytes.size(), file->file_name);
}

bool Place::read_floor_map_bytes(const uint8_t* data, size_t size, const char* file_name) {
    auto refuse = [&] {
        error_report.show(BAD_FILE, file_name);
        return false;
    };
    if (size < 8 || std::memcmp(data, MAGIC, 4)) return refuse();
    // A stored size of 32768 or more turns negative in the cast and fails the lower bound below.
    const int16_t w = int16_t(data[4] | data[5] << 8), h = int16_t(data[6] | data[7] << 8);
    if (w < 1 || w > MAX_MAP_WIDTH || h < 1 || h > MAX_MAP_HEIGHT) return refuse();
    // The whole grid is decoded before the place changes: runs must cover it exactly.
    std::vector<uint8_t> types(size_t(w) * size_t(h));
    size_t pos = 8, done = 0;
    while (done < types.size()) {
        if (pos + 2 > size) return refuse();
        const uint8_t type = floor_map_type(data[pos]), count = data[pos + 1];
        pos += 2;
        // A zero count would never advance the loop, and a count beyond the cells left would write
        // past `types`: with 90 of 100 cells done, 10 is the largest accepted.
        if (count == 0 || count > types.size() - done) return refuse();
        std::memset(types.data() + done, type, count);
        done += count;
    }
    resize(w, h);
    // `types` is in column order while `cells` is in row order, so the index here is x * h + y.
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            cell(x, y).type = types[size_t(x) * size_t(h) + size_t(y)];
    return true;
}

void Place::resize(int32_t w, int32_t h) {
    std::vector<FloorCell> grid(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            FloorCell& c = grid[size_t(y) * size_t(w) + size_t(x)];
            if (x < width && y < height)
                c.type = cell(x, y).type;
            else
                c.type = x == 0 || y == 0 || x == w - 1 || y == h - 1 ? WALL_CAN_SHARE : OPEN;
        }
    // The size changes only after the copy, because `cell()` has to find the old cells by the old
    // width. Just the type is carried over; the other fields of a cell start at their defaults.
    cells = std::move(grid);
    width = int16_t(w);
    height = int16_t(h);
}
