#pragma once
// Building mesh files (".BDM") from a small text source: `NAME.BDM.walls` becomes NAME.BDM,
// written by the game's own writer (version 3); `NAME.SMO.facade`, the same walls, becomes
// NAME.SMO, a static model (version 50, the game's own writer) of the facade the game's own
// building mesh builder makes of them. One command a line, `#` starts a comment:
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
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

// The walls of a source in the mesh, which lists them from the last to the first (as the
// writer does, so a written file lists them in the order of the source).
inline void read_walls(const std::string& text, const std::string& file, BldgMesh& mesh) {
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
    for (size_t i = walls.size(); i-- > 0;) {
        const SourceWall& w = walls[i];
        BldgWall* made =
            mesh.add_wall(w.corners, w.band, w.variant, w.columns, w.height, w.texture.c_str(), w.style, 0);
        std::memcpy(made->colours, w.colours, sizeof w.colours);
    }
}

inline std::vector<uint8_t> building_mesh_file(const std::string& text, const std::string& file,
                                               const std::filesystem::path& scratch) {
    BldgMesh mesh;
    read_walls(text, file, mesh);
    File out;
    bool ok = out.file_create(scratch.string().c_str(), 0) && mesh.write(&out, {0, 0, 0});
    out.file_close();
    if (!ok) throw BuildError(scratch.string(), "the building mesh could not be written");
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

// The facade of the walls as a static model: the game's builder makes the plane (its
// materials name the atlas, found by name as the game finds it), and the game's writer
// writes it.
inline std::vector<uint8_t> facade_model_file(const std::string& text, const std::string& file,
                                              const std::filesystem::path& scratch) {
    BldgMesh mesh;
    read_walls(text, file, mesh);
    if (mesh.live_count() == 0) throw BuildError(file, "a facade needs at least one wall");
    // Textures of the atlas names, so the builder's look-up finds them by name.
    std::vector<Texture*> atlases;
    for (int32_t i = 1; i <= mesh.walls.count; ++i)
        if (const BldgWall* w = mesh.wall(i); w && !texture_manager.find(w->texture)) {
            Texture* t = texture_manager.new_texture_2d();
            t->set_name(w->texture);
            atlases.push_back(t);
        }
    Plane plane;
    plane.create(0, 0, 0, 1);
    mesh.build_plane(&plane, 1);
    mesh.clear();
    File out;
    const bool ok = plane.face_count > 0 && out.file_create(scratch.string().c_str(), 0) && plane.write_static(out);
    out.file_close();
    plane.clear();
    for (Texture* t : atlases)
        texture_manager.release(t);
    if (!ok) throw BuildError(file, "the facade could not be built or written (a band the builder does not know?)");
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

} // namespace mvdata
