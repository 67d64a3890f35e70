/*
 * Turns a key of drawing state into a linked GL program, built when the key is first seen and kept
 * until it is dropped. Each half is GLSL text, either generated from the key or wrapped around a
 * game program's own source. Two generated halves are linked whole; otherwise each half is linked
 * alone, kept by its text and joined to the other in a pipeline, so pipelines can share a half.
 * The generated text, the attribute table and the uniform lookups agree by name alone, so a rename
 * must reach all of them. Building and dropping need a current GL context.
 */
#include "platform/gfx/GfxProgramCache.h"

#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/GfxVertexDecl.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// Both kinds of vertex half start with this block, and its names must match ATTRIBUTE_NAMES.
// Inputs that a half does not read drop out of the active attributes, so declaring the full set
// does no harm.
const char* const VERTEX_INPUTS = "in vec4 in_position;\n"
                                  "in vec4 in_blendweight;\n"
                                  "in vec4 in_blendindices;\n"
                                  "in vec3 in_normal;\n"
                                  "in float in_psize;\n"
                                  "in vec4 in_color0;\n"
                                  "in vec4 in_color1;\n"
                                  "in vec4 in_texcoord0;\n"
                                  "in vec4 in_texcoord1;\n"
                                  "in vec4 in_texcoord2;\n"
                                  "in vec4 in_texcoord3;\n"
                                  "in vec4 in_texcoord4;\n"
                                  "in vec4 in_texcoord5;\n"
                                  "in vec4 in_texcoord6;\n"
                                  "in vec4 in_texcoord7;\n"
                                  "in vec4 in_tangent;\n";

// The index is the attribute location that GfxVertexDecl uses, and the linking code binds each
// name to it. A reordered entry would feed one vertex element into another's input without any GL
// error.
const char* const ATTRIBUTE_NAMES[GfxVertexDecl::LOC_COUNT] = {
    "in_position",  "in_blendweight", "in_blendindices", "in_normal",    "in_psize",     "in_color0",
    "in_color1",    "in_texcoord0",   "in_texcoord1",    "in_texcoord2", "in_texcoord3", "in_texcoord4",
    "in_texcoord5", "in_texcoord6",   "in_texcoord7",    "in_tangent"};

// A program a game program takes part in is drawn as a pipeline of separable halves; one of
// generated halves only is linked whole, which lets the compiler drop what the pixel half
// does not read.
bool separable(const GfxProgramKey& k) {
    // A serial of 0 stands for a generated half, so one non-zero serial is enough to choose the
    // pipeline form.
    return k.vs_serial || k.ps_serial;
}

const char* header(const GfxProgramKey& k) {
    // The #version line has to come first in the source. Version 330 does not itself allow
    // locations on varyings, so the separable form asks for the extension that does, and
    // varyings() relies on it.
    return separable(k) ? "#version 330 core\n#extension GL_ARB_separate_shader_objects : require\n"
                        : "#version 330 core\n";
}

// The varyings; at fixed locations where two separable halves match them.
std::string varyings(bool out, const GfxProgramKey& k) {
    // The array v_tex takes one location per element, 2 to 9, which is why v_fog sits at 10. Both
    // halves of a program get their declarations from here with the same key, so names, locations
    // and flat shading agree on the two sides.
    const char* q = out ? "out" : "in";
    const char* f = k.flat ? "flat " : "";
    char buf[384];
    if (separable(k))
        std::snprintf(
            buf, sizeof buf,
            "layout(location = 0) %s%s vec4 v_diffuse;\nlayout(location = 1) %s%s vec4 v_specular;\n"
            "layout(location = 2) %s vec4 v_tex[8];\nlayout(location = 10) %s float v_fog;\n",
            f, q, f, q, q, q);
    else
        std::snprintf(buf, sizeof buf,
                      "%s%s vec4 v_diffuse;\n%s%s vec4 v_specular;\n%s vec4 v_tex[8];\n%s float v_fog;\n", f,
                      q, f, q, q, q);
    return buf;
}

// Clip-space position in the game's convention (depth 0 to w, y up, pixel centres on
// integer coordinates) to GL's (depth -w to w, rows stored top first).
const char* const TO_GL_POSITION =
    "vec4 to_gl_position(vec4 p) {\n"
    "    return vec4(p.x + p.w * u_viewport.z, -p.y + p.w * u_viewport.w, 2.0 * p.z - p.w, p.w);\n"
    "}\n";

// ---- the generated vertex half ----------------------------------------------------------

const char* material_source(int src, const char* material) {
    // The result is a GLSL expression pasted into the lighting code. Any source other than the two
    // vertex colours falls back to the material uniform passed in.
    if (src == GFX_MCS_COLOR1) return "in_color0";
    if (src == GFX_MCS_COLOR2) return "in_color1";
    return material;
}

// Widens a coordinate set to a vec4, with a 1 right after the last component given. A pair (0.25,
// 0.5) becomes (0.25, 0.5, 1, 0), so the third column of the texture matrix acts as its
// translation; a triple uses the fourth column. A size outside 1 to 4 yields a constant and reads
// no input.
std::string texcoord_input(const GfxVertexKey& k, int set) {
    char buf[96];
    switch (k.tex_size[set]) {
    case 1:
        std::snprintf(buf, sizeof buf, "vec4(in_texcoord%d.x, 1.0, 0.0, 0.0)", set);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "vec4(in_texcoord%d.xy, 1.0, 0.0)", set);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "vec4(in_texcoord%d.xyz, 1.0)", set);
        break;
    case 4:
        std::snprintf(buf, sizeof buf, "in_texcoord%d", set);
        break;
    default:
        std::snprintf(buf, sizeof buf, "vec4(0.0, 0.0, 0.0, 1.0)");
        break;
    }
    return buf;
}

