#pragma once
// Table sources: CSV whose first line holds the dBASE field definitions
//   NAME:TYPE:WIDTH[:DECIMALS],NAME:TYPE:WIDTH ...
// (types C text, N and F numbers, decimals for N only, L logical, D date YYYYMMDD), then one record per line.
// Values may be quoted ("a, b" and "" for a quote). Text is UTF-8 and is stored in the
// DOS code page; \x{..} stores raw bytes given as hexadecimal pairs (binary fields,
// bytes without a character). Numbers are right-aligned, everything else left-aligned,
// both blank-padded.
// Tables whose row numbers carry meaning (the row is the record's number) name only their
// meaningful rows and let the builder fill the gaps:
//   @filler VALUES   the row written into every gap; {n} is the row's number, {n3} the same
//                    in three digits
//   @row N           the next record is row N; the rows before it that are missing are filler
//   @rows N          the table holds N rows; the missing ones at its end are filler
// A line starting with @ is always a directive (no table value starts with one).
#include "Text.h"

#include "core/Database.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace mvdata {

struct FieldDef {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int position = 0; // in the record; the deletion byte is position 0
};

struct TableSource {
    std::string file;
    std::vector<FieldDef> fields;
    int rec_size = 1;                 // deletion byte included
    std::vector<std::string> records; // each rec_size - 1 bytes
    std::vector<int> record_lines;    // source line of each record
};

inline std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

inline bool parse_int(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoi(s);
    return true;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t k = s.find(sep, start);
        parts.push_back(s.substr(start, k == std::string::npos ? std::string::npos : k - start));
        if (k == std::string::npos) return parts;
        start = k + 1;
    }
}

inline std::vector<FieldDef> parse_field_line(const std::string& line, const std::string& at) {
    std::vector<FieldDef> fields;
    int position = 1;
    for (const std::string& raw : split(line, ',')) {
        std::string def = trim(raw);
        std::vector<std::string> part = split(def, ':');
        if (part.size() < 3 || part.size() > 4)
            throw BuildError(at, "field definition \"" + def + "\" is not NAME:TYPE:WIDTH[:DECIMALS]");
        FieldDef f;
        f.name = part[0];
        if (f.name.empty() || f.name.size() > 10)
            throw BuildError(at, "field name \"" + f.name + "\" must have 1 to 10 characters");
        for (char c : f.name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                throw BuildError(at, "field name \"" + f.name + "\" may hold only letters, digits and '_'");
        for (const FieldDef& g : fields)
            if (strcasecmp(g.name.c_str(), f.name.c_str()) == 0)
                throw BuildError(at, "field name \"" + f.name + "\" is used twice");
        if (part[1].size() != 1 || !std::strchr("CNFLD", part[1][0]))
            throw BuildError(at, "field " + f.name + ": type must be one of C, N, F, L, D");
        f.type = part[1][0];
        bool number = f.type == 'N' || f.type == 'F';
        int max_width = number ? 255 : 65535;
        if (!parse_int(part[2], f.width) || f.width < 1 || f.width > max_width)
            throw BuildError(at, "field " + f.name + ": width must be 1 to " + std::to_string(max_width));
        if (part.size() == 4) {
            // Only N fields carry a decimal count: for every other type that byte is the
            // high byte of the width.
            if (f.type != 'N' || !parse_int(part[3], f.decimals) || f.decimals >= f.width)
                throw BuildError(at, "field " + f.name +
                                         ": decimals belong to N fields and stay below the width");
        }
        if (f.type == 'L' && f.width != 1)
            throw BuildError(at, "field " + f.name + ": an L field has width 1");
        if (f.type == 'D' && f.width != 8)
            throw BuildError(at, "field " + f.name + ": a D field has width 8");
        f.position = position;
        position += f.width;
        if (position > 65535) throw BuildError(at, "the record is longer than 65535 bytes");
        fields.push_back(f);
    }
    if (fields.size() > 2046) throw BuildError(at, "too many fields");
    return fields;
}

// Splits one CSV line into values: quotes group a value and "" stands for one quote.
inline std::vector<std::string> split_csv(const std::string& line, const std::string& at) {
    std::vector<std::string> values;
    std::string cur;
    size_t i = 0;
    for (;;) {
        cur.clear();
        size_t lead = i;
        while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t'))
            ++lead;
        if (lead < line.size() && line[lead] == '"') {
            i = lead + 1;
            for (;;) {
                if (i >= line.size()) throw BuildError(at, "a quoted value is not closed");
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cur += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cur += line[i++];
            }
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i < line.size() && line[i] != ',') throw BuildError(at, "text follows a closing quote");
        } else {
            while (i < line.size() && line[i] != ',')
                cur += line[i++];
        }
        values.push_back(cur);
        if (i >= line.size()) return values;
        ++i; // past ','
    }
}

// A value as table bytes: UTF-8 text in the DOS code page, \x{..} as raw bytes.
inline std::string table_bytes(const std::string& value, const std::string& at) {
    std::string out;
    size_t i = 0;
    while (i < value.size()) {
        if (value.compare(i, 3, "\\x{") == 0) {
            size_t close = value.find('}', i + 3);
            if (close == std::string::npos) throw BuildError(at, "\\x{ without its closing '}'");
            std::string hex;
            for (size_t k = i + 3; k < close; ++k)
                if (value[k] != ' ') hex += value[k];
            if (hex.empty() || hex.size() % 2)
                throw BuildError(at,
                                 "\\x{" + value.substr(i + 3, close - i - 3) + "} needs pairs of hex digits");
            for (size_t k = 0; k < hex.size(); k += 2) {
                if (!std::isxdigit(static_cast<unsigned char>(hex[k])) ||
                    !std::isxdigit(static_cast<unsigned char>(hex[k + 1])))
                    throw BuildError(at, "\\x{...} holds a character that is not a hex digit");
                out += char(std::stoi(hex.substr(k, 2), nullptr, 16));
            }
            i = close + 1;
            continue;
        }
        uint32_t cp;
        if (!decode_utf8(value, i, cp)) throw BuildError(at, "not UTF-8 text");
        int b = dos_byte(cp);
        if (b < 0) throw BuildError(at, "character " + hex4(cp) + " has no DOS code page byte (use \\x{..})");
        out += char(b);
    }
    return out;
}

