// The device layer's tables, checked without a device against our own transcription of
// them: capability flags, blend-mode rows, texture-stage rows, the lighting word, the filter
// table and the request rule of the material setters. Each table case starts from a cache
// that knows nothing, so that a row must set exactly the states it names.
#include "core/FileTestDir.h"
#include "platform/gfx/GfxSystem.h"
#include "render/Sys3D.h"
#include "render/TextureEffectRes.h"
#include "shell/GameOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

// A device layer with the capabilities of our device and a cache that knows nothing.
struct BareSys3D : Sys3D {
    // Needs no device: the capabilities come from GfxSystem::fill_caps. Overlay stage, tint stage
    // and both shader ids are -1 in the requested and the current record alike, so none of them
    // counts as a pending change until a test sets one.
    BareSys3D() {
        GfxSystem::fill_caps(&caps);
        forget_states();
        set_unknown_material();
        requested_overlay_stage = current_overlay_stage = -1;
        requested_tint_stage = current_tint_stage = -1;
        requested_vs_id = current_vs_id = -1;
        requested_ps_id = current_ps_id = -1;
    }
    // Marks each slot of both caches as unknown. A slot that still holds STATE_UNKNOWN after an
    // apply call was not set by it, which is what expect_states relies on. The requested and
    // current records are left alone, so a test can call this before or after filling them.
    void unknow_everything() {
        for (uint32_t& v : render_cache)
            v = STATE_UNKNOWN;
        for (auto& st : stage_cache)
            for (uint32_t& v : st)
                v = STATE_UNKNOWN;
    }
};

// Runs a test in a folder of its own, where marker files can be put.
struct InFolder {
    // The order of the members matters. The old path is read before the constructor body changes
    // the working directory, and the destructor body goes back to it before dir, declared first
    // and so destroyed last, is torn down.
    FileTestDir dir;
    std::filesystem::path old = std::filesystem::current_path();
    InFolder() { std::filesystem::current_path(dir.dir); }
    ~InFolder() { std::filesystem::current_path(old); }
    // The file is empty: its presence under that name is the whole message. It lies in the current
    // directory, where a relative name finds it.
    void marker(const char* name) { dir.write_text(name, ""); }
};

// ---- capability flags ---------------------------------------------------------------------

TEST(Sys3DFlags, DerivedFromCapsProcessingAdapterAndMarker) {
    // The inputs come first, then the flags expected from them. vp uses the numbers that
    // vertex_processing_from_markers returns (2 without a marker, 1 mixed, 0 software), and vs and
    // ps hold only the low half of the version word, so 0x104 is version 1.4.
    struct Case {
        const char* name;
        int vp;
        uint32_t vs, ps, textures, blend_stages, ops;
        const char* adapter;
        bool softbone;
        int vs_usable, dot3, skinning, vs11_ps14, ps20, addsigned2, addsigned4;
    };
    const uint32_t ALL_OPS = 0x3FEFFFF, NO_DOT3 = ALL_OPS & ~GFX_TEXOPCAPS_DOTPRODUCT3;
    // Most rows change one input to show which flags hang on it. Software processing drops the
    // vertex shader, dot product and skinning flags but leaves has_vs11_ps14. The two GeForce4
    // rows have equal capabilities, so their different vs_usable and dot3 come from the adapter
    // name alone. Three textures cost dot3, and three blend stages cost addsigned4.
    const Case cases[] = {
        {"our device", 2, 0x200, 0x200, 8, 8, ALL_OPS, "llvmpipe", false, 1, 1, 1, 1, 1, 1, 1},
        {"mixed processing", 1, 0x200, 0x200, 8, 8, ALL_OPS, "llvmpipe", false, 1, 1, 1, 1, 1, 1, 1},
        {"software processing", 0, 0x200, 0x200, 8, 8, ALL_OPS, "llvmpipe", false, 0, 0, 0, 1, 1, 1, 1},
        {"the slow card family", 2, 0x101, 0x104, 4, 4, ALL_OPS, "NVIDIA GeForce4 MX 440", false, 0, 0, 1, 1,
         0, 1, 1},
        {"its sibling without 440", 2, 0x101, 0x104, 4, 4, ALL_OPS, "NVIDIA GeForce4 MX 420", false, 1, 1, 1,
         1, 0, 1, 1},
        {"skinning switched off", 2, 0x200, 0x200, 8, 8, ALL_OPS, "llvmpipe", true, 1, 1, 0, 1, 1, 1, 1},
        {"three textures", 2, 0x200, 0x200, 3, 3, ALL_OPS, "x", false, 1, 0, 1, 1, 1, 1, 0},
        {"no dot product", 2, 0x200, 0x200, 8, 8, NO_DOT3, "x", false, 1, 0, 1, 1, 1, 1, 1},
        {"shader 1.1 / 1.3", 2, 0x101, 0x103, 4, 4, ALL_OPS, "x", false, 1, 1, 1, 0, 0, 1, 1},
        {"no vertex shaders", 2, 0, 0x200, 8, 1, ALL_OPS, "x", false, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A folder for each row keeps the skinning marker of one row from being found by the next.
        // The marker is written before set_capability_flags, which has to find it.
        InFolder folder;
        if (c.softbone) folder.marker("SOFTBONE.SYS");
        BareSys3D s;
        s.vertex_processing = c.vp;
        // Version words carry the shader kind in the high half and major and minor number in the
        // low half: 0x101 becomes 0xFFFE0101, vertex shader 1.1. Pixel shaders have 0xFFFF on top.
        s.caps.vertex_shader_version = 0xFFFE0000 | c.vs;
        s.caps.pixel_shader_version = 0xFFFF0000 | c.ps;
        s.caps.max_simultaneous_textures = c.textures;
        s.caps.max_texture_blend_stages = c.blend_stages;
        s.caps.texture_op_caps = c.ops;
        // The flags are computed from the fields set above, so this call comes last. The adapter
        // name is passed in because the capabilities do not contain it.
        s.set_capability_flags(c.adapter);
        EXPECT_EQ(s.vs_usable, c.vs_usable) << c.name;
        EXPECT_EQ(s.vs_dot3_usable, c.dot3) << c.name;
        EXPECT_EQ(s.hw_skinning, c.skinning) << c.name;
        EXPECT_EQ(s.has_vs11_ps14, c.vs11_ps14) << c.name;
        EXPECT_EQ(s.has_ps20, c.ps20) << c.name;
        EXPECT_EQ(s.has_addsigned_2, c.addsigned2) << c.name;
        EXPECT_EQ(s.has_addsigned_4, c.addsigned4) << c.name;
        // No row touches the texture capabilities, so the cube map flag follows from what
        // fill_caps reported and is the same throughout.
        EXPECT_EQ(s.has_cube_maps, 1) << c.name;
    }
}

TEST(Sys3DFlags, MarkerFilesChooseTheVertexProcessing) {
    // The four rows are the full truth table. With both markers present the result is 0, so the
    // software marker wins over the mixed one.
    struct Case {
        bool mixed, soft;
        int expected;
    } cases[] = {{false, false, 2}, {true, false, 1}, {false, true, 0}, {true, true, 0}};
    for (const Case& c : cases) {
        InFolder folder;
        if (c.mixed) folder.marker("MIXEDVP.SYS");
        if (c.soft) folder.marker("SOFTVP.SYS");
        EXPECT_EQ(Sys3D::vertex_processing_from_markers(), c.expected) << c.mixed << c.soft;
    }
}

TEST(Sys3DLights, IndicesAreReusedOnceFreed) {
    BareSys3D s;
    // This is not a real light. The slot array just needs a non-null pointer to count an index as
    // taken.
    Light* any = reinterpret_cast<Light*>(&s);
    for (int i = 0; i < 8; i++) {
        ASSERT_EQ(s.alloc_light_index(), i);
        // alloc_light_index finds an index but does not claim it; the caller fills the slot. The
        // loop therefore stores the pointer before it asks again, and gets the indices 0 to 7 in
        // order.
        s.light_used[i] = any;
    }
    // With eight slots taken the answer is -1. Clearing slot 3 makes that index available again,
    // and it is the one returned next.
    EXPECT_EQ(s.alloc_light_index(), -1);
    s.light_used[3] = nullptr;
    EXPECT_EQ(s.alloc_light_index(), 3);
    // Handing out a freed index does not raise the count: nine successful calls and one refused
    // call leave it at 8.
    EXPECT_EQ(s.light_count, 8u);
}

TEST(Sys3DLifecycle, ShutdownTwiceOnlyClearsTheState) {
    BareSys3D s;
    // The state is set by hand with no device behind it, so shutdown has to cope with a null
    // device, both in state 2 and again in state 0.
    s.state = 2;
    s.shutdown();
    EXPECT_EQ(s.state, 0);
    s.shutdown();
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.device, nullptr);
}

