#pragma once
// Place floor maps: NAME.flrm becomes NAME (for example HALL.MAP.flrm -> HALL.MAP), written by
// the game's own floor-map writer. The source is a grid of cell letters, one row a line, all
// rows of one length (A air, O open, U I blocked, S s walls, W w windows, L lobby door, D door,
// d door frame, T stairs, u unit on a frame, G stage, g unit on a stage); lines starting with
// '#' are comments.
#include "Text.h"

#include "interior/Place.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> floor_map_text_file(const std::string& text, const std::string& file) {
    static constexpr char LETTERS[] = "AOUISsWwLDdTuGg";
    std::vector<std::string> rows;
    std::istringstream lines(text);
    std::string line;
    int line_no = 0;
    while (std::getline(lines, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        for (char ch : line)
            if (!std::strchr(LETTERS, ch) || !ch)
                throw BuildError(where(file, line_no), std::string("'") + ch + "' is no cell letter");
        if (!rows.empty() && line.size() != rows[0].size()) throw BuildError(where(file, line_no), "rows differ in length");
        rows.push_back(line);
    }
    if (rows.empty()) throw BuildError(file, "no grid");
    Place place;
    place.resize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < place.height; ++y)
        for (int32_t x = 0; x < place.width; ++x)
            place.cell(x, y).type = Place::floor_map_type(uint8_t(rows[size_t(y)][size_t(x)]));
    return place.floor_map_bytes();
}

} // namespace mvdata