inline bool is_number_text(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    return digits > 0 && i == s.size();
}

inline std::string field_bytes(const FieldDef& f, const std::string& value, const std::string& at) {
    std::string what = "field " + f.name + ": ";
    if (f.type == 'C') {
        std::string b = table_bytes(value, at);
        if (int(b.size()) > f.width)
            throw BuildError(at,
                             what + "\"" + value + "\" is longer than " + std::to_string(f.width) + " bytes");
        return b + std::string(f.width - b.size(), ' ');
    }
    std::string v = trim(value);
    if (v.empty()) return std::string(f.width, ' ');
    if (f.type == 'N' || f.type == 'F') {
        if (!is_number_text(v)) throw BuildError(at, what + "\"" + v + "\" is not a number");
        if (int(v.size()) > f.width)
            throw BuildError(at, what + "\"" + v + "\" is wider than " + std::to_string(f.width));
        return std::string(f.width - v.size(), ' ') + v;
    }
    if (f.type == 'L') {
        if (v.size() != 1 || !std::strchr("TtFfYyNn?", v[0]))
            throw BuildError(at, what + "\"" + v + "\" is not one of T, F, Y, N, ?");
        return v;
    }
    int digits = 0;
    if (v.size() != 8 || !parse_int(v, digits)) throw BuildError(at, what + "\"" + v + "\" is not YYYYMMDD");
    return v;
}

inline TableSource parse_table(const std::string& text, const std::string& file) {
    TableSource t;
    t.file = file;
    std::string body = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    std::vector<std::string> lines = split_lines(body);
    if (lines.empty() || trim(lines[0]).empty())
        throw BuildError(where(file, 1), "the first line must hold the field definitions");
    t.fields = parse_field_line(lines[0], where(file, 1));
    t.rec_size = 1;
    for (const FieldDef& f : t.fields)
        t.rec_size += f.width;
    auto add_record = [&t](const std::string& line, const std::string& at, int line_no) {
        std::vector<std::string> values = split_csv(line, at);
        if (values.size() != t.fields.size())
            throw BuildError(at, std::to_string(values.size()) + " values for " +
                                     std::to_string(t.fields.size()) + " fields");
        std::string rec;
        for (size_t k = 0; k < values.size(); ++k)
            rec += field_bytes(t.fields[k], values[k], at);
        t.records.push_back(rec);
        t.record_lines.push_back(line_no);
    };
    std::string filler;
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string line = trim(lines[n]);
        if (line.empty()) continue;
        std::string at = where(file, int(n + 1));
        if (line[0] != '@') {
            add_record(lines[n], at, int(n + 1));
            continue;
        }
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : trim(line.substr(space + 1));
        if (word == "@filler") {
            filler = arg;
            continue;
        }
        int row = 0;
        if ((word != "@row" && word != "@rows") || !parse_int(arg, row))
            throw BuildError(at, "unknown directive \"" + line + "\" (@filler, @row N, @rows N)");
        const int last = word == "@row" ? row - 1 : row;
        if (int(t.records.size()) > last)
            throw BuildError(at, "row " + std::to_string(t.records.size()) + " is already past row " +
                                     std::to_string(last));
        if (int(t.records.size()) < last && filler.empty())
            throw BuildError(at, "rows to fill but no @filler line before");
        while (int(t.records.size()) < last) {
            const std::string number = std::to_string(t.records.size() + 1);
            std::string text = filler;
            for (size_t p; (p = text.find("{n3}")) != std::string::npos;)
                text.replace(p, 4, std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number);
            for (size_t p; (p = text.find("{n}")) != std::string::npos;)
                text.replace(p, 3, number);
            add_record(text, at, int(n + 1));
        }
    }
    return t;
}

// The table file's bytes: header, descriptors, end mark, records, end-of-file mark. The
// date of the last change is fixed, so that the same source gives the same bytes.
inline std::vector<uint8_t> table_image(const TableSource& t) {
    DbHeader h;
    std::memset(&h, 0, sizeof h);
    h.version = 0x03;
    h.date[0] = 102; // 2002
    h.date[1] = 1;
    h.date[2] = 1;
    h.rec_count = int32_t(t.records.size());
    h.header_size = uint16_t(32 * t.fields.size() + 33);
    h.rec_size = uint16_t(t.rec_size);
    std::vector<uint8_t> out(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + sizeof h);
    for (const FieldDef& f : t.fields) {
        DbFieldDesc d;
        std::memset(&d, 0, sizeof d);
        std::memcpy(d.name, f.name.data(), f.name.size());
        d.type = f.type;
        d.position = f.position;
        d.width_lo = uint8_t(f.width & 0xFF);
        d.width_hi = f.type == 'N' ? uint8_t(f.decimals) : uint8_t(f.width >> 8);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
        out.insert(out.end(), p, p + sizeof d);
    }
    out.push_back(Database::DESC_END);
    for (const std::string& r : t.records) {
        out.push_back(' ');
        out.insert(out.end(), r.begin(), r.end());
    }
    out.push_back(Database::FILE_END);
    return out;
}

} // namespace mvdata
