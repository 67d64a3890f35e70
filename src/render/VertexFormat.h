#pragma once
// The ten vertex formats every mesh is drawn in. One constant descriptor per format tells
// the mesh code, the shader manager and the device layer the same layout: how many bytes
// a vertex takes, where its normal sits and which flexible-vertex-format code draws it
// (0: only through an explicit declaration).
#include <cstdint>

struct GfxVertexElement;

constexpr int VERTEX_FORMAT_COUNT = 10;

struct VertexFormatInfo {
    uint8_t number;         // the format number
    uint8_t texture_sets;   // texture-coordinate sets the engine counts for the format
    uint8_t pretransformed; // 1 for the screen-space format 0
    uint8_t no_normal;      // 1 when the format carries no normal
    uint32_t stride;        // bytes per vertex
    uint32_t normal_offset; // byte offset of the normal, 0 when there is none
    uint32_t fvf;           // flexible-vertex-format code, 0 = explicit declaration only
};

// The descriptor of a format; the number is taken as a signed byte. Anything outside 0-9
// (such as the "unknown" format -1 of a fresh draw state) gets an all-zero descriptor.
const VertexFormatInfo* vertex_format_info(int format);

// The element list (up to the end element) of the formats that the vertex shaders read
// through a declaration of their own: 5 (bump-mapped, its three vectors as texture sets 1-3)
// and 7 (two-bone skinning, which has no flexible-vertex-format code). Null for the other
// formats, whose declaration comes from their code.
const GfxVertexElement* explicit_vertex_declaration(int format);

// The vertex layouts. Colours are 32-bit words 0xAARRGGBB (bytes B, G, R, A).
struct VertexScreen { // 0: pretransformed
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
struct VertexLit { // 1
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
struct VertexFiveSet { // 2
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float uv[5][2];
};
struct VertexUnlit3 { // 3: one three-component texture coordinate
    float x, y, z;
    uint32_t diffuse;
    float u, v, w;
};
struct VertexUnlit { // 4
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
struct VertexBump { // 5
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
    float tangent[3];
    float normal_copy[3];
    float binormal[3];
};
struct VertexPoint { // 6: point sprite
    float x, y, z;
    float size;
    uint32_t diffuse;
};
struct VertexSkinned { // 7: two bones, drawn by the skinning shaders only
    float pos_a[3];
    float pos_b[3];
    float normal_a[3];
    float normal_b[3];
    uint16_t bone_register_a, bone_register_b; // bone number x 3
    float weight_a, weight_b;
    uint32_t diffuse;
    float u, v;
};
struct VertexBlend1 { // 8: one blend weight
    float x, y, z;
    float weight;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
struct VertexLightmap { // 9: the last two floats are padding the draw does not read
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
    float uvw[3];
    float spare[2];
};

static_assert(sizeof(VertexScreen) == 28);
static_assert(sizeof(VertexLit) == 36);
static_assert(sizeof(VertexFiveSet) == 68);
static_assert(sizeof(VertexUnlit3) == 28);
static_assert(sizeof(VertexUnlit) == 24);
static_assert(sizeof(VertexBump) == 72);
static_assert(sizeof(VertexPoint) == 20);
static_assert(sizeof(VertexSkinned) == 72);
static_assert(sizeof(VertexBlend1) == 40);
static_assert(sizeof(VertexLightmap) == 56);