// Writes the vertex half for drawing without a game vertex program. Choices that depend on the key
// are made here, so the shader text holds just the branches this state needs. The pieces go in a
// fixed order, because lighting, fog, point size and texture coordinates use the GLSL locals eye
// and normal that the position code declares.
std::string fixed_vertex_source(const GfxProgramKey& pk) {
    const GfxVertexKey& k = pk.vs;
    std::string s = header(pk);
    s += VERTEX_INPUTS;
    s += "uniform mat4 u_world_view[2];\n"
         "uniform mat3 u_normal_matrix[2];\n"
         "uniform mat4 u_world[2];\n"
         "uniform mat4 u_proj;\n"
         "uniform mat4 u_tex_matrix[8];\n"
         "uniform vec4 u_material[4];\n" // diffuse, ambient, specular, emissive
         "uniform float u_material_power;\n"
         "uniform vec4 u_global_ambient;\n"
         "uniform vec4 u_light_diffuse[8];\n"
         "uniform vec4 u_light_specular[8];\n"
         "uniform vec4 u_light_ambient[8];\n"
         "uniform vec3 u_light_position[8];\n"
         "uniform vec3 u_light_direction[8];\n"
         "uniform vec4 u_light_atten[8];\n" // a0, a1, a2, range
         "uniform vec4 u_light_spot[8];\n"  // cos(theta/2), cos(phi/2), falloff
         "uniform vec4 u_fog_params;\n"     // start, end, density, use z
         "uniform vec4 u_clip_plane[6];\n"
         "uniform vec4 u_point;\n" // size, min, max, viewport height
         "uniform vec4 u_point_scale;\n"
         "uniform vec4 u_viewport;\n" // x, y, 1/width, 1/height
         "uniform vec4 u_viewport_size;\n"
         "uniform vec2 u_depth_range;\n";
    s += varyings(true, pk);
    // This has to follow the u_viewport declaration, which the function reads. Clip space is 2
    // units wide, so with a width of 640 a pixel spans 2/640 and the added 1/640 is the half pixel
    // between the two pixel centre conventions.
    s += TO_GL_POSITION;
    s += "void main() {\n";
    s += "    vec4 diffuse_in = ";
    s += k.has_diffuse ? "in_color0;\n" : "vec4(1.0);\n";
    s += "    vec4 specular_in = ";
    s += k.has_specular ? "in_color1;\n" : "vec4(0.0);\n";
    // Pretransformed vertices skip the matrices and lighting. With a 640 by 480 viewport at the
    // origin, position (319.5, 239.5) gives ndc (0, 0). The input w is a reciprocal, so it is
    // inverted and multiplied into the whole position; GL's divide cancels it, but interpolation
    // stays perspective correct. eye and normal get fixed values because the texture coordinate
    // code further down may name them.
    if (k.pretransformed) {
        // Screen positions: pixel centres on integer coordinates, depth already final.
        s += "    float w = in_position.w != 0.0 ? 1.0 / in_position.w : 1.0;\n"
             "    vec2 ndc = ((in_position.xy + 0.5 - u_viewport.xy) * u_viewport.zw) * 2.0 - 1.0;\n"
             "    float dz = u_depth_range.y - u_depth_range.x;\n"
             "    float z = dz != 0.0 ? (in_position.z - u_depth_range.x) / dz : 0.0;\n"
             "    gl_Position = vec4(ndc, z * 2.0 - 1.0, 1.0) * w;\n"
             "    v_diffuse = diffuse_in;\n"
             "    v_specular = specular_in;\n"
             "    vec3 eye = vec3(0.0, 0.0, 1.0);\n"
             "    vec3 normal = vec3(0.0, 0.0, -1.0);\n";
        s += k.has_specular ? "    v_fog = in_color1.a;\n" : "    v_fog = 1.0;\n";
        s += k.has_psize ? "    gl_PointSize = in_psize;\n" : "    gl_PointSize = u_point.x;\n";
    } else {
        s += "    vec4 pos = vec4(in_position.xyz, 1.0);\n";
        // The weight belongs to matrix 0 and the remainder to matrix 1, so 0.75 mixes three
        // quarters of the first with one quarter of the second. Normal and world position are
        // mixed in the same way to stay in step with eye.
        if (k.blend) {
            s += "    float bw = in_blendweight.x;\n"
                 "    vec3 eye = bw * (u_world_view[0] * pos).xyz + (1.0 - bw) * (u_world_view[1] * "
                 "pos).xyz;\n"
                 "    vec3 normal = bw * (u_normal_matrix[0] * in_normal) + (1.0 - bw) * (u_normal_matrix[1] "
                 "* "
                 "in_normal);\n"
                 "    vec4 world_pos = bw * (u_world[0] * pos) + (1.0 - bw) * (u_world[1] * pos);\n";
        } else {
            s += "    vec3 eye = (u_world_view[0] * pos).xyz;\n"
                 "    vec3 normal = u_normal_matrix[0] * in_normal;\n"
                 "    vec4 world_pos = u_world[0] * pos;\n";
        }
        // Without a normal the local is set to zero, so its dot products are 0 and lights add no
        // diffuse or specular, just ambient. Normalising is skipped in that case, as a zero vector
        // has no direction.
        if (k.normalize && k.has_normal) s += "    normal = normalize(normal);\n";
        if (!k.has_normal) s += "    normal = vec3(0.0);\n";
        s += "    gl_Position = to_gl_position(u_proj * vec4(eye, 1.0));\n";
        // Bit i selects plane i, so a mask of 5 writes distances 0 and 2. The planes are tested
        // against the world position, so u_clip_plane must hold world-space planes for this half.
        for (int i = 0; i < 6; i++)
            if (pk.clip_planes & (1 << i)) {
                char b[96];
                std::snprintf(b, sizeof b, "    gl_ClipDistance[%d] = dot(u_clip_plane[%d], world_pos);\n", i,
                              i);
                s += b;
            }
        if (k.lighting) {
            s += "    vec4 mat_d = ";
            s += material_source(k.diffuse_src, "u_material[0]");
            s += ";\n    vec4 mat_a = ";
            s += material_source(k.ambient_src, "u_material[1]");
            s += ";\n    vec4 mat_s = ";
            s += material_source(k.specular_src, "u_material[2]");
            s += ";\n    vec4 mat_e = ";
            s += material_source(k.emissive_src, "u_material[3]");
            s += ";\n";
            // In eye space the eye is at the origin, so the direction to a local viewer is -eye.
            // Otherwise the viewer counts as infinitely far away along negative z and one constant
            // direction serves all vertices.
            s += k.local_viewer ? "    vec3 to_eye = normalize(-eye);\n"
                                : "    vec3 to_eye = vec3(0.0, 0.0, -1.0);\n";
            s += "    vec3 amb = u_global_ambient.rgb;\n"
                 "    vec3 dif = vec3(0.0);\n"
                 "    vec3 spe = vec3(0.0);\n";
            // Each active light adds its own braced block, which lets L, att and the other locals
            // be declared again for the next light. The slot number is also the index into the
            // uniform arrays, so an inactive slot leaves a gap and does not shift later lights
            // down. Light positions and directions must be in eye space, as they are combined with
            // eye and normal.
            for (int i = 0; i < 8; i++) {
                if (!k.light_type[i]) continue;
                char b[2048];
                // Attenuation factors 1, 0 and 0.01 at distance 10 give den = 2 and att = 0.5;
                // beyond the range in a.w the light is off. A vertex exactly at the light has d =
                // 0 and gets a fixed direction instead of a division by zero.
                const char* dir_or_pos =
                    k.light_type[i] == GFX_LIGHT_DIRECTIONAL
                        ? "        vec3 L = -u_light_direction[%d];\n        float att = 1.0;\n"
                        : "        vec3 lv = u_light_position[%d] - eye;\n"
                          "        float d = length(lv);\n"
                          "        vec3 L = d > 0.0 ? lv / d : vec3(0.0, 0.0, -1.0);\n"
                          "        vec4 a = u_light_atten[%d];\n"
                          "        float den = a.x + a.y * d + a.z * d * d;\n"
                          "        float att = d > a.w ? 0.0 : (den > 0.0 ? 1.0 / den : 1.0);\n";
                char head[1024];
                // The directional text has one %d and the other has two. A surplus printf argument
                // is ignored, so one call serves both.
                std::snprintf(head, sizeof head, dir_or_pos, i, i);
                std::string spot;
                // rho is the cosine of the angle between the spot's axis and the ray to the
                // vertex, which needs a direction uniform of unit length. Inside the inner cone
                // the light is full and outside the outer cone it is off. Between them, with
                // cosines 0.9 and 0.7, a rho of 0.8 gives 0.5 raised to the falloff.
                if (k.light_type[i] == GFX_LIGHT_SPOT) {
                    char sb[512];
                    std::snprintf(sb, sizeof sb,
                                  "        vec4 sp = u_light_spot[%d];\n"
                                  "        float rho = dot(-L, u_light_direction[%d]);\n"
                                  "        if (rho <= sp.y) att = 0.0;\n"
                                  "        else if (rho < sp.x && sp.x > sp.y)\n"
                                  "            att *= pow((rho - sp.y) / (sp.x - sp.y), sp.z);\n",
                                  i, i);
                    spot = sb;
                }
                // The block stays open after this text, because the optional specular part still
                // needs L, att and ndl before the closing brace. The light's ambient part is
                // attenuated along with the rest.
                std::snprintf(b, sizeof b,
                              "    {\n%s%s"
                              "        amb += att * u_light_ambient[%d].rgb;\n"
                              "        float ndl = max(dot(normal, L), 0.0);\n"
                              "        dif += att * ndl * u_light_diffuse[%d].rgb;\n",
                              head, spot.c_str(), i, i);
                s += b;
                // The highlight uses the vector halfway between the light and the eye. The test on
                // ndl keeps it off surfaces that face away from the light.
                if (k.specular) {
                    std::snprintf(
                        b, sizeof b,
                        "        if (ndl > 0.0) {\n"
                        "            vec3 H = normalize(L + to_eye);\n"
                        "            spe += att * pow(max(dot(normal, H), 0.0), u_material_power) * "
                        "u_light_specular[%d].rgb;\n"
                        "        }\n",
                        i);
                    s += b;
                }
                s += "    }\n";
            }
            // Lights affect colour alone; alpha passes straight through from the diffuse source.
            // The sum is clamped before it is interpolated, so an overbright vertex loses its
            // excess here.
            s += "    v_diffuse = clamp(vec4(mat_e.rgb + amb * mat_a.rgb + dif * mat_d.rgb, mat_d.a), 0.0, "
                 "1.0);\n";
            s += k.specular ? "    v_specular = clamp(vec4(spe * mat_s.rgb, mat_s.a), 0.0, 1.0);\n"
                            : "    v_specular = vec4(0.0);\n";
        } else {
            s += "    v_diffuse = diffuse_in;\n"
                 "    v_specular = specular_in;\n";
        }
        // Vertex fog: from the distance to the eye (or its depth), or the vertex's own factor.
        if (k.fog == 1) {
            // This reads the vertex's own specular alpha and not v_specular, which the lighting
            // code may have replaced above.
            s += "    v_fog = specular_in.a;\n";
        } else if (k.fog > 1) {
            s += k.range_fog ? "    float fd = length(eye);\n" : "    float fd = eye.z;\n";
            // Codes above 1 are a GFX_FOG mode plus one, hence the subtraction. The default branch
            // is linear: start 10, end 50 and distance 20 give (50 - 20) / 40 = 0.75. When start
            // equals end, a step at that distance replaces the division by zero.
            switch (k.fog - 1) {
            case GFX_FOG_EXP:
                s += "    v_fog = exp(-u_fog_params.z * fd);\n";
                break;
            case GFX_FOG_EXP2:
                s += "    v_fog = exp(-(u_fog_params.z * fd) * (u_fog_params.z * fd));\n";
                break;
            default:
                s += "    float fr = u_fog_params.y - u_fog_params.x;\n"
                     "    v_fog = fr != 0.0 ? (u_fog_params.y - fd) / fr : (fd < u_fog_params.x ? 1.0 : "
                     "0.0);\n";
                break;
            }
            s += "    v_fog = clamp(v_fog, 0.0, 1.0);\n";
        } else {
            s += "    v_fog = 1.0;\n";
        }
        // k_has_psize is a marker in the text, swapped below for the vertex's size or the uniform
        // one. With scaling, a viewport height of 480, a size of 0.1 and den = 4 give 480 * 0.1 *
        // 0.5 = 24 pixels before the limits apply.
        if (k.point_scale)
            s += "    float pd = length(eye);\n"
                 "    float ps = (k_has_psize);\n"
                 "    float den = u_point_scale.x + u_point_scale.y * pd + u_point_scale.z * pd * pd;\n"
                 "    gl_PointSize = clamp(u_point.w * ps * sqrt(den > 0.0 ? 1.0 / den : 1.0), u_point.y, "
                 "u_point.z);\n";
        else
            s += "    gl_PointSize = clamp(k_has_psize, u_point.y, u_point.z);\n";
        const std::string psz = k.has_psize ? "in_psize" : "u_point.x";
        // The loop runs until no marker is left, so the replacement must never contain the marker
        // itself. 11 is the marker's length and has to change with it.
        for (size_t p; (p = s.find("k_has_psize")) != std::string::npos;)
            s.replace(p, 11, psz);
    }
    // Texture coordinates of each stage: chosen set or generated, then the stage's transform.
    // The fixed pixel half reads only its own stages' coordinates; every output left out is
    // work the rasteriser no longer interpolates.
    const int tex_outputs = pk.ps_serial ? 8 : pk.ps.stage_count;
    for (int st = 0; st < tex_outputs; st++) {
        std::string in;
        // tc_gen keeps the GFX_TCI value shifted down by 16 bits, hence the shifts in the cases.
        // Anything not listed picks a vertex coordinate set, masked to 0 to 7 so that it stays
        // within the eight inputs.
        switch (k.tc_gen[st]) {
        case GFX_TCI_CAMERASPACENORMAL >> 16:
            in = "vec4(normal, 1.0)";
            break;
        case GFX_TCI_CAMERASPACEPOSITION >> 16:
            in = "vec4(eye, 1.0)";
            break;
        case GFX_TCI_CAMERASPACEREFLECTIONVECTOR >> 16: {
            in = k.local_viewer ? "vec4(reflect(normalize(eye), normal), 1.0)"
                                : "vec4(reflect(vec3(0.0, 0.0, 1.0), normal), 1.0)";
            break;
        }
        case GFX_TCI_SPHEREMAP >> 16:
            in = "sphere_map(reflect(normalize(eye), normal))";
            break;
        default:
            in = texcoord_input(k, k.tc_set[st] & 7);
            break;
        }
        char b[256];
        // Any count other than 0 applies the whole matrix; the number itself does not change the
        // text.
        if (k.tt_count[st])
            std::snprintf(b, sizeof b, "    v_tex[%d] = u_tex_matrix[%d] * %s;\n", st, st, in.c_str());
        else
            std::snprintf(b, sizeof b, "    v_tex[%d] = %s;\n", st, in.c_str());
        s += b;
    }
    s += "}\n";
    // The sphere-map helper goes before main when used.
    if (s.find("sphere_map(") != std::string::npos) {
        // GLSL needs a function declared before its use, and the finished text shows whether a
        // stage asked for it. A reflection of (0, 0, 1) gives m = 4 and lands in the middle of the
        // map at (0.5, 0.5). The result ends in 1, 0 like a two-component vertex set, so a texture
        // matrix translates it in the same way.
        size_t at = s.find("void main()");
        s.insert(at, "vec4 sphere_map(vec3 r) {\n"
                     "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
                     "    return vec4(r.x / m + 0.5, -r.y / m + 0.5, 1.0, 0.0);\n"
                     "}\n");
    }
    return s;
}

