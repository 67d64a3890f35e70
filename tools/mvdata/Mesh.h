#pragma once
// Mesh records from text sources (NAME.SMO.mesh -> NAME.SMO, NAME.AM1.mesh -> NAME.AM1).
//
//   record static|animated VERSION   first line: static 50, 500 or 501; animated 500 or 501
//   bones N                          animated: the skin's bone count (1 to 255)
//   bounds X Y Z D                   animated: bounding sphere (centre, diameter);
//                                    static 500/501: D is the size (levels switch at 2 x D)
//   texture NAME                     a texture-table entry, in table order
//   material TEX                     starts a material block using table position TEX (-1 none)
//   ambient|diffuse|specular|emissive R G B [A]   its colours, components 0.0 to 1.0
//   v X Y Z NX NY NZ U V [c R G B] [b BONE WEIGHT]...   a vertex of the block
//   f A B C                          a face of the block's vertices (500/501: written as
//                                    the block's strip, joined by faces of no area)
//   strip I0 I1 I2 ...               500/501: the block's strip (instead of faces)
//   box X1 Y1 Z1 X2 Y2 Z2            the six sides of a solid box between two corners, as
//                                    vertices and faces of the block (turned as "v" is)
//   solid D                          each block's two-sided card (a front facing -z, a back
//                                    facing +z) becomes a slab D deep: the front and the back
//                                    move D/2 out, and the card's outline is closed by sides,
//                                    so that the figure keeps a width seen from its side
//   scale S                          positions and bounds in units of S (before the first
//                                    vertex): sources drawn in cells of the storey say 16
//   up y                             the source stands on its y axis and faces -z (before the
//                                    first vertex): y and z swap, so that it stands on z and
//                                    faces -y, as the world does
//   level                            static 500/501: a level of detail; the material blocks
//                                    that follow (in the main mesh's order) belong to it
//   tag alpha|specular|doubled|glow|blend V1 V2 ...   an option tag, one value per material
//   tag specmap A B C D E F G H ...  the specular-map tag (dot3 lighting), eight values per
//                                    material: blend switch, specular map, specular colour
//                                    switch, mask, colour texture, reflection switch, mask, map
// `#` starts a comment. Version 50 is written by the game's own writer; 500 and 501 field by
// field. Bone offsets are the vertex's own position and normal (bones start at the origin).
#include "Table.h"
#include "Text.h"

#include "core/File.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct MeshSource {
    struct Vertex {
        float p[3], n[3], uv[2], color[3] = {1, 1, 1};
        std::vector<std::pair<int32_t, float>> bones;
    };
    struct Block {
        int32_t texture = -1;
        float colors[4][4] = {
            {1, 0.5f, 0.5f, 0.5f}, {1, 0.8f, 0.8f, 0.8f}, {1, 0.2f, 0.2f, 0.2f}, {1, 0, 0, 0}};
        std::vector<Vertex> vertices;
        std::vector<uint16_t> faces, strip;
    };
    struct Tag {
        int32_t number;
        std::vector<int32_t> values;
    };
    bool animated = false;
    int32_t version = 0;
    int32_t bones = 0;
    float bounds[4] = {};
    std::vector<std::string> textures;
    std::vector<Block> blocks;
    std::vector<std::vector<Block>> levels;
    std::vector<Tag> tags;
    float scale = 1.0f;
    bool y_up = false;
    float solid_depth = 0;
};

// A point or direction of a source that stands on y and faces -z, moved to stand on z and face
// -y: y and z change places. The swap also turns each face's winding round, as the 3D view's own
// mirror of y expects of the game's models (the sources were drawn for a plain projection).
inline void y_up_to_z_up(float v[3]) {
    const float y = v[1];
    v[1] = v[2];
    v[2] = y;
}

