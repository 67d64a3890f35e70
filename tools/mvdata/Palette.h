#pragma once
// Palette sources: NAME.PAL.txt becomes NAME.RES, an 8-byte head of zeros and then 256
// colours of three bytes (red, green, blue). The source holds 256 lines "red green blue"
// (0-255 each); lines starting with '#' are comments.
#include "Table.h"
#include "Text.h"

#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> palette_file(const std::string& text, const std::string& file) {
    std::vector<uint8_t> bytes(8, 0);
    int entries = 0;
    const std::vector<std::string> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int rgb[3];
        std::string rest;
        if (!(in >> rgb[0] >> rgb[1] >> rgb[2]) || (in >> rest) || rgb[0] < 0 || rgb[0] > 255 || rgb[1] < 0 ||
            rgb[1] > 255 || rgb[2] < 0 || rgb[2] > 255)
            throw BuildError(where(file, int(i + 1)), "a colour is three numbers 0-255: red green blue");
        if (++entries > 256) throw BuildError(where(file, int(i + 1)), "more than 256 colours");
        for (int c : rgb)
            bytes.push_back(uint8_t(c));
    }
    if (entries != 256) throw BuildError(file, std::to_string(entries) + " colours, 256 expected");
    return bytes;
}

} // namespace mvdata
