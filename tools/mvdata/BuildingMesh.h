#pragma once
// Building mesh files (".BDM") from a small text source: `NAME.BDM.walls` becomes NAME.BDM,
// written by the game's own writer (version 3). One command a line, `#` starts a comment:
//
//   wall BAND VARIANT COLUMNS HEIGHT STYLE TEXTURE  X0 Y0 Z0  X1 Y1 Z1  X2 Y2 Z2  X3 Y3 Z3
//        one wall; corner 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right (z up)
//   colours RRGGBBAA RRGGBBAA RRGGBBAA RRGGBBAA
//        the corner colours of the wall above (white when not given)
//
// The file lists the walls in the order of the source.
#include "Text.h"

#include "city/BldgMesh.h"
#include "core/File.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> building_mesh_file(const std::string& text, const std::string& file,
                                               const std::filesystem::path& scratch) {
    struct SourceWall {
        int band, variant, columns, height, style;
        std::string texture;
        D3DVECTOR corners[4];
        uint8_t colours[4][4];
    };
    std::vector<SourceWall> walls;
    std::vector<std::string> lines = split_lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string at = where(file, int(n + 1));
        std::istringstream in(lines[n].substr(0, lines[n].find('#')));
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "wall") {
            SourceWall w{};
            if (!(in >> w.band >> w.variant >> w.columns >> w.height >> w.style >> w.texture))
                throw BuildError(at, "wall: BAND VARIANT COLUMNS HEIGHT STYLE TEXTURE and four corners");
            for (D3DVECTOR& c : w.corners)
                if (!(in >> c.x >> c.y >> c.z)) throw BuildError(at, "wall: four corners of x y z");
            if (w.texture.size() >= BldgWall::TEXTURE_LEN)
                throw BuildError(at, "wall: texture name too long");
            std::memset(w.colours, 255, sizeof w.colours);
            walls.push_back(w);
        } else if (cmd == "colours") {
            if (walls.empty()) throw BuildError(at, "colours: no wall before");
            for (auto& c : walls.back().colours) {
                std::string hex;
                if (!(in >> hex) || hex.size() != 8 ||
                    hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    throw BuildError(at, "colours: four colours RRGGBBAA");
                const uint32_t v = uint32_t(std::stoul(hex, nullptr, 16));
                for (int i = 0; i < 4; ++i)
                    c[i] = uint8_t(v >> (24 - 8 * i));
            }
        } else {
            throw BuildError(at, "unknown command \"" + cmd + "\"");
        }
        std::string extra;
        if (in >> extra) throw BuildError(at, "more than the command takes: \"" + extra + "\"");
    }
    // The writer lists the walls from the last to the first.
    BldgMesh mesh;
    for (size_t i = walls.size(); i-- > 0;) {
        const SourceWall& w = walls[i];
        BldgWall* made =
            mesh.add_wall(w.corners, w.band, w.variant, w.columns, w.height, w.texture.c_str(), w.style, 0);
        std::memcpy(made->colours, w.colours, sizeof w.colours);
    }
    File out;
    bool ok = out.file_create(scratch.string().c_str(), 0) && mesh.write(&out, {0, 0, 0});
    out.file_close();
    if (!ok) throw BuildError(scratch.string(), "the building mesh could not be written");
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

} // namespace mvdata