class MeshBytes {
public:
    std::vector<uint8_t> out;
    void i32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    }
    void i16(int32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(uint32_t(v) >> 8));
    }
    void f32(float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        i32(bits);
    }
    void name20(const std::string& name) {
        char b[20] = {};
        std::memcpy(b, name.data(), std::min(name.size(), sizeof b));
        out.insert(out.end(), b, b + 20);
    }
};

// A block's two-sided card made a slab `depth` deep along `axis` (the card's facing axis as
// stored): the front (its normals along -axis) and the back move half the depth out, and each
// edge of the front's outline gets a side of two triangles from the front's corners to the
// back's, facing out of the outline, its corners' colours, texture places and bones those of
// the front corners it joins. The sides are wound as the block's own front faces are.
inline void make_solid(MeshSource::Block& b, float depth, int axis, const std::string& file) {
    if (!b.strip.empty()) throw BuildError(file, "\"solid\" takes blocks of faces");
    auto is_front = [&](uint16_t i) { return b.vertices[i].n[axis] < -0.5f; };
    auto is_back = [&](uint16_t i) { return b.vertices[i].n[axis] > 0.5f; };
    const int u = 0, w = axis == 1 ? 2 : 1; // the card's own two axes
    auto cross_along = [&](const float* p0, const float* p1, const float* p2, const float* n) {
        const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const float c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        return c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
    };
    // The front's outline: its edges that only one front face has, in that face's turn.
    std::vector<std::pair<uint16_t, uint16_t>> edges;
    float turn = 0, centre[2] = {0, 0};
    int32_t front_count = 0;
    for (size_t f = 0; f + 2 < b.faces.size(); f += 3) {
        const uint16_t* t = &b.faces[f];
        if (!is_front(t[0]) || !is_front(t[1]) || !is_front(t[2])) continue;
        if (turn == 0) turn = cross_along(b.vertices[t[0]].p, b.vertices[t[1]].p, b.vertices[t[2]].p, b.vertices[t[0]].n);
        for (int k = 0; k < 3; ++k)
            edges.push_back({t[k], t[(k + 1) % 3]});
    }
    for (size_t i = 0; i < b.vertices.size(); ++i)
        if (is_front(uint16_t(i))) centre[0] += b.vertices[i].p[u], centre[1] += b.vertices[i].p[w], ++front_count;
    if (!front_count) return;
    centre[0] /= float(front_count), centre[1] /= float(front_count);
    auto same_place = [&](const MeshSource::Vertex& a, const MeshSource::Vertex& c) {
        return std::abs(a.p[u] - c.p[u]) < 1e-4f && std::abs(a.p[w] - c.p[w]) < 1e-4f;
    };
    std::vector<std::pair<uint16_t, uint16_t>> outline;
    for (const auto& e : edges) {
        int32_t shared = 0;
        for (const auto& o : edges)
            shared += (same_place(b.vertices[o.first], b.vertices[e.second]) &&
                       same_place(b.vertices[o.second], b.vertices[e.first]));
        if (!shared) outline.push_back(e);
    }
    for (MeshSource::Vertex& v : b.vertices)
        v.p[axis] += v.n[axis] < -0.5f ? -depth / 2 : v.n[axis] > 0.5f ? depth / 2 : 0.0f;
    for (const auto& [a, c] : outline) {
        const uint16_t corners[2] = {a, c};
        uint16_t backs[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            bool found = false;
            for (size_t i = 0; i < b.vertices.size() && !found; ++i)
                if (is_back(uint16_t(i)) && same_place(b.vertices[i], b.vertices[corners[k]]))
                    backs[k] = uint16_t(i), found = true;
            if (!found) throw BuildError(file, "\"solid\": a front corner has no back corner behind it");
        }
        const MeshSource::Vertex& p = b.vertices[a];
        const MeshSource::Vertex& q = b.vertices[c];
        float n[3] = {0, 0, 0};
        n[u] = q.p[w] - p.p[w], n[w] = -(q.p[u] - p.p[u]);
        const float mid[2] = {(p.p[u] + q.p[u]) / 2 - centre[0], (p.p[w] + q.p[w]) / 2 - centre[1]};
        if (n[u] * mid[0] + n[w] * mid[1] < 0) n[u] = -n[u], n[w] = -n[w];
        const float length = std::sqrt(n[u] * n[u] + n[w] * n[w]);
        if (length <= 0) continue;
        n[u] /= length, n[w] /= length;
        const size_t first = b.vertices.size();
        if (first + 4 > 65535) throw BuildError(file, "too many vertices in the block");
        for (uint16_t from : {corners[0], corners[1], backs[1], backs[0]}) {
            MeshSource::Vertex v = b.vertices[from];
            const MeshSource::Vertex& look = b.vertices[from == backs[1] ? corners[1] : from == backs[0] ? corners[0] : from];
            v.color[0] = look.color[0], v.color[1] = look.color[1], v.color[2] = look.color[2];
            v.uv[0] = look.uv[0], v.uv[1] = look.uv[1];
            v.bones = look.bones;
            std::memcpy(v.n, n, sizeof n);
            b.vertices.push_back(v);
        }
        int order[4] = {0, 1, 2, 3};
        if ((cross_along(b.vertices[first].p, b.vertices[first + 1].p, b.vertices[first + 2].p, n) > 0) != (turn > 0))
            std::swap(order[1], order[3]);
        for (int t : {0, 1, 2, 0, 2, 3})
            b.faces.push_back(uint16_t(first + size_t(order[t])));
    }
}

