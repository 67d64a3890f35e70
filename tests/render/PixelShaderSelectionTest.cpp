// The choice of a draw's pixel shader as a function of its inputs: the draw's words, the
// options, the capabilities, the HDR pass and the shadow render, without a device.
#include "render/PixelShaderManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bits of Row::opts, one power of two each, so a row ORs together what it needs: PP | SPECULAR |
// COMP is 1 + 2 + 4 = 7. The NO_ bits take a capability away, so options 0 describe a device with
// pixel shaders, six user clip planes and G16R16 targets, and with the switches off. A new bit
// must be a free power of two and needs its line in inputs_of, or setting it changes nothing.
enum : uint32_t {
    PP = 1,          // per-pixel lighting
    SPECULAR = 2,        // specular
    COMP = 4,        // the per-pixel switch's companion
    SV = 8,          // a shadow view is set
    DETAIL = 16,     // detail layer on and the material's detail bit
    NO_CLIP = 32,    // the device has no user clip planes
    CLIP_ON = 64,    // CLIPPLANEENABLE set
    NO_G16R16 = 128, // no G16R16 targets
    DEPTH_TEX = 256, // the shadow view draws into depth textures
    NO_PS = 512,     // pixel shader version 0
};

// One expected choice: the fields up to hdr_pass are the question, the last three the answer. ROWS
// fills them by position, so a field added or moved here shifts the columns of the table.
// rewritten is the stage mode the choice ends with, equal to stage_mode where nothing is
// rewritten. A nonzero kind can have an empty file too: stage mode 65 under flags 0x4000 has kind
// 7 and no file. The file may not be null, as the test compares it with a string.
struct Row {
    uint32_t stage_mode;
    uint32_t flags;
    uint32_t opts;
    int32_t vertex_format;
    int32_t shadow_detail;
    int32_t hdr_pass;
    int32_t kind;
    uint32_t rewritten;
    const char* file; // "" when the kind has no shader
};

// Spreads a row over the inputs of choose(), which gets this struct alone and so needs no device.
// The braces zero the struct first, so a field not named here is 0. For stage mode 14 with SV | PP
// the options are 8 + 1 = 9: shadow_view and per_pixel become 1, the other switches 0, and the
// device keeps its six planes and its G16R16 target.
PixelShaderInputs inputs_of(const Row& r) {
    PixelShaderInputs in{};
    in.vertex_format = r.vertex_format;
    in.stage_mode = r.stage_mode;
    in.material_flags = r.flags;
    // The values follow the D3D form of a pixel-shader version, with the major version in the
    // second-lowest byte: 0x0200 is 2.0, 0x0000 is version 0. Stage mode 31 has kind 3 with the
    // first and kind 0 with the second.
    in.ps_version = r.opts & NO_PS ? 0xFFFF0000u : 0xFFFF0200u;
    // The count decides whether the shader has to clip. With CLIP_ON set, vertex format 3 gets
    // kind 1 at 0 planes and kind 0 at 6, while format 7 gets kind 1 even at 6.
    in.max_user_clip_planes = r.opts & NO_CLIP ? 0 : 6;
    in.clip_plane_enable = r.opts & CLIP_ON ? 1 : 0;
    // Takes part in choosing the folder of the shadow-map writers: without the target, a shadow
    // view still gets the shadowmf file if it draws into depth textures, and the shadowmi file if
    // not.
    in.has_g16r16_target = r.opts & NO_G16R16 ? 0 : 1;
    // One bit sets both fields, so in these rows the layer and the material's detail are on or off
    // together. Stage mode 17 stays 17 with the two on and becomes 14 without them.
    in.detail_layer_enabled = in.material_detail = r.opts & DETAIL ? 1 : 0;
    // The other two switches count only with this one: stage mode 50 with SPECULAR | COMP but no
    // PP has kind 0, while PP alone brings it down to 47.
    in.per_pixel = r.opts & PP ? 1 : 0;
    in.specular = r.opts & SPECULAR ? 1 : 0;
    in.companion = r.opts & COMP ? 1 : 0;
    // Passed as a number because the level matters: stage mode 14 receiving shadow per pixel has
    // kind 18 at 4 and kind 7 at 3.
    in.shadow_detail = r.shadow_detail;
    // The pass picks the file inside kind 9: pass 2 gives hdr-brightpass-0 and pass 10
    // hdr-tonemapping.
    in.hdr_pass = r.hdr_pass;
    // Only whether a view is set goes in, not the view itself. For stage mode 0x20000 with flags
    // 0x2000 a view leads to the shadowmf folder, no view to shadowmi.
    in.shadow_view = r.opts & SV ? 1 : 0;
    in.shadow_view_depth_texture = r.opts & DEPTH_TEX ? 1 : 0;
    return in;
}

