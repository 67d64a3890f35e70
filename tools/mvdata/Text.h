#pragma once
// Text handling of the sample-data builder: source files are UTF-8 with any line ends;
// the game reads Windows code page 1252 texts with CR LF line ends, and dBASE tables in
// the DOS code page. Every failure names the source file and line.
#include "core/Database.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace mvdata {

// A failure of the build, already carrying "file:line: " in front of its message.
struct BuildError : std::runtime_error {
    BuildError(const std::string& where, const std::string& message)
        : std::runtime_error(where + ": " + message) {}
};

inline std::string where(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

// Decodes one UTF-8 character at `i`, moving `i` past it. False on a malformed sequence.
inline bool decode_utf8(const std::string& s, size_t& i, uint32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(i);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return false;
    cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static const uint32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}

inline std::string hex4(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

// The Windows code page 1252 byte of a character; -1 when the code page lacks it.
inline int cp1252_byte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    static const uint16_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int k = 0; k < 32; ++k)
        if (HIGH[k] && HIGH[k] == cp) return 0x80 + k;
    return -1;
}

// The DOS code page byte that the game's DOS conversion turns into the character's
// Windows byte; -1 when there is none.
inline int dos_byte(uint32_t cp) {
    int w = cp1252_byte(cp);
    if (w < 0x80) return w;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char probe[2] = {char(b), 0};
        convert_dos_chars(probe, 1);
        if (static_cast<uint8_t>(probe[0]) == w && probe[0] != char(b)) return b;
    }
    return -1;
}

// A text source as the game reads it: UTF-8 (a leading byte-order mark dropped) to code
// page 1252, and every line end to CR LF. Rejects what is not text.
inline std::string game_text(const std::string& src, const std::string& file) {
    std::string out;
    out.reserve(src.size() + src.size() / 16);
    size_t i = src.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    while (i < src.size()) {
        uint8_t b = static_cast<uint8_t>(src[i]);
        if (b == '\r') {
            out += "\r\n";
            ++i;
            if (i < src.size() && src[i] == '\n') ++i;
            ++line;
            continue;
        }
        if (b == '\n') {
            out += "\r\n";
            ++i;
            ++line;
            continue;
        }
        if (b == 0)
            throw BuildError(where(file, line),
                             "a zero byte: this is not a text source (binary files need a binary extension)");
        uint32_t cp;
        if (!decode_utf8(src, i, cp))
            throw BuildError(where(file, line), "not UTF-8 text (binary files need a binary extension)");
        int w = cp1252_byte(cp);
        if (w < 0) throw BuildError(where(file, line), "character " + hex4(cp) + " is not in code page 1252");
        out += char(w);
    }
    return out;
}

} // namespace mvdata
