/*
 * Runs a Direct3D-style device on an OpenGL 3.3 core context. The state setters only store values
 * and note what changed, either as a dirty bit or as a raised generation number of a uniform
 * group; a draw then goes through prepare_draw, which sends the framebuffer, fixed states,
 * program, uniforms, textures and samplers that are due, and bind_vertex_input, which sets the
 * attributes. Helpers that clear, copy or read pixels change GL behind this bookkeeping and mark
 * what they disturbed, so the next draw sends it again. Frames are drawn into a back buffer of the
 * device's own, stored top row first, and present copies it to the window turned over. Bound
 * objects are held by counted references, and all GL work expects the context made in init to be
 * current.
 */
#include "platform/gfx/GfxDevice.h"

#include "platform/DxtDecode.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxFormatInfo.h"
#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/GfxVertexDecl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Since uploads bind here, the textures that prepare_draw put on units 0 to 7 stay bound, and an
// upload need not mark any stage dirty.
const GLenum UPLOAD_UNIT = GL_TEXTURE8; // texture unit for uploads, apart from the 8 stages

// ---- value translations ----------------------------------------------------------------

GLenum gl_blend(uint32_t b) {
    // Values without a case, the two "both" factors among them, come out as GL_ONE; gl_blend_pair
    // has to catch the "both" factors before it calls this.
    switch (b) {
    case GFX_BLEND_ZERO:
        return GL_ZERO;
    case GFX_BLEND_ONE:
        return GL_ONE;
    case GFX_BLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case GFX_BLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case GFX_BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case GFX_BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case GFX_BLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case GFX_BLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case GFX_BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case GFX_BLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case GFX_BLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    // The constant colour these two name is the one apply_fixed_states sends with glBlendColor
    // from the blend factor state.
    case GFX_BLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case GFX_BLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// Source and destination factors of a pair, with the two "both" factors that set both.
void gl_blend_pair(uint32_t src, uint32_t dst, GLenum& s, GLenum& d) {
    // The source factor alone decides here: whatever the destination state holds is ignored.
    if (src == GFX_BLEND_BOTHSRCALPHA) {
        s = GL_SRC_ALPHA;
        d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == GFX_BLEND_BOTHINVSRCALPHA) {
        s = GL_ONE_MINUS_SRC_ALPHA;
        d = GL_SRC_ALPHA;
    } else {
        s = gl_blend(src);
        d = gl_blend(dst);
    }
}

GLenum gl_blend_op(uint32_t op) {
    // An operation without a case, 0 included, adds.
    switch (op) {
    case GFX_BLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case GFX_BLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case GFX_BLENDOP_MIN:
        return GL_MIN;
    case GFX_BLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum gl_cmp(uint32_t f) {
    // The default covers the "always" test and any value out of range, so an odd value lets pixels
    // through rather than hiding them.
    switch (f) {
    case GFX_CMP_NEVER:
        return GL_NEVER;
    case GFX_CMP_LESS:
        return GL_LESS;
    case GFX_CMP_EQUAL:
        return GL_EQUAL;
    case GFX_CMP_LESSEQUAL:
        return GL_LEQUAL;
    case GFX_CMP_GREATER:
        return GL_GREATER;
    case GFX_CMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case GFX_CMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum gl_stencil_op(uint32_t op) {
    switch (op) {
    case GFX_STENCILOP_ZERO:
        return GL_ZERO;
    case GFX_STENCILOP_REPLACE:
        return GL_REPLACE;
    // The names cross over: GL's plain INCR and DECR stop at the ends of the range, and its WRAP
    // forms are the ones that roll over from 255 to 0 and back.
    case GFX_STENCILOP_INCRSAT:
        return GL_INCR;
    case GFX_STENCILOP_DECRSAT:
        return GL_DECR;
    case GFX_STENCILOP_INVERT:
        return GL_INVERT;
    case GFX_STENCILOP_INCR:
        return GL_INCR_WRAP;
    case GFX_STENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLenum gl_address(uint32_t a) {
    switch (a) {
    // Both mirror modes share GL's endless mirror, so a mirror-once coordinate goes on repeating
    // beyond its first reflection.
    case GFX_TADDRESS_MIRROR:
    case GFX_TADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    case GFX_TADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case GFX_TADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

GLenum gl_primitive(uint32_t type) {
    switch (type) {
    case GFX_PT_POINTLIST:
        return GL_POINTS;
    case GFX_PT_LINELIST:
        return GL_LINES;
    case GFX_PT_LINESTRIP:
        return GL_LINE_STRIP;
    case GFX_PT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case GFX_PT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

uint32_t vertex_count(uint32_t type, uint32_t primitives) {
    // Turns a primitive count into the vertices, or indices, that GL wants: four triangles need 12
    // as a list but 6 as a strip or fan. An unknown type or an empty list gives 0, which the draw
    // calls refuse.
    switch (type) {
    case GFX_PT_POINTLIST:
        return primitives;
    case GFX_PT_LINELIST:
        return primitives * 2;
    case GFX_PT_LINESTRIP:
        return primitives + 1;
    case GFX_PT_TRIANGLESTRIP:
    case GFX_PT_TRIANGLEFAN:
        return primitives + 2;
    case GFX_PT_TRIANGLELIST:
        return primitives * 3;
    default:
        return 0;
    }
}

void argb_to_vec4(uint32_t c, float* out) {
    // The input has alpha in its top byte, the output is in GL's order of red, green, blue, alpha:
    // 0x80FF0000 gives 1, 0, 0 and about 0.502.
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// The matrix that carries normals through the upper 3 x 3 of m: the transposed inverse,
// laid out so that GL's column-major reading applies it to column vectors.
void normal_matrix(const GfxMatrix& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // The three cofactors of the first row serve twice: they give the determinant, and they are
    // the first column of the inverse.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A flattened matrix has no inverse. Taking 1 for the determinant leaves the bare cofactors,
    // finite numbers, where a division would send infinities to the program.
    if (std::fabs(det) < 1e-20f) det = 1.0f;
    const float inv = 1.0f / det;
    // Inverse (row-major) rows: [A, -(b i - c h), (b f - c e)] / det ...
    const float inv_m[9] = {A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv,
                            B * inv, (a * i - c * g) * inv,  -(a * f - c * d) * inv,
                            C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv};
    // n' (row) = n x transpose(inverse); read by GL column-major this is inverse x n (column).
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++)
            out[r * 3 + col] = inv_m[col * 3 + r];
}

void transform_point(const GfxMatrix& m, const GfxVector& p, float out[3]) {
    // Points are row vectors here, so the translation sits in the fourth row and is added as it
    // is. The result is not divided by a fourth component, which suits a view matrix but not a
    // projection.
    for (int j = 0; j < 3; j++)
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
}

void transform_direction(const GfxMatrix& m, const GfxVector& p, float out[3]) {
    // The translation row is left out, as a direction has no place. The result is brought to
    // length 1 because the view matrix may scale.
    for (int j = 0; j < 3; j++)
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j];
    float l = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // A direction of length zero stays zero instead of being divided by it.
    if (l > 0.0f)
        for (int j = 0; j < 3; j++)
            out[j] /= l;
}

// Which GL work a render state change makes due.
struct StateEffect {
    uint32_t dirty;
    int group; // -1 none
};

// Draws one triangle that covers the window, with no vertex buffer: the vertex numbers 0, 1 and 2
// give p = (0,0), (2,0) and (0,2), hence the corners (-1,-1), (3,-1) and (-1,3). The second
// texture coordinate is turned over, so the window's lowest row reads the image's last stored row.
const char* const PRESENT_VERTEX = "#version 330 core\n"
                                   "out vec2 uv;\n"
                                   "void main() {\n"
                                   "    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                                   "    uv = vec2(p.x, 1.0 - p.y);\n"
                                   "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                   "}\n";
// The frame through the gamma ramp. Shown at its own size, each window pixel reads its own
// texel (rows flipped: ours are stored top first); `SCALED` filters it. The ramp is a uniform
// array read by index: on a software driver the pass costs as much as a textured full-screen
// layer, and three texture reads of a ramp a pixel cost as much again as the frame's read.
const char* const PRESENT_PIXEL =
    "in vec2 uv;\n"
    "uniform sampler2D image;\n"
    "uniform vec4 ramp[256];\n" // red, green and blue of each step, 0 to 1
    "out vec4 frag_out;\n"
    "int step_of(float v) {\n"
    "    return int(clamp(v, 0.0, 1.0) * 255.0 + 0.5);\n"
    "}\n"
    "void main() {\n"
    "#ifdef SCALED\n"
    "    vec4 c = texture(image, uv);\n"
    "#else\n"
    "    ivec2 at = ivec2(gl_FragCoord.xy);\n"
    "    vec4 c = texelFetch(image, ivec2(at.x, textureSize(image, 0).y - 1 - at.y), 0);\n"
    "#endif\n"
    "    frag_out = vec4(ramp[step_of(c.r)].r, ramp[step_of(c.g)].g, ramp[step_of(c.b)].b, 1.0);\n"
    "}\n";

// A 16-bit ramp value as the nearest 8-bit one, as the window stores it.
uint8_t eight_bits(uint16_t v) {
    // Adding half the divisor rounds to the nearest: 128 gives 0, 129 gives 1 and 65535 gives 255.
    // The largest product is about 16.7 million, far inside 32 bits.
    return (uint8_t)((v * 255u + 32767u) / 65535u);
}

} // namespace

const char* gfx_result_name(GfxResult r) {
    // The strings are constants that nobody has to free. A code without a case gives null, so a
    // caller must test before printing it.
    switch (r) {
    case GFX_OK:
        return "D3D_OK";
    case GFX_ERR_WRONG_TEXTURE_FORMAT:
        return "D3DERR_WRONGTEXTUREFORMAT";
    case GFX_ERR_UNSUPPORTED_COLOR_OPERATION:
        return "D3DERR_UNSUPPORTEDCOLOROPERATION";
    case GFX_ERR_CONFLICTING_RENDER_STATE:
        return "D3DERR_CONFLICTINGRENDERSTATE";
    case GFX_ERR_TOO_MANY_OPERATIONS:
        return "D3DERR_TOOMANYOPERATIONS";
    case GFX_ERR_DEVICE_LOST:
        return "D3DERR_DEVICELOST";
    case GFX_ERR_DEVICE_NOT_RESET:
        return "D3DERR_DEVICENOTRESET";
    case GFX_ERR_NOT_AVAILABLE:
        return "D3DERR_NOTAVAILABLE";
    case GFX_ERR_OUT_OF_VIDEO_MEMORY:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case GFX_ERR_INVALID_CALL:
        return "D3DERR_INVALIDCALL";
    case GFX_ERR_NOT_FOUND:
        return "D3DERR_NOTFOUND";
    case GFX_ERR_OUT_OF_MEMORY:
        return "E_OUTOFMEMORY";
    case GFX_ERR_FAIL:
        return "E_FAIL";
    default:
        return nullptr;
    }
}

// ---- creation and destruction ------------------------------------------------------------

GfxResult GfxDevice::create(const GfxCreationParams& creation, GfxPresentParams* params, GfxDevice** out) {
    // The parameters are not const for a reason: create_swap_chain writes the size, format and
    // buffer count it settled on back into them.
    if (!out || !params) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    SDL_Window* w = params->device_window ? params->device_window : creation.focus_window;
    // The GL context is made on this window, and SDL can do that only for a window created with
    // its OpenGL flag.
    if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return GFX_ERR_INVALID_CALL;
    GfxDevice* d = new GfxDevice();
    GfxResult r = d->init(creation, params);
    if (r != GFX_OK) {
        // A device that failed half way goes through release like any other, so the destructor
        // gives back whatever init had already made.
        d->release();
        return r;
    }
    *out = d;
    return GFX_OK;
}

GfxResult GfxDevice::init(const GfxCreationParams& cp, GfxPresentParams* p) {
    creation = cp;
    SDL_Window* w = p->device_window ? p->device_window : cp.focus_window;
    // SDL reads these attributes when a context is created, so they have to be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) return GFX_ERR_NOT_AVAILABLE;
    // Stored before the checks below: if one of them fails, the destructor finds the context here
    // and deletes it.
    context = ctx;
    // The programs' halves are separable programs (GfxProgramCache).
    if (SDL_GL_MakeCurrent(w, ctx) != 0 || epoxy_gl_version() < 33 ||
        (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_separate_shader_objects")))
        return GFX_ERR_NOT_AVAILABLE;
    // A name longer than the field is cut off and still ends in a zero byte.
    std::snprintf(renderer_name, sizeof renderer_name, "%s", (const char*)glGetString(GL_RENDERER));
    block_compression = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GfxSystem::note_renderer(renderer_name, (const char*)glGetString(GL_VENDOR),
                             (const char*)glGetString(GL_VERSION));

    // A core context draws nothing without a vertex array object. One is bound for the device's
    // whole life, and attribs_enabled mirrors which of its attributes are on.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenFramebuffers(1, &draw_fbo);
    glGenFramebuffers(1, &read_fbo);
    glGenFramebuffers(1, &aux_fbo);
    glGenFramebuffers(1, &present_fbo);
    // A sampler object overrides the filter and wrap settings stored in a texture, so unit i obeys
    // the sampler states of stage i whichever texture is bound there.
    glGenSamplers(8, samplers);
    for (int i = 0; i < 8; i++)
        glBindSampler(i, samplers[i]);
    glGenBuffers(1, &up_vertices);
    glGenBuffers(1, &up_indices);
    // Lets the vertex program's own point size count; without it GL would use one fixed size for
    // all points.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Flat shading takes the first vertex's colour, as the game expects.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Rows are stored top first, so point-sprite coordinates start at the lower GL edge.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    // Rows in memory are taken to begin at multiples of four bytes, so a row of three 16-bit
    // texels counts as 8 bytes, not 6.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The cull and stencil code in apply_fixed_states relies on this choice of front face.
    glFrontFace(GL_CCW);
    create_white_textures();

    // Multiplying by 257 spreads 8 bits over 16 exactly: 0 stays 0, 1 becomes 257 and 255 becomes
    // 65535.
    for (int c = 0; c < 256; c++)
        gamma.red[c] = gamma.green[c] = gamma.blue[c] = (uint16_t)(c * 257);
    // gamma_steps can stay unfilled here, because an unchanged ramp makes present copy the frame
    // by a blit that does not read it.
    gamma_identity = true;

    // The swap chain comes before the defaults, since set_defaults reads the size of the render
    // target and looks whether there is a depth surface.
    GfxResult r = create_swap_chain(p);
    if (r != GFX_OK) return r;
    set_defaults();
    return GFX_OK;
}

GfxDevice::~GfxDevice() {
    // Without a context init made no GL objects and no swap chain, so there is nothing to give
    // back.
    if (context) {
        // The device drops its own references first, so that objects nobody else holds are
        // destroyed in the usual way before the loop below deals with the rest.
        release_bindings();
        release_swap_chain();
        // set_fvf took these declarations off the live list, so the loop below would not meet
        // them.
        for (auto& kv : fvf_decls)
            kv.second->release();
        fvf_decls.clear();
        // Whatever the game still holds loses its GL objects but stays valid to release.
        while (live) {
            GfxResource* r = live;
            // Taking the object off the list moves the head on, which is what ends the loop; it
            // also means the object has no place in this device's list when it is released later.
            untrack(r);
            r->orphan();
        }
        programs.clear();
        for (uint32_t program : present_programs)
            if (program) glDeleteProgram(program);
        glDeleteTextures(1, &white_2d);
        glDeleteTextures(1, &white_cube);
        if (present_texture) glDeleteTextures(1, &present_texture);
        glDeleteBuffers(1, &up_vertices);
        glDeleteBuffers(1, &up_indices);
        glDeleteSamplers(8, samplers);
        glDeleteFramebuffers(1, &draw_fbo);
        glDeleteFramebuffers(1, &read_fbo);
        glDeleteFramebuffers(1, &aux_fbo);
        glDeleteFramebuffers(1, &present_fbo);
        glDeleteVertexArrays(1, &vao);
        if (cursor) SDL_FreeCursor(cursor);
        // Last of all, because each GL deletion above needs the context alive.
        SDL_GL_DeleteContext((SDL_GLContext)context);
    }
}

uint32_t GfxDevice::add_ref() {
    return ++refs;
}

uint32_t GfxDevice::release() {
    // The count is copied first, since the member cannot be read after the delete.
    uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

void GfxDevice::track(GfxResource* r) {
    // Objects are chained through links of their own, newest first, so adding and removing need no
    // search and no allocation. Reset walks this chain to look for objects still held, and the
    // destructor to orphan them.
    r->prev_live = nullptr;
    r->next_live = live;
    if (live) live->prev_live = r;
    live = r;
}

void GfxDevice::untrack(GfxResource* r) {
    // An object that is not on the chain has null links and is not the head, so taking it off a
    // second time changes nothing. The swap chain's surfaces and the declarations made by set_fvf
    // depend on that, as they leave the chain early.
    if (r->prev_live)
        r->prev_live->next_live = r->next_live;
    else if (live == r)
        live = r->next_live;
    if (r->next_live) r->next_live->prev_live = r->prev_live;
    r->next_live = r->prev_live = nullptr;
}

GfxResult GfxDevice::create_swap_chain(GfxPresentParams* p) {
    SDL_Window* w = p->device_window ? p->device_window : creation.focus_window;
    // Only a windowed device may leave the size open: each side given as 0 takes the window's, and
    // at least 1, so a window with no area still gets a valid buffer.
    if (p->windowed && (p->back_buffer_width == 0 || p->back_buffer_height == 0)) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(w, &cw, &ch);
        if (!p->back_buffer_width) p->back_buffer_width = (uint32_t)std::max(cw, 1);
        if (!p->back_buffer_height) p->back_buffer_height = (uint32_t)std::max(ch, 1);
    }
    // A full-screen device has to name its format; with none given it fails the next test.
    if (p->back_buffer_format == GFX_FMT_UNKNOWN && p->windowed) p->back_buffer_format = GFX_FMT_X8R8G8B8;
    if (p->back_buffer_format != GFX_FMT_X8R8G8B8 && p->back_buffer_format != GFX_FMT_A8R8G8B8)
        return GFX_ERR_NOT_AVAILABLE;
    if (p->back_buffer_width == 0 || p->back_buffer_height == 0 || p->back_buffer_width > 8192 ||
        p->back_buffer_height > 8192)
        return GFX_ERR_INVALID_CALL;
    // The count is kept for the caller's sake and to bound the index in get_back_buffer. One
    // surface is made whatever it says.
    if (p->back_buffer_count == 0) p->back_buffer_count = 1;
    if (p->back_buffer_count > 3) return GFX_ERR_INVALID_CALL;
    uint32_t samples = GfxSystem::sample_count(p->multisample_type, p->multisample_quality);
    // A sample count of 0 with multisampling asked for means that the wanted kind cannot be had.
    if (p->multisample_type != GFX_MULTISAMPLE_NONE && samples == 0) return GFX_ERR_INVALID_CALL;
    if (p->enable_auto_depth_stencil) {
        const GfxFormatInfo* d = gfx_format_info(p->auto_depth_stencil_format);
        if (!d || !d->is_depth) return GFX_ERR_INVALID_CALL;
    }
    // Stored only once every check has passed. A failed reset relies on this: it makes the old
    // swap chain again from what params still holds.
    params = *p;
    // With the window filled in, present and apply_window_mode need not fall back on the focus
    // window themselves.
    if (!params.device_window) params.device_window = w;

    GfxSurfaceDesc bd = {};
    bd.format = p->back_buffer_format;
    bd.type = GFX_RTYPE_SURFACE;
    bd.usage = GFX_USAGE_RENDERTARGET;
    bd.pool = GFX_POOL_DEFAULT;
    bd.multisample_type = p->multisample_type;
    bd.multisample_quality = p->multisample_quality;
    bd.width = p->back_buffer_width;
    bd.height = p->back_buffer_height;
    back_buffer = new GfxSurface(this, bd, GfxSurface::KIND_RENDERBUFFER, samples, true);
    untrack(back_buffer); // owned by the device, not counted against a reset
    clear_new_surface(back_buffer);
    if (p->enable_auto_depth_stencil) {
        // The depth surface copies the back buffer's size and multisampling, as the images of one
        // framebuffer have to agree in their sample count.
        GfxSurfaceDesc dd = bd;
        dd.format = p->auto_depth_stencil_format;
        dd.usage = GFX_USAGE_DEPTHSTENCIL;
        auto_depth = new GfxSurface(this, dd, GfxSurface::KIND_RENDERBUFFER, samples);
        untrack(auto_depth);
        clear_new_surface(auto_depth);
    }
    // The binding takes a reference of its own beside the device's. Once release_bindings has
    // dropped it, a count above 1 can only come from outside, which is the test reset makes.
    render_target = back_buffer;
    render_target->add_ref();
    depth_stencil = auto_depth;
    if (depth_stencil) depth_stencil->add_ref();
    apply_window_mode();
    // Every interval other than the immediate one waits for a single screen refresh.
    SDL_GL_SetSwapInterval(p->presentation_interval == GFX_PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return GFX_OK;
}

void GfxDevice::release_swap_chain() {
    // Two references may stand on each surface, one for its binding and one for the swap chain.
    // Both are dropped here and all four pointers cleared, so calling this again, or after
    // release_bindings, does nothing more.
    if (render_target) render_target->release();
    if (depth_stencil) depth_stencil->release();
    render_target = depth_stencil = nullptr;
    if (back_buffer) back_buffer->release();
    if (auto_depth) auto_depth->release();
    back_buffer = auto_depth = nullptr;
}

// Full screen covers the desktop without changing the display's own mode: the back buffer
// keeps the game's size and is scaled to the screen at present.
void GfxDevice::apply_window_mode() {
    SDL_Window* w = params.device_window;
    if (!w) return;
    // SDL's desktop full-screen flag contains this bit, so the test finds either kind of full
    // screen. The window is switched only when its state differs from the wanted one.
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    if (params.windowed) {
        if (full) SDL_SetWindowFullscreen(w, 0);
    } else if (!full) {
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void GfxDevice::release_bindings() {
    for (GfxTexture*& t : textures) {
        if (t) t->release();
        t = nullptr;
    }
    // All eight stages are bound anew at the next draw, which puts the white textures in place of
    // the released ones.
    dirty_textures = 0xFF;
    // The array holds copies of the pointers, used only to release them in one loop; the members
    // themselves still have to be cleared afterwards.
    GfxResource* held[] = {stream,      indices,       vertex_shader, pixel_shader,
                           declaration, depth_stencil, render_target};
    for (GfxResource* r : held)
        if (r) r->release();
    stream = indices = nullptr;
    vertex_shader = pixel_shader = nullptr;
    declaration = nullptr;
    depth_stencil = render_target = nullptr;
    fvf = 0;
    // These three remember what GL was last given and hold no reference. Left standing, they could
    // match a new object that happens to get the address of an old one.
    bound_vertex_buffer = nullptr;
    bound_decl = nullptr;
    program = nullptr;
    mark(DIRTY_ALL);
}

// The states a new or reset device starts with.
void GfxDevice::set_defaults() {
    const float one = 1.0f, zero = 0.0f;
    uint32_t* r = rs;
    // States not named below start at 0, which turns off blending, fog, the alpha test, the
    // stencil test and the scissor test.
    std::memset(rs, 0, sizeof rs);
    // Depth testing starts on only when the swap chain came with a depth surface.
    r[GFX_RS_ZENABLE] = auto_depth ? GFX_ZB_TRUE : GFX_ZB_FALSE;
    r[GFX_RS_FILLMODE] = GFX_FILL_SOLID;
    r[GFX_RS_SHADEMODE] = GFX_SHADE_GOURAUD;
    r[GFX_RS_ZWRITEENABLE] = 1;
    r[GFX_RS_LASTPIXEL] = 1;
    r[GFX_RS_SRCBLEND] = GFX_BLEND_ONE;
    r[GFX_RS_DESTBLEND] = GFX_BLEND_ZERO;
    r[GFX_RS_CULLMODE] = GFX_CULL_CCW;
    r[GFX_RS_ZFUNC] = GFX_CMP_LESSEQUAL;
    r[GFX_RS_ALPHAFUNC] = GFX_CMP_ALWAYS;
    // States are 32-bit words, so those that mean a float keep its bit pattern; gfx_bits_float
    // turns it back where the value is sent.
    r[GFX_RS_FOGSTART] = gfx_float_bits(zero);
    r[GFX_RS_FOGEND] = gfx_float_bits(one);
    r[GFX_RS_FOGDENSITY] = gfx_float_bits(one);
    r[GFX_RS_STENCILFAIL] = r[GFX_RS_STENCILZFAIL] = r[GFX_RS_STENCILPASS] = GFX_STENCILOP_KEEP;
    r[GFX_RS_STENCILFUNC] = GFX_CMP_ALWAYS;
    r[GFX_RS_STENCILMASK] = r[GFX_RS_STENCILWRITEMASK] = 0xFFFFFFFF;
    r[GFX_RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    r[GFX_RS_CLIPPING] = 1;
    r[GFX_RS_LIGHTING] = 1;
    r[GFX_RS_COLORVERTEX] = 1;
    r[GFX_RS_LOCALVIEWER] = 1;
    r[GFX_RS_DIFFUSEMATERIALSOURCE] = GFX_MCS_COLOR1;
    r[GFX_RS_SPECULARMATERIALSOURCE] = GFX_MCS_COLOR2;
    r[GFX_RS_POINTSIZE] = gfx_float_bits(one);
    r[GFX_RS_POINTSIZE_MIN] = gfx_float_bits(one);
    r[GFX_RS_POINTSCALE_A] = gfx_float_bits(one);
    r[GFX_RS_MULTISAMPLEANTIALIAS] = 1;
    r[GFX_RS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    r[GFX_RS_POINTSIZE_MAX] = gfx_float_bits(64.0f);
    // One bit for each of the four channels: all are written.
    r[GFX_RS_COLORWRITEENABLE] = 0xF;
    r[GFX_RS_BLENDOP] = GFX_BLENDOP_ADD;
    r[GFX_RS_CCW_STENCILFAIL] = r[GFX_RS_CCW_STENCILZFAIL] = r[GFX_RS_CCW_STENCILPASS] = GFX_STENCILOP_KEEP;
    r[GFX_RS_CCW_STENCILFUNC] = GFX_CMP_ALWAYS;
    r[GFX_RS_BLENDFACTOR] = 0xFFFFFFFF;
    r[GFX_RS_SRCBLENDALPHA] = GFX_BLEND_ONE;
    r[GFX_RS_DESTBLENDALPHA] = GFX_BLEND_ZERO;
    r[GFX_RS_BLENDOPALPHA] = GFX_BLENDOP_ADD;
    for (uint32_t s = 0; s < 8; s++) {
        uint32_t* t = tss[s];
        std::memset(tss[s], 0, sizeof tss[s]);
        // Only stage 0 works at first, multiplying its texture by the incoming colour. The
        // disabled stage 1 ends the chain that build_key walks.
        t[GFX_TSS_COLOROP] = s == 0 ? GFX_TOP_MODULATE : GFX_TOP_DISABLE;
        t[GFX_TSS_ALPHAOP] = s == 0 ? GFX_TOP_SELECTARG1 : GFX_TOP_DISABLE;
        t[GFX_TSS_COLORARG1] = t[GFX_TSS_ALPHAARG1] = GFX_TA_TEXTURE;
        t[GFX_TSS_COLORARG2] = t[GFX_TSS_ALPHAARG2] = GFX_TA_CURRENT;
        t[GFX_TSS_COLORARG0] = t[GFX_TSS_ALPHAARG0] = t[GFX_TSS_RESULTARG] = GFX_TA_CURRENT;
        // Stage n reads texture coordinate set n until told otherwise.
        t[GFX_TSS_TEXCOORDINDEX] = s;
        uint32_t* sm = samp[s];
        std::memset(samp[s], 0, sizeof samp[s]);
        sm[GFX_SAMP_ADDRESSU] = sm[GFX_SAMP_ADDRESSV] = sm[GFX_SAMP_ADDRESSW] = GFX_TADDRESS_WRAP;
        sm[GFX_SAMP_MAGFILTER] = sm[GFX_SAMP_MINFILTER] = GFX_TEXF_POINT;
        sm[GFX_SAMP_MIPFILTER] = GFX_TEXF_NONE;
        sm[GFX_SAMP_MAXANISOTROPY] = 1;
    }
    for (GfxMatrix& m : transforms)
        m = gfx_matrix_identity();
    material = {};
    std::memset(lights, 0, sizeof lights);
    for (int i = 0; i < 8; i++) {
        lights[i].type = GFX_LIGHT_DIRECTIONAL;
        // Each light starts as a white one shining along +z, and switched off, so enabling a light
        // that was never set still gives something defined.
        lights[i].diffuse = {1, 1, 1, 0};
        lights[i].direction = {0, 0, 1};
        light_on[i] = false;
    }
    std::memset(clip_planes, 0, sizeof clip_planes);
    std::memset(vs_const, 0, sizeof vs_const);
    std::memset(vs_const_i, 0, sizeof vs_const_i);
    std::memset(vs_const_b, 0, sizeof vs_const_b);
    std::memset(ps_const, 0, sizeof ps_const);
    fvf = 0;
    // Needs a bound render target, so create_swap_chain has to have succeeded before this runs.
    const GfxSurfaceDesc& d = render_target->description();
    viewport = {0, 0, d.width, d.height, 0.0f, 1.0f};
    scissor = {0, 0, (int32_t)d.width, (int32_t)d.height};
    // The stored values were replaced without going through the setters, so nothing GL or the
    // programs hold can be taken as current.
    dirty = DIRTY_ALL;
    dirty_samplers = dirty_textures = 0xFF;
    // A program sends a uniform group when its remembered number differs from this one. Raising
    // them all makes every group due in every program.
    for (uint32_t& g : gen)
        g++;
    program = nullptr;
}

GfxResult GfxDevice::test_cooperative_level() const {
    // A lost device asks for a reset straight away here, while present reports the loss itself.
    // Only a reset that succeeds clears the flag.
    return lost ? GFX_ERR_DEVICE_NOT_RESET : GFX_OK;
}

void GfxDevice::simulate_device_loss() {
    lost = true;
}

GfxResult GfxDevice::reset(GfxPresentParams* p) {
    if (!p) return GFX_ERR_INVALID_CALL;
    // The device's own bindings go first; otherwise they would count as references held outside
    // and every reset would be refused.
    release_bindings();
    // As on real hardware: every default-pool object, and every extra reference to the
    // swap chain's surfaces, must be gone.
    bool held =
        (back_buffer && back_buffer->get_ref_count() > 1) || (auto_depth && auto_depth->get_ref_count() > 1);
    // The swap chain's own surfaces are in the default pool too, but they were taken off the chain
    // and so are not found here.
    for (GfxResource* r = live; r && !held; r = r->next_live)
        held = r->get_pool() == GFX_POOL_DEFAULT;
    if (held) {
        // A refused reset binds the old swap chain again, each surface with a fresh reference, so
        // the pointers are valid though the device now counts as lost. The textures, shaders and
        // buffers released above stay unbound.
        render_target = back_buffer;
        render_target->add_ref();
        depth_stencil = auto_depth;
        if (depth_stencil) depth_stencil->add_ref();
        lost = true;
        return GFX_ERR_INVALID_CALL;
    }
    release_swap_chain();
    GfxResult r = create_swap_chain(p);
    if (r != GFX_OK) {
        // Keep a usable swap chain of the old parameters.
        GfxPresentParams old = params;
        // Works on a copy, because create_swap_chain writes into its argument and also assigns to
        // params.
        create_swap_chain(&old);
        set_defaults();
        // The device has surfaces again but still counts as lost, and the caller gets the error of
        // the parameters it asked for.
        lost = true;
        return r;
    }
    set_defaults();
    lost = false;
    // A scene left open when the device was reset does not block the next begin_scene.
    in_scene = false;
    count.resets++;
    return GFX_OK;
}

GfxResult GfxDevice::get_device_caps(GfxCaps* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    GfxSystem::fill_caps(out);
    out->adapter_ordinal = creation.adapter_ordinal;
    // Setting either simulated limit replaces both values in the answer. The coordinate sets
    // occupy the low 16 bits of fvf_caps, and the bits above them are kept.
    if (simulated_textures || simulated_coord_sets) {
        out->max_simultaneous_textures = simulated_textures;
        out->fvf_caps = (out->fvf_caps & ~0xFFFFu) | (simulated_coord_sets & 0xFFFF);
    }
    return GFX_OK;
}

GfxResult GfxDevice::get_display_mode(uint32_t swap_chain, GfxDisplayMode* out) const {
    if (!out || swap_chain != 0) return GFX_ERR_INVALID_CALL;
    // Full screen does not change the display's mode, so the answer is the mode the game asked for
    // and not the desktop's. An alpha format is reported as its form without alpha.
    if (!params.windowed) {
        *out = {params.back_buffer_width, params.back_buffer_height, params.full_screen_refresh_rate,
                params.back_buffer_format == GFX_FMT_A8R8G8B8 ? (uint32_t)GFX_FMT_X8R8G8B8
                                                              : params.back_buffer_format};
        return GFX_OK;
    }
    SDL_DisplayMode d;
    int display = params.device_window ? SDL_GetWindowDisplayIndex(params.device_window) : 0;
    // SDL gives a negative index when it cannot place the window; the first display is then asked.
    if (SDL_GetDesktopDisplayMode(std::max(display, 0), &d) != 0) return GFX_ERR_NOT_AVAILABLE;
    *out = {(uint32_t)d.w, (uint32_t)d.h, (uint32_t)std::max(d.refresh_rate, 0), GFX_FMT_X8R8G8B8};
    return GFX_OK;
}

GfxResult GfxDevice::get_creation_parameters(GfxCreationParams* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = creation;
    return GFX_OK;
}

GfxResult GfxDevice::get_back_buffer(uint32_t swap_chain, uint32_t index, GfxSurface** out) {
    // Each index below the count gives the same surface, as only one exists.
    if (!out || swap_chain != 0 || index >= params.back_buffer_count || !back_buffer)
        return GFX_ERR_INVALID_CALL;
    // The caller owns this reference. Until it is released, reset will be refused.
    back_buffer->add_ref();
    *out = back_buffer;
    return GFX_OK;
}

GfxResult GfxDevice::begin_scene() {
    // The flag works once: the call after a forced failure behaves normally again.
    if (fail_next_begin_scene) {
        fail_next_begin_scene = false;
        return GFX_ERR_INVALID_CALL;
    }
    // Scenes do not nest. The flag only keeps begin and end paired, as the draw calls do not look
    // at it.
    if (in_scene) return GFX_ERR_INVALID_CALL;
    in_scene = true;
    return GFX_OK;
}

GfxResult GfxDevice::end_scene() {
    if (!in_scene) return GFX_ERR_INVALID_CALL;
    in_scene = false;
    return GFX_OK;
}

void GfxDevice::reset_counters() {
    count = {};
}

// ---- states --------------------------------------------------------------------------------

GfxResult GfxDevice::set_render_state(uint32_t state, uint32_t value) {
    if (state >= GFX_RS_COUNT) return GFX_ERR_INVALID_CALL;
    // Counted before the comparison, so the counter shows what the game asked for and not what had
    // an effect.
    count.render_state_calls++;
    // Setting a state to the value it has costs nothing further; without this, repeated states
    // would make GL work, and even program lookups, due at every draw.
    if (rs[state] == value) return GFX_OK;
    rs[state] = value;
    // A change has one of three effects: fixed GL state to send again, a program to choose again,
    // or a uniform group to upload again.
    switch (state) {
    case GFX_RS_ZENABLE:
    case GFX_RS_ZWRITEENABLE:
    case GFX_RS_ZFUNC:
        mark(DIRTY_DEPTH);
        break;
    case GFX_RS_FILLMODE:
    case GFX_RS_CULLMODE:
    case GFX_RS_SCISSORTESTENABLE:
    // The depth bias is sent with the raster states because GL's polygon offset is set there.
    case GFX_RS_DEPTHBIAS:
    case GFX_RS_SLOPESCALEDEPTHBIAS:
    case GFX_RS_MULTISAMPLEANTIALIAS:
        mark(DIRTY_RASTER);
        break;
    case GFX_RS_SRCBLEND:
    case GFX_RS_DESTBLEND:
    case GFX_RS_ALPHABLENDENABLE:
    case GFX_RS_BLENDOP:
    case GFX_RS_BLENDFACTOR:
    case GFX_RS_SEPARATEALPHABLENDENABLE:
    case GFX_RS_SRCBLENDALPHA:
    case GFX_RS_DESTBLENDALPHA:
    case GFX_RS_BLENDOPALPHA:
        mark(DIRTY_BLEND);
        break;
    case GFX_RS_STENCILENABLE:
    case GFX_RS_STENCILFAIL:
    case GFX_RS_STENCILZFAIL:
    case GFX_RS_STENCILPASS:
    case GFX_RS_STENCILFUNC:
    case GFX_RS_STENCILREF:
    case GFX_RS_STENCILMASK:
    case GFX_RS_STENCILWRITEMASK:
    case GFX_RS_TWOSIDEDSTENCILMODE:
    case GFX_RS_CCW_STENCILFAIL:
    case GFX_RS_CCW_STENCILZFAIL:
    case GFX_RS_CCW_STENCILPASS:
    case GFX_RS_CCW_STENCILFUNC:
        mark(DIRTY_STENCIL);
        break;
    case GFX_RS_COLORWRITEENABLE:
        mark(DIRTY_COLOR_MASK);
        break;
    // These states are read by build_key, so a change can call for other program text. Only the
    // key is worked out again at the next draw; a program met before can come from the cache.
    case GFX_RS_SHADEMODE:
    case GFX_RS_ALPHATESTENABLE:
    case GFX_RS_ALPHAFUNC:
    case GFX_RS_FOGENABLE:
    case GFX_RS_FOGTABLEMODE:
    case GFX_RS_FOGVERTEXMODE:
    case GFX_RS_RANGEFOGENABLE:
    case GFX_RS_SPECULARENABLE:
    case GFX_RS_LIGHTING:
    case GFX_RS_COLORVERTEX:
    case GFX_RS_LOCALVIEWER:
    case GFX_RS_NORMALIZENORMALS:
    case GFX_RS_DIFFUSEMATERIALSOURCE:
    case GFX_RS_SPECULARMATERIALSOURCE:
    case GFX_RS_AMBIENTMATERIALSOURCE:
    case GFX_RS_EMISSIVEMATERIALSOURCE:
    case GFX_RS_VERTEXBLEND:
    case GFX_RS_CLIPPLANEENABLE:
    case GFX_RS_POINTSPRITEENABLE:
    case GFX_RS_POINTSCALEENABLE:
        mark(DIRTY_PROGRAM);
        break;
    // From here on the states are plain numbers the program reads as uniforms. Raising the group's
    // generation is enough, and the program stays the same.
    case GFX_RS_ALPHAREF:
        touch(GFX_UG_ALPHA);
        break;
    case GFX_RS_FOGCOLOR:
    case GFX_RS_FOGSTART:
    case GFX_RS_FOGEND:
    case GFX_RS_FOGDENSITY:
        touch(GFX_UG_FOG);
        break;
    case GFX_RS_AMBIENT:
        touch(GFX_UG_LIGHTING);
        break;
    case GFX_RS_TEXTUREFACTOR:
        touch(GFX_UG_STAGE);
        break;
    case GFX_RS_POINTSIZE:
    case GFX_RS_POINTSIZE_MIN:
    case GFX_RS_POINTSIZE_MAX:
    case GFX_RS_POINTSCALE_A:
    case GFX_RS_POINTSCALE_B:
    case GFX_RS_POINTSCALE_C:
        touch(GFX_UG_POINT);
        break;
    // Other states, the last-pixel one for example, are kept so that they can be read back, but
    // nothing is sent for them.
    default:
        break;
    }
    return GFX_OK;
}

GfxResult GfxDevice::get_render_state(uint32_t state, uint32_t* value) const {
    if (state >= GFX_RS_COUNT || !value) return GFX_ERR_INVALID_CALL;
    *value = rs[state];
    return GFX_OK;
}

GfxResult GfxDevice::set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) {
    if (stage >= 8 || state >= GFX_TSS_COUNT) return GFX_ERR_INVALID_CALL;
    count.stage_state_calls++;
    if (tss[stage][state] == value) return GFX_OK;
    tss[stage][state] = value;
    switch (state) {
    case GFX_TSS_BUMPENVMAT00:
    case GFX_TSS_BUMPENVMAT01:
    case GFX_TSS_BUMPENVMAT10:
    case GFX_TSS_BUMPENVMAT11:
    case GFX_TSS_BUMPENVLSCALE:
    case GFX_TSS_BUMPENVLOFFSET:
    // These seven are numbers read through uniforms; the default case holds the states that shape
    // the program's text.
    case GFX_TSS_CONSTANT:
        touch(GFX_UG_STAGE);
        break;
    default:
        mark(DIRTY_PROGRAM);
        break;
    }
    return GFX_OK;
}

GfxResult GfxDevice::get_texture_stage_state(uint32_t stage, uint32_t state, uint32_t* value) const {
    if (stage >= 8 || state >= GFX_TSS_COUNT || !value) return GFX_ERR_INVALID_CALL;
    *value = tss[stage][state];
    return GFX_OK;
}

GfxResult GfxDevice::set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) {
    if (sampler >= 8 || state >= GFX_SAMP_COUNT) return GFX_ERR_INVALID_CALL;
    count.sampler_state_calls++;
    if (samp[sampler][state] == value) return GFX_OK;
    samp[sampler][state] = value;
    // One bit for each sampler, so a change sends the settings of that sampler alone.
    dirty_samplers |= (uint8_t)(1u << sampler);
    return GFX_OK;
}

GfxResult GfxDevice::get_sampler_state(uint32_t sampler, uint32_t state, uint32_t* value) const {
    if (sampler >= 8 || state >= GFX_SAMP_COUNT || !value) return GFX_ERR_INVALID_CALL;
    *value = samp[sampler][state];
    return GFX_OK;
}

GfxResult GfxDevice::set_texture(uint32_t stage, GfxTexture* texture) {
    if (stage >= 8) return GFX_ERR_INVALID_CALL;
    count.texture_calls++;
    if (textures[stage] == texture) return GFX_OK;
    const uint32_t old_type = textures[stage] ? textures[stage]->get_type() : 0;
    // The new texture gains its reference before the old one loses its own, so nothing that hangs
    // on the old one can take the new one with it.
    if (texture) texture->add_ref();
    if (textures[stage]) textures[stage]->release();
    textures[stage] = texture;
    dirty_textures |= (uint8_t)(1u << stage);
    // The key records only whether a stage has no texture, a flat one or a cube. Changing one flat
    // texture for another therefore keeps the program.
    if ((texture ? texture->get_type() : 0) != old_type) mark(DIRTY_PROGRAM);
    return GFX_OK;
}

GfxResult GfxDevice::get_texture(uint32_t stage, GfxTexture** out) {
    if (stage >= 8 || !out) return GFX_ERR_INVALID_CALL;
    *out = textures[stage];
    // The caller receives a reference of its own and has to release it; an empty stage gives null
    // and still succeeds.
    if (*out) (*out)->add_ref();
    return GFX_OK;
}

GfxResult GfxDevice::set_transform(uint32_t state, const GfxMatrix* m) {
    if (state >= GFX_TS_COUNT || !m) return GFX_ERR_INVALID_CALL;
    count.transform_calls++;
    transforms[state] = *m;
    // No comparison with the old matrix is made: setting an equal one still sends the group again.
    touch(GFX_UG_TRANSFORM);
    // Light positions and directions are sent in view space, so a new view matrix makes them out
    // of date.
    if (state == GFX_TS_VIEW) touch(GFX_UG_LIGHTING);
    // The fog values include a flag worked out from the projection matrix.
    if (state == GFX_TS_PROJECTION) touch(GFX_UG_FOG);
    return GFX_OK;
}

GfxResult GfxDevice::get_transform(uint32_t state, GfxMatrix* out) const {
    if (state >= GFX_TS_COUNT || !out) return GFX_ERR_INVALID_CALL;
    *out = transforms[state];
    return GFX_OK;
}

GfxResult GfxDevice::multiply_transform(uint32_t state, const GfxMatrix* m) {
    if (state >= GFX_TS_COUNT || !m) return GFX_ERR_INVALID_CALL;
    // With row vectors the left factor acts first, so the new matrix applies before the one
    // already set.
    GfxMatrix r = gfx_matrix_multiply(*m, transforms[state]);
    return set_transform(state, &r);
}

GfxResult GfxDevice::set_viewport(const GfxViewport* v) {
    if (!v || !render_target) return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& d = render_target->description();
    // The viewport must lie wholly inside the target and have an area. upload_uniforms divides by
    // its width and height and relies on this.
    if (v->width == 0 || v->height == 0 || v->x + v->width > d.width || v->y + v->height > d.height)
        return GFX_ERR_INVALID_CALL;
    viewport = *v;
    mark(DIRTY_VIEWPORT);
    touch(GFX_UG_VIEWPORT);
    // The point-size uniforms carry the viewport's height.
    touch(GFX_UG_POINT);
    return GFX_OK;
}

GfxResult GfxDevice::get_viewport(GfxViewport* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = viewport;
    return GFX_OK;
}

GfxResult GfxDevice::set_scissor_rect(const GfxRect* r) {
    if (!r) return GFX_ERR_INVALID_CALL;
    // Stored as given, even if it is turned round or reaches outside the target;
    // apply_fixed_states cuts a negative width or height to 0.
    scissor = *r;
    mark(DIRTY_RASTER);
    return GFX_OK;
}

GfxResult GfxDevice::get_scissor_rect(GfxRect* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = scissor;
    return GFX_OK;
}

GfxResult GfxDevice::set_material(const GfxMaterial* m) {
    if (!m) return GFX_ERR_INVALID_CALL;
    // The material goes to the programs with the lights: an unchanged one (a batch sets its
    // material again before every member's draw) must not send all eight lights again.
    if (std::memcmp(&material, m, sizeof material) == 0) return GFX_OK;
    material = *m;
    touch(GFX_UG_LIGHTING);
    return GFX_OK;
}

GfxResult GfxDevice::get_material(GfxMaterial* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = material;
    return GFX_OK;
}

GfxResult GfxDevice::set_light(uint32_t index, const GfxLight* light) {
    if (index >= 8 || !light || light->type < GFX_LIGHT_POINT || light->type > GFX_LIGHT_DIRECTIONAL)
        return GFX_ERR_INVALID_CALL;
    // The key names the type of enabled lights only, so changing the type of a light that is off
    // leaves the program alone. Its other values travel as uniforms.
    if (light_on[index] && lights[index].type != light->type) mark(DIRTY_PROGRAM);
    lights[index] = *light;
    touch(GFX_UG_LIGHTING);
    return GFX_OK;
}

GfxResult GfxDevice::get_light(uint32_t index, GfxLight* out) const {
    if (index >= 8 || !out) return GFX_ERR_INVALID_CALL;
    *out = lights[index];
    return GFX_OK;
}

GfxResult GfxDevice::light_enable(uint32_t index, int32_t enable) {
    if (index >= 8) return GFX_ERR_INVALID_CALL;
    // Any value but zero switches the light on, and 1 and 5 are the same setting. Which lights are
    // on is part of the program, so a real change calls for a new key.
    if (light_on[index] != (enable != 0)) {
        light_on[index] = enable != 0;
        mark(DIRTY_PROGRAM);
        touch(GFX_UG_LIGHTING);
    }
    return GFX_OK;
}

GfxResult GfxDevice::get_light_enable(uint32_t index, int32_t* out) const {
    if (index >= 8 || !out) return GFX_ERR_INVALID_CALL;
    *out = light_on[index] ? 1 : 0;
    return GFX_OK;
}

GfxResult GfxDevice::set_clip_plane(uint32_t index, const float* plane) {
    if (index >= 6 || !plane) return GFX_ERR_INVALID_CALL;
    // Only the plane's numbers change here. Whether it cuts anything is decided by the clip plane
    // enable state.
    std::memcpy(clip_planes[index], plane, sizeof clip_planes[index]);
    touch(GFX_UG_CLIP);
    return GFX_OK;
}

GfxResult GfxDevice::get_clip_plane(uint32_t index, float* out) const {
    if (index >= 6 || !out) return GFX_ERR_INVALID_CALL;
    std::memcpy(out, clip_planes[index], sizeof clip_planes[index]);
    return GFX_OK;
}

GfxResult GfxDevice::set_render_target(uint32_t index, GfxSurface* surface) {
    // There is a single colour target and it cannot be unbound: null is refused, as are depth
    // surfaces and surfaces made without the render-target usage.
    if (index != 0 || !surface || !(surface->description().usage & GFX_USAGE_RENDERTARGET) ||
        surface->format_info()->is_depth)
        return GFX_ERR_INVALID_CALL;
    // Setting the target that is already bound gets this far, so the reference has to be added
    // before the old one is dropped, or the surface could be destroyed in between.
    surface->add_ref();
    if (render_target) render_target->release();
    render_target = surface;
    // A new target brings a viewport and a scissor rectangle covering it.
    const GfxSurfaceDesc& d = surface->description();
    viewport = {0, 0, d.width, d.height, 0.0f, 1.0f};
    scissor = {0, 0, (int32_t)d.width, (int32_t)d.height};
    // The raster group is marked for the new scissor rectangle, the viewport group for the new
    // area and the framebuffer for the new image.
    mark(DIRTY_FBO | DIRTY_VIEWPORT | DIRTY_RASTER);
    touch(GFX_UG_VIEWPORT);
    touch(GFX_UG_POINT);
    return GFX_OK;
}

GfxResult GfxDevice::get_render_target(uint32_t index, GfxSurface** out) {
    if (index != 0 || !out) return GFX_ERR_INVALID_CALL;
    if (!render_target) return GFX_ERR_NOT_FOUND;
    render_target->add_ref();
    *out = render_target;
    return GFX_OK;
}

GfxResult GfxDevice::set_depth_stencil_surface(GfxSurface* surface) {
    // Null is allowed and unbinds the depth surface.
    if (surface && !surface->format_info()->is_depth) return GFX_ERR_INVALID_CALL;
    if (surface) surface->add_ref();
    if (depth_stencil) depth_stencil->release();
    depth_stencil = surface;
    // The raster states depend on this surface as well: the depth bias is counted in steps of its
    // format.
    mark(DIRTY_FBO | DIRTY_RASTER);
    return GFX_OK;
}

GfxResult GfxDevice::get_depth_stencil_surface(GfxSurface** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    // No surface bound is answered with an error of its own and a null result, so the caller can
    // tell it from a bad call.
    if (!depth_stencil) {
        *out = nullptr;
        return GFX_ERR_NOT_FOUND;
    }
    depth_stencil->add_ref();
    *out = depth_stencil;
    return GFX_OK;
}

// ---- resources -----------------------------------------------------------------------------

GfxResult GfxDevice::create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                    uint32_t format, uint32_t pool, GfxTexture** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    const GfxFormatInfo* f = gfx_format_info(format);
    if (!f) return GFX_ERR_NOT_AVAILABLE;
    if (width == 0 || height == 0 || width > 4096 || height > 4096) return GFX_ERR_INVALID_CALL;
    // Images the card draws into live only in the default pool.
    if ((usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DEPTHSTENCIL)) && pool != GFX_POOL_DEFAULT)
        return GFX_ERR_INVALID_CALL;
    if ((usage & GFX_USAGE_RENDERTARGET) && !f->render_target) return GFX_ERR_NOT_AVAILABLE;
    // Among the depth formats only those without stencil bits can be textures.
    if ((usage & GFX_USAGE_DEPTHSTENCIL) && (!f->is_depth || f->stencil_bits)) return GFX_ERR_NOT_AVAILABLE;
    if (f->is_depth && !(usage & GFX_USAGE_DEPTHSTENCIL)) return GFX_ERR_NOT_AVAILABLE;
    // Counts the levels down to one texel: a 256 x 64 texture halves its longer side eight times
    // and so has nine.
    uint32_t full = 1;
    for (uint32_t s = std::max(width, height); s > 1; s >>= 1)
        full++;
    // Asking for 0 levels, or for more than exist, gives the full chain.
    if (levels == 0 || levels > full) levels = full;
    if (usage & GFX_USAGE_DEPTHSTENCIL) levels = 1;
    *out = new GfxTexture(this, GFX_RTYPE_TEXTURE, width, height, levels, usage, format, pool);
    // Such levels get their first contents from the card, so they are cleared now; other textures
    // are filled by the game.
    if (usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DEPTHSTENCIL))
        for (uint32_t l = 0; l < levels; l++)
            clear_new_surface((*out)->level_surface(0, l));
    return GFX_OK;
}

GfxResult GfxDevice::create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format,
                                         uint32_t pool, GfxTexture** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    const GfxFormatInfo* f = gfx_format_info(format);
    // Cube textures have no depth form here, whatever the usage flags say.
    if (!f || f->is_depth) return GFX_ERR_NOT_AVAILABLE;
    if (edge == 0 || edge > 4096) return GFX_ERR_INVALID_CALL;
    if ((usage & GFX_USAGE_RENDERTARGET) && (pool != GFX_POOL_DEFAULT || !f->render_target))
        return GFX_ERR_INVALID_CALL;
    // The faces are square, so the one edge gives the length of the chain: an edge of 128 has
    // eight levels.
    uint32_t full = 1;
    for (uint32_t s = edge; s > 1; s >>= 1)
        full++;
    if (levels == 0 || levels > full) levels = full;
    *out = new GfxTexture(this, GFX_RTYPE_CUBETEXTURE, edge, edge, levels, usage, format, pool);
    // Every level of all six faces is an image of its own and is cleared separately.
    if (usage & GFX_USAGE_RENDERTARGET)
        for (uint32_t f = 0; f < 6; f++)
            for (uint32_t l = 0; l < levels; l++)
                clear_new_surface((*out)->level_surface(f, l));
    return GFX_OK;
}

GfxResult GfxDevice::create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf_code, uint32_t pool,
                                          GfxBuffer** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    // A buffer of no length, or one in the scratch pool, is refused; the format argument stays 0
    // because only index buffers have one.
    if (length == 0 || pool == GFX_POOL_SCRATCH) return GFX_ERR_INVALID_CALL;
    *out = new GfxBuffer(this, GFX_RTYPE_VERTEXBUFFER, length, usage, fvf_code, 0, pool);
    return GFX_OK;
}

GfxResult GfxDevice::create_index_buffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                         GfxBuffer** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    // The two index widths are the only formats the indexed draws can pass on to GL.
    if (length == 0 || pool == GFX_POOL_SCRATCH || (format != GFX_FMT_INDEX16 && format != GFX_FMT_INDEX32))
        return GFX_ERR_INVALID_CALL;
    *out = new GfxBuffer(this, GFX_RTYPE_INDEXBUFFER, length, usage, 0, format, pool);
    return GFX_OK;
}

GfxResult GfxDevice::create_render_target(uint32_t width, uint32_t height, uint32_t format,
                                          uint32_t multisample, uint32_t quality, int32_t, GfxSurface** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    const GfxFormatInfo* f = gfx_format_info(format);
    if (!f || !f->render_target) return GFX_ERR_NOT_AVAILABLE;
    // Stand-alone surfaces may reach 8192 a side, like the back buffer, while textures stop at
    // 4096.
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return GFX_ERR_INVALID_CALL;
    uint32_t samples = GfxSystem::sample_count(multisample, quality);
    // sample_count answers 0 for a kind it cannot give. That is an error only if multisampling was
    // asked for, since plain surfaces have 0 as well.
    if (multisample != GFX_MULTISAMPLE_NONE && !samples) return GFX_ERR_INVALID_CALL;
    GfxSurfaceDesc d = {
        format, GFX_RTYPE_SURFACE, GFX_USAGE_RENDERTARGET, GFX_POOL_DEFAULT, multisample, quality, width,
        height};
    *out = new GfxSurface(this, d, GfxSurface::KIND_RENDERBUFFER, samples);
    clear_new_surface(*out);
    return GFX_OK;
}

GfxResult GfxDevice::create_depth_stencil_surface(uint32_t width, uint32_t height, uint32_t format,
                                                  uint32_t multisample, uint32_t quality, int32_t,
                                                  GfxSurface** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    const GfxFormatInfo* f = gfx_format_info(format);
    // Unlike a depth texture, a depth surface may also carry stencil bits.
    if (!f || !f->is_depth) return GFX_ERR_NOT_AVAILABLE;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return GFX_ERR_INVALID_CALL;
    uint32_t samples = GfxSystem::sample_count(multisample, quality);
    if (multisample != GFX_MULTISAMPLE_NONE && !samples) return GFX_ERR_INVALID_CALL;
    GfxSurfaceDesc d = {
        format, GFX_RTYPE_SURFACE, GFX_USAGE_DEPTHSTENCIL, GFX_POOL_DEFAULT, multisample, quality, width,
        height};
    *out = new GfxSurface(this, d, GfxSurface::KIND_RENDERBUFFER, samples);
    clear_new_surface(*out);
    return GFX_OK;
}

GfxResult GfxDevice::create_offscreen_plain_surface(uint32_t width, uint32_t height, uint32_t format,
                                                    uint32_t pool, GfxSurface** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    const GfxFormatInfo* f = gfx_format_info(format);
    if (!f || f->is_depth) return GFX_ERR_NOT_AVAILABLE;
    // The managed pool is refused for these surfaces; of the others, the default one lives on the
    // card and the rest in memory.
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || pool == GFX_POOL_MANAGED)
        return GFX_ERR_INVALID_CALL;
    // No usage flag is set, so set_render_target refuses such a surface even when it is a
    // renderbuffer.
    GfxSurfaceDesc d = {format, GFX_RTYPE_SURFACE, 0, pool, 0, 0, width, height};
    if (pool == GFX_POOL_DEFAULT) {
        // An off-screen surface on the card: a colour renderbuffer the game only copies to.
        if (!f->render_target) return GFX_ERR_NOT_AVAILABLE;
        *out = new GfxSurface(this, d, GfxSurface::KIND_RENDERBUFFER, 0);
        // Only the form on the card needs clearing through GL.
        clear_new_surface(*out);
    } else {
        *out = new GfxSurface(this, d, GfxSurface::KIND_MEMORY, 0);
    }
    return GFX_OK;
}

GfxResult GfxDevice::create_vertex_declaration(const GfxVertexElement* elements, GfxVertexDecl** out) {
    if (!out || !elements) return GFX_ERR_INVALID_CALL;
    *out = new GfxVertexDecl(this, elements);
    return GFX_OK;
}

GfxResult GfxDevice::create_vertex_shader(const char* source, GfxShader** out) {
    if (!out || !source) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    // The log holds the messages of the latest attempt alone.
    shader_log.clear();
    auto* shader = new GfxShader(this, GfxShader::VERTEX, source);
    // The half its usual draws take is made now, once: it checks the program, and that draw
    // compiles nothing more.
    if (!programs.usual_half(shader, shader_log)) {
        // A program that does not compile leaves no object behind, and the caller's pointer stays
        // null from above.
        shader->release();
        return GFX_ERR_INVALID_CALL;
    }
    *out = shader;
    return GFX_OK;
}

GfxResult GfxDevice::create_pixel_shader(const char* source, GfxShader** out) {
    if (!out || !source) return GFX_ERR_INVALID_CALL;
    *out = nullptr;
    shader_log.clear();
    auto* shader = new GfxShader(this, GfxShader::PIXEL, source);
    // The half its usual draws take (no fog, no alpha test) is made now, once: it checks the
    // program, its uniforms are the named constants, and that draw compiles nothing more.
    const uint32_t half = programs.usual_half(shader, shader_log);
    if (!half) {
        shader->release();
        return GFX_ERR_INVALID_CALL;
    }
    std::vector<GfxNamedConstant> layout;
    std::vector<uint32_t> initial;
    // Layout and starting values are taken from the linked half and then moved into the shader,
    // from where the constant table and upload_named_constants read them.
    GfxProgramCache::list_constants(half, layout, initial);
    shader->set_constant_layout(std::move(layout), std::move(initial));
    *out = shader;
    return GFX_OK;
}

GfxResult GfxDevice::set_vertex_declaration(GfxVertexDecl* decl) {
    // Setting the declaration that is already bound does nothing, and if set_fvf made it, the fvf
    // code is kept too. Only a real change sets the code to 0.
    if (decl == declaration && (decl || fvf == 0)) return GFX_OK;
    if (decl) decl->add_ref();
    if (declaration) declaration->release();
    declaration = decl;
    fvf = 0;
    mark(DIRTY_PROGRAM | DIRTY_VERTEX_INPUT);
    return GFX_OK;
}

GfxResult GfxDevice::get_vertex_declaration(GfxVertexDecl** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = declaration;
    if (declaration) declaration->add_ref();
    return GFX_OK;
}

GfxResult GfxDevice::set_fvf(uint32_t code) {
    GfxVertexDecl* d = nullptr;
    // Code 0 leaves the pointer null and so unbinds the declaration.
    if (code) {
        // One declaration is made for each code and kept until the device goes, so switching
        // between codes allocates nothing after the first use.
        auto it = fvf_decls.find(code);
        if (it != fvf_decls.end()) {
            d = it->second;
        } else {
            std::vector<GfxVertexElement> e = GfxVertexDecl::elements_of_fvf(code);
            // A code that describes no elements is refused before anything bound has changed.
            if (e.empty()) return GFX_ERR_INVALID_CALL;
            d = new GfxVertexDecl(this, e.data());
            // The device owns these, so they must not be found when it looks for objects the game
            // still holds; the destructor releases them from the map.
            untrack(d);
            fvf_decls[code] = d;
        }
    }
    // Declarations are compared and not codes, so the program and the attributes are kept if the
    // same one is already bound.
    if (d != declaration) {
        if (d) d->add_ref();
        if (declaration) declaration->release();
        declaration = d;
        mark(DIRTY_PROGRAM | DIRTY_VERTEX_INPUT);
    }
    fvf = code;
    return GFX_OK;
}

GfxResult GfxDevice::get_fvf(uint32_t* out) const {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = fvf;
    return GFX_OK;
}

GfxResult GfxDevice::set_vertex_shader(GfxShader* shader) {
    // Null is accepted and hands the vertex work back to the program made from the fixed-function
    // states.
    if (shader && shader->kind() != GfxShader::VERTEX) return GFX_ERR_INVALID_CALL;
    if (shader == vertex_shader) return GFX_OK;
    if (shader) shader->add_ref();
    if (vertex_shader) vertex_shader->release();
    // The shader's serial is part of the key, so another program is looked up at the next draw.
    vertex_shader = shader;
    mark(DIRTY_PROGRAM);
    return GFX_OK;
}

GfxResult GfxDevice::get_vertex_shader(GfxShader** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = vertex_shader;
    if (vertex_shader) vertex_shader->add_ref();
    return GFX_OK;
}

GfxResult GfxDevice::set_pixel_shader(GfxShader* shader) {
    // As with the vertex program, null brings the fixed texture stages back.
    if (shader && shader->kind() != GfxShader::PIXEL) return GFX_ERR_INVALID_CALL;
    if (shader == pixel_shader) return GFX_OK;
    if (shader) shader->add_ref();
    if (pixel_shader) pixel_shader->release();
    pixel_shader = shader;
    mark(DIRTY_PROGRAM);
    return GFX_OK;
}

GfxResult GfxDevice::get_pixel_shader(GfxShader** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = pixel_shader;
    if (pixel_shader) pixel_shader->add_ref();
    return GFX_OK;
}

GfxResult GfxDevice::set_vertex_shader_constant_f(uint32_t start, const float* data, uint32_t n) {
    // Subtracting from the size rather than adding start and n cannot overflow: from register 250,
    // six registers fit and seven are refused. Starting at 256 passes with a length of 0 only.
    if (!data || start > 256 || n > 256 - start) return GFX_ERR_INVALID_CALL;
    // A register is four floats, 16 bytes. The values are not compared with the old ones, so each
    // call makes the whole group due.
    std::memcpy(vs_const[start], data, (size_t)n * 16);
    touch(GFX_UG_VS_CONST);
    return GFX_OK;
}

GfxResult GfxDevice::get_vertex_shader_constant_f(uint32_t start, float* out, uint32_t n) const {
    if (!out || start > 256 || n > 256 - start) return GFX_ERR_INVALID_CALL;
    std::memcpy(out, vs_const[start], (size_t)n * 16);
    return GFX_OK;
}

GfxResult GfxDevice::set_vertex_shader_constant_i(uint32_t start, const int32_t* data, uint32_t n) {
    if (!data || start > 16 || n > 16 - start) return GFX_ERR_INVALID_CALL;
    // Integer registers also hold four values of 4 bytes each, but there are only 16 of them.
    std::memcpy(vs_const_i[start], data, (size_t)n * 16);
    touch(GFX_UG_VS_CONST);
    return GFX_OK;
}

GfxResult GfxDevice::get_vertex_shader_constant_i(uint32_t start, int32_t* out, uint32_t n) const {
    if (!out || start > 16 || n > 16 - start) return GFX_ERR_INVALID_CALL;
    std::memcpy(out, vs_const_i[start], (size_t)n * 16);
    return GFX_OK;
}

GfxResult GfxDevice::set_vertex_shader_constant_b(uint32_t start, const int32_t* data, uint32_t n) {
    if (!data || start > 16 || n > 16 - start) return GFX_ERR_INVALID_CALL;
    // Each boolean register is a single integer here, stored as exactly 0 or 1 whatever non-zero
    // value came in.
    for (uint32_t i = 0; i < n; i++)
        vs_const_b[start + i] = data[i] != 0;
    touch(GFX_UG_VS_CONST);
    return GFX_OK;
}

GfxResult GfxDevice::get_vertex_shader_constant_b(uint32_t start, int32_t* out, uint32_t n) const {
    if (!out || start > 16 || n > 16 - start) return GFX_ERR_INVALID_CALL;
    std::memcpy(out, &vs_const_b[start], (size_t)n * 4);
    return GFX_OK;
}

GfxResult GfxDevice::set_pixel_shader_constant_f(uint32_t start, const float* data, uint32_t n) {
    // The pixel side has 32 registers against the 256 of the vertex side.
    if (!data || start > 32 || n > 32 - start) return GFX_ERR_INVALID_CALL;
    std::memcpy(ps_const[start], data, (size_t)n * 16);
    touch(GFX_UG_PS_CONST);
    return GFX_OK;
}

GfxResult GfxDevice::get_pixel_shader_constant_f(uint32_t start, float* out, uint32_t n) const {
    if (!out || start > 32 || n > 32 - start) return GFX_ERR_INVALID_CALL;
    std::memcpy(out, ps_const[start], (size_t)n * 16);
    return GFX_OK;
}

GfxResult GfxDevice::set_stream_source(uint32_t index, GfxBuffer* buffer, uint32_t offset, uint32_t stride) {
    // There is one vertex stream, and an index buffer cannot be put on it. Null is allowed and
    // unbinds it.
    if (index != 0 || (buffer && buffer->description().type != GFX_RTYPE_VERTEXBUFFER))
        return GFX_ERR_INVALID_CALL;
    // The same buffer may be set again with another offset, so the reference is added before the
    // old one is released.
    if (buffer) buffer->add_ref();
    if (stream) stream->release();
    stream = buffer;
    stream_offset = offset;
    stream_stride = stride;
    mark(DIRTY_VERTEX_INPUT);
    return GFX_OK;
}

GfxResult GfxDevice::get_stream_source(uint32_t index, GfxBuffer** out, uint32_t* offset, uint32_t* stride) {
    if (index != 0 || !out || !offset || !stride) return GFX_ERR_INVALID_CALL;
    *out = stream;
    if (stream) stream->add_ref();
    *offset = stream_offset;
    *stride = stream_stride;
    return GFX_OK;
}

GfxResult GfxDevice::set_indices(GfxBuffer* buffer) {
    if (buffer && buffer->description().type != GFX_RTYPE_INDEXBUFFER) return GFX_ERR_INVALID_CALL;
    if (buffer) buffer->add_ref();
    if (indices) indices->release();
    // No dirty bit is needed: an indexed draw binds its index buffer itself every time.
    indices = buffer;
    return GFX_OK;
}

GfxResult GfxDevice::get_indices(GfxBuffer** out) {
    if (!out) return GFX_ERR_INVALID_CALL;
    *out = indices;
    if (indices) indices->add_ref();
    return GFX_OK;
}

void GfxDevice::forget_texture(GfxTexture* t) {
    // Bound textures hold a reference, so this only meets textures the GL units still name;
    // deleting the GL texture unbinds it there.
    for (GfxTexture*& b : textures)
        if (b == t) b = nullptr;
}

void GfxDevice::forget_buffer(GfxBuffer* b) {
    // The remembered pointer holds no reference. If it stayed, a new buffer at the same address
    // would look as if its attributes were already set up.
    if (bound_vertex_buffer == b) {
        bound_vertex_buffer = nullptr;
        mark(DIRTY_VERTEX_INPUT);
    }
}

void GfxDevice::forget_shader(GfxShader* s) {
    // Drops the programs made with this shader. The remembered pointers below may name one of
    // them, so they are cleared whatever was in use.
    programs.forget_shader(s->serial());
    program = nullptr;
    bound_program = nullptr;
    // GL keeps a deleted program alive while it is in use, so both ways of binding one are
    // emptied.
    glUseProgram(0);
    glBindProgramPipeline(0);
    mark(DIRTY_PROGRAM);
}

// ---- moving pixels ---------------------------------------------------------------------------

namespace {
double thread_seconds() {
    timespec t{};
    // This clock counts the processor time of the calling thread only: time asleep waiting for the
    // card, or spent by the driver's other threads, does not show.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
} // namespace

// Adds the drawing thread's time in the enclosed driver calls to the counters, when asked.
struct GfxDevice::DriverTime {
    GfxDevice& device;
    double start;
    // The clock is read only when timing is wanted. The switch must keep its value while such an
    // object lives: turned on in between, the start would be 0 and the thread's whole time would
    // be added.
    explicit DriverTime(GfxDevice& d) : device(d), start(d.time_driver ? thread_seconds() : 0) {}
    ~DriverTime() {
        if (device.time_driver) device.count.driver_seconds += thread_seconds() - start;
    }
};

void GfxDevice::create_white_textures() {
    // All four bytes are equal, so the order of the channels does not matter, and alpha is opaque
    // as well.
    static const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &white_2d);
    bind_for_upload(GL_TEXTURE_2D, white_2d);
    // There is one level, and GL has to be told so: otherwise a mipmapping filter would find the
    // texture incomplete and it would not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glGenTextures(1, &white_cube);
    bind_for_upload(GL_TEXTURE_CUBE_MAP, white_cube);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    // A cube texture is complete only when all six faces have the same size and format.
    for (uint32_t face = 0; face < 6; face++)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     &white);
}

void GfxDevice::bind_for_upload(uint32_t target, uint32_t texture) {
    // The upload unit stays active afterwards. Code that binds to a stage, as in prepare_draw, has
    // to choose its own unit first.
    glActiveTexture(UPLOAD_UNIT);
    glBindTexture(target, texture);
}

void GfxDevice::upload_level(GfxTexture* t, uint32_t face, uint32_t level, const GfxRect& r,
                             const uint8_t* base, uint32_t pitch) {
    // base is the address of the level's first texel, not of the rectangle; the rectangle's offset
    // is added further down.
    const GfxFormatInfo* f = t->format_info();
    DriverTime timed(*this);
    bind_for_upload(t->gl_target(), t->gl_texture());
    // For block formats the rectangle is ignored, so base has to hold the complete level.
    if (gfx_format_is_block(f)) {
        // Block levels go up whole: compressed as they are, or decoded to 32-bit texels.
        const GfxSurfaceDesc& d = t->level_surface(face, level)->description();
        const GLenum target =
            t->get_type() == GFX_RTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
        if (block_compression) {
            // The byte count is the pitch times the rows of blocks, not the rows of texels.
            glCompressedTexSubImage2D(target, (GLint)level, 0, 0, d.width, d.height, f->gl_internal,
                                      (GLsizei)(pitch * gfx_format_rows(f, d.height)), base);
        } else {
            // Without driver support for the compressed formats, each texel takes four bytes in a
            // buffer that lives only for this call.
            std::vector<uint8_t> texels((size_t)d.width * d.height * 4);
            dxt_decode_image(d.format, d.width, d.height, base, pitch, texels.data(), 0);
            glTexSubImage2D(target, (GLint)level, 0, 0, d.width, d.height, f->gl_format, f->gl_type,
                            texels.data());
        }
        return;
    }
    // GL counts the row length in texels: a pitch of 1024 bytes at 4 bytes a texel is 256. This
    // lets a narrow rectangle be read out of a wider image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(pitch / f->bytes_per_pixel));
    const uint8_t* p = base + (size_t)r.top * pitch + (size_t)r.left * f->bytes_per_pixel;
    const GLenum target =
        t->get_type() == GFX_RTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    glTexSubImage2D(target, (GLint)level, r.left, r.top, r.right - r.left, r.bottom - r.top, f->gl_format,
                    f->gl_type, p);
    // Back to 0, which means rows as wide as the upload; other uploads, the decoded blocks above
    // among them, depend on it.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Attaches a surface to the framebuffer bound at `target` as its only image of its kind.
void GfxDevice::attach(uint32_t target, GfxSurface* s) {
    // The caller has already bound the framebuffer. What is attached depends on where the surface
    // keeps its pixels: a texture of its own, a renderbuffer, or one level and face of a texture.
    const GfxFormatInfo* f = s->format_info();
    GLenum point = GL_COLOR_ATTACHMENT0;
    if (f->is_depth) point = f->stencil_bits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    // Clear both kinds first so that a colour read never meets an old depth image and back.
    glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (s->gl_sampled_texture()) {
        glFramebufferTexture2D(target, point, GL_TEXTURE_2D, s->gl_sampled_texture(), 0);
    } else if (s->kind() == GfxSurface::KIND_RENDERBUFFER) {
        glFramebufferRenderbuffer(target, point, GL_RENDERBUFFER, s->gl_renderbuffer());
    } else if (GfxTexture* t = s->get_container()) {
        const GLenum tt = t->get_type() == GFX_RTYPE_CUBETEXTURE
                              ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s->face_index()
                              : GL_TEXTURE_2D;
        // Brings the texture on the card up to date before GL reads or draws the level.
        t->make_card_current();
        glFramebufferTexture2D(target, point, tt, t->gl_texture(), (GLint)s->level_index());
    }
    // Reading is switched off for a depth image because the read buffer would name an attachment
    // that is empty. GL applies this to the framebuffer bound for reading even when the target is
    // the drawing one, so a copy has to pair images of the same kind.
    glReadBuffer(f->is_depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
}

// New card-only images start black (depth at the far plane) rather than with whatever the
// card held, so every run draws the same pixels.
void GfxDevice::clear_new_surface(GfxSurface* s) {
    const GfxFormatInfo* f = s->format_info();
    glBindFramebuffer(GL_FRAMEBUFFER, aux_fbo);
    attach(GL_FRAMEBUFFER, s);
    glDrawBuffer(f->is_depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    // A GL clear obeys the scissor test and the write masks, so all of them are opened first; a
    // leftover mask would leave parts of the new image undefined.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(f->is_depth ? (GL_DEPTH_BUFFER_BIT | (f->stencil_bits ? GL_STENCIL_BUFFER_BIT : 0))
                        : GL_COLOR_BUFFER_BIT);
    // The draw buffer belongs to the framebuffer object, so aux_fbo gets its colour output back
    // for the next user.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Names the states changed above. The viewport is not among them, because a clear ignores it.
    mark(DIRTY_FBO | DIRTY_RASTER | DIRTY_COLOR_MASK | DIRTY_DEPTH | DIRTY_STENCIL);
}

bool GfxDevice::resolve_to_texture(GfxSurface* s, uint32_t& texture, uint32_t& fbo) {
    const GfxSurfaceDesc& d = s->description();
    // The texture is kept from frame to frame and gets new storage only when the size changes. Its
    // contents last until the next resolve.
    if (!present_texture || present_w != d.width || present_h != d.height) {
        if (!present_texture) glGenTextures(1, &present_texture);
        bind_for_upload(GL_TEXTURE_2D, present_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.width, d.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // It has a single level, and sampling it must not look for more.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        present_w = d.width;
        present_h = d.height;
    }
    // The source goes on read_fbo and the result on present_fbo, so both can be bound at once. The
    // caller still has to bind the returned framebuffer for reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
    attach(GL_READ_FRAMEBUFFER, s);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, present_fbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, present_texture, 0);
    glDisable(GL_SCISSOR_TEST);
    // Copying a multisampled image to a plain one is what resolves it. GL allows that only between
    // areas of the same size, hence no scaling here.
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    mark(DIRTY_FBO | DIRTY_RASTER);
    texture = present_texture;
    fbo = present_fbo;
    return true;
}

void GfxDevice::read_surface(GfxSurface* s, const GfxRect& r, void* dst, uint32_t pitch) {
    const GfxFormatInfo* f = s->format_info();
    // A read returns what every drawing queued before it left. The software rasterizer draws a
    // queued frame on its own threads, and once the framebuffer has moved on (a present blackens
    // the window's borders first; a frame draws into a texture after its clear) a read of the
    // frame's image does not always wait for it: it returned the frame before. Reads are rare
    // and wait for the image anyway, so they wait for all the queued work.
    glFinish();
    // GL cannot read pixels out of a multisampled framebuffer, so a colour image is resolved first
    // and the copy is read.
    if (s->sample_count() > 1 && !f->is_depth) {
        uint32_t tex = 0, fbo = 0;
        resolve_to_texture(s, tex, fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
        attach(GL_READ_FRAMEBUFFER, s);
    }
    // The destination's row length in texels, so rows land at its pitch even when the rectangle is
    // narrower.
    glPixelStorei(GL_PACK_ROW_LENGTH, (GLint)(pitch / f->bytes_per_pixel));
    // Rows are stored top first, so the rectangle's top is GL's lower edge and the rows arrive in
    // the caller's order without turning.
    glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, f->gl_format, f->gl_type, dst);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    mark(DIRTY_FBO);
}

void GfxDevice::write_surface(GfxSurface* s, const GfxRect& r, const void* src, uint32_t pitch) {
    const GfxFormatInfo* f = s->format_info();
    // A surface that belongs to a texture is written through that texture, and no framebuffer is
    // needed.
    if (GfxTexture* t = s->get_container()) {
        // Card-only level (render target or depth texture): upload straight into the level.
        const uint8_t* base =
            static_cast<const uint8_t*>(src) - (size_t)r.top * pitch - (size_t)r.left * f->bytes_per_pixel;
        // upload_level adds the rectangle's offset to the base again, so the offset taken off
        // above makes it start exactly at src.
        upload_level(t, s->face_index(), s->level_index(), r, base, pitch);
        return;
    }
    if (s->kind() != GfxSurface::KIND_RENDERBUFFER || s->sample_count() > 1) return;
    // A renderbuffer takes pixels through a texture of the same format and a copy.
    const int w = r.right - r.left, h = r.bottom - r.top;
    GLuint tmp = 0;
    // The temporary texture is only as large as the rectangle, so src is its first texel and the
    // copy below moves it to its place.
    glGenTextures(1, &tmp);
    bind_for_upload(GL_TEXTURE_2D, tmp);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(pitch / f->bytes_per_pixel));
    glTexImage2D(GL_TEXTURE_2D, 0, f->gl_internal, w, h, 0, f->gl_format, f->gl_type, src);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum point = f->is_depth ? (f->stencil_bits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                     : GL_COLOR_ATTACHMENT0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, aux_fbo);
    // The framebuffer may still name images of an earlier use; both kinds are removed so that the
    // new texture is its only one.
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, point, GL_TEXTURE_2D, tmp, 0);
    glReadBuffer(f->is_depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    // aux_fbo holds the source here, so read_fbo serves as the drawing side in spite of its name.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, read_fbo);
    attach(GL_DRAW_FRAMEBUFFER, s);
    glDrawBuffer(f->is_depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    const GLbitfield bits = f->is_depth
                                ? (GL_DEPTH_BUFFER_BIT | (f->stencil_bits ? GL_STENCIL_BUFFER_BIT : 0))
                                : GL_COLOR_BUFFER_BIT;
    // Source and target areas have the same size, so the copy neither scales nor filters.
    glBlitFramebuffer(0, 0, w, h, r.left, r.top, r.right, r.bottom, bits, GL_NEAREST);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, aux_fbo);
    // Taken off the framebuffer before it is deleted, so aux_fbo does not go on naming it.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, point, GL_TEXTURE_2D, 0, 0);
    glDeleteTextures(1, &tmp);
    mark(DIRTY_FBO | DIRTY_RASTER);
}

GfxResult GfxDevice::stretch_rect(GfxSurface* src, const GfxRect* sr, GfxSurface* dst, const GfxRect* dr,
                                  uint32_t filter) {
    // A copy within one surface is refused: with overlapping areas GL would not define the result.
    if (!src || !dst || src == dst) return GFX_ERR_INVALID_CALL;
    // Only images that live on the card alone take part. A surface with a memory copy would go out
    // of step with it, as GL writes just the card's side.
    if (src->kind() == GfxSurface::KIND_MEMORY || dst->kind() == GfxSurface::KIND_MEMORY ||
        dst->has_memory_copy() || src->has_memory_copy())
        return GFX_ERR_INVALID_CALL;
    const GfxFormatInfo* fs = src->format_info();
    const GfxFormatInfo* fd = dst->format_info();
    if (fs->is_depth != fd->is_depth) return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& ds = src->description();
    const GfxSurfaceDesc& dd = dst->description();
    // A null rectangle means the whole surface.
    GfxRect a = sr ? *sr : GfxRect{0, 0, (int32_t)ds.width, (int32_t)ds.height};
    GfxRect b = dr ? *dr : GfxRect{0, 0, (int32_t)dd.width, (int32_t)dd.height};
    // Unlike color_fill, nothing is cut to fit: an area that reaches outside, is empty or is
    // turned round fails the call.
    if (a.left < 0 || a.top < 0 || a.right > (int32_t)ds.width || a.bottom > (int32_t)ds.height ||
        a.left >= a.right || a.top >= a.bottom || b.left < 0 || b.top < 0 || b.right > (int32_t)dd.width ||
        b.bottom > (int32_t)dd.height || b.left >= b.right || b.top >= b.bottom)
        return GFX_ERR_INVALID_CALL;
    const bool same_size =
        (a.right - a.left) == (b.right - b.left) && (a.bottom - a.top) == (b.bottom - b.top);
    // GL copies depth only between equal formats, and it is not to be stretched, so both are
    // checked before any state changes.
    if (fs->is_depth && (!same_size || fs->format != fd->format)) return GFX_ERR_INVALID_CALL;
    // GL cannot resolve and scale in one copy.
    if (src->sample_count() > 1 && !same_size) {
        // A multisampled image is resolved first, then scaled.
        uint32_t tex = 0, fbo = 0;
        resolve_to_texture(src, tex, fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
        attach(GL_READ_FRAMEBUFFER, src);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, aux_fbo);
    attach(GL_DRAW_FRAMEBUFFER, dst);
    glDrawBuffer(fd->is_depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    const GLbitfield bits = fs->is_depth
                                ? (GL_DEPTH_BUFFER_BIT | (fs->stencil_bits ? GL_STENCIL_BUFFER_BIT : 0))
                                : GL_COLOR_BUFFER_BIT;
    // The filter matters only when the sizes differ. Depth has to use the nearest one, as GL
    // refuses any other for it.
    glBlitFramebuffer(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom, bits,
                      (filter == GFX_TEXF_LINEAR && !fs->is_depth) ? GL_LINEAR : GL_NEAREST);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    mark(DIRTY_FBO | DIRTY_RASTER);
    return GFX_OK;
}

GfxResult GfxDevice::get_render_target_data(GfxSurface* rt, GfxSurface* dst) {
    // The data goes from the card into a surface in memory; a source that has its own memory copy
    // is not a render target and is refused.
    if (!rt || !dst || dst->kind() != GfxSurface::KIND_MEMORY || rt->has_memory_copy())
        return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& a = rt->description();
    const GfxSurfaceDesc& b = dst->description();
    // There is no conversion or scaling, so size and format have to agree exactly.
    if (a.width != b.width || a.height != b.height || a.format != b.format) return GFX_ERR_INVALID_CALL;
    // The call waits until the card has finished the drawing queued before it.
    read_surface(rt, GfxRect{0, 0, (int32_t)a.width, (int32_t)a.height}, dst->memory().data(), dst->pitch());
    return GFX_OK;
}

GfxResult GfxDevice::update_surface(GfxSurface* src, const GfxRect* sr, GfxSurface* dst, int32_t x,
                                    int32_t y) {
    if (!src || !dst || src->kind() != GfxSurface::KIND_MEMORY || dst->kind() == GfxSurface::KIND_MEMORY)
        return GFX_ERR_INVALID_CALL;
    if (src->description().format != dst->description().format) return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& ds = src->description();
    const GfxSurfaceDesc& dd = dst->description();
    GfxRect a = sr ? *sr : GfxRect{0, 0, (int32_t)ds.width, (int32_t)ds.height};
    const int w = a.right - a.left, h = a.bottom - a.top;
    // The copy is never cut: the source rectangle has to lie in the source, and the same area
    // placed at x, y has to lie in the target.
    if (a.left < 0 || a.top < 0 || w <= 0 || h <= 0 || a.right > (int32_t)ds.width ||
        a.bottom > (int32_t)ds.height || x < 0 || y < 0 || x + w > (int32_t)dd.width ||
        y + h > (int32_t)dd.height)
        return GFX_ERR_INVALID_CALL;
    const uint32_t bpp = src->format_info()->bytes_per_pixel;
    if (gfx_format_is_block(src->format_info())) return GFX_ERR_INVALID_CALL; // whole levels only
    // Address of the rectangle's first texel; the loops below step from there by the source's
    // pitch.
    const uint8_t* from = src->memory().data() + (size_t)a.top * src->pitch() + (size_t)a.left * bpp;
    GfxRect target = {x, y, x + w, y + h};
    // A target with a memory copy is changed there first and then sent up, so that both sides
    // agree and a later lock sees the new texels.
    if (dst->has_memory_copy()) {
        for (int row = 0; row < h; row++)
            std::memcpy(dst->memory().data() + (size_t)(y + row) * dst->pitch() + (size_t)x * bpp,
                        from + (size_t)row * src->pitch(), (size_t)w * bpp);
        dst->upload(target);
    } else {
        // A target on the card alone gets the rectangle packed into rows of its own width, with
        // the matching pitch rp.
        std::vector<uint8_t> rows((size_t)gfx_format_pitch(src->format_info(), w) * h);
        const uint32_t rp = gfx_format_pitch(src->format_info(), w);
        for (int row = 0; row < h; row++)
            std::memcpy(rows.data() + (size_t)row * rp, from + (size_t)row * src->pitch(), (size_t)w * bpp);
        write_surface(dst, target, rows.data(), rp);
    }
    return GFX_OK;
}

GfxResult GfxDevice::update_texture(GfxTexture* src, GfxTexture* dst) {
    // Type, format and size have to agree, since whole levels are copied byte for byte. The number
    // of levels may differ.
    if (!src || !dst || src->get_type() != dst->get_type() || src->get_format() != dst->get_format() ||
        src->get_width() != dst->get_width() || src->get_height() != dst->get_height())
        return GFX_ERR_INVALID_CALL;
    const uint32_t faces = src->get_type() == GFX_RTYPE_CUBETEXTURE ? 6 : 1;
    // Levels pair up from the largest down, and those that only one of the textures has are left
    // alone.
    const uint32_t levels = std::min(src->get_level_count(), dst->get_level_count());
    for (uint32_t f = 0; f < faces; f++)
        for (uint32_t l = 0; l < levels; l++) {
            GfxSurface* a = src->level_surface(f, l);
            GfxSurface* b = dst->level_surface(f, l);
            const GfxSurfaceDesc& d = b->description();
            const GfxRect all = {0, 0, (int32_t)d.width, (int32_t)d.height};
            if (b->has_memory_copy()) {
                // Takes over the whole level's bytes, which works for block formats too, as
                // nothing is cut.
                b->memory() = a->memory();
                b->upload(all);
            } else {
                write_surface(b, all, a->memory().data(), a->pitch());
            }
        }
    return GFX_OK;
}

GfxResult GfxDevice::color_fill(GfxSurface* s, const GfxRect* rect, uint32_t color) {
    if (!s || s->format_info()->is_depth) return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& d = s->description();
    GfxRect r = rect ? *rect : GfxRect{0, 0, (int32_t)d.width, (int32_t)d.height};
    // Here a rectangle reaching outside is cut to the surface, and if nothing is left the call
    // succeeds without filling.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, (int32_t)d.width);
    r.bottom = std::min(r.bottom, (int32_t)d.height);
    if (r.left >= r.right || r.top >= r.bottom) return GFX_OK;
    if (s->has_memory_copy()) {
        // In memory the colour is stored as the 32-bit word it came in, so only formats of four
        // bytes a texel can be filled.
        if (s->format_info()->bytes_per_pixel != 4) return GFX_ERR_INVALID_CALL;
        for (int y = r.top; y < r.bottom; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(s->memory().data() + (size_t)y * s->pitch());
            for (int x = r.left; x < r.right; x++)
                row[x] = color;
        }
        // Sends only the filled rectangle to the card.
        s->upload(r);
        return GFX_OK;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, aux_fbo);
    attach(GL_FRAMEBUFFER, s);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The scissor rectangle limits the clear to the area. No turning of rows is needed, because
    // they are stored top first and GL counts from the first stored row.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    float c[4];
    argb_to_vec4(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    mark(DIRTY_FBO | DIRTY_RASTER | DIRTY_COLOR_MASK);
    return GFX_OK;
}

// ---- sending states to GL ------------------------------------------------------------------

void GfxDevice::bind_target_framebuffer() {
    // Bound on every call, as the pixel helpers leave other framebuffers bound; the attachments
    // are set again only when something has changed.
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo);
    if (dirty & DIRTY_FBO) {
        // Both attachments are emptied first, so an old depth image does not stay when the new set
        // has none.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        // Works like attach, but there two images would remove each other; here colour and depth
        // have to stand side by side.
        for (GfxSurface* s : {render_target, depth_stencil}) {
            if (!s) continue;
            const GfxFormatInfo* f = s->format_info();
            GLenum point = GL_COLOR_ATTACHMENT0;
            if (f->is_depth) point = f->stencil_bits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            if (s->gl_sampled_texture()) {
                glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, s->gl_sampled_texture(), 0);
            } else if (s->kind() == GfxSurface::KIND_RENDERBUFFER) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, s->gl_renderbuffer());
            } else if (GfxTexture* t = s->get_container()) {
                const GLenum tt = t->get_type() == GFX_RTYPE_CUBETEXTURE
                                      ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s->face_index()
                                      : GL_TEXTURE_2D;
                // Brings the texture up to date before it is drawn into.
                t->make_card_current();
                glFramebufferTexture2D(GL_FRAMEBUFFER, point, tt, t->gl_texture(), (GLint)s->level_index());
            }
        }
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        dirty &= ~DIRTY_FBO;
    }
    if (dirty & DIRTY_VIEWPORT) {
        // The rectangle goes over as it is: with rows stored top first, the game's y from the top
        // is GL's y from the first row.
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glDepthRange(viewport.min_z, viewport.max_z);
        dirty &= ~DIRTY_VIEWPORT;
    }
}

void GfxDevice::apply_fixed_states() {
    // Each group is sent whole when any of its states changed, so the code needs to know only that
    // the group is due.
    if (dirty & DIRTY_BLEND) {
        if (rs[GFX_RS_ALPHABLENDENABLE])
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        GLenum s, d, sa, da;
        gl_blend_pair(rs[GFX_RS_SRCBLEND], rs[GFX_RS_DESTBLEND], s, d);
        GLenum op = gl_blend_op(rs[GFX_RS_BLENDOP]), op_a = op;
        // Without separate alpha blending, the colour's factors and operation serve alpha as well.
        if (rs[GFX_RS_SEPARATEALPHABLENDENABLE]) {
            gl_blend_pair(rs[GFX_RS_SRCBLENDALPHA], rs[GFX_RS_DESTBLENDALPHA], sa, da);
            op_a = gl_blend_op(rs[GFX_RS_BLENDOPALPHA]);
        } else {
            sa = s;
            da = d;
        }
        glBlendFuncSeparate(s, d, sa, da);
        glBlendEquationSeparate(op, op_a);
        float c[4];
        argb_to_vec4(rs[GFX_RS_BLENDFACTOR], c);
        // Sent even if no factor uses it, so the constant colour is right when a factor starts to.
        glBlendColor(c[0], c[1], c[2], c[3]);
    }
    if (dirty & DIRTY_DEPTH) {
        if (rs[GFX_RS_ZENABLE] && depth_stencil)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        // GL changes the depth buffer only while the depth test is on, so with the test off this
        // write mask has no effect.
        glDepthFunc(gl_cmp(rs[GFX_RS_ZFUNC]));
        glDepthMask(rs[GFX_RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    if (dirty & DIRTY_STENCIL) {
        if (rs[GFX_RS_STENCILENABLE])
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        // The reference is cut to the 8 bits a stencil value has.
        const GLint ref = (GLint)(rs[GFX_RS_STENCILREF] & 0xFF);
        const GLuint mask = rs[GFX_RS_STENCILMASK];
        // Faces the game calls clockwise are GL's front faces (see the cull mode below).
        glStencilFuncSeparate(GL_FRONT, gl_cmp(rs[GFX_RS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, gl_stencil_op(rs[GFX_RS_STENCILFAIL]),
                            gl_stencil_op(rs[GFX_RS_STENCILZFAIL]), gl_stencil_op(rs[GFX_RS_STENCILPASS]));
        // With two-sided mode off, back faces follow the same states as front faces; with it on,
        // they follow the CCW set. Reference and mask are shared in either case.
        const bool two = rs[GFX_RS_TWOSIDEDSTENCILMODE] != 0;
        glStencilFuncSeparate(GL_BACK, gl_cmp(rs[two ? GFX_RS_CCW_STENCILFUNC : GFX_RS_STENCILFUNC]), ref,
                              mask);
        glStencilOpSeparate(GL_BACK, gl_stencil_op(rs[two ? GFX_RS_CCW_STENCILFAIL : GFX_RS_STENCILFAIL]),
                            gl_stencil_op(rs[two ? GFX_RS_CCW_STENCILZFAIL : GFX_RS_STENCILZFAIL]),
                            gl_stencil_op(rs[two ? GFX_RS_CCW_STENCILPASS : GFX_RS_STENCILPASS]));
        glStencilMask(rs[GFX_RS_STENCILWRITEMASK]);
    }
    if (dirty & DIRTY_RASTER) {
        // Rows are stored top first, so a triangle the game sees clockwise on screen has
        // a positive area in GL's window coordinates: it is GL's counter-clockwise front face.
        switch (rs[GFX_RS_CULLMODE]) {
        case GFX_CULL_CW:
            // Culling the faces the game sees clockwise means culling GL's front faces.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case GFX_CULL_CCW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
        }
        glPolygonMode(GL_FRONT_AND_BACK, rs[GFX_RS_FILLMODE] == GFX_FILL_POINT       ? GL_POINT
                                         : rs[GFX_RS_FILLMODE] == GFX_FILL_WIREFRAME ? GL_LINE
                                                                                     : GL_FILL);
        const float bias = gfx_bits_float(rs[GFX_RS_DEPTHBIAS]);
        const float slope = gfx_bits_float(rs[GFX_RS_SLOPESCALEDEPTHBIAS]);
        if (bias != 0.0f || slope != 0.0f) {
            // The game's bias is in depth units; GL counts steps of the depth buffer.
            float steps = 16777216.0f;
            // A 24-bit buffer has 2^24 steps and a 16-bit one 65536, so a bias of 0.0001 becomes
            // about 1678 steps or about 6.6.
            if (depth_stencil && depth_stencil->description().format == GFX_FMT_D16) steps = 65536.0f;
            // GL has a switch for each fill mode; all three go on so the bias also holds for
            // wireframe and point drawing.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glEnable(GL_POLYGON_OFFSET_POINT);
            glPolygonOffset(slope, bias * steps);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glDisable(GL_POLYGON_OFFSET_POINT);
        }
        if (rs[GFX_RS_SCISSORTESTENABLE]) {
            glEnable(GL_SCISSOR_TEST);
            // GL refuses a negative size, so a rectangle turned round becomes an empty one and
            // nothing is drawn.
            glScissor(scissor.left, scissor.top, std::max(scissor.right - scissor.left, 0),
                      std::max(scissor.bottom - scissor.top, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (rs[GFX_RS_MULTISAMPLEANTIALIAS])
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
    }
    if (dirty & DIRTY_COLOR_MASK) {
        const uint32_t m = rs[GFX_RS_COLORWRITEENABLE];
        glColorMask((m & GFX_COLORWRITE_RED) != 0, (m & GFX_COLORWRITE_GREEN) != 0,
                    (m & GFX_COLORWRITE_BLUE) != 0, (m & GFX_COLORWRITE_ALPHA) != 0);
    }
    // Clears only the groups sent here. The program and vertex input bits belong to later steps of
    // the draw.
    dirty &= ~(DIRTY_BLEND | DIRTY_DEPTH | DIRTY_STENCIL | DIRTY_RASTER | DIRTY_COLOR_MASK);
}

void GfxDevice::build_key(uint32_t type, GfxProgramKey& k) const {
    // Clearing the whole key, padding included, makes equal states give equal bytes, and fields
    // that do not apply stay 0 instead of splitting one program into many.
    std::memset(&k, 0, sizeof k);
    // Serial 0 stands for the fixed stages.
    k.vs_serial = vertex_shader ? vertex_shader->serial() : 0;
    k.ps_serial = pixel_shader ? pixel_shader->serial() : 0;
    const GfxVertexDecl* d = declaration;
    const bool pre = d && d->pretransformed();
    // A test that always passes is the same as no test, so both share the value 0 and one program.
    k.alpha_func = (rs[GFX_RS_ALPHATESTENABLE] && rs[GFX_RS_ALPHAFUNC] != GFX_CMP_ALWAYS)
                       ? (uint8_t)std::min<uint32_t>(rs[GFX_RS_ALPHAFUNC], GFX_CMP_ALWAYS)
                       : 0;
    if (rs[GFX_RS_FOGENABLE]) {
        const uint32_t table = rs[GFX_RS_FOGTABLEMODE];
        // Fog without a valid table mode is 1, and a table mode gives 1 plus its number, so 0 is
        // left to mean no fog.
        k.fog = (table >= GFX_FOG_EXP && table <= GFX_FOG_LINEAR) ? (uint8_t)(1 + table) : 1;
    }
    // Vertices already in screen space are not cut by the planes, so the mask is dropped for them.
    k.clip_planes = pre ? 0 : (uint8_t)(rs[GFX_RS_CLIPPLANEENABLE] & 0x3F);
    k.flat = rs[GFX_RS_SHADEMODE] == GFX_SHADE_FLAT;

    // Pixel half: the stages up to the first disabled one.
    int stages = 0;
    if (!pixel_shader) {
        GfxPixelKey& p = k.ps;
        for (int s = 0; s < 8; s++) {
            const uint32_t* t = tss[s];
            // An operation of 0 or beyond the last known one ends the chain just as a disabled
            // stage does.
            if (t[GFX_TSS_COLOROP] == GFX_TOP_DISABLE || t[GFX_TSS_COLOROP] == 0 ||
                t[GFX_TSS_COLOROP] > GFX_TOP_LERP)
                break;
            GfxPixelStage& st = p.stage[s];
            st.color_op = (uint8_t)t[GFX_TSS_COLOROP];
            st.color_arg[0] = (uint8_t)t[GFX_TSS_COLORARG0];
            st.color_arg[1] = (uint8_t)t[GFX_TSS_COLORARG1];
            st.color_arg[2] = (uint8_t)t[GFX_TSS_COLORARG2];
            // Limited before the cast: 257 would otherwise wrap round to 1 and pass for another
            // operation.
            st.alpha_op = (uint8_t)std::min<uint32_t>(t[GFX_TSS_ALPHAOP], 255);
            st.alpha_arg[0] = (uint8_t)t[GFX_TSS_ALPHAARG0];
            st.alpha_arg[1] = (uint8_t)t[GFX_TSS_ALPHAARG1];
            st.alpha_arg[2] = (uint8_t)t[GFX_TSS_ALPHAARG2];
            st.result_temp = t[GFX_TSS_RESULTARG] == GFX_TA_TEMP;
            // The texture counts only if the stage's operations read it, so a texture left bound
            // to an unused stage does not lead to another program.
            if (gfx_stage_uses_texture(st) && textures[s])
                st.tex = textures[s]->get_type() == GFX_RTYPE_CUBETEXTURE ? 2 : 1;
            const uint32_t ttf = t[GFX_TSS_TEXTURETRANSFORMFLAGS];
            // The low byte holds the number of coordinates and the projected flag sits above it:
            // the flag with a count of 3 gives 3, while a count outside 1 to 4 leaves projection
            // off.
            if ((ttf & GFX_TTFF_PROJECTED) && (ttf & 0xFF) >= 1 && (ttf & 0xFF) <= 4)
                st.project = (uint8_t)(ttf & 0xFF);
            stages++;
        }
        p.stage_count = (uint8_t)stages;
        p.specular_add = rs[GFX_RS_SPECULARENABLE] != 0;
        // Sprites matter for point lists alone, one of the two places where the primitive type
        // enters the key.
        p.point_sprite = rs[GFX_RS_POINTSPRITEENABLE] && type == GFX_PT_POINTLIST;
    } else {
        // A game pixel program may read any coordinate set, so the vertex half below has to supply
        // all eight.
        stages = 8;
    }

    if (!vertex_shader && d) {
        GfxVertexKey& v = k.vs;
        v.pretransformed = pre;
        // What the vertices carry is part of the key, since the program's text differs with the
        // inputs it can read.
        v.has_normal = d->has(GfxVertexDecl::LOC_NORMAL);
        v.has_psize = d->has(GfxVertexDecl::LOC_PSIZE);
        v.has_diffuse = d->has(GfxVertexDecl::LOC_COLOR0);
        v.has_specular = d->has(GfxVertexDecl::LOC_COLOR1);
        // For vertices already in screen space the lighting, blending and vertex fog fields stay
        // 0, so changing those states does not lead to new programs.
        if (!pre) {
            // Blending between two world matrices needs the weight in the vertex as well as the
            // state.
            v.blend = rs[GFX_RS_VERTEXBLEND] == GFX_VBF_1WEIGHTS && d->has(GfxVertexDecl::LOC_BLENDWEIGHT);
            v.lighting = rs[GFX_RS_LIGHTING] != 0;
            v.normalize = rs[GFX_RS_NORMALIZENORMALS] != 0;
            v.local_viewer = rs[GFX_RS_LOCALVIEWER] != 0;
            v.range_fog = rs[GFX_RS_RANGEFOGENABLE] != 0;
            v.point_scale = rs[GFX_RS_POINTSCALEENABLE] && type == GFX_PT_POINTLIST;
            if (v.lighting) {
                v.specular = rs[GFX_RS_SPECULARENABLE] != 0;
                for (int i = 0; i < 8; i++)
                    v.light_type[i] = light_on[i] ? (uint8_t)lights[i].type : 0;
                // A colour source counts only if vertex colours are allowed and the vertex has
                // that colour; otherwise the material is used. Asking for the second colour with
                // vertices that carry just the first gives the material.
                auto src = [&](uint32_t state) -> uint8_t {
                    const uint32_t s = rs[state];
                    if (!rs[GFX_RS_COLORVERTEX]) return GFX_MCS_MATERIAL;
                    if (s == GFX_MCS_COLOR1 && v.has_diffuse) return GFX_MCS_COLOR1;
                    if (s == GFX_MCS_COLOR2 && v.has_specular) return GFX_MCS_COLOR2;
                    return GFX_MCS_MATERIAL;
                };
                v.diffuse_src = src(GFX_RS_DIFFUSEMATERIALSOURCE);
                v.ambient_src = src(GFX_RS_AMBIENTMATERIALSOURCE);
                v.specular_src = src(GFX_RS_SPECULARMATERIALSOURCE);
                v.emissive_src = src(GFX_RS_EMISSIVEMATERIALSOURCE);
            }
            // Fog is worked out at the vertices only when no table mode is set, as table fog
            // belongs to the pixel half.
            if (rs[GFX_RS_FOGENABLE] && rs[GFX_RS_FOGTABLEMODE] == GFX_FOG_NONE) {
                const uint32_t m = rs[GFX_RS_FOGVERTEXMODE];
                v.fog = (m >= GFX_FOG_EXP && m <= GFX_FOG_LINEAR) ? (uint8_t)(1 + m) : 1;
            }
        }
        for (int i = 0; i < 8; i++)
            v.tex_size[i] = (uint8_t)d->components(GfxVertexDecl::LOC_TEXCOORD0 + i);
        // Only the stages counted in the pixel half are looked at, so settings of disabled stages
        // do not change the key.
        for (int s = 0; s < stages; s++) {
            const uint32_t tci = tss[s][GFX_TSS_TEXCOORDINDEX];
            // The low bits name the coordinate set, and the upper 16 bits say how coordinates are
            // generated: 0x00010002 is set 2 with generator 1. Generators above 4 are taken as 4.
            v.tc_set[s] = (uint8_t)(tci & 7);
            v.tc_gen[s] = pre ? 0 : (uint8_t)std::min<uint32_t>(tci >> 16, 4);
            const uint32_t count = tss[s][GFX_TSS_TEXTURETRANSFORMFLAGS] & 0xFF;
            // A count of 0 means the coordinates pass without a matrix; values above 4 are treated
            // so too.
            v.tt_count[s] = (uint8_t)(count <= 4 ? count : 0);
        }
    }
}

bool GfxDevice::prepare_draw(uint32_t type) {
    // Without a vertex declaration there is nothing to tell the attributes from, and
    // bind_vertex_input later uses it without a test of its own.
    if (!render_target || !declaration) return false;
    bind_target_framebuffer();
    apply_fixed_states();
    // The primitive type enters the key only as point list or not, so changing between lines and
    // triangles keeps the program.
    const uint32_t cls = type == GFX_PT_POINTLIST ? 1 : 2;
    if ((dirty & DIRTY_PROGRAM) || !program || cls != program_type_class) {
        GfxProgramKey key;
        build_key(type, key);
        // Links a new program only if this key has not been met; the counter is passed along for
        // that case.
        program = programs.get(key, vertex_shader, pixel_shader, &count.program_links);
        program_type_class = cls;
        dirty &= ~DIRTY_PROGRAM;
        if (!program) {
            shader_log = programs.last_error();
            // The bit is set again so that the next draw looks for a program anew instead of going
            // on without one.
            mark(DIRTY_PROGRAM);
            platform_debug_output(("Cannot link a device program: " + shader_log).c_str());
            return false;
        }
        for (uint32_t i = 0; i < 6; i++) {
            const bool want = key.clip_planes & (1u << i);
            // GL has a switch for each plane beside the program's output, and only those that
            // differ from the last draw are touched.
            if (want != ((clip_enabled >> i) & 1u)) {
                if (want)
                    glEnable(GL_CLIP_DISTANCE0 + i);
                else
                    glDisable(GL_CLIP_DISTANCE0 + i);
            }
        }
        clip_enabled = key.clip_planes;
    }
    if (bound_program != program) {
        // A program in use takes the place of the bound pipeline.
        glUseProgram(program->separable ? 0 : program->program);
        if (program->separable) glBindProgramPipeline(program->program);
        bound_program = program;
    }
    // The uniforms go straight to the program's halves by name, so this does not depend on what is
    // bound.
    upload_uniforms(program);

    for (int s = 0; s < 8; s++) {
        const uint8_t bit = (uint8_t)(1u << s);
        if (dirty_textures & bit) {
            GfxTexture* t = textures[s];
            if (t) t->make_card_current(); // binds on the upload unit: before this unit is chosen
            glActiveTexture(GL_TEXTURE0 + s);
            const bool cube = t && t->get_type() == GFX_RTYPE_CUBETEXTURE;
            // A sampler with no texture of its kind reads opaque white, so that a game shader
            // draws an untextured surface in its vertex colour as the fixed stages do.
            glBindTexture(GL_TEXTURE_2D, t && !cube ? t->gl_texture() : white_2d);
            glBindTexture(GL_TEXTURE_CUBE_MAP, t && cube ? t->gl_texture() : white_cube);
        }
        if (dirty_samplers & bit) {
            const uint32_t* sm = samp[s];
            const GLuint g = samplers[s];
            glSamplerParameteri(g, GL_TEXTURE_WRAP_S, gl_address(sm[GFX_SAMP_ADDRESSU]));
            glSamplerParameteri(g, GL_TEXTURE_WRAP_T, gl_address(sm[GFX_SAMP_ADDRESSV]));
            glSamplerParameteri(g, GL_TEXTURE_WRAP_R, gl_address(sm[GFX_SAMP_ADDRESSW]));
            // Every filter above point, the anisotropic ones included, becomes linear.
            glSamplerParameteri(g, GL_TEXTURE_MAG_FILTER,
                                sm[GFX_SAMP_MAGFILTER] <= GFX_TEXF_POINT ? GL_NEAREST : GL_LINEAR);
            // GL joins the filter within a level and the one between levels in a single value.
            // With no mip filter only the largest level is used; linear within and point between
            // gives LINEAR_MIPMAP_NEAREST.
            const bool min_linear = sm[GFX_SAMP_MINFILTER] > GFX_TEXF_POINT;
            GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
            if (sm[GFX_SAMP_MIPFILTER] == GFX_TEXF_POINT)
                min = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (sm[GFX_SAMP_MIPFILTER] >= GFX_TEXF_LINEAR)
                min = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            glSamplerParameteri(g, GL_TEXTURE_MIN_FILTER, min);
            float border[4];
            argb_to_vec4(sm[GFX_SAMP_BORDERCOLOR], border);
            glSamplerParameterfv(g, GL_TEXTURE_BORDER_COLOR, border);
            // The bias is a float kept as bits in the state word.
            glSamplerParameterf(g, GL_TEXTURE_LOD_BIAS, gfx_bits_float(sm[GFX_SAMP_MIPMAPLODBIAS]));
            // The state names the largest level that may be used: 2 means levels 0 and 1 are
            // skipped, which is GL's lowest level of detail.
            glSamplerParameterf(g, GL_TEXTURE_MIN_LOD, (float)sm[GFX_SAMP_MAXMIPLEVEL]);
        }
    }
    // Cleared only here at the end, so a draw given up earlier leaves its textures and samplers
    // still due.
    dirty_textures = dirty_samplers = 0;
    return true;
}

void GfxDevice::upload_uniforms(GfxProgram* p) {
    // Tells whether a uniform group has changed since this program last received it, and notes it
    // as sent. Each program keeps numbers of its own, so returning to one sends only what changed
    // meanwhile.
    auto due = [&](int g) {
        if (p->seen[g] == gen[g]) return false;
        p->seen[g] = gen[g];
        return true;
    };
    // The group is noted as seen even if the program has no fixed vertex half, which then skips
    // the work at once until the next change.
    if (due(GFX_UG_TRANSFORM) && p->fixed_vertex) {
        const GfxMatrix& view = transforms[GFX_TS_VIEW];
        // Two matrices are always prepared, the second for vertices blended between two worlds.
        GfxMatrix wv[2] = {gfx_matrix_multiply(transforms[GFX_TS_WORLD], view),
                           gfx_matrix_multiply(transforms[GFX_TS_WORLD1], view)};
        // Locations are negative for uniforms the program does not use. The matrices go over
        // untransposed: stored by rows for row vectors, they read as column matrices for column
        // vectors, which is the same mapping.
        if (p->world_view >= 0)
            glProgramUniformMatrix4fv(p->vertex_program, p->world_view, 2, GL_FALSE, &wv[0].m[0][0]);
        if (p->normal_matrix >= 0) {
            float n[18];
            // Each normal matrix takes nine floats, so the second starts at n + 9.
            normal_matrix(wv[0], n);
            normal_matrix(wv[1], n + 9);
            glProgramUniformMatrix3fv(p->vertex_program, p->normal_matrix, 2, GL_FALSE, n);
        }
        // Two matrices are read from one address, which works only while WORLD1 directly follows
        // WORLD in the array.
        if (p->world >= 0)
            glProgramUniformMatrix4fv(p->vertex_program, p->world, 2, GL_FALSE,
                                      &transforms[GFX_TS_WORLD].m[0][0]);
        if (p->proj >= 0)
            glProgramUniformMatrix4fv(p->vertex_program, p->proj, 1, GL_FALSE,
                                      &transforms[GFX_TS_PROJECTION].m[0][0]);
        // In the same way the eight texture matrices have to stand one after another.
        if (p->tex_matrix >= 0)
            glProgramUniformMatrix4fv(p->vertex_program, p->tex_matrix, 8, GL_FALSE,
                                      &transforms[GFX_TS_TEXTURE0].m[0][0]);
    }
    if (due(GFX_UG_LIGHTING) && p->fixed_vertex) {
        // Counts how often the lights are really sent, the cost that set_material's comparison is
        // there to save.
        count.lighting_uploads++;
        const GfxMatrix& view = transforms[GFX_TS_VIEW];
        float dif[8][4], spe[8][4], amb[8][4], pos[8][3], dir[8][3], att[8][4], spot[8][4];
        // All eight lights are sent, lit or not; the program was made for the enabled ones and
        // reads only those.
        for (int i = 0; i < 8; i++) {
            const GfxLight& l = lights[i];
            std::memcpy(dif[i], &l.diffuse, 16);
            std::memcpy(spe[i], &l.specular, 16);
            std::memcpy(amb[i], &l.ambient, 16);
            // Brought into view space here once, rather than for every vertex in the program.
            transform_point(view, l.position, pos[i]);
            transform_direction(view, l.direction, dir[i]);
            att[i][0] = l.attenuation0;
            att[i][1] = l.attenuation1;
            att[i][2] = l.attenuation2;
            att[i][3] = l.range;
            // The states give the full angle of each cone, while the program compares with the
            // cosine of the angle from its axis: a cone of 60 degrees gives cos 30, about 0.866.
            spot[i][0] = std::cos(l.theta * 0.5f);
            spot[i][1] = std::cos(l.phi * 0.5f);
            spot[i][2] = l.falloff;
            spot[i][3] = 0.0f;
        }
        if (p->light_diffuse >= 0) glProgramUniform4fv(p->vertex_program, p->light_diffuse, 8, &dif[0][0]);
        if (p->light_specular >= 0) glProgramUniform4fv(p->vertex_program, p->light_specular, 8, &spe[0][0]);
        if (p->light_ambient >= 0) glProgramUniform4fv(p->vertex_program, p->light_ambient, 8, &amb[0][0]);
        if (p->light_position >= 0) glProgramUniform3fv(p->vertex_program, p->light_position, 8, &pos[0][0]);
        if (p->light_direction >= 0)
            glProgramUniform3fv(p->vertex_program, p->light_direction, 8, &dir[0][0]);
        if (p->light_atten >= 0) glProgramUniform4fv(p->vertex_program, p->light_atten, 8, &att[0][0]);
        if (p->light_spot >= 0) glProgramUniform4fv(p->vertex_program, p->light_spot, 8, &spot[0][0]);
        // Sends four colours from one address, so the material's colours have to stand together
        // and begin with the diffuse one.
        if (p->material >= 0) glProgramUniform4fv(p->vertex_program, p->material, 4, &material.diffuse.r);
        if (p->material_power >= 0) glProgramUniform1f(p->vertex_program, p->material_power, material.power);
        if (p->global_ambient >= 0) {
            float a[4];
            argb_to_vec4(rs[GFX_RS_AMBIENT], a);
            glProgramUniform4fv(p->vertex_program, p->global_ambient, 1, a);
        }
    }
    if (due(GFX_UG_FOG)) {
        // Table fog reads the depth when the projection is not a perspective one.
        const bool use_z = transforms[GFX_TS_PROJECTION].m[2][3] == 0.0f;
        const float f[4] = {gfx_bits_float(rs[GFX_RS_FOGSTART]), gfx_bits_float(rs[GFX_RS_FOGEND]),
                            gfx_bits_float(rs[GFX_RS_FOGDENSITY]), use_z ? 1.0f : 0.0f};
        // Either half may work out the fog, so both are offered the same four values.
        if (p->fog_params >= 0) glProgramUniform4fv(p->vertex_program, p->fog_params, 1, f);
        if (p->pixel_fog_params >= 0) glProgramUniform4fv(p->pixel_program, p->pixel_fog_params, 1, f);
        float c[4];
        argb_to_vec4(rs[GFX_RS_FOGCOLOR], c);
        if (p->fog_color >= 0) glProgramUniform4fv(p->pixel_program, p->fog_color, 1, c);
    }
    if (due(GFX_UG_STAGE)) {
        float tf[4];
        argb_to_vec4(rs[GFX_RS_TEXTUREFACTOR], tf);
        if (p->tfactor >= 0) glProgramUniform4fv(p->pixel_program, p->tfactor, 1, tf);
        float cons[8][4], bump[8][4], lum[8][2];
        for (int s = 0; s < 8; s++) {
            argb_to_vec4(tss[s][GFX_TSS_CONSTANT], cons[s]);
            // The bump values are floats kept as bits, unlike the stage constant, which is a
            // packed colour.
            bump[s][0] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVMAT00]);
            bump[s][1] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVMAT01]);
            bump[s][2] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVMAT10]);
            bump[s][3] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVMAT11]);
            lum[s][0] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVLSCALE]);
            lum[s][1] = gfx_bits_float(tss[s][GFX_TSS_BUMPENVLOFFSET]);
        }
        if (p->stage_constant >= 0) glProgramUniform4fv(p->pixel_program, p->stage_constant, 8, &cons[0][0]);
        if (p->bump_matrix >= 0) glProgramUniform4fv(p->pixel_program, p->bump_matrix, 8, &bump[0][0]);
        if (p->bump_lum >= 0) glProgramUniform2fv(p->pixel_program, p->bump_lum, 8, &lum[0][0]);
    }
    // The reference goes over as 0 to 255, not scaled to 1.
    if (due(GFX_UG_ALPHA) && p->alpha_ref >= 0)
        glProgramUniform1f(p->pixel_program, p->alpha_ref, (float)(rs[GFX_RS_ALPHAREF] & 0xFF));
    if (due(GFX_UG_CLIP) && p->clip_plane >= 0)
        glProgramUniform4fv(p->vertex_program, p->clip_plane, 6, &clip_planes[0][0]);
    if (due(GFX_UG_POINT)) {
        // The largest size is held to 64, the default of that state, even when the game asks for
        // more.
        const float pt[4] = {gfx_bits_float(rs[GFX_RS_POINTSIZE]), gfx_bits_float(rs[GFX_RS_POINTSIZE_MIN]),
                             std::min(gfx_bits_float(rs[GFX_RS_POINTSIZE_MAX]), 64.0f),
                             (float)viewport.height};
        const float sc[4] = {gfx_bits_float(rs[GFX_RS_POINTSCALE_A]), gfx_bits_float(rs[GFX_RS_POINTSCALE_B]),
                             gfx_bits_float(rs[GFX_RS_POINTSCALE_C]), 0.0f};
        if (p->point >= 0) glProgramUniform4fv(p->vertex_program, p->point, 1, pt);
        if (p->point_scale >= 0) glProgramUniform4fv(p->vertex_program, p->point_scale, 1, sc);
    }
    if (due(GFX_UG_VIEWPORT)) {
        // The reciprocals spare the program a division for each vertex. Neither side can be 0,
        // since set_viewport refuses that.
        const float v[4] = {(float)viewport.x, (float)viewport.y, 1.0f / (float)viewport.width,
                            1.0f / (float)viewport.height};
        if (p->viewport >= 0) glProgramUniform4fv(p->vertex_program, p->viewport, 1, v);
        if (p->depth_range >= 0)
            glProgramUniform2f(p->vertex_program, p->depth_range, viewport.min_z, viewport.max_z);
    }
    if (due(GFX_UG_VS_CONST)) {
        // The registers are sent as a whole: which of them changed is not recorded.
        if (p->vs_c >= 0) glProgramUniform4fv(p->vertex_program, p->vs_c, 256, &vs_const[0][0]);
        if (p->vs_i >= 0) glProgramUniform4iv(p->vertex_program, p->vs_i, 16, &vs_const_i[0][0]);
        if (p->vs_b >= 0) glProgramUniform1iv(p->vertex_program, p->vs_b, 16, vs_const_b);
    }
    if (due(GFX_UG_PS_CONST) && p->ps_c >= 0)
        glProgramUniform4fv(p->pixel_program, p->ps_c, 32, &ps_const[0][0]);
    // Named constants belong to the shader and not to the device, so they have a generation of
    // their own, compared apart from the groups above.
    if (!p->fixed_pixel && pixel_shader && p->named_seen != pixel_shader->constant_generation())
        upload_named_constants(p, pixel_shader);
}

void GfxDevice::upload_named_constants(GfxProgram* p, const GfxShader* ps) {
    const std::vector<GfxNamedConstant>& list = ps->constants();
    // Locations are asked for once for each program, because the lookup goes by name. They are
    // kept in the order of the shader's list, and the loop below relies on that.
    if (!p->named_located) {
        p->named_loc.clear();
        for (const GfxNamedConstant& c : list)
            p->named_loc.push_back(glGetUniformLocation(p->pixel_program, c.name.c_str()));
        p->named_located = true;
    }
    p->named_seen = ps->constant_generation();
    for (size_t i = 0; i < list.size(); i++) {
        const int loc = p->named_loc[i];
        // The compiler may have dropped a constant this program does not read; the others still
        // have to be sent.
        if (loc < 0) continue;
        const GfxNamedConstant& c = list[i];
        const uint32_t* w = ps->constant_value((int)i);
        const GLsizei n = (GLsizei)c.elements;
        // The same 32-bit words are looked at as floats or as integers; which of the two is right
        // follows from the constant's base.
        const GLfloat* f = reinterpret_cast<const GLfloat*>(w);
        const GLint* k = reinterpret_cast<const GLint*>(w);
        // Only square matrices of 2, 3 and 4 rows are sent; the row count alone picks the call.
        if (c.rows > 1) {
            if (c.rows == 2) glProgramUniformMatrix2fv(p->pixel_program, loc, n, GL_FALSE, f);
            if (c.rows == 3) glProgramUniformMatrix3fv(p->pixel_program, loc, n, GL_FALSE, f);
            if (c.rows == 4) glProgramUniformMatrix4fv(p->pixel_program, loc, n, GL_FALSE, f);
        } else if (c.base == 0) {
            if (c.columns == 1) glProgramUniform1fv(p->pixel_program, loc, n, f);
            if (c.columns == 2) glProgramUniform2fv(p->pixel_program, loc, n, f);
            if (c.columns == 3) glProgramUniform3fv(p->pixel_program, loc, n, f);
            if (c.columns == 4) glProgramUniform4fv(p->pixel_program, loc, n, f);
        } else {
            // Integers and booleans share these calls, as GL also sets boolean uniforms from
            // integers.
            if (c.columns == 1) glProgramUniform1iv(p->pixel_program, loc, n, k);
            if (c.columns == 2) glProgramUniform2iv(p->pixel_program, loc, n, k);
            if (c.columns == 3) glProgramUniform3iv(p->pixel_program, loc, n, k);
            if (c.columns == 4) glProgramUniform4iv(p->pixel_program, loc, n, k);
        }
    }
}

void GfxDevice::bind_vertex_input(GfxBuffer* buffer, uint32_t base, uint32_t stride) {
    GfxVertexDecl* d = declaration;
    // Consecutive draws from the same buffer, offset, stride and declaration skip all of this. The
    // dirty bit overrides the comparison when GL's side may no longer match.
    if (!(dirty & DIRTY_VERTEX_INPUT) && buffer == bound_vertex_buffer && base == bound_vertex_offset &&
        stride == bound_vertex_stride && d == bound_decl)
        return;
    // No buffer means a draw from memory, whose vertices are in up_vertices. GL ties each
    // attribute to the buffer bound at the time of its pointer call, so this comes first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer ? buffer->gl_buffer() : up_vertices);
    uint32_t want = 0;
    for (const GfxVertexDecl::Attribute& a : d->attributes()) {
        want |= 1u << a.location;
        // GL takes the byte offset within the buffer in the form of a pointer.
        const void* at = reinterpret_cast<const void*>((uintptr_t)(base + a.offset));
        switch (a.type) {
        case GFX_DECLTYPE_D3DCOLOR:
            // A packed colour lies in memory as blue, green, red, alpha. GL_BGRA puts the channels
            // in order, and GL accepts it only with normalised bytes.
            glVertexAttribPointer(a.location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
            break;
        case GFX_DECLTYPE_UBYTE4:
        case GFX_DECLTYPE_UBYTE4N:
            // The two byte types differ in scale alone: 255 arrives as 255.0 or, in the normalised
            // one, as 1.0.
            glVertexAttribPointer(a.location, 4, GL_UNSIGNED_BYTE, a.type == GFX_DECLTYPE_UBYTE4N, stride,
                                  at);
            break;
        case GFX_DECLTYPE_SHORT2:
        case GFX_DECLTYPE_SHORT4:
        case GFX_DECLTYPE_SHORT2N:
        case GFX_DECLTYPE_SHORT4N:
            glVertexAttribPointer(a.location, a.components, GL_SHORT,
                                  a.type == GFX_DECLTYPE_SHORT2N || a.type == GFX_DECLTYPE_SHORT4N, stride,
                                  at);
            break;
        case GFX_DECLTYPE_USHORT2N:
        case GFX_DECLTYPE_USHORT4N:
            glVertexAttribPointer(a.location, a.components, GL_UNSIGNED_SHORT, GL_TRUE, stride, at);
            break;
        case GFX_DECLTYPE_FLOAT16_2:
        case GFX_DECLTYPE_FLOAT16_4:
            glVertexAttribPointer(a.location, a.components, GL_HALF_FLOAT, GL_FALSE, stride, at);
            break;
        default:
            // Types without a case are read as floats, with the component count from the
            // declaration.
            glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride, at);
            break;
        }
    }
    // Only the attributes whose state differs are switched. One left on from an earlier
    // declaration would make GL read from a buffer that may be too short or gone.
    for (uint32_t i = 0; i < GfxVertexDecl::LOC_COUNT; i++) {
        const bool on = want & (1u << i);
        if (on != ((attribs_enabled >> i) & 1u)) {
            if (on)
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
    }
    attribs_enabled = want;
    // Remembered without a reference, which is why forget_buffer has to clear it when the buffer
    // goes.
    bound_vertex_buffer = buffer;
    bound_vertex_offset = base;
    bound_vertex_stride = stride;
    bound_decl = d;
    dirty &= ~DIRTY_VERTEX_INPUT;
}

// ---- drawing -------------------------------------------------------------------------------

GfxResult GfxDevice::clear(uint32_t n, const GfxRect* rects, uint32_t flags, uint32_t color, float z,
                           uint32_t stencil) {
    if (!render_target) return GFX_ERR_INVALID_CALL;
    // Asking to clear depth or stencil without the surface for it fails the whole call, so the
    // colour is not cleared either.
    if ((flags & (GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)) && !depth_stencil) return GFX_ERR_INVALID_CALL;
    if ((flags & GFX_CLEAR_STENCIL) && !depth_stencil->format_info()->stencil_bits)
        return GFX_ERR_INVALID_CALL;
    count.clears++;
    // Brings the target and viewport up to date, as states may have changed since the last draw.
    bind_target_framebuffer();
    GLbitfield bits = 0;
    if (flags & GFX_CLEAR_TARGET) {
        float c[4];
        argb_to_vec4(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // GL's clears obey the write masks, while this call is to clear whatever the masks say; so
        // each cleared buffer has its mask opened.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_ZBUFFER) {
        // The depth is brought into 0 to 1.
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_STENCIL) {
        glClearStencil((GLint)(stencil & 0xFF));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear covers the viewport, cut by the rectangles and the scissor rectangle.
    GfxRect area = {(int32_t)viewport.x, (int32_t)viewport.y, (int32_t)(viewport.x + viewport.width),
                    (int32_t)(viewport.y + viewport.height)};
    if (rs[GFX_RS_SCISSORTESTENABLE]) {
        // The result may be empty or turned round; clear_rect notices that and does nothing.
        area.left = std::max(area.left, scissor.left);
        area.top = std::max(area.top, scissor.top);
        area.right = std::min(area.right, scissor.right);
        area.bottom = std::min(area.bottom, scissor.bottom);
    }
    DriverTime timed(*this);
    // GL limits a clear by the scissor rectangle only and not by the viewport, so the area has to
    // be given this way.
    glEnable(GL_SCISSOR_TEST);
    auto clear_rect = [&](const GfxRect& r) {
        const int32_t l = std::max(r.left, area.left), t = std::max(r.top, area.top);
        const int32_t rr = std::min(r.right, area.right), b = std::min(r.bottom, area.bottom);
        if (l >= rr || t >= b) return;
        glScissor(l, t, rr - l, b - t);
        glClear(bits);
    };
    // A call without any of the three flags succeeds and clears nothing.
    if (bits) {
        if (n == 0 || !rects)
            clear_rect(area);
        else
            for (uint32_t i = 0; i < n; i++)
                clear_rect(rects[i]);
    }
    // Scissor and masks were changed behind the stored states, so the next draw has to send them
    // again.
    mark(DIRTY_RASTER | DIRTY_COLOR_MASK | DIRTY_DEPTH | DIRTY_STENCIL);
    return GFX_OK;
}

GfxResult GfxDevice::draw_primitive(uint32_t type, uint32_t start, uint32_t n) {
    const uint32_t verts = vertex_count(type, n);
    // Refused before anything is sent: a type or count that gives no vertices, or no vertex
    // buffer.
    if (!verts || !stream) return GFX_ERR_INVALID_CALL;
    // Must come before bind_vertex_input, since only prepare_draw checks that a declaration is
    // set.
    if (!prepare_draw(type)) return GFX_ERR_INVALID_CALL;
    bind_vertex_input(stream, stream_offset, stream_stride);
    DriverTime timed(*this);
    // The start is counted in vertices, on top of the byte offset already in the attribute
    // pointers.
    glDrawArrays(gl_primitive(type), (GLint)start, (GLsizei)verts);
    count.draw_calls++;
    count.primitives += n;
    return GFX_OK;
}

GfxResult GfxDevice::draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t, uint32_t,
                                            uint32_t start_index, uint32_t n) {
    const uint32_t verts = vertex_count(type, n);
    if (!verts || !stream || !indices) return GFX_ERR_INVALID_CALL;
    if (!prepare_draw(type)) return GFX_ERR_INVALID_CALL;
    bind_vertex_input(stream, stream_offset, stream_stride);
    // Bound for every draw, as a draw from memory may have left its own index buffer in the vertex
    // array object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->gl_buffer());
    const bool wide = indices->description().format == GFX_FMT_INDEX32;
    // GL wants the start in bytes: index 10 is byte 20 with 16-bit indices and byte 40 with 32-bit
    // ones.
    const uintptr_t at = (uintptr_t)start_index * (wide ? 4 : 2);
    DriverTime timed(*this);
    // GL adds the base vertex to each index after reading it, so the attribute pointers stay as
    // they are.
    glDrawElementsBaseVertex(gl_primitive(type), (GLsizei)verts, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(at), base_vertex);
    count.draw_calls++;
    count.primitives += n;
    return GFX_OK;
}

GfxResult GfxDevice::draw_primitive_up(uint32_t type, uint32_t n, const void* data, uint32_t stride) {
    const uint32_t verts = vertex_count(type, n);
    if (!verts || !data || !stride) return GFX_ERR_INVALID_CALL;
    // As with the game's original device, a draw from memory leaves no stream bound.
    set_stream_source(0, nullptr, 0, 0);
    if (!prepare_draw(type)) return GFX_ERR_INVALID_CALL;
    DriverTime timed(*this);
    glBindBuffer(GL_ARRAY_BUFFER, up_vertices);
    // Asking for new storage each time lets draws already queued keep the old one, so the call
    // need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)verts * stride, data, GL_STREAM_DRAW);
    // The comparison in bind_vertex_input could find nothing changed, as the buffer is null for
    // every such draw; the mark makes it set the pointers in any case.
    mark(DIRTY_VERTEX_INPUT);
    bind_vertex_input(nullptr, 0, stride);
    // Marked once more, so the next draw does not take this temporary set-up for its own.
    mark(DIRTY_VERTEX_INPUT);
    glDrawArrays(gl_primitive(type), 0, (GLsizei)verts);
    count.draw_calls++;
    count.primitives += n;
    return GFX_OK;
}

GfxResult GfxDevice::draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                               uint32_t n, const void* index_data, uint32_t index_format,
                                               const void* data, uint32_t stride) {
    const uint32_t verts = vertex_count(type, n);
    // An empty vertex range is refused too, since the upload below is sized by it.
    if (!verts || !data || !index_data || !stride || !num_vertices) return GFX_ERR_INVALID_CALL;
    if (index_format != GFX_FMT_INDEX16 && index_format != GFX_FMT_INDEX32) return GFX_ERR_INVALID_CALL;
    set_stream_source(0, nullptr, 0, 0);
    set_indices(nullptr);
    if (!prepare_draw(type)) return GFX_ERR_INVALID_CALL;
    DriverTime timed(*this);
    glBindBuffer(GL_ARRAY_BUFFER, up_vertices);
    // Indices count from the start of the data and not from min_index, so the unused vertices
    // before it are sent as well: a lowest index of 4 and 10 vertices send 14.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(min_index + num_vertices) * stride, data, GL_STREAM_DRAW);
    mark(DIRTY_VERTEX_INPUT);
    bind_vertex_input(nullptr, 0, stride);
    mark(DIRTY_VERTEX_INPUT);
    const bool wide = index_format == GFX_FMT_INDEX32;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, up_indices);
    // One index for each vertex of the primitives, so the length follows from the primitive count.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)verts * (wide ? 4 : 2), index_data, GL_STREAM_DRAW);
    glDrawElements(gl_primitive(type), (GLsizei)verts, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    count.draw_calls++;
    count.primitives += n;
    return GFX_OK;
}

// ---- presenting ----------------------------------------------------------------------------

GfxResult GfxDevice::present(const GfxRect*, const GfxRect*, SDL_Window* override_window, const void*) {
    // A lost device shows nothing until a reset succeeds.
    if (lost) return GFX_ERR_DEVICE_LOST;
    SDL_Window* w = override_window ? override_window : params.device_window;
    int dw = 0, dh = 0;
    // The size in pixels, which on a scaled display is larger than the window's size.
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    const GfxSurfaceDesc& d = back_buffer->description();
    DriverTime timed(*this);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool same = (uint32_t)dw == d.width && (uint32_t)dh == d.height;
    // A screen of another shape shows the frame at its own proportions, bordered in black.
    int x0 = 0, y0 = 0, x1 = dw, y1 = dh;
    if (!same && dw > 0 && dh > 0) {
        // Compares the two shapes by cross products in 64 bits, avoiding rounding and overflow. A
        // frame of 800 x 600 on a window of 1920 x 1080 gives 1152000 against 864000: the window
        // is wider, the picture becomes 1440 wide and runs from 240 to 1680.
        if ((int64_t)dw * d.height > (int64_t)dh * d.width) {
            const int w = (int)((int64_t)dh * d.width / d.height);
            x0 = (dw - w) / 2;
            x1 = x0 + w;
        } else {
            // The window is narrower in shape: 800 x 600 on 1280 x 1024 gives a height of 960,
            // from 32 to 992.
            const int h = (int)((int64_t)dw * d.height / d.width);
            y0 = (dh - h) / 2;
            y1 = y0 + h;
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        // The entire window is blackened before the frame goes over its middle, so the borders do
        // not keep old pixels.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // With an unchanged ramp a plain copy is enough; the path below it needs a program to look
    // each colour up.
    if (gamma_identity) {
        if (back_buffer->sample_count() > 1) {
            uint32_t tex = 0, fbo = 0;
            resolve_to_texture(back_buffer, tex, fbo);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
            // An image with one sample can be scaled straight from its own framebuffer, with no
            // resolve between.
            attach(GL_READ_FRAMEBUFFER, back_buffer);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Our rows are stored top first; the window's are bottom first.
        glBlitFramebuffer(0, 0, d.width, d.height, x0, y1, x1, y0, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    } else {
        // The back buffer's own texture is read as it is; a multisampled one is resolved first.
        uint32_t tex = back_buffer->gl_sampled_texture(), fbo = 0;
        // Without a texture of its own the back buffer cannot be sampled, so its image is copied
        // into one.
        if (!tex) resolve_to_texture(back_buffer, tex, fbo);
        // Two programs exist, one that reads texels exactly and one that scales, and each is built
        // when it is first needed.
        const int which = same ? 0 : 1;
        uint32_t& program = present_programs[which];
        if (!program) {
            // The version line must come first in a GLSL program, so the define goes between it
            // and the shared text.
            const char* pixel[] = {"#version 330 core\n", same ? "" : "#define SCALED\n", PRESENT_PIXEL};
            GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
            glShaderSource(v, 1, &PRESENT_VERTEX, nullptr);
            glShaderSource(f, 3, pixel, nullptr);
            glCompileShader(v);
            glCompileShader(f);
            program = glCreateProgram();
            glAttachShader(program, v);
            glAttachShader(program, f);
            // The output's place has to be named before linking to take effect.
            glBindFragDataLocation(program, 0, "frag_out");
            glLinkProgram(program);
            glDeleteShader(v);
            glDeleteShader(f);
            glUseProgram(program);
            // The image is read from unit 8, the upload unit, so the textures of the eight stages
            // stay bound.
            glUniform1i(glGetUniformLocation(program, "image"), 8);
            present_ramp_sent[which] = false;
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(x0, y0, x1 - x0, y1 - y0);
        // The game's states would otherwise act on this pass too: its blending, tests, culling or
        // wireframe mode would spoil the frame.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glUseProgram(program);
        // Uniform values belong to the program, so each of the two needs the ramp sent once after
        // every change.
        if (!present_ramp_sent[which]) {
            glUniform4fv(glGetUniformLocation(program, "ramp"), 256, gamma_steps);
            present_ramp_sent[which] = true;
        }
        glActiveTexture(GL_TEXTURE8);
        glBindTexture(GL_TEXTURE_2D, tex);
        // With no sampler object on this unit, the filters set on the texture itself count.
        glBindSampler(8, 0);
        // A frame shown at its own size reads each pixel's texel as it is: no filtering to pay for.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, same ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, same ? GL_NEAREST : GL_LINEAR);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(0);
        // The program was changed without prepare_draw, so the next draw must bind its own again,
        // and all the states switched off above are marked as due.
        bound_program = nullptr;
        mark(DIRTY_ALL);
    }
    // The window's copy of the frame goes to the driver now. A swap need not send it (an
    // offscreen surface's does not), and a software driver would then start it only at the next
    // frame's first drawing call: after the whole of that frame's own work, with its drawing
    // threads long asleep and slower to wake than now, right after they drew this frame.
    glFlush();
    // With the display detached the frame is finished as usual but not shown.
    if (!platform_display_detached()) SDL_GL_SwapWindow(w);
    mark(DIRTY_FBO | DIRTY_RASTER | DIRTY_COLOR_MASK | DIRTY_VIEWPORT);
    count.presents++;
    return GFX_OK;
}

// ---- cursor and gamma ----------------------------------------------------------------------

GfxResult GfxDevice::set_cursor_properties(uint32_t hot_x, uint32_t hot_y, GfxSurface* image) {
    if (!image || image->description().format != GFX_FMT_A8R8G8B8) return GFX_ERR_INVALID_CALL;
    const GfxSurfaceDesc& d = image->description();
    std::vector<uint8_t> pixels((size_t)d.width * d.height * 4);
    // The memory copy is read when there is one, row by row since its pitch may be wider;
    // otherwise the pixels come from the card.
    if (image->has_memory_copy()) {
        for (uint32_t y = 0; y < d.height; y++)
            std::memcpy(pixels.data() + (size_t)y * d.width * 4,
                        image->memory().data() + (size_t)y * image->pitch(), (size_t)d.width * 4);
    } else {
        read_surface(image, GfxRect{0, 0, (int32_t)d.width, (int32_t)d.height}, pixels.data(), d.width * 4);
    }
    // SDL does not copy the pixels into this surface, so the vector has to live until the cursor
    // is made. The masks say that alpha is in the top byte of each 32-bit word and blue in the
    // lowest.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceFrom(pixels.data(), (int)d.width, (int)d.height, 32, (int)d.width * 4, 0x00FF0000,
                                 0x0000FF00, 0x000000FF, 0xFF000000);
    if (!s) return GFX_ERR_INVALID_CALL;
    // The image has been checked and read by now, so a run without a display gets the same errors
    // for a bad one but makes no cursor.
    if (platform_display_detached()) {
        SDL_FreeSurface(s);
        return GFX_OK;
    }
    SDL_Cursor* c = SDL_CreateColorCursor(s, (int)hot_x, (int)hot_y);
    SDL_FreeSurface(s);
    if (!c) return GFX_ERR_NOT_AVAILABLE;
    SDL_SetCursor(c);
    // The old cursor is freed only after the new one is in use. If making the new one failed, the
    // old one stays.
    if (cursor) SDL_FreeCursor(cursor);
    cursor = c;
    return GFX_OK;
}

void GfxDevice::set_cursor_position(int32_t, int32_t, uint32_t) {
    // The cursor image follows the system mouse; nothing to move.
}

int32_t GfxDevice::show_cursor(int32_t show) {
    // Asked before the change, because the caller is told whether the cursor was visible until
    // now.
    int was = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return was == SDL_ENABLE ? 1 : 0;
}

void GfxDevice::set_gamma_ramp(uint32_t, uint32_t, const GfxGammaRamp* ramp) {
    if (!ramp) return;
    gamma = *ramp;
    gamma_identity = true;
    // The division ignores the low part of each 16-bit value: anything from 257 * i to 257 * i +
    // 256 counts as unchanged for step i. The loop stops at the first step that differs in any
    // channel.
    for (int i = 0; i < 256 && gamma_identity; i++)
        gamma_identity = gamma.red[i] / 257 == i && gamma.green[i] / 257 == i && gamma.blue[i] / 257 == i;
    // The window holds 8 bits a channel, so the ramp is kept as the 8-bit values it shows.
    for (int i = 0; i < 256; i++) {
        // For example 32768 becomes 128 and is kept as 128 / 255, about 0.502. The fourth value is
        // only there because the program's array is made of vec4s.
        gamma_steps[i * 4] = eight_bits(gamma.red[i]) / 255.0f;
        gamma_steps[i * 4 + 1] = eight_bits(gamma.green[i]) / 255.0f;
        gamma_steps[i * 4 + 2] = eight_bits(gamma.blue[i]) / 255.0f;
        gamma_steps[i * 4 + 3] = 1.0f;
    }
    // Both present programs hold a ramp of their own, so both have to receive the new one before
    // their next frame.
    present_ramp_sent[0] = present_ramp_sent[1] = false;
}

void GfxDevice::get_gamma_ramp(uint32_t, GfxGammaRamp* out) const {
    // Gives back the 16-bit ramp as it was set, not the rounded steps.
    if (out) *out = gamma;
}