// ---- material requests ----------------------------------------------------------------------

TEST(Sys3DRequests, ARequestBackToTheCurrentValueLeavesDirtyAlone) {
    BareSys3D s;
    // The setter compares with both records. Request 7 goes back to 5, the current value, and
    // dirty stays 0. Request 9 differs from both and sets it. A second 9 equals the request
    // already made and returns without touching the flag that was cleared in between.
    s.current.blend_mode = 5;
    s.requested.blend_mode = 7;
    s.dirty = 0;
    s.set_blend_mode(5);
    EXPECT_EQ(s.requested.blend_mode, 5);
    EXPECT_EQ(s.dirty, 0);
    s.set_blend_mode(9);
    EXPECT_EQ(s.dirty, 1);
    s.dirty = 0;
    s.set_blend_mode(9); // already requested
    EXPECT_EQ(s.dirty, 0);

    // The texture factor counts as a change unless both records already hold it.
    s.current.texture_factor = s.requested.texture_factor = 0xFF112233;
    s.set_texture_factor(0xFF112233);
    EXPECT_EQ(s.dirty, 0);
    // Here the current record already holds 0xFF112233 and only the request differs. Going back to
    // the current value still marks the draw as dirty, which is the opposite of the blend mode's
    // rule above.
    s.requested.texture_factor = 0xFF000000;
    s.set_texture_factor(0xFF112233);
    EXPECT_EQ(s.dirty, 1);

    // The texture control is only stored.
    s.dirty = 0;
    s.set_texture_control(4);
    EXPECT_EQ(s.requested.texture_control, 4);
    EXPECT_EQ(s.dirty, 0);

    // The detail layer is on only when the options allow it and the material has one.
    s.current.detail_layer = 0;
    s.detail_layer_enabled = 1;
    // The first call asks for 0, which equals the current value, so nothing becomes dirty. Once
    // the material has a detail layer, the request becomes 1 and differs from the current 0.
    s.material_detail = 0;
    s.update_detail_layer();
    EXPECT_EQ(s.requested.detail_layer, 0);
    EXPECT_EQ(s.dirty, 0);
    s.material_detail = 1;
    s.update_detail_layer();
    EXPECT_EQ(s.requested.detail_layer, 1);
    EXPECT_EQ(s.dirty, 1);
}

// ---- blend modes ---------------------------------------------------------------------------

// Our reading of the blend table: L lighting, Z z test, W z write, U samplers and w(rap) or
// c(lamp), B blending, F source/destination factor, T alpha test, V local viewer,
// S specular, E0 stencil off, O blend operation.
const std::map<int, std::string> BLEND_TABLE = {
    {0, "L1 Z1 W1 U01w B0 T0 V0 S0"},
    {1, "L1 Z1 W1 U0w B0 T1 V0 S0"},
    {2, "L0 Z0 W0 U0w B0 F5/6 T0 V0 S0"},
    {3, "L0 Z0 W0 U0c B1 F5/6 T0 V0 S0"},
    {4, "L0 U0c B1 F5/6 T0 V0 S0"},
    {5, "L0 Z0 W0 U0c B1 F5/2 T0 V0 S0"},
    {6, "L0 Z0 W0 U0c B1 F2/2 T0 V0 S0"},
    {7, "L0 Z0 W0 U0c B1 F1/4 T0 V0 S0"},
    {8, "L0 Z0 W0 U0c B1 F10/2 T0 V0 S0"},
    {9, "L0 Z0 W0 U0w B1 F5/6 T0 V0 S0"},
    {10, "L1 Z1 W1 U0w B1 F5/6 T1 V0 S0"},
    {11, "L1 Z1 W1 U0w B1 F2/2 T1 V0 S0"},
    {12, "L1 Z1 W1 U0w B1 F1/3 T1 V0 S0"},
    {13, "L1 Z1 W1 U0w B1 F5/6 T1 V0 S0"},
    {14, "L0 Z1 W1 U01w B0 T0 V0 S0"},
    {15, "L0 Z1 W1 U0w B1 F5/6 T1 V0 S0"},
    {16, "L0 Z1 W0 U0w B1 F5/6 T1 V0 S0"},
    {17, "L0 Z1 W1 U0w B1 F5/2 T1 V0 S0"},
    {18, "L0 Z1 W1 U0w B1 F5/3 T1 V0 S0"},
    {19, "L0 Z1 W1 U0w B1 F5/6 T1 V0 S0"},
    {20, "L1 Z1 W1 U012w B1 F5/6 T0 V0 S0 E0"},
    {21, "L1 Z1 W1 U012w B1 F5/6 T1 V0 S0 E0"},
    {22, "L1 Z1 W1 U01w B1 F5/1"},
    {23, "L0 Z0 W0 U0w B1 F5/2 T1 V0 S0"},
    {24, "L0 Z1 W0 T0 V0 S0"},
    {25, "L0 Z0 W0 B1 F5/6 T0 V0 S0"},
    {26, "L1 Z1 W1 U0w B1 F3/1 T0 V0 S0"},
    {27, "L0 Z0 W0 U0w B1 F8/2 T0 V0 S0"},
    {28, "L0 Z0 W0 U0w B1 F5/2 T1 V0 S0"},
    {29, "L0 Z1 W0 U0w B1 F5/6 V0 S0"},
    {30, "L1 Z1 W1 U0w B0 T0 V1 S1"},
    {31, "L1 Z1 W1 U0w B1 F5/6 T1 V1 S1"},
    {32, "L0 Z0 W0 B1 F2/2 T0 V0 S0"},
    {33, "L0 Z0 W0 U0c B1 F2/2 T0 V0 S0"},
    {34, "L0 Z1 W0 U0w B1 F5/6 T0 V0 S0"},
    {35, "L0 Z0 W0 U0c B0 T0 V0 S0"},
    {36, "L0 Z0 W0 U0c B0 T0 V0 S0"},
    {37, "L0 Z0 W0 B0 T0 V0 S0"},
    {38, "L0 Z0 W0 B0 T0 V0 S0"},
    {39, "L0 Z0 W0 B0 T0 V0 S0"},
    {40, "L0 Z0 W0 B0 T0 V0 S0"},
    {41, "L0 Z1 W1 U0w B0 T1 V0 S0"},
    {42, "L0 Z1 W1 U0w B0 T1 V0 S0"},
    {43, ""},
    {44, "L0 Z0 W0 B1 F2/2 T0 V0 S0"},
    {45, "L0 Z0 W0 B0 T0 V0 S0"},
    {46, "L0 Z0 W0 B0 T0 V0 S0"},
    {47, "L0 Z0 W0 B1 F5/2 T0 V0 S0"},
    {48, "L0 Z0 W0 B1 F2/2 T0 V0 S0 O5"},
    {49, "L1 Z0 W0 U0c B1 F5/6 T0 V0 S0"},
    {50, "L0 Z1 W1 U0c B0 T0 V0 S0"},
};