inline MeshSource parse_mesh(const std::string& text, const std::string& file) {
    MeshSource m;
    std::vector<std::string> lines = split_lines(text);
    std::vector<MeshSource::Block>* blocks = &m.blocks;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string here = where(file, int(n + 1));
        std::string line = lines[n];
        if (size_t hash = line.find('#'); hash != std::string::npos && line.compare(0, 7, "texture") != 0)
            line.resize(hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        auto need_block = [&]() -> MeshSource::Block& {
            if (blocks->empty()) throw BuildError(here, "\"" + cmd + "\" before the first \"material\"");
            return blocks->back();
        };
        if (cmd == "record") {
            std::string kind;
            in >> kind >> m.version;
            m.animated = kind == "animated";
            if ((kind != "static" && kind != "animated") ||
                !(m.version == 500 || m.version == 501 || (m.version == 50 && !m.animated)))
                throw BuildError(here, "record is static 50, 500 or 501, or animated 500 or 501");
        } else if (cmd == "bones") {
            in >> m.bones;
            if (m.bones < 1 || m.bones > 255) throw BuildError(here, "bones is 1 to 255");
        } else if (cmd == "bounds") {
            in >> m.bounds[0] >> m.bounds[1] >> m.bounds[2] >> m.bounds[3];
        } else if (cmd == "scale") {
            bool any_vertex = false;
            for (const MeshSource::Block& b : m.blocks)
                any_vertex = any_vertex || !b.vertices.empty();
            if (!(in >> m.scale) || m.scale <= 0 || any_vertex || !m.levels.empty())
                throw BuildError(here, "scale S, above zero, before the first vertex");
        } else if (cmd == "up") {
            bool any_vertex = false;
            for (const MeshSource::Block& b : m.blocks)
                any_vertex = any_vertex || !b.vertices.empty();
            std::string axis;
            if (!(in >> axis) || (axis != "y" && axis != "z") || any_vertex || !m.levels.empty())
                throw BuildError(here, "up y|z, before the first vertex");
            m.y_up = axis == "y";
        } else if (cmd == "texture") {
            std::string name;
            in >> name;
            if (name.empty() || name.size() > 20)
                throw BuildError(here, "a texture name has 1 to 20 characters");
            m.textures.push_back(name);
        } else if (cmd == "material") {
            MeshSource::Block b;
            if (!(in >> b.texture)) throw BuildError(here, "material TEX");
            blocks->push_back(b);
        } else if (cmd == "ambient" || cmd == "diffuse" || cmd == "specular" || cmd == "emissive") {
            const int k = cmd == "ambient" ? 0 : cmd == "diffuse" ? 1 : cmd == "specular" ? 2 : 3;
            float* c = need_block().colors[k];
            if (!(in >> c[1] >> c[2] >> c[3])) throw BuildError(here, cmd + " R G B [A]");
            if (!(in >> c[0])) c[0] = 1;
        } else if (cmd == "v") {
            MeshSource::Vertex v;
            if (!(in >> v.p[0] >> v.p[1] >> v.p[2] >> v.n[0] >> v.n[1] >> v.n[2] >> v.uv[0] >> v.uv[1]))
                throw BuildError(here, "v X Y Z NX NY NZ U V");
            for (float& c : v.p)
                c *= m.scale;
            if (m.y_up) {
                y_up_to_z_up(v.p);
                y_up_to_z_up(v.n);
            }
            std::string extra;
            while (in >> extra) {
                if (extra == "c") {
                    in >> v.color[0] >> v.color[1] >> v.color[2];
                } else if (extra == "b") {
                    int32_t bone;
                    float w;
                    if (!(in >> bone >> w) || bone < 0 || bone >= m.bones)
                        throw BuildError(here, "b BONE WEIGHT with a bone below the bone count");
                    v.bones.push_back({bone, w});
                    if (v.bones.size() > 4) throw BuildError(here, "at most four bone influences a vertex");
                } else {
                    throw BuildError(here, "unknown vertex field \"" + extra + "\"");
                }
            }
            need_block().vertices.push_back(v);
        } else if (cmd == "box") {
            float a[3], b[3];
            if (!(in >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2]))
                throw BuildError(here, "box X1 Y1 Z1 X2 Y2 Z2");
            MeshSource::Block& blk = need_block();
            if (!blk.strip.empty()) throw BuildError(here, "a box goes into a block of faces");
            // Each side: its outward axis and sign; its corners wound as the hand-made faces
            // are (their turn is against the outward normal).
            for (int axis = 0; axis < 3; ++axis)
                for (int side = 0; side < 2; ++side) {
                    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                    float corner[4][3];
                    const float uv_of[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int k = 0; k < 4; ++k) {
                        corner[k][axis] = side ? b[axis] : a[axis];
                        corner[k][u] = (k == 1 || k == 2) ? b[u] : a[u];
                        corner[k][w] = (k >= 2) ? b[w] : a[w];
                    }
                    float n[3] = {0, 0, 0};
                    n[axis] = side ? 1.0f : -1.0f;
                    const float e1[3] = {corner[1][0] - corner[0][0], corner[1][1] - corner[0][1],
                                         corner[1][2] - corner[0][2]};
                    const float e2[3] = {corner[2][0] - corner[0][0], corner[2][1] - corner[0][1],
                                         corner[2][2] - corner[0][2]};
                    const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                            e1[0] * e2[1] - e1[1] * e2[0]};
                    int order[4] = {0, 1, 2, 3};
                    if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] > 0) std::swap(order[1], order[3]);
                    const size_t first = blk.vertices.size();
                    if (first + 4 > 65535) throw BuildError(here, "too many vertices in the block");
                    for (int k = 0; k < 4; ++k) {
                        MeshSource::Vertex v;
                        for (int c = 0; c < 3; ++c)
                            v.p[c] = corner[order[k]][c] * m.scale, v.n[c] = n[c];
                        v.uv[0] = uv_of[k][0], v.uv[1] = uv_of[k][1];
                        if (m.y_up) {
                            y_up_to_z_up(v.p);
                            y_up_to_z_up(v.n);
                        }
                        blk.vertices.push_back(v);
                    }
                    for (int t : {0, 1, 2, 0, 2, 3})
                        blk.faces.push_back(uint16_t(first + size_t(t)));
                }
        } else if (cmd == "solid") {
            if (!(in >> m.solid_depth) || m.solid_depth <= 0) throw BuildError(here, "solid D, above zero");
        } else if (cmd == "f" || cmd == "strip") {
            MeshSource::Block& b = need_block();
            std::vector<uint16_t>& list = cmd == "f" ? b.faces : b.strip;
            int32_t i;
            size_t count = 0;
            while (in >> i) {
                if (i < 0 || size_t(i) >= b.vertices.size())
                    throw BuildError(here, "index " + std::to_string(i) + " is not a vertex of the block");
                list.push_back(uint16_t(i));
                ++count;
            }
            if ((cmd == "f" && count != 3) || (cmd == "strip" && (count < 3 || b.strip.size() != count)))
                throw BuildError(here, cmd == "f" ? "f A B C" : "one strip of at least 3 indices");
        } else if (cmd == "level") {
            m.levels.emplace_back();
            blocks = &m.levels.back();
        } else if (cmd == "tag") {
            std::string name;
            in >> name;
            const char* names[] = {"alpha", "specular", "", "", "doubled", "specmap", "glow", "blend"};
            MeshSource::Tag t{0, {}};
            for (int k = 0; k < 8; ++k)
                if (name == names[k] && *names[k]) t.number = k + 1;
            if (!t.number) throw BuildError(here, "unknown tag \"" + name + "\"");
            int32_t v;
            while (in >> v)
                t.values.push_back(v);
            m.tags.push_back(t);
        } else {
            throw BuildError(here, "unknown command \"" + cmd + "\"");
        }
    }
    if (!m.version) throw BuildError(file, "the first command is \"record\"");
    if (m.solid_depth > 0) {
        for (MeshSource::Block& b : m.blocks)
            make_solid(b, m.solid_depth * m.scale, m.y_up ? 1 : 2, file);
        for (std::vector<MeshSource::Block>& level : m.levels)
            for (MeshSource::Block& b : level)
                make_solid(b, m.solid_depth * m.scale, m.y_up ? 1 : 2, file);
    }
    for (float& b : m.bounds)
        b *= m.scale;
    if (m.y_up) y_up_to_z_up(m.bounds);
    if (m.animated && !m.bones) throw BuildError(file, "an animated record needs \"bones\"");
    // A block draws from one list of triangles: faces for version 50, for 500 and 501 either
    // a strip or faces (written as a strip), never both.
    auto check_triangles = [&](const std::vector<MeshSource::Block>& blocks) {
        for (const MeshSource::Block& b : blocks) {
            if (m.version == 50 && !b.strip.empty())
                throw BuildError(file, "a version-50 record takes faces (\"f\"), not \"strip\"");
            if (m.version != 50 && !b.strip.empty() && !b.faces.empty())
                throw BuildError(file, "a block has a strip or faces, not both");
        }
    };
    check_triangles(m.blocks);
    for (const std::vector<MeshSource::Block>& level : m.levels)
        check_triangles(level);
    for (const MeshSource::Tag& t : m.tags)
        if (t.values.size() != m.blocks.size() * (t.number == 6 ? 8 : 1))
            throw BuildError(file, t.number == 6 ? "the specmap tag has eight values per material"
                                                 : "a tag has one value per material");
    for (const std::vector<MeshSource::Block>& level : m.levels)
        if (level.size() != m.blocks.size()) throw BuildError(file, "a level has one block per material");
    if (m.levels.size() > 4) throw BuildError(file, "at most 4 levels");
    return m;
}

