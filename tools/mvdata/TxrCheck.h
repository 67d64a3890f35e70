#pragma once
// Checks a text resource (.TXR, already in the game's form) the way the game reads it, so
// that a slip in a source fails the build with its line rather than the game:
//   line 1   any text (not empty: the reader would take line 2 for it)
//   line 2   the entry count
//   ...      skipped up to a line beginning with '#'
//   entries  id|group|number|text, ids ascending, groups of at most 8 characters,
//            lines below 512 characters, exactly as many as line 2 says.
// The reader skips blanks, commas, colons, tabs and '=' at the start of a line; an empty
// line among the entries may end them, so none is allowed there (only at the end).
#include "Table.h"
#include "Text.h"

#include <string>
#include <vector>

namespace mvdata {

inline std::string strip_line_start(const std::string& line) {
    size_t k = line.find_first_not_of(" ,:\t=");
    return k == std::string::npos ? "" : line.substr(k);
}

inline bool is_int_text(const std::string& s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size() || s.size() > 11) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

inline void check_txr(const std::string& text, const std::string& file) {
    std::vector<std::string> lines = split_lines(text);
    if (lines.empty() || strip_line_start(lines[0]).empty())
        throw BuildError(where(file, 1), "line 1 must not be empty");
    int count = 0;
    if (lines.size() < 2 || !parse_int(trim(strip_line_start(lines[1])), count))
        throw BuildError(where(file, 2), "line 2 must hold the number of entries");
    size_t n = 2;
    while (n < lines.size() && strip_line_start(lines[n]).compare(0, 1, "#") != 0)
        ++n;
    if (n == lines.size()) throw BuildError(file, "no line beginning with '#' before the entries");

    int entries = 0;
    long long last_id = 0;
    size_t empty_line = 0;
    for (++n; n < lines.size(); ++n) {
        std::string line = strip_line_start(lines[n]);
        if (line.empty()) {
            if (!empty_line) empty_line = n + 1;
            continue;
        }
        std::string at = where(file, int(n + 1));
        if (empty_line) throw BuildError(where(file, int(empty_line)), "an empty line among the entries");
        if (line.size() >= 512) throw BuildError(at, "the line has 512 characters or more");
        std::vector<std::string> part = split(line, '|');
        if (part.size() < 4) throw BuildError(at, "an entry is id|group|number|text");
        if (!is_int_text(part[0])) throw BuildError(at, "the id \"" + part[0] + "\" is not a number");
        if (part[1].size() > 8)
            throw BuildError(at, "the group \"" + part[1] + "\" is longer than 8 characters");
        if (!is_int_text(part[2])) throw BuildError(at, "the number \"" + part[2] + "\" is not a number");
        long long id = std::stoll(part[0]);
        if (entries > 0 && id <= last_id)
            throw BuildError(at,
                             "the ids must ascend (" + part[0] + " after " + std::to_string(last_id) + ")");
        last_id = id;
        ++entries;
    }
    if (entries != count)
        throw BuildError(where(file, 2), "line 2 says " + std::to_string(count) + " entries, the file has " +
                                             std::to_string(entries));
}

} // namespace mvdata
