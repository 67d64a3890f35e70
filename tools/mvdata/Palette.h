#pragma once
// Palettes of the sample-data builder: a source NAME.pal holds 256 lines of three numbers
// 0-255 (red, green, blue; '#' starts a comment line) and becomes the file NAME that the
// game reads: 8 header bytes (zero), then 256 red, green, blue triples.
#include "Table.h"
#include "Text.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> palette_image(const std::string& text, const std::string& source) {
    std::vector<uint8_t> bytes(8, 0);
    std::vector<std::string> lines = split_lines(text);
    int entries = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = trim(lines[n]);
        if (line.empty() || line[0] == '#') continue;
        const std::string at = where(source, int(n + 1));
        if (entries == 256) throw BuildError(at, "a palette has 256 entries");
        std::istringstream fields(line);
        int rgb[3];
        std::string rest;
        if (!(fields >> rgb[0] >> rgb[1] >> rgb[2]) || (fields >> rest))
            throw BuildError(at, "expected three numbers: red green blue");
        for (int c : rgb) {
            if (c < 0 || c > 255) throw BuildError(at, std::to_string(c) + " is not 0-255");
            bytes.push_back(uint8_t(c));
        }
        ++entries;
    }
    if (entries != 256) throw BuildError(source, std::to_string(entries) + " entries, a palette has 256");
    return bytes;
}

} // namespace mvdata