// Version 50 through the game's writer: a plane of the source, written to a scratch file.
inline std::vector<uint8_t> mesh_v50(const MeshSource& m, const std::filesystem::path& scratch) {
    Plane plane;
    plane.create(0, 0, int32_t(m.blocks.size()), 1);
    std::vector<Texture*> textures;
    for (const std::string& name : m.textures) {
        Texture* t = texture_manager.new_texture_2d();
        t->set_name(name.c_str());
        textures.push_back(t);
    }
    auto word = [](const float* c) {
        auto byte = [](float f) { return uint32_t(uint8_t(int(f * 255.0f))); };
        return byte(c[0]) << 24 | byte(c[1]) << 16 | byte(c[2]) << 8 | byte(c[3]);
    };
    for (size_t i = 0; i < m.blocks.size(); ++i) {
        const MeshSource::Block& b = m.blocks[i];
        Material& mat = plane.materials[i];
        mat.init();
        mat.set_ambient(word(b.colors[0]));
        mat.set_diffuse(word(b.colors[1]));
        mat.set_specular(word(b.colors[2]), 32.0f);
        if (b.texture >= 0 && size_t(b.texture) < textures.size())
            mat.set_texture(0, textures[size_t(b.texture)]);
        const int32_t vb = plane.add_vertices(int32_t(b.vertices.size()), Plane::VERTEX_SPARE);
        VertexLit* v = static_cast<VertexLit*>(plane.own_vertices());
        for (size_t j = 0; j < b.vertices.size(); ++j) {
            const MeshSource::Vertex& s = b.vertices[j];
            v[size_t(vb) + j] = {s.p[0],  s.p[1], s.p[2], s.n[0], s.n[1], s.n[2], Material::DEFAULT_COLOR,
                                 s.uv[0], s.uv[1]};
        }
        const int32_t fb = plane.add_faces(int32_t(b.faces.size() / 3), Plane::FACE_SPARE);
        for (size_t k = 0; k < b.faces.size() / 3; ++k)
            plane.set_face(fb + int32_t(k), int32_t(i), vb + b.faces[k * 3], vb + b.faces[k * 3 + 1],
                           vb + b.faces[k * 3 + 2]);
    }
    plane.set_changed(Plane::CHANGED_ALL);
    File file;
    bool ok = file.file_create(scratch.string().c_str(), 0) && plane.write_static(file);
    file.file_close();
    plane.clear();
    for (Texture* t : textures)
        texture_manager.release(t);
    if (!ok) throw BuildError(scratch.string(), "the mesh record could not be written");
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

// The strip a version-500/501 block is written with: its own, or its faces one after the
// other, joined by triangles of no area (the readers drop them). Each face starts at an even
// place of the strip, so that it keeps its winding. The join repeats both the last corner and
// the next face's first: with only one of them repeated, the triangle from the last corner to
// the next face's first two is a real one and would be drawn.
inline std::vector<uint16_t> block_strip(const MeshSource::Block& b) {
    std::vector<uint16_t> strip = b.strip;
    for (size_t k = 0; k + 2 < b.faces.size(); k += 3) {
        const uint16_t a = b.faces[k], f1 = b.faces[k + 1], f2 = b.faces[k + 2];
        if (!strip.empty()) {
            strip.push_back(strip.back());
            strip.push_back(a);
            strip.push_back(a);
            if (strip.size() % 2 == 0) strip.push_back(a);
        } else {
            strip.push_back(a);
        }
        strip.push_back(f1);
        strip.push_back(f2);
    }
    return strip;
}

inline void mesh_block(MeshBytes& w, const MeshSource& m, const MeshSource::Block& b_in, bool head, bool level) {
    MeshSource::Block b = b_in;
    b.strip = block_strip(b_in);
    w.i32(b.strip.empty() ? 0 : int32_t(b.strip.size()) - 2);
    w.i32(int32_t(b.vertices.size()));
    if (head) {
        // Animated: ambient, diffuse, specular, unused. Static: unused, unused, unused,
        // emissive, unused (the static reader takes the fourth only).
        const int order_anim[4] = {0, 1, 2, 3};
        const int order_static[5] = {0, 1, 2, 3, 3};
        const int count = m.animated ? 4 : 5;
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 4; ++c)
                w.f32(b.colors[m.animated ? order_anim[k] : order_static[k]][c]);
        w.i32(b.texture);
    }
    for (uint16_t i : b.strip)
        w.i16(i);
    for (const MeshSource::Vertex& v : b.vertices) {
        if (m.animated) {
            w.f32(v.uv[0]);
            w.f32(v.uv[1]);
            if (m.version == 501)
                for (float c : v.color)
                    w.f32(c);
            w.i32(0);
            w.i32(int32_t(v.bones.size()));
            for (const auto& [bone, weight] : v.bones) {
                w.i32(bone);
                w.f32(weight);
                for (float f : v.p)
                    w.f32(f);
                for (float f : v.n)
                    w.f32(f);
            }
        } else {
            for (float f : v.n)
                w.f32(f);
            for (float f : v.p)
                w.f32(f);
            w.f32(v.uv[0]);
            w.f32(v.uv[1]);
            if (m.version == 501 && !level)
                for (float c : v.color)
                    w.f32(c);
        }
    }
}

