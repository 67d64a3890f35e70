#pragma once
// Pointer-shape sources: NAME.shapes becomes the table NAME (one record per shape: name
// C 8, hot spot x N 3, hot spot y N 3, and the little-endian int32 offset of the shape in
// the shape file as four raw bytes) and the shape file I_NAME beside it (for each shape an
// int32 size, then int16 width, int16 height and width x height palette indexes, row by
// row).
//
// The source draws the shapes as pictures:
//   # a comment
//   colour . 255          one character per pixel, and the palette index it stands for
//   shape ARROW 0 0       a shape: its name and hot spot, then its rows up to an empty line
//   K....
//   KK...
// Shapes are numbered from 1 in the order they stand.
#include "Table.h"
#include "Text.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct PointerShape {
    std::string name;
    int hot_x = 0, hot_y = 0;
    std::vector<std::string> rows;
    int line = 0;
};

constexpr int POINTER_SHAPE_MAX = 32;

inline std::vector<PointerShape> parse_shapes(const std::string& text, const std::string& file,
                                              std::map<char, int>& colours) {
    std::vector<PointerShape> shapes;
    PointerShape* open = nullptr;
    const std::vector<std::string> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string at = where(file, int(i + 1));
        const std::string line = trim(lines[i]);
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        if (open) {
            if (!open->rows.empty() && line.size() != open->rows[0].size())
                throw BuildError(at, "every row of a shape has the same length");
            for (char c : line)
                if (!colours.count(c)) throw BuildError(at, std::string("no colour for '") + c + "'");
            open->rows.push_back(line);
            continue;
        }
        if (line[0] == '#') continue;
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;)
            words.push_back(w);
        int value = 0, x = 0, y = 0;
        if (words[0] == "colour") {
            if (words.size() != 3 || words[1].size() != 1 || !parse_int(words[2], value) || value > 255)
                throw BuildError(at, "a colour is: colour <character> <palette index 0-255>");
            colours[words[1][0]] = value;
        } else if (words[0] == "shape") {
            if (words.size() != 4 || words[1].empty() || words[1].size() > 8 || !parse_int(words[2], x) ||
                !parse_int(words[3], y) || x > 999 || y > 999)
                throw BuildError(at, "a shape is: shape <name of at most 8 characters> <hot x> <hot y>");
            shapes.push_back({words[1], x, y, {}, int(i + 1)});
            open = &shapes.back();
        } else {
            throw BuildError(at, "expected a colour, a shape or a comment");
        }
    }
    for (const PointerShape& s : shapes) {
        const std::string at = where(file, s.line);
        const int w = s.rows.empty() ? 0 : int(s.rows[0].size()), h = int(s.rows.size());
        if (w == 0) throw BuildError(at, "the shape " + s.name + " has no rows");
        if (w > POINTER_SHAPE_MAX || h > POINTER_SHAPE_MAX)
            throw BuildError(at, "the shape " + s.name + " is larger than 32 x 32");
        if (s.hot_x >= w || s.hot_y >= h)
            throw BuildError(at, "the hot spot lies outside the shape " + s.name);
    }
    if (shapes.empty()) throw BuildError(file, "no shapes");
    return shapes;
}

// The shape file and the table's source text (the table goes through the table writer).
inline void shape_outputs(const std::string& text, const std::string& file, std::vector<uint8_t>& shape_file,
                          std::string& table_csv) {
    std::map<char, int> colours;
    const std::vector<PointerShape> shapes = parse_shapes(text, file, colours);
    shape_file.clear();
    table_csv = "NAME:C:8,HOTX:N:3,HOTY:N:3,OFFSET:C:4\n";
    auto put = [&](uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b)
            shape_file.push_back(uint8_t(v >> (8 * b)));
    };
    for (const PointerShape& s : shapes) {
        const uint32_t offset = uint32_t(shape_file.size());
        const int w = int(s.rows[0].size()), h = int(s.rows.size());
        put(uint32_t(4 + w * h), 4);
        put(uint32_t(w), 2);
        put(uint32_t(h), 2);
        for (const std::string& row : s.rows)
            for (char c : row)
                shape_file.push_back(uint8_t(colours.at(c)));
        char hex[40];
        std::snprintf(hex, sizeof hex, "\\x{%02X %02X %02X %02X}", offset & 0xFF, (offset >> 8) & 0xFF,
                      (offset >> 16) & 0xFF, offset >> 24);
        table_csv +=
            s.name + "," + std::to_string(s.hot_x) + "," + std::to_string(s.hot_y) + "," + hex + "\n";
    }
}

} // namespace mvdata