// Wraps a game vertex program in the same interface as the generated half. The game text must
// define vs_main() and leaves its results in the o_ globals, which main() then moves to the GL
// outputs. Without a shader an empty vs_main takes its place, and check_compile depends on that
// exact stub.
std::string game_vertex_source(const GfxProgramKey& pk, const GfxShader* vs) {
    std::string s = header(pk);
    s += VERTEX_INPUTS;
    s +=
        "uniform vec4 vs_c[256];\n"
        "uniform ivec4 vs_i[16];\n"
        "uniform bool vs_b[16];\n"
        "uniform vec4 u_viewport;\n"
        "uniform vec2 u_depth_range;\n" // the viewport's MinZ, MaxZ
        "uniform vec4 u_clip_plane[6];\n"
        "vec4 o_position;\nvec4 o_diffuse;\nvec4 o_specular;\nvec4 o_tex[8];\nfloat o_fog;\nfloat o_psize;\n";
    s += varyings(true, pk);
    s += TO_GL_POSITION;
    // Restarts the line numbers, so errors in the GL log point to lines of the game program's own
    // text.
    s += "#line 1\n";
    s += vs ? vs->source() : std::string("void vs_main() {}\n");
    // The defaults are set before the call, so an output that the game program does not write
    // still has a defined value.
    s += "\nvoid main() {\n"
         "    o_position = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    o_diffuse = vec4(1.0);\n"
         "    o_specular = vec4(0.0);\n"
         "    for (int i = 0; i < 8; i++) o_tex[i] = vec4(0.0);\n"
         "    o_fog = 1.0;\n"
         "    o_psize = 1.0;\n"
         "    vs_main();\n"
         "    gl_Position = to_gl_position(o_position);\n";
    // The planes are tested against the position as the game program wrote it, before the change
    // to GL's convention. u_clip_plane must therefore be given in that clip space here, not in
    // world space as for the generated half.
    for (int i = 0; i < 6; i++)
        if (pk.clip_planes & (1 << i)) {
            char b[96];
            std::snprintf(b, sizeof b, "    gl_ClipDistance[%d] = dot(u_clip_plane[%d], o_position);\n", i,
                          i);
            s += b;
        }
    // Colour outputs of a vertex program are saturated, as the registers they stand for are.
    s += "    v_diffuse = clamp(o_diffuse, 0.0, 1.0);\n"
         "    v_specular = clamp(o_specular, 0.0, 1.0);\n"
         "    for (int i = 0; i < 8; i++) v_tex[i] = o_tex[i];\n"
         "    v_fog = o_fog;\n"
         "    gl_PointSize = o_psize;\n"
         "}\n";
    return s;
}