// clang-format off
const Row ROWS[] = {
    // stage      flags    options              vf  sh  hdr  kind  rewritten  file
    // Per-pixel dot3: the switches rewrite 48 to 50 down to what is on.
    {50,          0,       PP | SPECULAR,            1,  0,  0,  10,   48,        "SHADER\\dot3-v2.pso"},
    {48,          0,       PP | SPECULAR,            1,  0,  0,  10,   48,        "SHADER\\dot3-v2.pso"},
    {50,          0,       PP | SPECULAR | COMP,     1,  0,  0,  10,   50,        "SHADER\\dot3-v4.pso"},
    {50,          0,       PP | COMP,            1,  0,  0,  10,   49,        "SHADER\\dot3-v3.pso"},
    {50,          0,       PP,                   1,  0,  0,  10,   47,        "SHADER\\dot3-v1.pso"},
    {49,          0,       PP,                   1,  0,  0,  10,   47,        "SHADER\\dot3-v1.pso"},
    {49,          0,       PP | COMP,            1,  0,  0,  10,   49,        "SHADER\\dot3-v3.pso"},
    {48,          0,       PP,                   1,  0,  0,  10,   47,        "SHADER\\dot3-v1.pso"},
    {47,          0,       PP,                   1,  0,  0,  10,   47,        "SHADER\\dot3-v1.pso"},
    {9,           0,       PP,                   1,  0,  0,  10,   47,        "SHADER\\dot3-v1.pso"},
    {9,           0,       0,                    1,  0,  0,   0,    9,        ""},
    {50,          0,       SPECULAR | COMP,          1,  0,  0,   0,   50,        ""},
    {46,          0,       PP,                   1,  0,  0,   0,   46,        ""}, // never dot3
    {12,          0,       PP,                   1,  0,  0,   0,   12,        ""},
    {13,          0,       PP,                   1,  0,  0,   0,   13,        ""},
    // Per-pixel cube maps; 17 and 18 lose the light map without the detail layer.
    {14,          0,       PP,                   1,  0,  0,  11,   14,        "SHADER\\cubemap.pso"},
    {15,          0,       PP,                   1,  0,  0,  11,   15,        "SHADER\\cubemap+dye.pso"},
    {16,          0,       PP,                   1,  0,  0,  11,   16,        "SHADER\\cubemap+self.pso"},
    {17,          0,       PP,                   1,  0,  0,  11,   14,        "SHADER\\cubemap.pso"},
    {17,          0,       PP | DETAIL,          1,  0,  0,  11,   17,        "SHADER\\cubemap+lightmap.pso"},
    {18,          0,       PP,                   1,  0,  0,  11,   16,        "SHADER\\cubemap+self.pso"},
    {18,          0,       PP | DETAIL,          1,  0,  0,  11,   18,        "SHADER\\cubemap+self+lightmap.pso"},
    {14,          0,       PP | SPECULAR,            1,  0,  0,  12,   14,        "SHADER\\cubemap+specular.pso"},
    {15,          0,       PP | SPECULAR,            1,  0,  0,  12,   15,        "SHADER\\cubemap+dye+specular.pso"},
    {16,          0,       PP | SPECULAR,            1,  0,  0,  12,   16,        "SHADER\\cubemap+self+specular.pso"},
    {17,          0,       PP | SPECULAR | DETAIL,   1,  0,  0,  12,   17,        "SHADER\\cubemap+lightmap+specular.pso"},
    {18,          0,       PP | SPECULAR | DETAIL,   1,  0,  0,  12,   18,        "SHADER\\cubemap+self+lightmap+specular.pso"},
    {17,          0,       0,                    1,  0,  0,   0,   14,        ""},
    // The glow, blend and blur forms.
    {0x3000000,   0,       0,                    1,  0,  0,   2, 0x3000000,   "SHADER\\gloweff.pso"},
    {0x3FFFFFF,   0,       0,                    1,  0,  0,   2, 0x3FFFFFF,   "SHADER\\gloweff.pso"},
    {31,          0,       0,                    1,  0,  0,   3,   31,        "SHADER\\glowbnd.pso"},
    {32,          0,       0,                    1,  0,  0,   4,   32,        "SHADER\\glowclip.pso"},
    {34,          0,       0,                    1,  0,  0,   8,   34,        "SHADER\\blend4.pso"},
    {37,          0,       0,                    1,  0,  0,   8,   37,        "SHADER\\blend4.pso"},
    {58,          0,       0,                    1,  0,  0,  14,   58,        "SHADER\\objglow-hblur.pso"},
    {59,          0,       0,                    1,  0,  0,  14,   59,        "SHADER\\objglow-vblur.pso"},
    {61,          0,       0,                    1,  0,  0,  15,   61,        "SHADER\\shadowso.pso"},
    // Clipping in the shader only where user clip planes cannot serve.
    {5,           0,       NO_CLIP | CLIP_ON,    3,  0,  0,   1,    5,        "SHADER\\clip_at.pso"},
    {0x20000,     0,       NO_CLIP | CLIP_ON,    3,  0,  0,   1, 0x20000,     "SHADER\\clip_at.pso"},
    {5,           0,       CLIP_ON,              7,  0,  0,   1,    5,        "SHADER\\clip_at.pso"},
    {5,           0,       CLIP_ON,              3,  0,  0,   0,    5,        ""},
    {5,           0,       NO_CLIP,              3,  0,  0,   0,    5,        ""},
    // Shadow-map writing wins over the stage mode's kind.
    {0x20000,     0x2000,  SV,                   1,  0,  0,   6, 0x20000,     "SHADER\\shadowmf/shmfr3.pso"},
    {0x20001,     0x2000,  SV,                   1,  0,  0,   6, 0x20001,     "SHADER\\shadowmf/shmfr.pso"},
    {31,          0x2000,  SV,                   1,  0,  0,   6,   31,        "SHADER\\shadowmf/shmfr.pso"},
    {0x20000,     0x2000,  SV | NO_G16R16 | DEPTH_TEX, 1, 0, 0, 6, 0x20000,   "SHADER\\shadowmf/shmfr3.pso"},
    {0x20000,     0x2000,  SV | NO_G16R16,       1,  0,  0,   6, 0x20000,     "SHADER\\shadowmi/shmfr3.pso"},
    {0x20000,     0x2000,  0,                    1,  0,  0,   6, 0x20000,     "SHADER\\shadowmi/shmfr3.pso"},
    // Shadow receiving.
    {14,          0x4000,  SV,                   1,  0,  0,   7,    1,        "SHADER\\shadowmf/shmf2.pso"},
    {14,          0x4000,  SV | PP,              1,  4,  0,  18,   14,        "SHADER\\shadowmf/cubemap+softshadow.pso"},
    {15,          0x4000,  SV | PP,              1,  4,  0,  18,   15,        "SHADER\\shadowmf/cubemap+shadow+dye.pso"},
    {16,          0x4000,  SV | PP,              1,  4,  0,  18,   16,        "SHADER\\shadowmf/cubemap+shadow.pso"},
    {17,          0x4000,  SV | PP | DETAIL,     1,  4,  0,  18,   17,        "SHADER\\shadowmf/cubemap+shadow+lightmap.pso"},
    {18,          0x4000,  SV | PP | DETAIL,     1,  4,  0,  18,   18,        "SHADER\\shadowmf/cubemap+shadow.pso"},
    {14,          0x4000,  SV | PP | SPECULAR,       1,  4,  0,  18,   14,        "SHADER\\shadowmf/cubemap+softshadow.pso"},
    {14,          0x4000,  SV | PP,              1,  3,  0,   7,   14,        "SHADER\\shadowmf/cubemap+shadow.pso"},
    {15,          0x4000,  SV | PP,              1,  3,  0,   7,   15,        "SHADER\\shadowmf/cubemap+shadow+dye.pso"},
    {16,          0x4000,  SV | PP,              1,  3,  0,   7,   16,        "SHADER\\shadowmf/cubemap+shadow.pso"},
    {17,          0x4000,  SV | PP | DETAIL,     1,  3,  0,   7,   17,        "SHADER\\shadowmf/cubemap+shadow+lightmap.pso"},
    {18,          0x4000,  SV | PP | DETAIL,     1,  3,  0,   7,   18,        "SHADER\\shadowmf/cubemap+shadow.pso"},
    {47,          0x4000,  SV | PP,              1,  4,  0,   7,   47,        "SHADER\\shadowmf/shmf11-1.pso"},
    {48,          0x4000,  SV | PP | SPECULAR,       1,  4,  0,   7,   48,        "SHADER\\shadowmf/shmf11-2.pso"},
    {49,          0x4000,  SV | PP | COMP,       1,  4,  0,   7,   49,        "SHADER\\shadowmf/shmf11-3.pso"},
    {50,          0x4000,  SV | PP | SPECULAR | COMP,1,  4,  0,   7,   50,        "SHADER\\shadowmf/shmf11-4.pso"},
    {9,           0x4000,  SV,                   1,  2,  0,   7,    9,        "SHADER\\shadowmf/shmf11-1.pso"},
    {46,          0x4000,  SV,                   1,  2,  0,   7,   46,        "SHADER\\shadowmf/shmf11-1.pso"},
    {12,          0x4000,  SV,                   1,  2,  0,   7,   12,        "SHADER\\shadowmf/lightmap+shadow.pso"},
    {13,          0x4000,  SV,                   1,  2,  0,   7,   13,        "SHADER\\shadowmf/lightmap+self+shadow.pso"},
    {20,          0x4000,  SV,                   1,  2,  0,   7,   20,        "SHADER\\shadowmf/shmf4.pso"},
    {21,          0x4000,  SV,                   1,  2,  0,   7,   21,        "SHADER\\shadowmf/shmf5.pso"},
    {22,          0x4000,  SV,                   1,  2,  0,   7,   22,        "SHADER\\shadowmf/shmf0.pso"},
    {28,          0x4000,  SV,                   1,  2,  0,   7,   28,        "SHADER\\shadowmf/shmf0.pso"},
    {24,          0x4000,  SV,                   1,  2,  0,   7,   24,        "SHADER\\shadowmf/shmf6.pso"},
    {27,          0x4000,  SV,                   1,  2,  0,   7,   27,        "SHADER\\shadowmf/shmf1.pso"},
    {29,          0x4000,  SV,                   1,  2,  0,   7,   29,        "SHADER\\shadowmf/shmf1.pso"},
    {54,          0x4000,  SV,                   1,  2,  0,   7,   54,        "SHADER\\shadowmf/shadow+plane_reflection_true.pso"},
    {55,          0x4000,  SV,                   1,  2,  0,   7,   55,        "SHADER\\shadowmf/shadow+plane_reflection_cubemap.pso"},
    {0,           0x4000,  SV,                   1,  2,  0,   7,    0,        "SHADER\\shadowmf/none.pso"},
    {8,           0x4000,  SV,                   1,  2,  0,   7,    8,        "SHADER\\shadowmf/none.pso"},
    {33,          0x4000,  SV,                   1,  2,  0,   7,   33,        "SHADER\\shadowmf/none.pso"},
    {64,          0x4000,  SV,                   1,  2,  0,   7,   64,        "SHADER\\shadowmf/none.pso"},
    {65,          0x4000,  SV,                   1,  2,  0,   7,   65,        ""},
    {0x10044,     0x4000,  SV,                   1,  2,  0,   7, 0x10044,     "SHADER\\shadowmf/none.pso"},
    {0x10055,     0x4000,  SV,                   1,  2,  0,   7, 0x10055,     ""},
    {0x10005,     0x4000,  SV,                   1,  2,  0,   7, 0x10005,     ""},
    {0x20000,     0x4000,  SV,                   1,  2,  0,   7, 0x20000,     "SHADER\\shadowmf/shmf3.pso"},
    {0x20020,     0x4000,  SV,                   1,  2,  0,   7, 0x20020,     "SHADER\\shadowmf/none.pso"},
    {0x20012,     0x4000,  SV,                   1,  2,  0,   7, 0x20012,     "SHADER\\shadowmf/none.pso"},
    {0x20030,     0x4000,  SV,                   1,  2,  0,   7, 0x20030,     ""},
    {0x20003,     0x4000,  SV,                   1,  2,  0,   7, 0x20003,     ""},
    // The HDR view: each pass its shader; the scene pass and the unused pass 6 none.
    {40,          0x8000,  0,                    4,  0,  2,   9,   40,        "SHADER\\hdr-brightpass-0.pso"},
    {41,          0x8000,  0,                    4,  0,  3,   9,   41,        "SHADER\\hdr-brightpass-1.pso"},
    {42,          0x8000,  0,                    4,  0,  4,   9,   42,        "SHADER\\hdr-brightpass-2.pso"},
    {43,          0x8000,  0,                    4,  0,  5,   9,   43,        "SHADER\\hdr-brightpass-3.pso"},
    {44,          0x8000,  0,                    4,  0,  7,   9,   44,        "SHADER\\hdr-luminance-1.pso"},
    {44,          0x8000,  0,                    4,  0,  8,   9,   44,        "SHADER\\hdr-luminance-2.pso"},
    {44,          0x8000,  0,                    4,  0,  9,   9,   44,        "SHADER\\hdr-luminance-3.pso"},
    {45,          0x8000,  0,                    4,  0, 10,   9,   45,        "SHADER\\hdr-tonemapping.pso"},
    {40,          0x8000,  0,                    4,  0,  1,   0,   40,        ""},
    {40,          0x8000,  0,                    4,  0,  6,   0,   40,        ""},
    {31,          0x8000,  0,                    4,  0,  2,   3,   31,        "SHADER\\glowbnd.pso"}, // a kind already
    // The screen filters come last; black and white wins.
    {1,           0x20000, 0,                    4,  0,  0,  16,    1,        "SHADER\\pastmood.pso"},
    {1,           0x40000, 0,                    4,  0,  0,  17,    1,        "SHADER\\blacknwhite.pso"},
    {50,          0x64000, SV | PP,              4,  4,  0,  17,   47,        "SHADER\\blacknwhite.pso"},
    // No shader at all.
    {31,          0x10000, 0,                    1,  0,  0,   0,    0,        ""},
    {31,          0,       NO_PS,                1,  0,  0,   0,    0,        ""},
};
// clang-format on

} // namespace