inline std::vector<uint8_t> mesh_file(const std::string& text, const std::string& file,
                                      const std::filesystem::path& scratch) {
    const MeshSource m = parse_mesh(text, file);
    if (m.version == 50) return mesh_v50(m, scratch);
    MeshBytes w;
    w.i32(m.version);
    if (m.animated) w.i32(m.bones);
    w.i32(int32_t(m.blocks.size()));
    w.i32(int32_t(m.textures.size()));
    if (m.animated) {
        w.i32(0);
        for (float f : m.bounds)
            w.f32(f);
    } else {
        w.i32(int32_t(m.levels.size()));
        for (int k = 0; k < 3; ++k)
            w.f32(m.bounds[k]);
        w.f32(m.bounds[3]);
    }
    for (const MeshSource::Block& b : m.blocks)
        mesh_block(w, m, b, true, false);
    for (const std::string& t : m.textures) {
        w.name20(t);
        w.i32(0);
    }
    for (const std::vector<MeshSource::Block>& level : m.levels)
        for (const MeshSource::Block& b : level)
            mesh_block(w, m, b, false, true);
    for (const MeshSource::Tag& t : m.tags) {
        w.i32(t.number);
        for (int32_t v : t.values) {
            if (t.number == 1) {
                w.i32(v);
                w.i32(0);
            } else if (t.number == 2) {
                w.i32(v);
                w.i32(0);
                w.out.push_back(0);
            } else if (t.number == 5) {
                w.i16(v);
            } else if (t.number == 6) {
                w.i32(v);
            } else if (t.number == 7) {
                w.i32(v);
                w.i16(v);
            } else {
                w.i32(v);
                w.i16(v);
                w.i16(0);
            }
        }
    }
    w.i32(0);
    return w.out;
}