// ---- the generated pixel half -------------------------------------------------------------

const char* const PIXEL_UNIFORMS = "uniform vec4 u_tfactor;\n"
                                   "uniform vec4 u_stage_constant[8];\n"
                                   "uniform vec4 u_bump_matrix[8];\n"
                                   "uniform vec2 u_bump_lum[8];\n"
                                   "uniform float u_alpha_ref;\n"
                                   "uniform vec4 u_fog_color;\n"
                                   "uniform vec4 u_fog_params;\n";

// Fog and alpha test on the final colour `c`, shared by both kinds of pixel half.
std::string pixel_tail(const GfxProgramKey& k) {
    // The text expects a vec4 named c in scope and ends by writing frag_out, so it has to be the
    // last piece of main(). A fog value of 0 adds nothing, 1 takes the factor interpolated from
    // the vertex half, and higher values compute it per pixel.
    std::string s;
    if (k.fog == 1) {
        s += "    float f = clamp(v_fog, 0.0, 1.0);\n";
    } else if (k.fog >= 2) {
        // gl_FragCoord.w holds 1/w, so its reciprocal gives back the clip-space w, which is the
        // eye depth under an ordinary perspective projection. The flag in u_fog_params.w chooses
        // window depth instead.
        s += "    float fd = u_fog_params.w > 0.5 ? gl_FragCoord.z : 1.0 / gl_FragCoord.w;\n";
        switch (k.fog - 1) {
        case GFX_FOG_EXP:
            s += "    float f = exp(-u_fog_params.z * fd);\n";
            break;
        case GFX_FOG_EXP2:
            s += "    float f = exp(-(u_fog_params.z * fd) * (u_fog_params.z * fd));\n";
            break;
        default:
            s +=
                "    float fr = u_fog_params.y - u_fog_params.x;\n"
                "    float f = fr != 0.0 ? (u_fog_params.y - fd) / fr : (fd < u_fog_params.x ? 1.0 : 0.0);\n";
            break;
        }
        s += "    f = clamp(f, 0.0, 1.0);\n";
    }
    // f is the share of the surface colour that remains: 1 leaves it alone and 0 gives pure fog.
    // Alpha is not fogged, so the test below sees it unchanged.
    if (k.fog) s += "    c.rgb = mix(u_fog_color.rgb, c.rgb, f);\n";
    if (k.alpha_func) {
        // The test compares 8-bit alpha with the 8-bit reference, as the game expects.
        s += "    float ab = floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // An alpha of 0.5 becomes floor(127.5 + 0.5) = 128, so u_alpha_ref must be on the 0 to 255
        // scale; rounding to whole numbers is what makes the equality tests usable. A function not
        // listed keeps the test true and discards nothing.
        const char* test = "true";
        switch (k.alpha_func) {
        case GFX_CMP_NEVER:
            test = "false";
            break;
        case GFX_CMP_LESS:
            test = "ab < u_alpha_ref";
            break;
        case GFX_CMP_EQUAL:
            test = "ab == u_alpha_ref";
            break;
        case GFX_CMP_LESSEQUAL:
            test = "ab <= u_alpha_ref";
            break;
        case GFX_CMP_GREATER:
            test = "ab > u_alpha_ref";
            break;
        case GFX_CMP_NOTEQUAL:
            test = "ab != u_alpha_ref";
            break;
        case GFX_CMP_GREATEREQUAL:
            test = "ab >= u_alpha_ref";
            break;
        default:
            break;
        }
        s += "    if (!(";
        s += test;
        s += ")) discard;\n";
    }
    s += "    frag_out = c;\n";
    return s;
}

