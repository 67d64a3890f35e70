#pragma once
// Restaurant layout files: NAME.FRM.layout becomes NAME.FRM, written by the game's own layout
// writer. The source is one statement a line (blank lines and lines starting with '#' are
// skipped):
//   version 1|2|3            building CODE          floors N
//   first N                  (versions 2 and 3)     size WIDTH DEPTH   (version 3)
//   room KIND FLOOR X1 Y1 X2 Y2 FLOORTEX W H [WALLTEX W H]   (no wall texture for kind 4)
//   floor N FLOORTEX W H WALLTEX W H                (the floors from the top one down)
//   set CODE DIR X Y         item CODE DIR X Y      (on the floor named last)
#include "Text.h"

#include "firm/FirmFile.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> firm_layout_file(const std::string& text, const std::string& file) {
    FirmFile header;
    header.body_kind = 1;
    LayoutBody body;
    std::istringstream lines(text);
    std::string line;
    int line_no = 0;
    auto copy = [](char* out, size_t n, const std::string& s) { std::snprintf(out, n, "%s", s.c_str()); };
    auto texture = [&](std::istringstream& in, LayoutTexture& t) {
        std::string name;
        in >> name >> t.width >> t.height;
        copy(t.name, sizeof t.name, name);
    };
    while (std::getline(lines, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "version") {
            in >> header.version;
        } else if (word == "building") {
            std::string code;
            in >> code;
            copy(header.building, sizeof header.building, code);
        } else if (word == "floors") {
            in >> header.floor_count;
        } else if (word == "first") {
            in >> header.first_storey;
        } else if (word == "size") {
            in >> header.width >> header.height;
        } else if (word == "room") {
            LayoutRoom room;
            std::string kind;
            in >> kind >> room.floor >> room.x1 >> room.y1 >> room.x2 >> room.y2;
            copy(room.kind_code, sizeof room.kind_code, kind);
            texture(in, room.floor_texture);
            std::string wall;
            room.has_wall_texture = static_cast<bool>(in >> wall);
            if (room.has_wall_texture) {
                copy(room.wall_texture.name, sizeof room.wall_texture.name, wall);
                in >> room.wall_texture.width >> room.wall_texture.height;
            } else {
                in.clear();
            }
            body.rooms.push_back(room);
        } else if (word == "floor") {
            LayoutFloor floor;
            in >> floor.floor;
            texture(in, floor.floor_texture);
            texture(in, floor.wall_texture);
            const int16_t expected = int16_t(header.floor_count - int16_t(body.floors.size()));
            if (floor.floor != expected)
                throw BuildError(where(file, line_no), "floors go from the top one down; expected floor " +
                                                           std::to_string(expected));
            body.floors.push_back(floor);
        } else if (word == "set" || word == "item") {
            if (body.floors.empty()) throw BuildError(where(file, line_no), "a placement before any floor");
            LayoutPlacement p;
            std::string code;
            int dir = 0;
            in >> code >> dir >> p.x >> p.y;
            copy(p.code, word == "set" ? 33 : 17, code);
            p.direction = int8_t(dir);
            (word == "set" ? body.floors.back().item_sets : body.floors.back().items).push_back(p);
        } else {
            throw BuildError(where(file, line_no), "unknown statement \"" + word + "\"");
        }
        if (in.fail()) throw BuildError(where(file, line_no), "incomplete statement");
    }
    if (header.version < 1 || header.version > 3) throw BuildError(file, "version 1, 2 or 3 is required");
    if (int32_t(body.floors.size()) != header.floor_count)
        throw BuildError(file, "the file names " + std::to_string(header.floor_count) + " floors but holds " +
                                   std::to_string(body.floors.size()));
    return FirmFile::make_bytes(header, body);
}

} // namespace mvdata
