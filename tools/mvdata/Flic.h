#pragma once
// FLIC animations: a 128-byte header, then one frame chunk (0xF1FA) per frame holding
// sub-chunks. The writer makes the three kinds the game's floor maps need: a 256-level
// colour chunk (type 4), byte-run frames (type 15) and literal frames (type 16).
//
// Floor-map sources: NAME.FLR.txt becomes NAME.FLR, one frame per floor. The source holds
// the floors as grids of cells, one character a cell ('.' = 0, '0'-'9' = 0-9, 'a'-'z' =
// 10-35), rows of equal length; a line "floor" starts each floor.
#include "Text.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mvdata {

struct FlicChunk {
    uint16_t type;
    std::vector<uint8_t> data; // behind the 6-byte sub-chunk header
};

inline void flic_put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void flic_put32(std::vector<uint8_t>& b, uint32_t v) {
    flic_put16(b, v & 0xFFFF);
    flic_put16(b, v >> 16);
}

// A 256-level colour chunk setting all 256 entries from 768 bytes of red, green, blue.
inline FlicChunk flic_colour256(const std::vector<uint8_t>& rgb) {
    FlicChunk c{4, {}};
    flic_put16(c.data, 1);
    c.data.push_back(0);
    c.data.push_back(0); // count 0 = 256 entries
    c.data.insert(c.data.end(), rgb.begin(), rgb.end());
    return c;
}

inline FlicChunk flic_literal(const std::vector<uint8_t>& pixels) {
    return FlicChunk{16, pixels};
}

// Byte-run coding of a width x height frame: runs of equal bytes as repeat packets, the
// rest as literal packets, at most 127 bytes a packet.
inline FlicChunk flic_byte_run(const std::vector<uint8_t>& pixels, int width, int height) {
    FlicChunk c{15, {}};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + size_t(y) * width;
        std::vector<uint8_t> packets;
        int count = 0;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x])
                ++run;
            if (run >= 3) {
                packets.push_back(uint8_t(run));
                packets.push_back(row[x]);
                x += run;
            } else {
                int lit = 0;
                while (x + lit < width && lit < 127 &&
                       !(x + lit + 2 < width && row[x + lit] == row[x + lit + 1] &&
                         row[x + lit] == row[x + lit + 2]))
                    ++lit;
                packets.push_back(uint8_t(-lit));
                packets.insert(packets.end(), row + x, row + x + lit);
                x += lit;
            }
            ++count;
        }
        if (count > 255) throw BuildError("FLIC", "a row needs more than 255 packets");
        c.data.push_back(uint8_t(count));
        c.data.insert(c.data.end(), packets.begin(), packets.end());
    }
    return c;
}

// A frame chunk of the given sub-chunks.
inline std::vector<uint8_t> flic_frame(const std::vector<FlicChunk>& subs) {
    std::vector<uint8_t> body;
    for (const FlicChunk& s : subs) {
        flic_put32(body, uint32_t(s.data.size() + 6));
        flic_put16(body, s.type);
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    std::vector<uint8_t> b;
    flic_put32(b, uint32_t(body.size() + 16));
    flic_put16(b, 0xF1FA);
    flic_put16(b, uint16_t(subs.size()));
    b.resize(16, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The whole file: header (FLC magic, depth given, 8 for every file the game reads) and
// the chunks, each counted as one frame.
inline std::vector<uint8_t> flic_file(int width, int height, const std::vector<std::vector<uint8_t>>& chunks,
                                      int depth = 8) {
    std::vector<uint8_t> b;
    flic_put32(b, 0);
    flic_put16(b, 0xAF12);
    flic_put16(b, uint16_t(chunks.size()));
    flic_put16(b, uint16_t(width));
    flic_put16(b, uint16_t(height));
    flic_put16(b, uint16_t(depth));
    b.resize(128, 0);
    for (const auto& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    const uint32_t size = uint32_t(b.size());
    for (int i = 0; i < 4; ++i)
        b[size_t(i)] = uint8_t(size >> (8 * i));
    return b;
}

inline int flic_cell_value(char ch) {
    if (ch == '.') return 0;
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
    return -1;
}

// A floor-map source (above) as a FLIC file: a grey palette with the first frame, then
// each floor byte-run coded.
inline std::vector<uint8_t> floor_map_file(const std::string& text, const std::string& file) {
    std::vector<std::vector<std::string>> floors;
    size_t start = 0;
    int line_no = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++line_no;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line == "floor") {
            floors.emplace_back();
            continue;
        }
        if (floors.empty()) throw BuildError(where(file, line_no), "a grid before the first \"floor\" line");
        for (char ch : line)
            if (flic_cell_value(ch) < 0)
                throw std::runtime_error(file + ":" + std::to_string(line_no) + ": cell '" + ch +
                                         "' is not . 0-9 a-z");
        floors.back().push_back(line);
    }
    if (floors.empty() || floors[0].empty()) throw BuildError(file, "no floor");
    const int width = int(floors[0][0].size());
    const int height = int(floors[0].size());
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<uint8_t> grey;
    for (int i = 0; i < 256; ++i)
        grey.insert(grey.end(), 3, uint8_t(i));
    for (size_t f = 0; f < floors.size(); ++f) {
        if (int(floors[f].size()) != height) throw BuildError(file, "floors differ in height");
        std::vector<uint8_t> cells;
        for (const std::string& row : floors[f]) {
            if (int(row.size()) != width) throw BuildError(file, "rows differ in length");
            for (char ch : row)
                cells.push_back(uint8_t(flic_cell_value(ch)));
        }
        std::vector<FlicChunk> subs;
        if (f == 0) subs.push_back(flic_colour256(grey));
        subs.push_back(flic_byte_run(cells, width, height));
        chunks.push_back(flic_frame(subs));
    }
    return flic_file(width, height, chunks);
}

} // namespace mvdata