// Turns a stage argument into GLSL. The result is a name, an indexed uniform, a constructor call
// or a bracketed expression, so op_expr can append .a or .rgb to it or use it in a product without
// adding brackets.
std::string arg_value(uint8_t arg, int stage) {
    std::string v;
    switch (arg & GFX_TA_SELECTMASK) {
    case GFX_TA_DIFFUSE:
        v = "v_diffuse";
        break;
    case GFX_TA_CURRENT:
        v = "cur";
        break;
    case GFX_TA_TEXTURE:
        v = "tex";
        break;
    case GFX_TA_TFACTOR:
        v = "u_tfactor";
        break;
    case GFX_TA_SPECULAR:
        v = "v_specular";
        break;
    case GFX_TA_TEMP:
        v = "tmp";
        break;
    case GFX_TA_CONSTANT:
        v = "u_stage_constant[" + std::to_string(stage) + "]";
        break;
    default:
        v = "cur";
        break;
    }
    // Replication comes before the complement, so a texture argument with both flags gives 1 minus
    // its alpha in all four channels.
    if (arg & GFX_TA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
    if (arg & GFX_TA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
    return v;
}

// One operation on vec4 arguments; the caller takes .rgb or .a of the result.
std::string op_expr(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2) {
    // Results such as a sum come back without outer brackets, so the caller must add them before
    // taking .rgb or .a. Values may leave the range 0 to 1 and are clamped by the caller. a0 is
    // read by the multiply-add and the lerp alone.
    switch (op) {
    case GFX_TOP_SELECTARG1:
        return a1;
    case GFX_TOP_SELECTARG2:
        return a2;
    case GFX_TOP_MODULATE:
        return a1 + " * " + a2;
    case GFX_TOP_MODULATE2X:
        return "(" + a1 + " * " + a2 + ") * 2.0";
    case GFX_TOP_MODULATE4X:
        return "(" + a1 + " * " + a2 + ") * 4.0";
    case GFX_TOP_ADD:
        return a1 + " + " + a2;
    // Taking off a half lets the second argument darken as well as brighten: 0.6 with 0.3 gives
    // 0.4, and 0.6 with 0.7 gives 0.8.
    case GFX_TOP_ADDSIGNED:
        return a1 + " + " + a2 + " - vec4(0.5)";
    case GFX_TOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case GFX_TOP_SUBTRACT:
        return a1 + " - " + a2;
    // Adds without passing 1 for inputs within 0 to 1: 0.5 with 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    case GFX_TOP_ADDSMOOTH:
        return a1 + " + " + a2 + " * (vec4(1.0) - " + a1 + ")";
    case GFX_TOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case GFX_TOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case GFX_TOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", u_tfactor.a)";
    // Here a1 is added whole, which suits a texture whose colour is already multiplied by its
    // alpha; a mix would apply the alpha twice.
    case GFX_TOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - tex.a)";
    case GFX_TOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", cur.a)";
    case GFX_TOP_MODULATEALPHA_ADDCOLOR:
        return a1 + " + " + a1 + ".a * " + a2;
    case GFX_TOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + " + a1 + ".a";
    case GFX_TOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case GFX_TOP_MODULATEINVCOLOR_ADDALPHA:
        return "(vec4(1.0) - " + a1 + ") * " + a2 + " + " + a1 + ".a";
    // Subtracting 0.5 and doubling turns each stored colour into a signed vector, and the two
    // doublings make the factor 4. Two texels of (0.5, 0.5, 1.0) give 4 * 0.25 = 1.
    case GFX_TOP_DOTPRODUCT3:
        return "vec4(clamp(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5), 0.0, 1.0))";
    case GFX_TOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    // mix returns its second value at weight 1, so a0 = 1 yields a1 and a0 = 0 yields a2. The
    // blend operations above put a2 first for the same reason.
    case GFX_TOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        return "cur"; // bump stages and anything unknown pass the current colour on
    }
}

} // namespace

// Tells whether a stage needs tex to be set before its operations run. The blend and bump
// operations read the texture without naming it as an argument, so they are checked by name. An
// argument that the operation ignores counts too, which costs at worst an unneeded fetch.
bool gfx_stage_uses_texture(const GfxPixelStage& st) {
    auto is_tex = [](uint8_t a) { return (a & GFX_TA_SELECTMASK) == GFX_TA_TEXTURE; };
    if (st.color_op == GFX_TOP_BLENDTEXTUREALPHA || st.color_op == GFX_TOP_BLENDTEXTUREALPHAPM ||
        st.color_op == GFX_TOP_BUMPENVMAP || st.color_op == GFX_TOP_BUMPENVMAPLUMINANCE ||
        st.alpha_op == GFX_TOP_BLENDTEXTUREALPHA || st.alpha_op == GFX_TOP_BLENDTEXTUREALPHAPM)
        return true;
    for (int i = 0; i < 3; i++)
        if (is_tex(st.color_arg[i]) || is_tex(st.alpha_arg[i])) return true;
    return false;
}