// Morph targets over a mesh source (NAME.morph -> NAME, a ".MDA" file):
//   mesh FILE                the mesh source (.mesh) beside this file whose vertices morph
//   target NAME              starts a target (at most 49 characters); the first one is the
//                            shape at rest, which moves nothing
//   move V DX DY DZ          the target moves vertex V (counted over the mesh's blocks in
//                            order) by DX DY DZ, in the mesh's source units and turned as its
//                            "v" is
// One morph group per block of the mesh; a group's morph vertices are the ones some target
// moves, on the mesh's own positions and normals. Normals do not change.
struct MorphSource {
    std::string mesh;
    struct Target {
        std::string name;
        std::vector<std::pair<int32_t, std::array<float, 3>>> moves;
    };
    std::vector<Target> targets;
};

inline MorphSource parse_morph(const std::string& text, const std::string& file) {
    MorphSource m;
    std::vector<std::string> lines = split_lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string here = where(file, int(n + 1));
        std::string line = lines[n];
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "mesh") {
            if (!(in >> m.mesh) || !m.targets.empty()) throw BuildError(here, "mesh FILE, before the targets");
        } else if (cmd == "target") {
            MorphSource::Target t;
            if (!(in >> t.name) || t.name.size() > 49) throw BuildError(here, "target NAME of at most 49 characters");
            m.targets.push_back(t);
        } else if (cmd == "move") {
            int32_t v = -1;
            std::array<float, 3> d{};
            if (m.targets.empty() || !(in >> v >> d[0] >> d[1] >> d[2]) || v < 0)
                throw BuildError(here, "move V DX DY DZ inside a target");
            m.targets.back().moves.push_back({v, d});
        } else {
            throw BuildError(here, "unknown command \"" + cmd + "\"");
        }
    }
    if (m.mesh.empty()) throw BuildError(file, "no \"mesh\" line");
    if (m.targets.empty()) throw BuildError(file, "no target");
    return m;
}

