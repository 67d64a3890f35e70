#pragma once
// Steps the animated and the static mesh readers share.
#include "mesh/MeshRecordIn.h"

#include <cstdint>
#include <vector>

class FileMem;
class Plane;
struct Material;

// Faces hold 16-bit indices and 0xFFFF means none: a plane holds at most 65534 vertices.
constexpr int32_t MESH_MAX_VERTICES = 65534;

// Whether w more vertices fit the plane's 16-bit indices.
bool mesh_record_room(const Plane& plane, int32_t w);
// Adds w vertices to the plane, the first one's index returned; more than fit damages the record.
int32_t mesh_add_vertices(MeshRecordIn& in, Plane& plane, int32_t w);
// The end of a plane's read: everything changed, the faces grouped by material.
void mesh_finish(Plane& plane);
// A version-501 vertex colour: the record's rgb with the default colour's alpha.
uint32_t mesh_read_vertex_color(MeshRecordIn& in);
// Whether a block's vertex colours tell anything: they differ, or one is not white.
struct MeshVertexColors {
    uint32_t first = 0;
    bool varied = false;
    void see(int32_t j, uint32_t color) {
        if (j == 0)
            first = color;
        else if (color != first || (color & 0x00FFFFFF) != 0x00FFFFFF)
            varied = true;
    }
};
// u, v and the diffuse colour of vertex i in the plane's format (1 or 7).
void mesh_vertex_uv(Plane& plane, int32_t i, float u, float v);
void mesh_vertex_color(Plane& plane, int32_t i, uint32_t color);
// The material takes its ambient colour from the vertex colours, or the default colour.
void mesh_vertex_color_rule(Material& m, bool vertex_colors);
// Reads the s + 2 indices of a strip of material `material` whose block starts at vertex
// vb and holds w vertices, and adds the strip's triangles as faces (degenerate windows
// skipped, odd windows reversed). False when an index lies outside the block.
bool mesh_read_strip(MeshRecordIn& in, Plane& plane, int32_t material, int32_t s, int32_t vb, int32_t w);
// The message for a damaged or foreign record; the read's result 0.
int32_t mesh_record_damaged(FileMem& file, int32_t version);
// The body of a record by its version (501 is 500 with vertex colours); 100 and unknown
// versions are refused. 1 read, 0 with the message.
template <class Reader>
int32_t mesh_read_body(Reader& r, FileMem& file, const MeshRecordIn& in, int32_t version, bool background) {
    bool ok = false;
    if (version == 0)
        ok = r.read_v0(background);
    else if (version == 50)
        ok = r.read_v50(background);
    else if (version == 500 || version == 501)
        ok = r.read_v500(version == 501, background);
    return ok && in.ok ? 1 : mesh_record_damaged(file, version);
}

// The whole read of a version-500/501 record through the reader's steps (those the
// time-sliced read below takes in turns).
template <class State, class Reader> bool mesh_read_v500_whole(Reader& r, bool colours, bool background) {
    State st;
    if (!r.v500_head(st)) return false;
    for (; st.at.current_material < st.material_count; ++st.at.current_material)
        if (!r.v500_block_head(st, colours) || !r.v500_block_strip(st) || !r.v500_block_vertices(st, colours))
            return false;
    return r.in.ok && r.v500_end(st, background);
}

// The file's position and the clock, for the time-sliced reads below.
int32_t mesh_file_pos(FileMem& file);
uint32_t mesh_clock();

// The time-sliced read of a version-500/501 record from its current phase on: per material
// its head, strip and vertices, each begun only within the budget from `start`, then `end`
// (the texture table and what follows), begun within it too. 1 read, 0 damaged (with the
// whole read's message), -1 out of time: the state's resume offset is where to go on.
template <class State, class Reader>
int32_t mesh_read_phases(Reader& r, MeshRecordIn& in, State& st, uint32_t start, uint32_t budget_ms) {
    FileMem& file = in.file;
    auto stop = [&](int32_t result) {
        in.sync();
        st.resume_offset = mesh_file_pos(file);
        if (result == -1) return -1;
        st.result = uint8_t(result);
        st.phase = 0;
        st.free();
        return result ? 1 : mesh_record_damaged(file, st.version);
    };
    auto over = [&] { return mesh_clock() - start > budget_ms; };
    const bool colours = st.version == 501;
    while (st.phase >= 1 && st.phase <= 3) {
        if (st.at.current_material >= st.material_count) {
            st.phase = 4;
            break;
        }
        if (over()) return stop(-1);
        bool ok;
        if (st.phase == 1) {
            ok = r.v500_block_head(st, colours);
        } else if (st.phase == 2) {
            ok = r.v500_block_strip(st);
        } else {
            ok = r.v500_block_vertices(st, colours);
            if (ok) ++st.at.current_material;
        }
        if (!ok) return stop(0);
        st.phase = uint8_t(st.phase == 3 ? 1 : st.phase + 1);
    }
    if (over()) return stop(-1);
    return stop(r.v500_end(st, st.background_textures != 0) && in.ok ? 1 : 0);
}
// The first call of a time-sliced read of a record that is not version 500/501: it is read
// whole at once, the state's result and resume offset set.
template <class State, class Reader>
int32_t mesh_step_whole_body(Reader& r, MeshRecordIn& in, State& st) {
    st.result = uint8_t(mesh_read_body(r, in.file, in, st.version, st.background_textures != 0));
    in.sync();
    st.resume_offset = mesh_file_pos(in.file);
    return st.result;
}

// The head and faces of a version-50 material block for `material`: counts, colours,
// texture index, then the faces on the block's w new vertices (from vb); the vertices
// themselves (vertex_size bytes each) are left to the caller. False when damaged.
bool mesh_read_v50_block(MeshRecordIn& in, Plane& plane, int32_t material, int32_t vertex_size,
                         int32_t* index, int32_t* w, int32_t* vb);

// A material set to defaults with the block's ambient, diffuse and specular colours (power
// 32): three rgb triples, or with `argb` four argb quadruples of which the last is unused.
void mesh_read_colours(MeshRecordIn& in, Material& m, bool argb);

// The material blocks of a version-0 record: colours, texture index and faces whose
// corners name a vertex and a texture coordinate, kept in file order until the vertices
// are read.
struct MeshV0Blocks {
    std::vector<int32_t> indices;     // texture index per material
    std::vector<int32_t> face_counts; // per material
    std::vector<uint16_t> corners;    // vertex, coordinate per corner
    std::vector<float> uv;            // u, v per coordinate

    int32_t mb = 0; // the first material of the record

    // The materials, their blocks, the texture table and the texture coordinates. False
    // when the record is damaged (a corner outside the v_count vertices or c_count
    // coordinates included).
    bool read(MeshRecordIn& in, Plane& plane, int32_t m_count, int32_t t_count, int32_t v_count,
              int32_t c_count, bool background);
    // The faces of material mb + i on the vertices from vb; each corner writes its texture
    // coordinate into its vertex, so the corner written last wins.
    void add_faces(Plane& plane, int32_t vb) const;
};