// A slot missing from these maps is a claim too: expect_states then demands that it is still
// unknown. An empty Expected therefore means that nothing may be set.
struct Expected {
    std::map<int, uint32_t> render;                 // render cache slot -> value
    std::map<std::pair<int, int>, uint32_t> stages; // (stage, slot) -> value
};

// Turns a row of BLEND_TABLE into cache slots. Each token is a letter and its value, so "L0 B1
// F5/6" becomes lighting 0, blending 1, source factor 5 and destination factor 6. States a row
// does not name stay out of the maps, and an empty row gives an empty result.
Expected parse_blend_row(const std::string& row) {
    Expected e;
    std::istringstream in(row);
    std::string t;
    while (in >> t) {
        const char k = t[0];
        const std::string v = t.substr(1);
        switch (k) {
        case 'L':
            e.render[RC_LIGHTING] = std::stoul(v);
            break;
        case 'Z':
            e.render[RC_ZENABLE] = std::stoul(v);
            break;
        case 'W':
            e.render[RC_ZWRITEENABLE] = std::stoul(v);
            break;
        case 'B':
            e.render[RC_ALPHABLENDENABLE] = std::stoul(v);
            break;
        case 'T':
            e.render[RC_ALPHATESTENABLE] = std::stoul(v);
            break;
        case 'V':
            e.render[RC_LOCALVIEWER] = std::stoul(v);
            break;
        case 'S':
            e.render[RC_SPECULARENABLE] = std::stoul(v);
            break;
        case 'E':
            e.render[RC_STENCILENABLE] = std::stoul(v);
            break;
        case 'O':
            e.render[RC_BLENDOP] = std::stoul(v);
            break;
        case 'F': {
            // For "5/6" the slash is at index 1: the text before it is the source factor and the
            // text after it the destination factor.
            size_t slash = v.find('/');
            e.render[RC_SRCBLEND] = std::stoul(v.substr(0, slash));
            e.render[RC_DESTBLEND] = std::stoul(v.substr(slash + 1));
            break;
        }
        case 'U': {
            // The last character chooses the address mode and the characters before it are sampler
            // numbers. "01w" sets wrap on samplers 0 and 1, for U and V alike. The loop stops one
            // short of the end so that the letter is not read as a sampler.
            const uint32_t mode = v.back() == 'w' ? GFX_TADDRESS_WRAP : GFX_TADDRESS_CLAMP;
            for (size_t i = 0; i + 1 < v.size(); i++) {
                e.stages[{v[i] - '0', SC_ADDRESSU}] = mode;
                e.stages[{v[i] - '0', SC_ADDRESSV}] = mode;
            }
            break;
        }
        default:
            // A mistyped token is reported without ending the parse. Left silent, it would drop an
            // expectation and make the later comparison misleading.
            ADD_FAILURE() << "bad token " << t;
        }
    }
    return e;
}

// Every known state is an expected one with its value, and every expected one is known.
void expect_states(const Sys3D& s, const Expected& e, const std::string& what, bool skip_filters = false,
                   std::initializer_list<int> any_stage_slots = {}) {
    // Walks the whole cache and not just the expected slots, so a state set without need is
    // reported as well as a missing or wrong one.
    for (int slot = 0; slot < RC_COUNT; slot++) {
        auto it = e.render.find(slot);
        if (it == e.render.end()) {
            EXPECT_EQ(s.render_cache[slot], STATE_UNKNOWN) << what << ": render slot " << slot << " set";
        } else {
            EXPECT_EQ(s.render_cache[slot], it->second) << what << ": render slot " << slot;
        }
    }
    for (int st = 0; st < SYS3D_STAGES; st++)
        for (int slot = 0; slot < SC_COUNT; slot++) {
            // With skip_filters the slots from SC_MAGFILTER on are passed over before the lookup,
            // whatever the expectation holds for them.
            if (skip_filters && slot >= SC_MAGFILTER) continue;
            bool everywhere = false;
            for (int a : any_stage_slots)
                everywhere |= a == slot;
            auto it = e.stages.find({st, slot});
            if (it != e.stages.end()) {
                EXPECT_EQ(s.stage_cache[st][slot], it->second)
                    << what << ": stage " << st << " slot " << slot;
            } else if (!everywhere) {
                EXPECT_EQ(s.stage_cache[st][slot], STATE_UNKNOWN)
                    << what << ": stage " << st << " slot " << slot << " set";
            }
        }
}

TEST(Sys3DBlend, EveryRowSetsExactlyItsStates) {
    // Each mode gets a fresh object, so no state can leak from one row into the next.
    for (const auto& [mode, row] : BLEND_TABLE) {
        BareSys3D s;
        s.unknow_everything();
        // 242 is not a mode of the table, so each requested mode differs from it and the apply
        // call has work to do.
        s.current.blend_mode = 242;
        s.requested.blend_mode = mode;
        s.apply_blend_mode();
        expect_states(s, parse_blend_row(row), "blend mode " + std::to_string(mode));
        // The mode becomes current even when its row is empty, as for mode 43, which changes no
        // state at all.
        EXPECT_EQ(s.current.blend_mode, mode);
    }
}

TEST(Sys3DBlend, ModeTwentyFourBlendsNothingAwayWithoutColourMasks) {
    BareSys3D s;
    s.unknow_everything();
    // Mode 24 normally names no blending. Without colour write masks it turns blending on with
    // factors 1 and 2, zero for the source and one for the destination: 0 * source + 1 * target
    // leaves the colour buffer as it was.
    s.caps.primitive_misc_caps &= ~GFX_PMISCCAPS_COLORWRITEENABLE;
    s.current.blend_mode = 242;
    s.requested.blend_mode = 24;
    s.apply_blend_mode();
    expect_states(s, parse_blend_row("L0 Z1 W0 B1 F1/2 T0 V0 S0"), "blend mode 24 without colour masks");
}

TEST(Sys3DBlend, ExplicitFactorsPassTwoAndTheMaxOperation) {
    // With 0x1 in the upper half the low two hex digits are the factors: 0x10065 has source 5 in
    // the lowest digit and destination 6 in the next. A digit of 0 becomes factor 1, so 0x10000
    // gives 1/1. Coming from mode 48, which uses blend operation 5, mode 3 has to bring operation
    // 1 back; other rows do not touch it.
    struct Case {
        const char* what;
        int32_t from, mode, pass;
        const char* row;
    } cases[] = {
        {"0x10065", 242, 0x10065, 0, "L0 Z1 W0 B1 F5/6 T0 V0 S0"},
        {"0x10000 zero/zero", 242, 0x10000, 0, "L0 Z1 W0 B1 F1/1 T0 V0 S0"},
        {"other upper bits", 242, 0x20065, 0, ""},
        {"beyond the table", 242, 51, 0, ""},
        {"pass 2 with a glow mode", 242, 10, 2, "L0 Z1 W0 U0w B1 F2/2 T0 V0 S0"},
        {"pass 2 with another mode", 242, 3, 2, ""},
        {"max then alpha blend", 48, 3, 0, "L0 Z0 W0 U0c B1 F5/6 T0 V0 S0 O1"},
    };
    for (const Case& c : cases) {
        BareSys3D s;
        s.unknow_everything();
        s.current.blend_mode = c.from;
        s.requested.blend_mode = c.mode;
        // The pass is part of the request. In pass 2, mode 10 gets additive factors 2/2 and no z
        // write in place of its own row, and mode 3 sets nothing.
        s.requested_render_pass = c.pass;
        s.apply_blend_mode();
        Expected e = parse_blend_row(c.row);
        // The row notation has no letter for separate alpha blending, so this state is added here.
        // A pass 2 mode with an empty row sets nothing and must not expect it.
        if (c.pass == 2 && std::string(c.row).size()) e.render[RC_SEPARATEALPHABLENDENABLE] = 0;
        expect_states(s, e, c.what);
        EXPECT_EQ(s.current.blend_mode, c.mode) << c.what;
    }
    // The same mode and pass again changes nothing.
    BareSys3D s;
    s.unknow_everything();
    // Requested and current mode are equal and the pass is untouched, so the apply call must leave
    // the cache entirely unknown.
    s.current.blend_mode = s.requested.blend_mode = 3;
    s.apply_blend_mode();
    expect_states(s, {}, "unchanged");
}