namespace {

// Writes the pixel half that runs the texture stages one after another. cur carries the colour
// from stage to stage, starting with the vertex diffuse, and tmp is a second register that a stage
// may write instead. tex keeps its last value through stages that do not use a texture, while bump
// and lum hand a bump stage's result to its successor.
std::string fixed_pixel_source(const GfxProgramKey& pk) {
    const GfxPixelKey& k = pk.ps;
    std::string s = header(pk);
    s += varyings(false, pk);
    s += PIXEL_UNIFORMS;
    // Samplers are declared just for stages with a texture, cube for type 2 and 2D for other
    // types. The names s0, s1 and so on are what bind_samplers looks up.
    for (int i = 0; i < k.stage_count; i++) {
        if (!k.stage[i].tex) continue;
        s += k.stage[i].tex == 2 ? "uniform samplerCube s" : "uniform sampler2D s";
        s += std::to_string(i) + ";\n";
    }
    s += "out vec4 frag_out;\n"
         "void main() {\n"
         "    vec4 cur = v_diffuse;\n"
         "    vec4 tmp = vec4(0.0);\n"
         "    vec4 tex = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    vec2 bump = vec2(0.0);\n"
         "    float lum = 1.0;\n";
    bool prev_bump = false;
    bool prev_lum = false;
    for (int i = 0; i < k.stage_count; i++) {
        const GfxPixelStage& st = k.stage[i];
        const std::string n = std::to_string(i);
        s += "    // stage " + n + "\n";
        if (gfx_stage_uses_texture(st)) {
            if (!st.tex) {
                // The fixed-function stages read a missing texture as opaque white, so an
                // untextured primitive shows its vertex colour.
                s += "    tex = vec4(1.0);\n";
            } else {
                s += "    {\n        vec4 tc = ";
                s += k.point_sprite ? "vec4(gl_PointCoord, 0.0, 1.0);\n" : "v_tex[" + n + "];\n";
                // project names the component to divide by, from 1 for x to 4 for w, so 3 picks z
                // out of the string. The generated test leaves the coordinates alone when the
                // divisor is 0.
                if (st.project) {
                    const char* comp = "xyzw" + (st.project - 1);
                    s += "        if (tc." + std::string(1, *comp) + " != 0.0) tc.xyz /= tc." +
                         std::string(1, *comp) + ";\n";
                }
                // The offset is added after the projection, so it is in final texture coordinates
                // and is not divided.
                if (prev_bump) s += "        tc.xy += bump;\n";
                if (st.tex == 2)
                    s += "        tex = texture(s" + n + ", tc.xyz);\n";
                else
                    s += "        tex = texture(s" + n + ", tc.xy);\n";
                if (prev_lum) s += "        tex.rgb *= lum;\n";
                s += "    }\n";
            }
        }
        // A bump acts on the very next stage alone. The flags are cleared after this stage has
        // used them and before it may set them for its successor.
        prev_bump = prev_lum = false;
        if (st.color_op == GFX_TOP_BUMPENVMAP || st.color_op == GFX_TOP_BUMPENVMAPLUMINANCE) {
            // The next stage's coordinates move by this texel through the stage's matrix.
            s += "    bump = vec2(u_bump_matrix[" + n + "].x * tex.r + u_bump_matrix[" + n +
                 "].z * tex.g, u_bump_matrix[" + n + "].y * tex.r + u_bump_matrix[" + n + "].w * tex.g);\n";
            prev_bump = true;
            if (st.color_op == GFX_TOP_BUMPENVMAPLUMINANCE) {
                s +=
                    "    lum = clamp(tex.b * u_bump_lum[" + n + "].x + u_bump_lum[" + n + "].y, 0.0, 1.0);\n";
                prev_lum = true;
            }
        }
        // op_expr answers cur for a bump operation, so a bump stage leaves the colour as it was
        // and matters just through bump and lum.
        const std::string c = op_expr(st.color_op, arg_value(st.color_arg[0], i),
                                      arg_value(st.color_arg[1], i), arg_value(st.color_arg[2], i));
        std::string a;
        if (st.color_op == GFX_TOP_DOTPRODUCT3)
            a = c; // the dot product goes to every channel, alpha included
        else if (st.alpha_op == GFX_TOP_DISABLE || st.alpha_op == 0)
            a = "cur";
        else
            a = op_expr(st.alpha_op, arg_value(st.alpha_arg[0], i), arg_value(st.alpha_arg[1], i),
                        arg_value(st.alpha_arg[2], i));
        // rc and ra are both worked out before the register is written, because either expression
        // may read the old cur. The clamp applies per stage: MODULATE4X of 0.8 and 0.5 gives 1.6
        // and is stored as 1, and the next stage starts from that.
        s += "    {\n        vec3 rc = clamp((" + c + ").rgb, 0.0, 1.0);\n";
        s += "        float ra = clamp((" + a + ").a, 0.0, 1.0);\n";
        s += st.result_temp ? "        tmp = vec4(rc, ra);\n" : "        cur = vec4(rc, ra);\n";
        s += "    }\n";
    }
    // Specular is added after the last stage, so textures do not modulate it, and before the fog,
    // which then covers it too.
    if (k.specular_add) s += "    cur.rgb = clamp(cur.rgb + v_specular.rgb, 0.0, 1.0);\n";
    s += "    vec4 c = cur;\n";
    s += pixel_tail(pk);
    s += "}\n";
    return s;
}

// The game text must define ps_main() and leave its colour in o_color. pixel_tail adds fog and the
// alpha test behind it, so one game pixel program can give several texts, and several GL programs,
// as those settings change.
std::string game_pixel_source(const GfxProgramKey& pk, const GfxShader* ps) {
    std::string s = header(pk);
    s += varyings(false, pk);
    s += PIXEL_UNIFORMS;
    s += "uniform vec4 ps_c[32];\n"
         "vec4 o_color;\n"
         "out vec4 frag_out;\n"
         "#line 1\n";
    s += ps ? ps->source() : std::string("void ps_main() {}\n");
    s += "\nvoid main() {\n"
         "    o_color = vec4(0.0);\n"
         "    ps_main();\n"
         "    vec4 c = o_color;\n";
    s += pixel_tail(pk);
    s += "}\n";
    return s;
}

// The GL log of a shader or a program that failed.
void take_log(GLuint object, bool program, std::string& log) {
    // A log longer than the buffer is cut short. n does not count the terminator and stays 0 when
    // GL writes nothing, so log then ends up empty.
    char buf[4096];
    GLsizei n = 0;
    if (program)
        glGetProgramInfoLog(object, sizeof buf, &n, buf);
    else
        glGetShaderInfoLog(object, sizeof buf, &n, buf);
    log.assign(buf, n);
}

// Returns a shader object that the caller must delete, or 0 with the reason in log. On success log
// is left untouched.
uint32_t compile(GLenum kind, const std::string& src, std::string& log) {
    GLuint sh = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(sh, 1, &text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        take_log(sh, false, log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// The uniform locations of a pipeline, each in the half that declares it; the pixel half's
// samplers read their stages.
void locate(GfxProgram& p) {
    // In a program linked whole, both names refer to the same program. A uniform that is absent or
    // that the compiler dropped gives -1, which GL ignores on upload, so callers need not know
    // which uniforms a given text uses.
    const GLuint vp = p.vertex_program, pp = p.pixel_program;
    auto loc = [vp](const char* n) { return glGetUniformLocation(vp, n); };
    auto ploc = [pp](const char* n) { return glGetUniformLocation(pp, n); };
    p.world_view = loc("u_world_view");
    p.normal_matrix = loc("u_normal_matrix");
    p.world = loc("u_world");
    p.proj = loc("u_proj");
    p.tex_matrix = loc("u_tex_matrix");
    p.material = loc("u_material");
    p.material_power = loc("u_material_power");
    p.global_ambient = loc("u_global_ambient");
    p.light_diffuse = loc("u_light_diffuse");
    p.light_specular = loc("u_light_specular");
    p.light_ambient = loc("u_light_ambient");
    p.light_position = loc("u_light_position");
    p.light_direction = loc("u_light_direction");
    p.light_atten = loc("u_light_atten");
    p.light_spot = loc("u_light_spot");
    p.fog_params = loc("u_fog_params");
    // In a pipeline the two halves have separate copies of u_fog_params, so each location needs
    // its own upload.
    p.pixel_fog_params = ploc("u_fog_params");
    p.fog_color = ploc("u_fog_color");
    p.clip_plane = loc("u_clip_plane");
    p.point = loc("u_point");
    p.point_scale = loc("u_point_scale");
    p.viewport = loc("u_viewport");
    p.depth_range = loc("u_depth_range");
    p.tfactor = ploc("u_tfactor");
    p.stage_constant = ploc("u_stage_constant");
    p.bump_matrix = ploc("u_bump_matrix");
    p.bump_lum = ploc("u_bump_lum");
    p.alpha_ref = ploc("u_alpha_ref");
    p.vs_c = loc("vs_c");
    p.vs_i = loc("vs_i");
    p.vs_b = loc("vs_b");
    p.ps_c = ploc("ps_c");
}

// Stage n's texture for the samplers s0 .. s7 of a pixel half.
void bind_samplers(GLuint program) {
    // glProgramUniform1i sets a value without making the program current, so the caller's binding
    // is not disturbed. The value stays with the program, so setting it once after the link is
    // enough.
    for (int i = 0; i < 8; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "s%d", i);
        GLint l = glGetUniformLocation(program, name);
        if (l >= 0) glProgramUniform1i(program, l, i);
    }
}

// Deletes a program or pipeline (not the halves it shares) and its record.
void drop(GfxProgram* p) {
    // Depending on separable, program holds the name of a pipeline or of a program, and GL deletes
    // the two through different calls. A value of 0 means the build failed and just the record has
    // to go.
    if (p->separable && p->program) glDeleteProgramPipelines(1, &p->program);
    if (!p->separable && p->program) glDeleteProgram(p->program);
    delete p;
}

} // namespace

GfxProgramCache::~GfxProgramCache() {
    clear();
}

// Pipelines go first and the halves they refer to afterwards. Both maps end up empty, so the cache
// can be filled again, but pointers returned by get are no longer valid.
void GfxProgramCache::clear() {
    for (auto& kv : programs) {
        drop(kv.second);
    }
    programs.clear();
    for (auto& kv : halves)
        glDeleteProgram(kv.second.program);
    halves.clear();
}

// Drops whatever was built with one game program: first the pipelines that use it, then its
// halves. The serial must not be 0, since that value marks generated halves and would match each
// program that has one.
void GfxProgramCache::forget_shader(uint32_t serial) {
    for (auto it = programs.begin(); it != programs.end();) {
        GfxProgramKey k;
        // The map's key is the raw byte image of a GfxProgramKey, so copying it back recovers the
        // serials.
        std::memcpy(&k, it->first.data(), sizeof k);
        if (k.vs_serial == serial || k.ps_serial == serial) {
            drop(it->second);
            it = programs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = halves.begin(); it != halves.end();) {
        if (it->second.serial == serial) {
            glDeleteProgram(it->second.program);
            it = halves.erase(it);
        } else {
            ++it;
        }
    }
}

std::string GfxProgramCache::vertex_source(const GfxProgramKey& key, const GfxShader* vs) {
    return key.vs_serial ? game_vertex_source(key, vs) : fixed_vertex_source(key);
}

std::string GfxProgramCache::pixel_source(const GfxProgramKey& key, const GfxShader* ps) {
    return key.ps_serial ? game_pixel_source(key, ps) : fixed_pixel_source(key);
}

// Tries a game text before any GfxShader exists for it. The wrapper is built with its empty stub,
// and the stub is then swapped for body, so marker must equal the stub's text exactly; replace
// would throw if it were not found. The serial 1 just marks both halves as game programs. Nothing
// is linked, so link errors do not show here.
bool GfxProgramCache::check_compile(bool vertex, const std::string& body, std::string& log) {
    GfxProgramKey key;
    std::memset(&key, 0, sizeof key);
    key.vs_serial = key.ps_serial = 1;
    GfxShader* none = nullptr;
    std::string src = vertex ? game_vertex_source(key, none) : game_pixel_source(key, none);
    const std::string marker = vertex ? "void vs_main() {}\n" : "void ps_main() {}\n";
    src.replace(src.find(marker), marker.size(), body);
    uint32_t sh = compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, src, log);
    if (sh) glDeleteShader(sh);
    return sh != 0;
}

namespace {
// Compiles and links the two halves into one program; the GL program, or 0 with the log.
uint32_t link_program(const std::string& vertex, const std::string& pixel, std::string& log) {
    const uint32_t v = compile(GL_VERTEX_SHADER, vertex, log);
    // After a vertex failure the pixel half is not tried, so log keeps the first error.
    const uint32_t f = v ? compile(GL_FRAGMENT_SHADER, pixel, log) : 0;
    GLuint g = 0;
    if (v && f) {
        g = glCreateProgram();
        glAttachShader(g, v);
        glAttachShader(g, f);
        // GL applies attribute and output bindings at link time, so they have to be set before
        // glLinkProgram.
        for (int i = 0; i < GfxVertexDecl::LOC_COUNT; i++)
            glBindAttribLocation(g, i, ATTRIBUTE_NAMES[i]);
        glBindFragDataLocation(g, 0, "frag_out");
        glLinkProgram(g);
        GLint ok = 0;
        glGetProgramiv(g, GL_LINK_STATUS, &ok);
        if (!ok) {
            take_log(g, true, log);
            glDeleteProgram(g);
            g = 0;
        }
    }
    if (v) glDeleteShader(v); // they go with the program, their sources still readable from it
    if (f) glDeleteShader(f);
    if (g) bind_samplers(g);
    return g;
}

// Compiles and links one half as a separable program; the GL program, or 0 with the log.
uint32_t link_half(bool vertex, const std::string& source, std::string& log) {
    const uint32_t sh = compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source, log);
    if (!sh) return 0;
    GLuint g = glCreateProgram();
    // GL also reads this flag at link time. Without it the program could not serve as a stage of a
    // pipeline.
    glProgramParameteri(g, GL_PROGRAM_SEPARABLE, GL_TRUE);
    glAttachShader(g, sh);
    if (vertex)
        for (int i = 0; i < GfxVertexDecl::LOC_COUNT; i++)
            glBindAttribLocation(g, i, ATTRIBUTE_NAMES[i]);
    else
        glBindFragDataLocation(g, 0, "frag_out");
    glLinkProgram(g);
    glDeleteShader(sh); // goes with the program, its source still readable from it
    GLint ok = 0;
    glGetProgramiv(g, GL_LINK_STATUS, &ok);
    if (!ok) {
        take_log(g, true, log);
        glDeleteProgram(g);
        return 0;
    }
    if (!vertex) bind_samplers(g);
    return g;
}

// Base (0 float, 1 int, 2 bool), rows and columns of a GL uniform type; false for samplers and
// the types a program of ours does not declare.
bool uniform_shape(GLenum type, uint8_t& base, uint8_t& rows, uint8_t& columns) {
    // Vectors count as one row. base and columns are written just for a known type, so the caller
    // must check the result before using them.
    rows = 1;
    switch (type) {
    case GL_FLOAT:
        base = 0, columns = 1;
        return true;
    case GL_FLOAT_VEC2:
        base = 0, columns = 2;
        return true;
    case GL_FLOAT_VEC3:
        base = 0, columns = 3;
        return true;
    case GL_FLOAT_VEC4:
        base = 0, columns = 4;
        return true;
    case GL_INT:
        base = 1, columns = 1;
        return true;
    case GL_INT_VEC2:
        base = 1, columns = 2;
        return true;
    case GL_INT_VEC3:
        base = 1, columns = 3;
        return true;
    case GL_INT_VEC4:
        base = 1, columns = 4;
        return true;
    case GL_BOOL:
        base = 2, columns = 1;
        return true;
    case GL_BOOL_VEC2:
        base = 2, columns = 2;
        return true;
    case GL_BOOL_VEC3:
        base = 2, columns = 3;
        return true;
    case GL_BOOL_VEC4:
        base = 2, columns = 4;
        return true;
    case GL_FLOAT_MAT2:
        base = 0, rows = columns = 2;
        return true;
    case GL_FLOAT_MAT3:
        base = 0, rows = columns = 3;
        return true;
    case GL_FLOAT_MAT4:
        base = 0, rows = columns = 4;
        return true;
    default:
        return false;
    }
}
} // namespace

// Lists the named constants of a linked program, with their values packed one after another in
// initial. The values are read from the program as it is now, so they are the declared initial
// ones only if nothing has been uploaded to it yet.
void GfxProgramCache::list_constants(uint32_t program, std::vector<GfxNamedConstant>& out,
                                     std::vector<uint32_t>& initial) {
    out.clear();
    initial.clear();
    const GLuint g = program;
    GLint n = 0;
    glGetProgramiv(g, GL_ACTIVE_UNIFORMS, &n);
    for (GLint i = 0; i < n; i++) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(g, (GLuint)i, sizeof name, &len, &size, &type, name);
        std::string nm(name, len);
        // GL reports an array as name[0], so the bracket is cut off to get the declared name.
        if (const size_t b = nm.find('['); b != std::string::npos) nm.resize(b);
        GfxNamedConstant c{};
        // The u_ prefix belongs to the wrapper's own uniforms, so a game uniform that starts with
        // it would not be listed. A dot marks a member of a struct.
        if (nm.empty() || nm.rfind("u_", 0) == 0 || nm == "ps_c" || nm.find('.') != std::string::npos ||
            !uniform_shape(type, c.base, c.rows, c.columns))
            continue;
        c.name = nm;
        c.elements = (uint32_t)size;
        // Offsets count 32-bit words. A vec4 array of two elements followed by a mat4 gives
        // offsets 0 and 8, and the next constant starts at 24.
        c.offset = (uint32_t)initial.size();
        const uint32_t per = (uint32_t)c.rows * c.columns;
        // glGetUniform returns one element per location, so array elements are looked up by name
        // one at a time. An element without a location adds zeros, which keeps later offsets
        // right. The 16 words hold the largest shape accepted, a mat4.
        for (uint32_t e = 0; e < c.elements; e++) {
            const std::string el = c.elements > 1 ? nm + "[" + std::to_string(e) + "]" : nm;
            const GLint loc = glGetUniformLocation(g, el.c_str());
            uint32_t words[16] = {};
            if (loc >= 0) {
                if (c.base == 0)
                    glGetUniformfv(g, loc, reinterpret_cast<GLfloat*>(words));
                else
                    glGetUniformiv(g, loc, reinterpret_cast<GLint*>(words));
            }
            if (c.base == 2)
                for (uint32_t k = 0; k < per; k++)
                    words[k] = words[k] ? 1 : 0;
            initial.insert(initial.end(), words, words + per);
        }
        out.push_back(std::move(c));
    }
}

