#pragma once
// Storey bitmaps: NAME.BMR.txt becomes NAME.BMR, an uncompressed 24-bit Windows bitmap of one
// restaurant storey, one pixel a cell. The source is a grid of cell keys, rows of equal
// length ('#' outer wall, '+' shareable wall, '.' open floor, 'D' lobby door, 'w' rectangular
// window, 'a' arched window, 'S' stairs, '~' outside); lines starting with '#' and followed
// by a blank are comments. The game hands the rows to the storey in the order they are
// stored, so the first grid row is stored first (an image viewer shows the plan upside down).
#include "Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvdata {

// The cell key's colour, 0xRRGGBB, or -1 for a character that is no key.
inline int64_t storey_key_colour(char ch) {
    switch (ch) {
    case '.':
        return 0x000000;
    case '+':
        return 0xECEC5C;
    case '#':
        return 0x00FFFF;
    case 'w':
        return 0x0000FF;
    case 'a':
        return 0x00D100;
    case 'D':
        return 0xFF0000;
    case 'S':
        return 0xFFFFFF;
    case '~':
        return 0xFF00FF;
    default:
        return -1;
    }
}

inline std::vector<uint8_t> storey_bitmap_file(const std::string& text, const std::string& file) {
    std::vector<std::string> rows;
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
        if (line.empty() || line.rfind("# ", 0) == 0 || line == "#") continue;
        for (char ch : line)
            if (storey_key_colour(ch) < 0)
                throw BuildError(where(file, line_no), std::string("cell '") + ch + "' is no storey key");
        if (!rows.empty() && line.size() != rows[0].size())
            throw BuildError(where(file, line_no), "rows differ in length");
        rows.push_back(line);
    }
    if (rows.empty()) throw BuildError(file, "no grid");
    const uint32_t w = uint32_t(rows[0].size()), h = uint32_t(rows.size());
    const uint32_t row_size = (w * 3 + 3) & ~3u, pixels = row_size * h;
    std::vector<uint8_t> b;
    auto put16 = [&b](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    put32(54 + pixels);
    put32(0);
    put32(54);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0);
    put32(pixels);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (const std::string& row : rows) {
        for (char ch : row) {
            const uint32_t c = uint32_t(storey_key_colour(ch));
            b.push_back(uint8_t(c));       // blue
            b.push_back(uint8_t(c >> 8));  // green
            b.push_back(uint8_t(c >> 16)); // red
        }
        b.resize(b.size() + (row_size - w * 3), 0);
    }
    return b;
}

} // namespace mvdata