inline std::vector<uint8_t> morph_file(const MorphSource& src, const std::string& mesh_text,
                                       const std::string& mesh_path, const std::string& file) {
    const MeshSource mesh = parse_mesh(mesh_text, mesh_path);
    // Each vertex's block and its place in the block.
    std::vector<std::pair<size_t, int32_t>> owner;
    for (size_t b = 0; b < mesh.blocks.size(); ++b)
        for (size_t k = 0; k < mesh.blocks[b].vertices.size(); ++k)
            owner.push_back({b, int32_t(k)});
    std::vector<std::vector<int32_t>> moved(mesh.blocks.size());
    for (const MorphSource::Target& t : src.targets)
        for (const auto& [v, d] : t.moves) {
            if (size_t(v) >= owner.size()) throw BuildError(file, "vertex " + std::to_string(v) + " is not in the mesh");
            std::vector<int32_t>& list = moved[owner[size_t(v)].first];
            if (std::find(list.begin(), list.end(), owner[size_t(v)].second) == list.end())
                list.push_back(owner[size_t(v)].second);
        }
    for (std::vector<int32_t>& list : moved)
        std::sort(list.begin(), list.end());
    // A move in world units, turned as the mesh's vertices are.
    auto turned = [&](std::array<float, 3> d) {
        for (float& c : d)
            c *= mesh.scale;
        if (mesh.y_up) y_up_to_z_up(d.data());
        return d;
    };
    MeshBytes w;
    w.i32(int32_t(mesh.blocks.size()));
    for (size_t b = 0; b < mesh.blocks.size(); ++b) {
        w.i32(int32_t(mesh.blocks[b].vertices.size()));
        w.i32(int32_t(moved[b].size()));
        for (int32_t k : moved[b]) {
            const MeshSource::Vertex& v = mesh.blocks[b].vertices[size_t(k)];
            w.i32(k);
            for (float f : v.p)
                w.f32(f);
            for (float f : v.n)
                w.f32(f);
        }
    }
    w.i32(int32_t(src.targets.size()));
    for (const MorphSource::Target& t : src.targets) {
        char name[50] = {};
        std::memcpy(name, t.name.data(), t.name.size());
        w.out.insert(w.out.end(), name, name + 50);
        for (size_t b = 0; b < mesh.blocks.size(); ++b) {
            std::vector<std::pair<int32_t, std::array<float, 3>>> entries;
            for (const auto& [v, d] : t.moves)
                if (owner[size_t(v)].first == b) entries.push_back({owner[size_t(v)].second, turned(d)});
            // In the group's order, as the reader looks them up.
            std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            w.i32(int32_t(entries.size()));
            for (const auto& [k, d] : entries) {
                const MeshSource::Vertex& v = mesh.blocks[b].vertices[size_t(k)];
                w.i32(k);
                for (int c = 0; c < 3; ++c)
                    w.f32(v.p[c] + d[size_t(c)]);
                for (float f : v.n)
                    w.f32(f);
                for (float f : d)
                    w.f32(f);
                for (int c = 0; c < 3; ++c)
                    w.f32(0);
            }
        }
    }
    return w.out;
}

} // namespace mvdata