// Each row gets fresh inputs, so the rows do not depend on their order, and the checks are EXPECT,
// so a wrong row is reported and the next are still tried. One row traced: stage mode 50 with
// flags 0x64000, which is 0x40000 + 0x20000 + 0x4000, asks for both screen filters and for shadow.
// Per pixel alone takes the stage mode to 47, and black and white beats the rest, so the answer is
// kind 17, stage mode 47 and blacknwhite.pso.
TEST(PixelShaderSelection, EveryRowOfTheKindTablesAndItsEdges) {
    for (const Row& r : ROWS) {
        const PixelShaderChoice c = PixelShaderManager::choose(inputs_of(r));
        // Names the row in a failed check and is dropped at the end of the pass. std::hex holds
        // until std::dec, so SV | NO_G16R16 | DEPTH_TEX, 8 + 128 + 256, prints as 0x188. Vertex
        // format and shadow detail are not printed: the two rows with stage 0xe, flags 0x4000 and
        // options 0x9 read alike, and the expected kind, 18 or 7, tells them apart.
        SCOPED_TRACE(testing::Message() << std::hex << "stage 0x" << r.stage_mode << " flags 0x" << r.flags
                                        << " options 0x" << r.opts << std::dec << " pass " << r.hdr_pass);
        EXPECT_EQ(c.kind, r.kind);
        // Kind 0 means no pixel shader, so the stage mode that comes back is not compared and the
        // rewritten column of those rows has no effect.
        if (r.kind) {
            // The stage mode is part of the answer because one kind covers several files: 14 and
            // 16 are both kind 11.
            EXPECT_EQ(c.stage_mode, r.rewritten);
        }
        // The left side becomes a std::string so that the letters are compared; with two char
        // pointers EXPECT_EQ would compare addresses. choose() must therefore give an empty
        // string, not null, where there is no file.
        EXPECT_EQ(std::string(c.file), r.file);
    }
}