// ---- the lighting word ------------------------------------------------------------------

TEST(Sys3DLighting, WordFieldsBecomeStates) {
    // Each hex digit of the word is a field of its own, from the lowest up: cull mode, depth bias,
    // alpha reference, ambient source. 0x1021 reads as cull 1 (CCW), bias 2, reference 0 (128) and
    // source 1 (COLOR1). The bias column holds float bits, minus 0.00001 times the digit:
    // 0xB727C5AC for 1, 0xB7A7C5AC for 2 and 0xB8A7C5AC for 8.
    struct Case {
        int32_t word;
        bool reversed;
        uint32_t cull, bias, ref, ambient; // STATE_UNKNOWN: left alone
    } cases[] = {
        {0x1021, false, GFX_CULL_CCW, 0xB7A7C5AC, 128, GFX_MCS_COLOR1},
        {0x1021, true, GFX_CULL_CW, 0xB7A7C5AC, 128, GFX_MCS_COLOR1},
        {0x0012, false, GFX_CULL_NONE, 0xB727C5AC, 128, GFX_MCS_MATERIAL},
        {0x2180, false, GFX_CULL_CW, 0xB8A7C5AC, 4, GFX_MCS_COLOR2},
        {0xF9F3, false, STATE_UNKNOWN, STATE_UNKNOWN, STATE_UNKNOWN, STATE_UNKNOWN},
        {0x0000, false, GFX_CULL_CW, 0, 128, GFX_MCS_MATERIAL},
    };
    for (const Case& c : cases) {
        BareSys3D s;
        s.unknow_everything();
        // Set before the apply call, which reads it to swap the two winding directions: the first
        // two rows have the same word and differ in the cull mode alone.
        s.cull_reversed = c.reversed;
        s.requested.lighting_mode = c.word;
        s.apply_lighting_mode();
        EXPECT_EQ(s.render_cache[RC_CULLMODE], c.cull) << std::hex << c.word;
        EXPECT_EQ(s.render_cache[RC_DEPTHBIAS], c.bias) << std::hex << c.word;
        EXPECT_EQ(s.render_cache[RC_ALPHAREF], c.ref) << std::hex << c.word;
        EXPECT_EQ(s.render_cache[RC_AMBIENTMATERIALSOURCE], c.ambient) << std::hex << c.word;
        // The word is recorded as current even for 0xF9F3, where no digit is one that sets a
        // state.
        EXPECT_EQ(s.current.lighting_mode, c.word);
    }
}

// ---- filters ------------------------------------------------------------------------------

TEST(Sys3DFilters, TableFollowsTheFilterCaps) {
    BareSys3D s;
    // The table is built from the capabilities, so they are fixed before init_filter_table. The
    // two added bits are what allows magnification filter 3 in mode 4 and minification filter 6 in
    // mode 5.
    s.caps.texture_filter_caps |= GFX_PTFILTERCAPS_MAGFANISOTROPIC | GFX_PTFILTERCAPS_MINFPYRAMIDALQUAD;
    s.caps.max_anisotropy = 16;
    s.init_filter_table();
    struct Row {
        int mode;
        // The columns use the Direct3D filter values: 1 point, 2 linear, 3 anisotropic, 6
        // pyramidal quad. Only mode 4 asks for more than one anisotropic sample, and it takes the
        // 16 set in max_anisotropy.
        uint32_t mag, min, mip, aniso;
    } rows[] = {{0, 2, 2, 2, 1},  {1, 2, 2, 2, 1}, {2, 1, 1, 1, 1}, {3, 2, 2, 2, 1},
                {4, 3, 2, 2, 16}, {5, 2, 6, 2, 1}, {6, 2, 2, 2, 1}};
    for (int stage : {0, 7})
        for (const Row& r : rows) {
            const uint32_t* f = s.get_filter_table_entry(stage, r.mode);
            // The lookup returns null for a mode without a row, as mode 7 shows below, so the
            // pointer is checked before it is read.
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f[0], r.mag) << "mode " << r.mode;
            EXPECT_EQ(f[1], r.min) << "mode " << r.mode;
            EXPECT_EQ(f[2], r.mip) << "mode " << r.mode;
            EXPECT_EQ(f[3], r.aniso) << "mode " << r.mode;
        }
    EXPECT_EQ(s.get_filter_table_entry(0, 7), nullptr);

    // A filter the device lacks falls back to linear in that direction only.
    s.current.filter_mode = 0;
    // Asks for anisotropic filtering in both directions. Magnification keeps it, while
    // minification, which the capabilities do not offer, is stored as linear.
    const uint32_t ask[4] = {GFX_TEXF_ANISOTROPIC, GFX_TEXF_ANISOTROPIC, GFX_TEXF_LINEAR, 4};
    s.set_filter_table_entry(0, 0, ask);
    const uint32_t* f = s.get_filter_table_entry(0, 0);
    EXPECT_EQ(f[0], (uint32_t)GFX_TEXF_ANISOTROPIC);
    EXPECT_EQ(f[1], (uint32_t)GFX_TEXF_LINEAR);
    // Mode 0 was the current filter mode and its row has just changed. Setting the current mode to
    // 8, which has no row in the list above, makes the next request for mode 0 count as a change.
    EXPECT_EQ(s.current.filter_mode, 8) << "a changed row is applied again";
    s.current.filter_mode = 0;
    // The same request again. The stored row holds linear where the request says anisotropic, so
    // the comparison has to be made after the fallback; made before it, each repeat would look
    // like a change.
    s.set_filter_table_entry(0, 0, ask);
    EXPECT_EQ(s.current.filter_mode, 0) << "an unchanged row is not";
}

TEST(Sys3DFilters, AtLeastTwoStagesGetTheFilters) {
    BareSys3D s;
    // The device claims a single texture, yet stages 0 and 1 both have to receive their filters.
    // The number of stages served does not drop below two.
    s.caps.max_simultaneous_textures = 1;
    s.init_filter_table();
    s.unknow_everything();
    // Mode 8 as the current value forces the apply, just as it does after a table row has changed.
    s.current.filter_mode = 8;
    s.requested.filter_mode = 2;
    s.apply_filter_mode();
    Expected e;
    // Mode 2 is point filtering in all three directions with anisotropy 1. The inner loop relies
    // on the filter slots lying together, from SC_MAGFILTER to SC_MAXANISOTROPY.
    for (int st = 0; st < 2; st++)
        for (int slot = SC_MAGFILTER; slot <= SC_MAXANISOTROPY; slot++)
            e.stages[{st, slot}] = slot == SC_MAXANISOTROPY ? 1u : (uint32_t)GFX_TEXF_POINT;
    expect_states(s, e, "filter mode 2");
    EXPECT_EQ(s.current.filter_mode, 2);
}

// ---- texture-stage modes ----------------------------------------------------------------