// Finds or builds one half, which the cache owns until forget_shader gets its serial or clear
// runs. Uniform values live in the half, so pipelines that share it also share its values, and a
// value set while drawing with one pipeline is still there for the next.
uint32_t GfxProgramCache::half(bool vertex, const std::string& source, uint32_t serial, std::string& log) {
    // Under the game program's serial too: a program made again from the same text is another
    // program, dropped with its own shader.
    std::string id = (vertex ? "v" : "p") + std::to_string(serial) + ":" + source;
    auto it = halves.find(id);
    if (it != halves.end()) return it->second.program;
    const uint32_t g = link_half(vertex, source, log);
    // A half that failed is not stored, so another request for it compiles again and fills log
    // again.
    if (g) halves.emplace(std::move(id), Half{g, serial});
    return g;
}

// Builds a game program's half for plain state: the zeroed key has no clip planes, flat shading,
// fog or alpha test. It goes into the same map, so a later get that generates the same text for
// this serial finds it ready. A null shader gives 0 and leaves log alone.
uint32_t GfxProgramCache::usual_half(const GfxShader* shader, std::string& log) {
    if (!shader) return 0;
    GfxProgramKey key;
    std::memset(&key, 0, sizeof key);
    if (shader->kind() == GfxShader::VERTEX) {
        key.vs_serial = shader->serial();
        return half(true, game_vertex_source(key, shader), key.vs_serial, log);
    }
    key.ps_serial = shader->serial();
    return half(false, game_pixel_source(key, shader), key.ps_serial, log);
}

