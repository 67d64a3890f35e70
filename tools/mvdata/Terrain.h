#pragma once
// Terrain grid sources: NAME.GRI.grid and NAME.GR2.grid members of a node archive become the
// node's grid file. One entry a line ('#' starts a comment):
//   size W H                     the grid in cells (first, once); must match the node's stage
//   repeat N                     cells over which a ground texture repeats
//   sector NAME...               a scene sector of the node (in order; cells use the first)
//   texture NAME                 a texture of the node's table (in order, from 1)
//   colour R G B                 the vertex colour of every point
//   heights                      then H + 1 lines of W + 1 heights, line y, values along x
//   cells                        then H lines of W characters: '.' no terrain, a digit the
//                                1-based texture (the ground layer of a ".GR2")
//   detail X Y                   cell (X, Y) is split 2 x 2 at the heights of its corners
// ".GRI": every cell has one texture. ".GR2": one layer per cell.
#include "Text.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline void grid_rle(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i] && j - i < 255)
            ++j;
        if (j - i >= 3 || bytes[i] == 0xFF)
            out.insert(out.end(), {0xFF, uint8_t(j - i), bytes[i]});
        else
            out.insert(out.end(), bytes.begin() + long(i), bytes.begin() + long(j));
        i = j;
    }
    out.insert(out.end(), {0xFF, 0x00});
}

inline std::vector<uint8_t> terrain_grid_file(const std::string& text, bool four, const std::string& file) {
    int w = -1, h = -1, repeat = 4;
    std::vector<std::string> sectors, textures;
    uint8_t colour[3] = {255, 255, 255};
    std::vector<int> heights;
    std::vector<char> cells;
    std::vector<std::pair<int, int>> details;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) { throw BuildError(file + ":" + std::to_string(number), why); };
    auto next_line = [&]() {
        if (!std::getline(lines, line)) fail("the grid ends early");
        ++number;
        return line;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word != "size" && w < 0) fail("\"size\" must come first");
        std::string rest;
        std::getline(in >> std::ws, rest);
        if (word == "size") {
            std::istringstream v(rest);
            if (!(v >> w >> h) || w < 1 || h < 1 || w > 512 || h > 512) fail("bad size");
            heights.assign(size_t((w + 1) * (h + 1)), 0);
            cells.assign(size_t(w * h), '.');
        } else if (word == "repeat") {
            repeat = std::atoi(rest.c_str());
        } else if (word == "sector") {
            sectors.push_back(rest);
        } else if (word == "texture") {
            textures.push_back(rest);
        } else if (word == "colour") {
            std::istringstream v(rest);
            int r, g, b;
            if (!(v >> r >> g >> b)) fail("expected: colour R G B");
            colour[0] = uint8_t(r), colour[1] = uint8_t(g), colour[2] = uint8_t(b);
        } else if (word == "heights") {
            for (int y = 0; y <= h; ++y) {
                std::istringstream v(next_line());
                for (int x = 0; x <= w; ++x)
                    if (!(v >> heights[size_t(x * (h + 1) + y)]))
                        fail("expected " + std::to_string(w + 1) + " heights");
            }
        } else if (word == "cells") {
            for (int y = 0; y < h; ++y) {
                const std::string row = next_line();
                if (int(row.size()) < w) fail("expected " + std::to_string(w) + " cells");
                for (int x = 0; x < w; ++x) {
                    const char c = row[size_t(x)];
                    if (c != '.' && (c < '1' || c > '0' + int(textures.size()))) fail("no such texture");
                    cells[size_t(x * h + y)] = c;
                }
            }
        } else if (word == "detail") {
            std::istringstream v(rest);
            int x, y;
            if (!(v >> x >> y) || x < 0 || y < 0 || x >= w || y >= h) fail("detail cell outside the grid");
            details.push_back({x, y});
        } else {
            fail("unknown entry " + word);
        }
    }
    if (w < 0) fail("no size");
    const size_t points = size_t((w + 1) * (h + 1));
    const int planes = four ? 32 : 16;
    std::vector<std::vector<uint8_t>> p(size_t(planes), std::vector<uint8_t>(points, 0));
    const int level_plane = four ? 31 : 15;
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y) {
            const size_t i = size_t(x * (h + 1) + y);
            const char c = x < w && y < h ? cells[size_t(x * h + y)] : '.';
            p[0][i] = c != '.';
            p[1][i] = colour[0], p[2][i] = colour[1], p[3][i] = colour[2];
            p[4][i] = 255;
            p[7][i] = uint8_t(heights[i] & 0xFF), p[8][i] = uint8_t((heights[i] >> 8) & 0xFF);
            p[9][i] = 1;
            p[11][i] = c == '.' ? 0 : uint8_t(c - '0');
            if (four) p[19][i] = p[20][i] = p[21][i] = p[22][i] = 255;
        }
    for (const auto& [x, y] : details)
        p[size_t(level_plane)][size_t(x * (h + 1) + y)] = 1;

    std::vector<uint8_t> out;
    auto put = [&out](int32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    };
    auto name = [&out](const std::string& s, size_t size) {
        std::vector<uint8_t> b(size, 0);
        std::memcpy(b.data(), s.data(), std::min(s.size(), size_t(31)));
        out.insert(out.end(), b.begin(), b.end());
    };
    if (four) {
        out.insert(out.end(), {10, 0});
        name("MVGRID02", 8);
    }
    put(w), put(h), put(repeat), put(int32_t(sectors.size()));
    for (const std::string& s : sectors)
        name(s, 32);
    put(int32_t(textures.size()));
    for (const std::string& t : textures)
        name(t, 64);
    for (const auto& plane : p)
        grid_rle(out, plane);
    // Detail streams in x-major order of the split points: red, green, blue, height low, high.
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y) {
            if (!p[size_t(level_plane)][size_t(x * (h + 1) + y)]) continue;
            std::vector<uint8_t> s[5];
            for (int sx = 0; sx <= 2; ++sx)
                for (int sy = 0; sy <= 2; ++sy) {
                    const auto corner = [&](int cx, int cy) { return heights[size_t(cx * (h + 1) + cy)]; };
                    const int v = (corner(x, y) * (2 - sx) * (2 - sy) + corner(x + 1, y) * sx * (2 - sy) +
                                   corner(x, y + 1) * (2 - sx) * sy + corner(x + 1, y + 1) * sx * sy) /
                                  4;
                    s[0].push_back(colour[0]), s[1].push_back(colour[1]), s[2].push_back(colour[2]);
                    s[3].push_back(uint8_t(v & 0xFF)), s[4].push_back(uint8_t((v >> 8) & 0xFF));
                }
            for (const auto& stream : s)
                grid_rle(out, stream);
        }
    return out;
}

} // namespace mvdata