// Our reading of the plain stage modes, stage by stage: C= colour and A= alpha operation
// with their arguments, off, coff (colour only), k= coordinate set (r = reflection vector,
// p = camera position), clamp / wrap, c0= a2= single arguments, t= transform flags, bump.
// R: render states LV (local viewer) NN (normalise) AB SB DB (blend).
const std::map<int, std::string> STAGE_TABLE = {
    {0, "0:C=SEL2(DIF) A=SEL2(DIF); 1:off"},
    {1, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:off"},
    {2, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); 2:off"},
    {3, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); 2:C=BTA(TEX,CUR) "
        "A=SMOOTH(TEX,CUR); 3:off"},
    {4,
     "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); 2:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); "
     "3:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); 4:off"},
    {5, "0:C=MOD(TEX,DIF) A=SEL1(DIF); 1:C=MOD(TEX,CUR) A=SEL1(DIF); 2:off"},
    {6, "0:C=MOD(TEX,DIF) A=SEL1(DIF); 1:C=SEL1(CUR) A=MOD(TEX,DIF); 2:coff"},
    {7, "0:C=MOD2(TEX,DIF) A=SEL1(DIF); 1:C=MOD4(TEX,CUR) A=SEL1(CUR); 2:off"},
    {8, "0:C=MOD(TEX,DIF) A=SEL1(DIF); 1:C=BDA(TEX,CUR) A=SEL1(TEX); 2:off"},
    {9, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=MOD(DIF,CUR) A=SEL1(CUR); 2:off"},
    {10, "0:C=MOD(TEX,DIF) A=SEL1(TEX) a2=DIF; 1:C=BUMPL(TEX,CUR) bump; 2:C=MOD(TEX,CUR) k=r0 t=3"},
    {11, "0:k=0 C=MOD(TEX,DIF) A=SEL1(TEX); 1:k=1 c1=TEX C=SEL2(CUR) A=ADDS(ITEX,CUR); R: AB1 SB5 DB1"},
    {12, "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:off; 2:off"},
    {13, "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:off; 2:off"},
    {14, "0:k=0 C=MOD(TEX,DIF) A=MOD(TEX,DIF); 1:off; 2:k=0; 4:k=0"},
    {15, "0:k=0 C=MOD(TEX,DIF) A=MOD(TEX,DIF); 1:off; 2:k=0; 4:k=0"},
    {16, "0:k=0 C=MOD(TEX,DIF) A=MOD(TEX,DIF); 1:off; 2:k=0; 4:k=0"},
    {17, "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:off"},
    {18, "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:off"},
    {19, "0:C=MOD(DIF,TEX) A=SEL1(TEX) a2=DIF; 1:off"},
    {20, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(CUR,TEX) A=MOD(DIF,CUR) k=0; 2:off"},
    {21, "0:C=MOD2(TEX,DIF) A=SEL1(TEX); 1:off"},
    {22, "0:C=MOD(TEX,DIF) A=SEL1(SPE); 1:C=BCA(CUR,SPE) A=SEL1(DIF); 2:off"},
    {23, "0:C=MOD(TEX,SPE) A=SEL1(TEX); 1:C=ADD(CUR,SPE) A=SEL1(CUR); 2:off"},
    {24, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=BDA(TEX,CUR) A=SEL1(TEX) k=0; 2:C=MOD(CUR,DIF) A=SEL1(CUR); 3:off"},
    {25, "0:C=MOD(TEX,DIF) A=MOD(TEX,DIF); 1:C=MOD(CUR,TEX) A=SEL1(CUR) clamp; 2:off"},
    {26,
     "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=BDA(TEX,CUR) A=SEL1(TEX) k=0; 2:C=MOD(TEX,CUR) A=SEL1(CUR) k=1 clamp; "
     "3:C=MOD(CUR,DIF) A=SEL1(CUR); 4:off"},
    {27, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=BDA(TEX,CUR) A=SEL1(TEX); 2:C=MOD(CUR,DIF) A=SEL1(SPE); "
         "3:C=BCA(CUR,SPE) A=SEL1(CUR); 4:off"},
    {28,
     "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=MOD(CUR,TEX) A=SEL1(SPE) clamp; 2:C=BCA(CUR,SPE) A=SEL1(DIF); 3:off"},
    {29, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=BDA(TEX,CUR) A=SEL1(TEX); 2:C=MOD(TEX,CUR) A=SEL1(CUR) clamp; "
         "3:C=MOD(CUR,DIF) A=SEL1(SPE); 4:C=BCA(CUR,SPE) A=SEL1(CUR); 5:off"},
    {30, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=MOD(TEX,CUR) A=MOD(TEX,CUR) clamp; 2:off"},
    {31, "1:k=0"},
    {32, "0:k=0; 1:k=0"},
    {33, "0:C=MOD(TEX,SPE) A=MOD(TEX,DIF) k=0; 1:off"},
    {34, ""},
    {35, ""},
    {36, ""},
    {37, ""},
    {38, "0:k=0 C=MOD(TEX,TF) A=SEL1(TEX); 1:k=0 C=BCA(CUR,TEX) A=SEL1(CUR); 2:C=MOD(CUR,DIF) A=SEL1(CUR); "
         "3:off"},
    {39, "0:k=0 C=MOD(TEX,TF) A=SEL1(TEX); 1:k=0 C=BCA(CUR,TEX) A=SEL1(TEX); 2:off"},
    {40, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {41, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {42, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {43, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {44, "0:k=0 C=SEL1(TEX) A=SEL1(TEX); 1:k=1 C=SEL1(TEX) A=SEL1(TEX); 2:off"},
    {45, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:k=1 clamp C=SEL1(TEX) A=SEL1(TEX); "
         "2:k=2 clamp C=SEL1(TEX) A=SEL1(TEX); 3:off"},
    {46, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=MOD(DIF,CUR) A=SEL1(CUR); 2:off"},
    {50, "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=MOD(DIF,CUR) A=SEL1(CUR); 2:off"},
    {51, ""},
    {53, ""},
    {54, "0:k=0 wrap C=MOD(TEX,DIF) A=SEL1(TF); 1:clamp C=MAAC(CUR,TEX) A=SEL1(DIF); 2:off"},
    {55, "0:k=0 C=MOD(TEX,DIF) A=SEL1(TF); 1:C=MAAC(CUR,TEX) A=SEL1(DIF) k=r1 t=3; 2:off; R: LV1 NN1"},
    {56, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:off"},
    {57, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:k=0 clamp C=BCA(TEX,TF) A=SEL1(TF); 2:off"},
    {58, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {59, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:off"},
    {60, "0:k=0 clamp C=SEL1(TEX) A=SEL1(TEX); 1:C=SEL1(CUR) A=MOD(CUR,TF); 2:off"},
    {61, ""},
    {62, "0:C=SEL1(TEX) A=SEL1(TEX)"},
    {63, "0:k=0 C=MOD(TEX,TF) A=SEL1(TEX); 1:k=0 C=SEL1(CUR) A=SEL1(TEX); 2:k=0 C=BCA(CUR,TEX) A=SEL1(TEX); "
         "3:off"},
    {64, ""},
    {0x10043, "0:C=MOD2(TEX,DIF) A=MOD4(TEX,DIF); 1:off"},
    {0x10055, "1:off"},
    {0x10012, "0:C=SEL1(TEX) A=SEL2(DIF); 1:off"},
    {0x20021, "0:C=SEL2(DIF) A=SEL1(TEX); 1:off"},
    {0x20033, "1:off"},
    {0x30000, ""},
    {0x4000000, ""},
    {0x2000002,
     "0:C=SEL1(TEX) A=SEL1(TEX) clamp t=3 k=p0; 1:C=MOD(TEX,CUR) A=ADD(TEX,CUR) clamp t=3 k=p0; 2:off"},
    {0x3000801, "0:clamp t=2 k=0; 1:clamp t=2 k=0; 2:clamp t=2 k=0; 3:clamp t=2 k=0"},
};

// Translates an argument name of STAGE_TABLE. ITEX is the texture with the complement flag, that
// is one minus its value. An unknown name fails the test and yields 0, so the rest of the row is
// still parsed.
uint32_t arg_of(const std::string& a) {
    static const std::map<std::string, uint32_t> ARGS = {
        {"DIF", GFX_TA_DIFFUSE}, {"CUR", GFX_TA_CURRENT},  {"TEX", GFX_TA_TEXTURE},
        {"TF", GFX_TA_TFACTOR},  {"SPE", GFX_TA_SPECULAR}, {"ITEX", GFX_TA_TEXTURE | GFX_TA_COMPLEMENT}};
    auto it = ARGS.find(a);
    EXPECT_NE(it, ARGS.end()) << a;
    return it == ARGS.end() ? 0 : it->second;
}

// The same scheme for operations: a misspelt name is reported and becomes 0. MADD takes three
// arguments; the third is written separately as c0= in the row.
uint32_t op_of(const std::string& o) {
    static const std::map<std::string, uint32_t> OPS = {{"SEL1", GFX_TOP_SELECTARG1},
                                                        {"SEL2", GFX_TOP_SELECTARG2},
                                                        {"MOD", GFX_TOP_MODULATE},
                                                        {"MOD2", GFX_TOP_MODULATE2X},
                                                        {"MOD4", GFX_TOP_MODULATE4X},
                                                        {"ADD", GFX_TOP_ADD},
                                                        {"ADDS", GFX_TOP_ADDSIGNED},
                                                        {"SMOOTH", GFX_TOP_ADDSMOOTH},
                                                        {"BDA", GFX_TOP_BLENDDIFFUSEALPHA},
                                                        {"BTA", GFX_TOP_BLENDTEXTUREALPHA},
                                                        {"BCA", GFX_TOP_BLENDCURRENTALPHA},
                                                        {"MAAC", GFX_TOP_MODULATEALPHA_ADDCOLOR},
                                                        {"BUMPL", GFX_TOP_BUMPENVMAPLUMINANCE},
                                                        {"MADD", GFX_TOP_MULTIPLYADD}};
    auto it = OPS.find(o);
    EXPECT_NE(it, OPS.end()) << o;
    return it == OPS.end() ? 0 : it->second;
}

// "C=MOD(TEX,DIF)" into the operation and argument slots of one half.
void parse_op(const std::string& t, int stage, bool colour, Expected& e) {
    // For "C=MOD(TEX,DIF)" the bracket opens at 5, the comma is at 9 and the bracket closes at 13.
    // The operation is the three characters from 2, the first argument those from 6 and the second
    // those from 10.
    const size_t open = t.find('('), comma = t.find(','), close = t.find(')');
    const uint32_t op = op_of(t.substr(2, open - 2));
    const int op_slot = colour ? SC_COLOROP : SC_ALPHAOP;
    const int arg1 = colour ? SC_COLORARG1 : SC_ALPHAARG1, arg2 = colour ? SC_COLORARG2 : SC_ALPHAARG2;
    e.stages[{stage, op_slot}] = op;
    // With a single argument the operation decides the slot: SEL2 reads the second argument, so
    // SEL2(DIF) fills that one, and other operations fill the first. The unused argument is not
    // expected to be set.
    if (comma == std::string::npos) {
        const uint32_t a = arg_of(t.substr(open + 1, close - open - 1));
        e.stages[{stage, op == GFX_TOP_SELECTARG2 ? arg2 : arg1}] = a;
    } else {
        e.stages[{stage, arg1}] = arg_of(t.substr(open + 1, comma - open - 1));
        e.stages[{stage, arg2}] = arg_of(t.substr(comma + 1, close - comma - 1));
    }
}

// Builds the expectation for a stage row. Parts are separated by semicolons and start with a stage
// digit, or with R: for render states. Later tokens overwrite earlier ones, so "2:off
// C=SMOOTH(CUR,DIF)" switches both halves off and then gives the colour half an operation again.
Expected parse_stage_row(const std::string& row) {
    Expected e;
    // Applying a stage mode resets the transform flags and the result argument of each stage, so
    // these are expected even from an empty row. A t= token in the row replaces the default for
    // its stage.
    for (int s = 0; s < SYS3D_STAGES; s++) {
        e.stages[{s, SC_TEXTURETRANSFORMFLAGS}] = GFX_TTFF_DISABLE;
        e.stages[{s, SC_RESULTARG}] = GFX_TA_CURRENT;
    }
    std::istringstream parts(row);
    std::string part;
    while (std::getline(parts, part, ';')) {
        std::istringstream in(part);
        std::string head;
        // A piece with nothing but blanks, such as the text after a final semicolon, has no head
        // and is passed over.
        if (!(in >> head)) continue;
        if (head == "R:") {
            std::string t;
            while (in >> t) {
                // The first two letters are the key and the rest is the number: "SB5" sets the
                // source blend to 5.
                const uint32_t v = std::stoul(t.substr(2));
                const std::string k = t.substr(0, 2);
                const int slot = k == "LV"   ? RC_LOCALVIEWER
                                 : k == "NN" ? RC_NORMALIZENORMALS
                                 : k == "AB" ? RC_ALPHABLENDENABLE
                                 : k == "SB" ? RC_SRCBLEND
                                             : RC_DESTBLEND;
                e.render[slot] = v;
            }
            continue;
        }
        // Written together, as in "R:LV1", the head would be taken for a stage and 'R' for its
        // digit. It is reported instead.
        if (head.rfind("R:", 0) == 0) {
            ADD_FAILURE() << "write 'R:' apart";
            continue;
        }
        // The head carries the first token along with the stage: "0:k=0" gives stage 0 and leaves
        // "k=0" to start the loop below.
        const int s = head[0] - '0';
        std::string t = head.substr(2);
        do {
            // In a do loop, continue goes to the condition, so a head with nothing after its colon
            // simply moves on to the next token.
            if (t.empty()) continue;
            if (t == "off") {
                e.stages[{s, SC_COLOROP}] = GFX_TOP_DISABLE;
                e.stages[{s, SC_ALPHAOP}] = GFX_TOP_DISABLE;
            } else if (t == "coff") {
                e.stages[{s, SC_COLOROP}] = GFX_TOP_DISABLE;
            } else if (t == "clamp" || t == "wrap") {
                const uint32_t m = t == "clamp" ? GFX_TADDRESS_CLAMP : GFX_TADDRESS_WRAP;
                e.stages[{s, SC_ADDRESSU}] = m;
                e.stages[{s, SC_ADDRESSV}] = m;
            } else if (t == "bump") {
                // A plain bump token means the identity matrix, then luminance scale 1 and offset
                // 0. They go as float bits into six slots that follow one another from
                // SC_BUMPENVMAT00.
                const float vals[6] = {1, 0, 0, 1, 1, 0};
                for (int i = 0; i < 6; i++)
                    e.stages[{s, SC_BUMPENVMAT00 + i}] = gfx_float_bits(vals[i]);
            } else if (t.rfind("C=", 0) == 0) {
                parse_op(t, s, true, e);
            } else if (t.rfind("A=", 0) == 0) {
                parse_op(t, s, false, e);
            } else if (t.rfind("k=", 0) == 0) {
                const std::string v = t.substr(2);
                // The coordinate word combines a generation mode with a set number: "1" is plain
                // set 1, "r1" is the reflection vector with set 1, "p0" the camera-space position
                // with set 0.
                uint32_t k = 0;
                if (v[0] == 'r')
                    k = GFX_TCI_CAMERASPACEREFLECTIONVECTOR | std::stoul(v.substr(1));
                else if (v[0] == 'p')
                    k = GFX_TCI_CAMERASPACEPOSITION | std::stoul(v.substr(1));
                else
                    k = std::stoul(v);
                e.stages[{s, SC_TEXCOORDINDEX}] = k;
            } else if (t.rfind("t=", 0) == 0) {
                e.stages[{s, SC_TEXTURETRANSFORMFLAGS}] = std::stoul(t.substr(2));
            } else if (t.rfind("c0=", 0) == 0) {
                e.stages[{s, SC_COLORARG0}] = arg_of(t.substr(3));
            } else if (t.rfind("c1=", 0) == 0) {
                e.stages[{s, SC_COLORARG1}] = arg_of(t.substr(3));
            } else if (t.rfind("a2=", 0) == 0) {
                e.stages[{s, SC_ALPHAARG2}] = arg_of(t.substr(3));
            } else {
                ADD_FAILURE() << "bad token " << t;
            }
        } while (in >> t);
    }
    return e;
}

// Applies a requested stage mode after mode 34 or 35, which undo nothing.
void apply_after_nothing(BareSys3D& s, int32_t mode) {
    s.unknow_everything();
    // Normally mode 34 is the one before. When 34 itself is asked for, 35 takes its place, since
    // an equal mode would not be applied.
    s.current.stage_mode = mode == 34 ? 35 : 34;
    s.requested.stage_mode = mode;
    // The detail layer is cleared here, so a test that wants one cannot use this helper. Overlay,
    // tint, render pass and capabilities are not touched and have to be set before the call.
    s.requested.detail_layer = s.current.detail_layer = 0;
    s.apply_stage_mode();
}

TEST(Sys3DStages, EveryPlainAndCodedModeSetsExactlyItsStates) {
    // With shader effects on, some modes take other stages, which the next test covers. The plain
    // rows hold with the option off.
    game_option.shader_effects = 0;
    for (const auto& [mode, row] : STAGE_TABLE) {
        BareSys3D s;
        apply_after_nothing(s, mode);
        std::ostringstream what;
        what << "stage mode 0x" << std::hex << mode;
        // In the coded modes from 0x10000 the lowest hex digit picks the colour operation and the
        // next one the alpha operation. 0x10012 gives C=SEL1(TEX) for 2 and A=SEL2(DIF) for 1;
        // 0x20021 has the digits swapped and gives the reverse.
        expect_states(s, parse_stage_row(row), what.str(), true);
        EXPECT_EQ(s.current.stage_mode, mode);
    }
}

TEST(Sys3DStages, DetailLayerAndEnvironmentVariants) {
    // The detail layer takes the first stage the mode leaves free: stage 1 for mode 12, and stage
    // 3 for mode 17, whose stages 1 and 2 just pass the current colour on. MADD then adds texture
    // times factor to the current colour. Mode 18 shows the need for pixel shader 2: with major
    // version 1 it falls back to its plain row.
    struct Case {
        int32_t mode;
        bool detail, env;
        int ps_major;
        const char* row;
    } cases[] = {
        {12, true, false, 2,
         "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:k=0 C=MADD(TEX,TF) c0=CUR A=MOD(CUR,DIF); 2:off"},
        {17, true, false, 2,
         "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:C=SEL1(CUR) A=SEL1(CUR); 2:C=SEL1(CUR) A=SEL1(CUR); "
         "3:k=0 C=MADD(TEX,TF) c0=CUR A=MOD(CUR,DIF); 4:off"},
        {14, false, true, 2, "1:k=r1 t=3; 0:k=0; 2:k=0; 4:k=0; R: LV1 NN1"},
        {18, false, true, 2, "1:k=r1 t=3; 2:k=0; 3:k=0; R: LV1 NN1"},
        {18, false, true, 1, "0:k=0 C=MOD(DIF,TEX) A=SEL1(TEX); 1:off"},
        {9, false, true, 2, ""},
        {47, false, true, 2, ""},
    };
    for (const Case& c : cases) {
        // The option is global and is read while the stages are applied, so it is set for each row
        // first.
        game_option.shader_effects = c.env;
        BareSys3D s;
        s.ps_major = c.ps_major;
        s.unknow_everything();
        // The set-up is written out here because apply_after_nothing would clear the requested
        // detail layer. Mode 34 still serves as the previous mode that leaves nothing to undo.
        s.current.stage_mode = 34;
        s.requested.stage_mode = c.mode;
        s.requested.detail_layer = c.detail;
        s.current.detail_layer = 0;
        s.apply_stage_mode();
        expect_states(s, parse_stage_row(c.row), "mode " + std::to_string(c.mode), true);
    }
    // Later tests in this file expect the plain stages and do not set the option themselves.
    game_option.shader_effects = 0;
}

TEST(Sys3DStages, PreviousModeIsUndoneFirst) {
    // From 26 to 5: stage 1 and 2 coordinates and stage 2 addressing come back first.
    BareSys3D s;
    s.unknow_everything();
    // Mode 26 uses coordinate set 0 on stage 1, and set 1 with clamping on stage 2. Mode 5 names
    // no coordinates, so without the undo step it would inherit these. The expected k=1, k=2 and
    // wrap are each stage's own set and the usual addressing.
    s.current.stage_mode = 26;
    s.requested.stage_mode = 5;
    s.apply_stage_mode();
    Expected e =
        parse_stage_row("0:C=MOD(TEX,DIF) A=SEL1(DIF); 1:C=MOD(TEX,CUR) A=SEL1(DIF) k=1; 2:off k=2 wrap");
    expect_states(s, e, "26 then 5", true);
}

TEST(Sys3DStages, SetupIsSkippedWhenNothingThatShapesItChanged) {
    BareSys3D s;
    apply_after_nothing(s, 5);
    // The cache is forgotten after the first apply but the current record still says mode 5. A
    // second set-up would therefore show as known slots.
    s.unknow_everything();
    s.apply_stage_mode();
    // The empty expectation is deliberate: parse_stage_row of an empty row would demand the
    // transform and result defaults, and here not even those may be written.
    expect_states(s, {}, "same mode again", true);
}

// Mode 3 normally layers three textures. With two textures the last layer is left out; stage 2 is
// then switched off if the device has a third blend stage, and not touched if it has just two.
TEST(Sys3DStages, LayerStagesOnFewerTextures) {
    struct Case {
        uint32_t textures, blend_stages;
        const char* row;
    } cases[] = {
        {2, 2, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR)"},
        {2, 3, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SMOOTH(TEX,CUR); 2:off"},
    };
    for (const Case& c : cases) {
        BareSys3D s;
        s.caps.max_simultaneous_textures = c.textures;
        s.caps.max_texture_blend_stages = c.blend_stages;
        apply_after_nothing(s, 3);
        expect_states(s, parse_stage_row(c.row), "mode 3", true);
    }
}

TEST(Sys3DStages, RenderPassTwoUsesItsOwnStages) {
    struct Case {
        int32_t mode;
        const char* row;
    } cases[] = {
        {5, ""}, // the pass sets nothing for mode 5
        {12, "0:k=0 C=SEL1(DIF) A=SEL1(TF); 1:k=0 C=SEL1(TEX) A=MOD(TEX,CUR); 2:off"},
        {47, "0:C=SEL1(TEX) A=SEL1(ITEX); 1:off"},
        {56, "0:C=SEL1(TEX) A=SEL1(TEX); 1:k=0 C=SEL1(CUR) A=MOD(CUR,TF); 2:off"},
    };
    for (const Case& c : cases) {
        BareSys3D s;
        // The pass is set before the helper runs, as the apply call picks the stages by it. Mode
        // 12 then yields other operations than in its STAGE_TABLE row, and mode 5 gets no
        // operations at all.
        s.requested_render_pass = 2;
        apply_after_nothing(s, c.mode);
        expect_states(s, parse_stage_row(c.row), "pass 2 mode " + std::to_string(c.mode), true);
    }
}

TEST(Sys3DStages, OverlayAndTintStages) {
    // An overlay or tint takes the stage it names and the end of the chain moves behind it: on
    // mode 5 the overlay sits on stage 2 and stage 3 is off. On mode 0 it replaces the plain
    // diffuse stage 0. Mode 38 already uses the texture factor, so a tint request leaves its row
    // unchanged.
    struct Case {
        const char* what;
        int32_t mode, overlay, tint;
        const char* row;
    } cases[] = {
        {"overlay on mode 0", 0, 0, -1, "0:C=MOD(TEX,DIF) A=MOD(TEX,DIF) clamp; 1:off"},
        {"overlay on mode 5", 5, 2, -1,
         "0:C=MOD(TEX,DIF) A=SEL1(DIF); 1:C=MOD(TEX,CUR) A=SEL1(DIF); 2:C=BTA(TEX,CUR) A=SEL1(TEX) clamp; "
         "3:off"},
        {"overlay on mode 9", 9, 1, -1,
         "0:C=SEL1(TEX) A=SEL1(TEX); 1:C=BTA(TEX,CUR) A=SEL1(TEX) clamp; 2:off C=SMOOTH(CUR,DIF); 3:off"},
        {"tint on mode 0", 0, -1, 0, "0:C=MOD(TF,DIF) A=MOD(TF,DIF); 1:off"},
        {"tint on mode 1", 1, -1, 1, "0:C=MOD(TEX,DIF) A=SEL1(TEX); 1:C=MOD(TF,CUR) A=MOD(TF,CUR); 2:off"},
        {"modes that tint themselves", 38, -1, 2,
         "0:k=0 C=MOD(TEX,TF) A=SEL1(TEX); 1:k=0 C=BCA(CUR,TEX) A=SEL1(CUR); 2:C=MOD(CUR,DIF) A=SEL1(CUR); "
         "3:off"},
    };
    for (const Case& c : cases) {
        BareSys3D s;
        s.requested_overlay_stage = c.overlay;
        s.requested_tint_stage = c.tint;
        apply_after_nothing(s, c.mode);
        Expected e = parse_stage_row(c.row);
        if (c.overlay >= 0) e.stages[{c.mode == 0 ? 0 : c.overlay, SC_MIPFILTER}] = GFX_TEXF_NONE;
        expect_states(s, e, c.what, true);
        // The stages become current whatever the mode made of them, also in the mode 38 case,
        // where the tint changed no state.
        EXPECT_EQ(s.current_overlay_stage, c.overlay);
        EXPECT_EQ(s.current_tint_stage, c.tint);
    }
}

TEST(Sys3DStages, TextureFactorFollowsOnlyWithATintStage) {
    // Without a tint stage nothing reads the new factor, so the request is not sent. It is turned
    // back to the current value, 0xFF101010, and the two records agree again.
    BareSys3D s;
    s.current.texture_factor = 0xFF101010;
    s.requested.texture_factor = 0xFF808080;
    apply_after_nothing(s, 1);
    EXPECT_EQ(s.render_cache[RC_TEXTUREFACTOR], STATE_UNKNOWN)
        << "no tint stage: the device keeps its factor";
    EXPECT_EQ(s.requested.texture_factor, 0xFF101010u);

    BareSys3D t;
    t.current.texture_factor = 0xFF101010;
    t.requested.texture_factor = 0xFF808080;
    // With a tint stage on stage 1 the same request goes through to the render cache and becomes
    // the current value.
    t.requested_tint_stage = 1;
    apply_after_nothing(t, 1);
    EXPECT_EQ(t.render_cache[RC_TEXTUREFACTOR], 0xFF808080u);
    EXPECT_EQ(t.current.texture_factor, 0xFF808080u);
}

} // namespace

namespace {

TEST(Sys3DStages, EffectLayerSetsTheStagesOfItsScript) {
    // Effect numbers start at 1, so effect 2 is the record at index 1. The records start as zeros,
    // and fields not filled below are expected to arrive at the stages as 0.
    static TextureEffect records[2] = {};
    TextureEffect& r = records[1]; // effect 2
    const int layer = 1;
    r.stage_count[layer] = 2;
    r.base_alpha[layer] = 100;
    // The per-stage fields are flat arrays; slot turns a layer and a stage within it into the
    // index.
    const int s0 = TextureEffect::slot(layer, 0), s1 = TextureEffect::slot(layer, 1);
    r.color_op[s0] = GFX_TOP_MODULATE;
    r.color_arg1[s0] = GFX_TA_TEXTURE;
    r.color_arg2[s0] = GFX_TA_DIFFUSE;
    r.alpha_op[s0] = GFX_TOP_SELECTARG1;
    r.alpha_arg1[s0] = GFX_TA_TEXTURE;
    // The offset and the scale of 2 make stage 0 need a texture transform, hence t=2 in the
    // expected row. Stage 1 has scale 1 and no offset, so its transform stays disabled.
    r.u_offset[s0] = 0.25f;
    r.u_scale[s0] = 2.0f;
    r.v_scale[s0] = 1.0f;
    r.u_address[s0] = GFX_TADDRESS_CLAMP;
    r.v_address[s0] = GFX_TADDRESS_WRAP;
    // The flag goes with six values of its own: the matrix 0.5, 0, 0, 0.5, then luminance scale 1
    // and offset 0.
    r.bump_env[s1] = 1;
    const float bump[6] = {0.5f, 0, 0, 0.5f, 1, 0};
    std::copy(bump, bump + 6, r.bump_value[s1]);
    r.color_op[s1] = GFX_TOP_BUMPENVMAP;
    r.color_arg1[s1] = GFX_TA_TEXTURE;
    r.color_arg2[s1] = GFX_TA_CURRENT;
    r.alpha_op[s1] = GFX_TOP_SELECTARG1;
    r.alpha_arg1[s1] = GFX_TA_CURRENT;
    r.result_arg[s1] = GFX_TA_TEMP;
    r.u_scale[s1] = r.v_scale[s1] = 1.0f;
    r.u_address[s1] = r.v_address[s1] = GFX_TADDRESS_WRAP;
    // The resource object is global, so its pointer and count are kept and put back at the end of
    // the test.
    TextureEffect* saved = texture_effect_res.records;
    const int16_t saved_count = texture_effect_res.count;
    texture_effect_res.records = records;
    texture_effect_res.count = 2;

    BareSys3D s;
    // The mode word has 0x1000000 as its kind, the layer from bit 16 and the effect number in the
    // low part: layer 1 of effect 2 is 0x1010002.
    apply_after_nothing(s, 0x1000000 | (layer << 16) | 2);
    // The row gives the rough shape, and the lines after it correct what the notation cannot say:
    // the bump operation in place of MOD, the result argument, wrapping in V beside clamping in U,
    // and a bump matrix other than the identity.
    Expected e = parse_stage_row(
        "0:k=0 C=MOD(TEX,DIF) A=SEL1(TEX) clamp t=2; 1:C=MOD(TEX,CUR) A=SEL1(CUR) wrap bump; 2:off");
    // The layer writes all three arguments of both halves. Those the record leaves at zero are
    // therefore known states with the value 0, not unknown ones.
    for (int st : {0, 1}) {
        e.stages[{st, SC_COLORARG0}] = 0;
        e.stages[{st, SC_ALPHAARG0}] = 0;
        e.stages[{st, SC_ALPHAARG2}] = 0;
    }
    e.stages[{0, SC_ADDRESSV}] = GFX_TADDRESS_WRAP;
    e.stages[{1, SC_COLOROP}] = GFX_TOP_BUMPENVMAP;
    e.stages[{1, SC_RESULTARG}] = GFX_TA_TEMP;
    const float mats[6] = {0.5f, 0, 0, 0.5f, 1, 0};
    for (int i = 0; i < 6; i++)
        e.stages[{1, SC_BUMPENVMAT00 + i}] = gfx_float_bits(mats[i]);
    // The effect layer also sets an alpha reference of 4 and a texture factor of its own, although
    // no factor was requested.
    e.render[RC_ALPHAREF] = 4;
    e.render[RC_TEXTUREFACTOR] = 0x64FFFFFF; // the layer's base alpha 100 under white
    expect_states(s, e, "effect 2 layer 1", true);
    EXPECT_EQ(s.current.texture_factor, 0x64FFFFFFu);

    // An effect number outside the records sets nothing of its own.
    BareSys3D none;
    // Effect 7 lies beyond the count of 2. The stage defaults are still expected, but no
    // operation, render state or factor.
    apply_after_nothing(none, 0x1000000 | 7);
    expect_states(none, parse_stage_row(""), "no such effect", true);

    // A failed EXPECT does not end the test, so the global records are restored in that case as
    // well.
    texture_effect_res.records = saved;
    texture_effect_res.count = saved_count;
}

} // namespace