// Programs are looked up by the key's raw bytes, padding included, so callers must zero the whole
// key before filling it in; otherwise equal states could miss each other. vs and ps matter just
// where the matching serial is not 0. The cache owns the record it returns.
GfxProgram* GfxProgramCache::get(const GfxProgramKey& key, const GfxShader* vs, const GfxShader* ps,
                                 uint32_t* links) {
    std::string id(reinterpret_cast<const char*>(&key), sizeof key);
    auto it = programs.find(id);
    if (it != programs.end()) return it->second;

    GfxProgram* p = new GfxProgram();
    p->fixed_vertex = key.vs_serial == 0;
    p->fixed_pixel = key.ps_serial == 0;
    std::string log;
    p->separable = separable(key);
    if (!p->separable) {
        // All three names are the same here, so code that uploads through vertex_program and
        // pixel_program works alike for both forms.
        p->program = p->vertex_program = p->pixel_program =
            link_program(vertex_source(key, vs), pixel_source(key, ps), log);
    } else {
        p->vertex_program = half(true, vertex_source(key, vs), key.vs_serial, log);
        // The pixel half waits for a good vertex half, and the pipeline is made when both exist,
        // so program stays 0 after any failure.
        p->pixel_program = p->vertex_program ? half(false, pixel_source(key, ps), key.ps_serial, log) : 0;
        if (p->vertex_program && p->pixel_program) {
            glGenProgramPipelines(1, &p->program);
            glUseProgramStages(p->program, GL_VERTEX_SHADER_BIT, p->vertex_program);
            glUseProgramStages(p->program, GL_FRAGMENT_SHADER_BIT, p->pixel_program);
        }
    }
    if (p->program) locate(*p);
    // Counts each build, failed ones included; lookups that find a record do not reach this line.
    if (links) (*links)++;
    if (!p->program) error = log;
    programs.emplace(std::move(id), p);
    return p->program ? p : nullptr;
}
