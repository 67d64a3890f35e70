/*
 * Defines the constants, plain records and small inline helpers that the 3D layer passes around;
 * it holds no state. Callers describe work with state ids and values, which travel as 32-bit
 * words, and get a GfxResult back. Most enums have a fixed uint32_t base, so their values mix
 * freely with the uint32_t fields and parameters that carry them. Some enums are bit masks meant
 * to be combined, others are plain codes to be compared for equality, and a few pack both into one
 * word. The helpers build or take apart such words: float bits, shader versions and
 * texture-coordinate size codes.
 */
#pragma once
// The vocabulary of our 3D device: state names, their values, formats, capability bits and
// the small records that travel through the device's calls.
//
// The device keeps the conventions the game was written against: row-vector matrices
// (a point p becomes p x M, translation in the fourth row), depth from 0 to 1, clockwise
// front faces, texture coordinates with (0, 0) at the top-left texel, pixel centres on
// integer screen coordinates, and colours as 32-bit words 0xAARRGGBB (bytes B, G, R, A in
// memory). The values of operations, arguments, blend factors, formats and the like are
// the ones the game's data files and tables store, so they are fixed numbers here.
// State identifiers themselves are ours and dense, so the device can keep them in arrays.
#include <cstdint>

// ---- results ---------------------------------------------------------------------------
using GfxResult = int32_t;
// The failure codes have the top bit set, so the cast to a signed 32-bit type makes them negative:
// 0x8876086C becomes -2005530516. A new failure code must keep that bit or gfx_failed will take it
// for success.
enum : GfxResult {
    GFX_OK = 0,
    GFX_ERR_WRONG_TEXTURE_FORMAT = (GfxResult)0x88760818,
    GFX_ERR_UNSUPPORTED_COLOR_OPERATION = (GfxResult)0x88760819,
    GFX_ERR_CONFLICTING_RENDER_STATE = (GfxResult)0x88760821,
    GFX_ERR_TOO_MANY_OPERATIONS = (GfxResult)0x88760822,
    GFX_ERR_DEVICE_LOST = (GfxResult)0x88760868,
    GFX_ERR_DEVICE_NOT_RESET = (GfxResult)0x88760869,
    GFX_ERR_NOT_AVAILABLE = (GfxResult)0x8876086A,
    GFX_ERR_OUT_OF_VIDEO_MEMORY = (GfxResult)0x8876017C,
    GFX_ERR_INVALID_CALL = (GfxResult)0x8876086C,
    GFX_ERR_NOT_FOUND = (GfxResult)0x88760866,
    GFX_ERR_OUT_OF_MEMORY = (GfxResult)0x8007000E,
    GFX_ERR_FAIL = (GfxResult)0x80004005,
};
// Tests the sign only, so zero and any positive value count as success.
inline bool gfx_failed(GfxResult r) {
    return r < 0;
}
// The symbolic name of a result ("D3DERR_INVALIDCALL" and so on), null for unknown codes.
const char* gfx_result_name(GfxResult r);

// ---- formats (stored in files and tables: fixed values) -------------------------------
enum GfxFormat : uint32_t {
    // Channel names run from the highest bits to the lowest. A8R8G8B8 is therefore B, G, R, A in
    // little-endian memory, while A8B8G8R8 is R, G, B, A.
    GFX_FMT_UNKNOWN = 0,
    GFX_FMT_R8G8B8 = 20,
    GFX_FMT_A8R8G8B8 = 21,
    GFX_FMT_X8R8G8B8 = 22,
    GFX_FMT_R5G6B5 = 23,
    GFX_FMT_X1R5G5B5 = 24,
    GFX_FMT_A1R5G5B5 = 25,
    GFX_FMT_A4R4G4B4 = 26,
    GFX_FMT_R3G3B2 = 27,
    GFX_FMT_A8 = 28,
    GFX_FMT_A8R3G3B2 = 29,
    GFX_FMT_X4R4G4B4 = 30,
    GFX_FMT_A2B10G10R10 = 31,
    GFX_FMT_A8B8G8R8 = 32,
    GFX_FMT_X8B8G8R8 = 33,
    GFX_FMT_G16R16 = 34,
    GFX_FMT_A2R10G10B10 = 35,
    GFX_FMT_A16B16G16R16 = 36,
    GFX_FMT_A8P8 = 40,
    GFX_FMT_P8 = 41,
    GFX_FMT_L8 = 50,
    GFX_FMT_A8L8 = 51,
    GFX_FMT_A4L4 = 52,
    GFX_FMT_V8U8 = 60,
    GFX_FMT_L6V5U5 = 61,
    GFX_FMT_X8L8V8U8 = 62,
    GFX_FMT_Q8W8V8U8 = 63,
    GFX_FMT_V16U16 = 64,
    GFX_FMT_D16_LOCKABLE = 70,
    GFX_FMT_D32 = 71,
    GFX_FMT_D15S1 = 73,
    GFX_FMT_D24S8 = 75,
    GFX_FMT_D24X8 = 77,
    GFX_FMT_D24X4S4 = 79,
    GFX_FMT_D16 = 80,
    GFX_FMT_D32F_LOCKABLE = 82,
    GFX_FMT_L16 = 81,
    GFX_FMT_INDEX16 = 101,
    GFX_FMT_INDEX32 = 102,
    GFX_FMT_R16F = 111,
    GFX_FMT_G16R16F = 112,
    GFX_FMT_A16B16G16R16F = 113,
    GFX_FMT_R32F = 114,
    GFX_FMT_G32R32F = 115,
    GFX_FMT_A32B32G32R32F = 116,
    GFX_FMT_DXT1 = 0x31545844, // four-character codes "DXT1" ...
    // The low byte comes first: 0x44 'D', 0x58 'X', 0x54 'T', then the digit, so the five codes
    // differ only in their top byte. They are far too large to index an array directly.
    GFX_FMT_DXT2 = 0x32545844,
    GFX_FMT_DXT3 = 0x33545844,
    GFX_FMT_DXT4 = 0x34545844,
    GFX_FMT_DXT5 = 0x35545844,
};

enum GfxPool : uint32_t {
    GFX_POOL_DEFAULT = 0,
    GFX_POOL_MANAGED = 1,
    GFX_POOL_SYSTEMMEM = 2,
    GFX_POOL_SCRATCH = 3
};

enum GfxUsage : uint32_t {
    // Bits to be combined. GfxTexture tests RENDERTARGET and DEPTHSTENCIL together to skip the
    // black first upload, and AUTOGENMIPMAP to rebuild the chain when level 0 is unlocked.
    GFX_USAGE_RENDERTARGET = 0x1,
    GFX_USAGE_DEPTHSTENCIL = 0x2,
    GFX_USAGE_WRITEONLY = 0x8,
    GFX_USAGE_SOFTWAREPROCESSING = 0x10,
    GFX_USAGE_DONOTCLIP = 0x20,
    GFX_USAGE_POINTS = 0x40,
    GFX_USAGE_DYNAMIC = 0x200,
    GFX_USAGE_AUTOGENMIPMAP = 0x400,
};

enum GfxLockFlags : uint32_t {
    GFX_LOCK_READONLY = 0x10,
    GFX_LOCK_NOSYSLOCK = 0x800,
    GFX_LOCK_NOOVERWRITE = 0x1000,
    GFX_LOCK_DISCARD = 0x2000,
    GFX_LOCK_DONOTWAIT = 0x4000,
    GFX_LOCK_NO_DIRTY_UPDATE = 0x8000,
};

enum GfxResourceType : uint32_t {
    GFX_RTYPE_SURFACE = 1,
    GFX_RTYPE_TEXTURE = 3,
    // This value is what makes GfxTexture allocate six faces instead of one.
    GFX_RTYPE_CUBETEXTURE = 5,
    GFX_RTYPE_VERTEXBUFFER = 6,
    GFX_RTYPE_INDEXBUFFER = 7,
};

enum GfxCubeFace : uint32_t {
    // The order matches GL's consecutive cube-face targets. GfxTexture adds the face number to
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X, so renumbering a face would send its pixels to another side.
    GFX_CUBE_POSITIVE_X = 0,
    GFX_CUBE_NEGATIVE_X = 1,
    GFX_CUBE_POSITIVE_Y = 2,
    GFX_CUBE_NEGATIVE_Y = 3,
    GFX_CUBE_POSITIVE_Z = 4,
    GFX_CUBE_NEGATIVE_Z = 5,
};

enum GfxMultisample : uint32_t { GFX_MULTISAMPLE_NONE = 0, GFX_MULTISAMPLE_NONMASKABLE = 1 };

enum GfxSwapEffect : uint32_t {
    GFX_SWAPEFFECT_DISCARD = 1,
    GFX_SWAPEFFECT_FLIP = 2,
    GFX_SWAPEFFECT_COPY = 3
};

// The immediate value uses the top bit and does not fit a signed 32-bit integer, hence the
// unsigned base type.
enum : uint32_t { GFX_PRESENT_INTERVAL_ONE = 1, GFX_PRESENT_INTERVAL_IMMEDIATE = 0x80000000u };

// Bits to be combined: colour and depth together are 1 | 2 = 3.
enum GfxClearFlags : uint32_t { GFX_CLEAR_TARGET = 1, GFX_CLEAR_ZBUFFER = 2, GFX_CLEAR_STENCIL = 4 };

// Vertex-processing choices at device creation.
enum GfxCreateFlags : uint32_t {
    GFX_CREATE_SOFTWARE_VP = 0x20,
    GFX_CREATE_HARDWARE_VP = 0x40,
    GFX_CREATE_MIXED_VP = 0x80,
};

// ---- render states (ids are ours) -----------------------------------------------------
enum GfxRenderState : uint32_t {
    // Numbering starts at 0 and follows the order of the list. Inserting an entry shifts every
    // later id, so a table filled by position has to change with it.
    GFX_RS_ZENABLE,
    GFX_RS_FILLMODE,
    GFX_RS_SHADEMODE,
    GFX_RS_ZWRITEENABLE,
    GFX_RS_ALPHATESTENABLE,
    GFX_RS_LASTPIXEL,
    GFX_RS_SRCBLEND,
    GFX_RS_DESTBLEND,
    GFX_RS_CULLMODE,
    GFX_RS_ZFUNC,
    GFX_RS_ALPHAREF,
    GFX_RS_ALPHAFUNC,
    GFX_RS_DITHERENABLE,
    GFX_RS_ALPHABLENDENABLE,
    GFX_RS_FOGENABLE,
    GFX_RS_SPECULARENABLE,
    GFX_RS_FOGCOLOR,
    GFX_RS_FOGTABLEMODE,
    // States marked "float bits" are written with gfx_float_bits and read with gfx_bits_float. A
    // plain integer 1 stored here would read back as a tiny number near 1.4e-45, not as 1.0.
    GFX_RS_FOGSTART,   // float bits
    GFX_RS_FOGEND,     // float bits
    GFX_RS_FOGDENSITY, // float bits
    GFX_RS_RANGEFOGENABLE,
    GFX_RS_STENCILENABLE,
    GFX_RS_STENCILFAIL,
    GFX_RS_STENCILZFAIL,
    GFX_RS_STENCILPASS,
    GFX_RS_STENCILFUNC,
    GFX_RS_STENCILREF,
    GFX_RS_STENCILMASK,
    GFX_RS_STENCILWRITEMASK,
    GFX_RS_TEXTUREFACTOR,
    GFX_RS_WRAP0, // accepted and kept; texture wrapping of coordinates is not emulated
    GFX_RS_CLIPPING,
    GFX_RS_LIGHTING,
    GFX_RS_AMBIENT,
    GFX_RS_FOGVERTEXMODE,
    GFX_RS_COLORVERTEX,
    GFX_RS_LOCALVIEWER,
    GFX_RS_NORMALIZENORMALS,
    GFX_RS_DIFFUSEMATERIALSOURCE,
    GFX_RS_SPECULARMATERIALSOURCE,
    GFX_RS_AMBIENTMATERIALSOURCE,
    GFX_RS_EMISSIVEMATERIALSOURCE,
    GFX_RS_VERTEXBLEND,
    GFX_RS_CLIPPLANEENABLE,
    GFX_RS_POINTSIZE,     // float bits
    GFX_RS_POINTSIZE_MIN, // float bits
    GFX_RS_POINTSPRITEENABLE,
    GFX_RS_POINTSCALEENABLE,
    GFX_RS_POINTSCALE_A, // float bits
    GFX_RS_POINTSCALE_B, // float bits
    GFX_RS_POINTSCALE_C, // float bits
    GFX_RS_MULTISAMPLEANTIALIAS,
    GFX_RS_MULTISAMPLEMASK,
    GFX_RS_POINTSIZE_MAX, // float bits
    GFX_RS_COLORWRITEENABLE,
    GFX_RS_BLENDOP,
    GFX_RS_SCISSORTESTENABLE,
    GFX_RS_SLOPESCALEDEPTHBIAS, // float bits
    GFX_RS_TWOSIDEDSTENCILMODE,
    // The CCW states serve counter-clockwise triangles when two-sided stencil is on, and the plain
    // stencil states then serve the clockwise ones. There is no CCW reference, mask or write mask,
    // so both sides share those three.
    GFX_RS_CCW_STENCILFAIL,
    GFX_RS_CCW_STENCILZFAIL,
    GFX_RS_CCW_STENCILPASS,
    GFX_RS_CCW_STENCILFUNC,
    GFX_RS_BLENDFACTOR,
    GFX_RS_DEPTHBIAS, // float bits
    // While this is off, alpha blends with the same factors and operation as colour, and the three
    // states after it have no effect.
    GFX_RS_SEPARATEALPHABLENDENABLE,
    GFX_RS_SRCBLENDALPHA,
    GFX_RS_DESTBLENDALPHA,
    GFX_RS_BLENDOPALPHA,
    // The number of states, not a state: it must stay last so that arrays sized by it cover every
    // id.
    GFX_RS_COUNT
};

// ---- texture-stage states (ids ours) and sampler states (ids ours) --------------------
enum GfxStageState : uint32_t {
    GFX_TSS_COLOROP,
    GFX_TSS_COLORARG1,
    GFX_TSS_COLORARG2,
    GFX_TSS_ALPHAOP,
    GFX_TSS_ALPHAARG1,
    GFX_TSS_ALPHAARG2,
    GFX_TSS_BUMPENVMAT00, // float bits
    GFX_TSS_BUMPENVMAT01,
    GFX_TSS_BUMPENVMAT10,
    GFX_TSS_BUMPENVMAT11,
    GFX_TSS_TEXCOORDINDEX,
    GFX_TSS_BUMPENVLSCALE,
    GFX_TSS_BUMPENVLOFFSET,
    GFX_TSS_TEXTURETRANSFORMFLAGS,
    GFX_TSS_COLORARG0,
    GFX_TSS_ALPHAARG0,
    GFX_TSS_RESULTARG,
    GFX_TSS_CONSTANT,
    GFX_TSS_COUNT
};

enum GfxSamplerState : uint32_t {
    GFX_SAMP_ADDRESSU,
    GFX_SAMP_ADDRESSV,
    GFX_SAMP_ADDRESSW,
    GFX_SAMP_BORDERCOLOR,
    GFX_SAMP_MAGFILTER,
    GFX_SAMP_MINFILTER,
    GFX_SAMP_MIPFILTER,
    GFX_SAMP_MIPMAPLODBIAS, // float bits
    GFX_SAMP_MAXMIPLEVEL,
    GFX_SAMP_MAXANISOTROPY,
    GFX_SAMP_COUNT
};

// ---- state values (fixed numbers) ------------------------------------------------------
enum GfxTextureOp : uint32_t {
    // Operations count from 1, so a zeroed stage record holds no valid operation.
    GFX_TOP_DISABLE = 1,
    GFX_TOP_SELECTARG1 = 2,
    GFX_TOP_SELECTARG2 = 3,
    GFX_TOP_MODULATE = 4,
    GFX_TOP_MODULATE2X = 5,
    GFX_TOP_MODULATE4X = 6,
    GFX_TOP_ADD = 7,
    GFX_TOP_ADDSIGNED = 8,
    GFX_TOP_ADDSIGNED2X = 9,
    GFX_TOP_SUBTRACT = 10,
    GFX_TOP_ADDSMOOTH = 11,
    GFX_TOP_BLENDDIFFUSEALPHA = 12,
    GFX_TOP_BLENDTEXTUREALPHA = 13,
    GFX_TOP_BLENDFACTORALPHA = 14,
    GFX_TOP_BLENDTEXTUREALPHAPM = 15,
    GFX_TOP_BLENDCURRENTALPHA = 16,
    GFX_TOP_PREMODULATE = 17,
    GFX_TOP_MODULATEALPHA_ADDCOLOR = 18,
    GFX_TOP_MODULATECOLOR_ADDALPHA = 19,
    GFX_TOP_MODULATEINVALPHA_ADDCOLOR = 20,
    GFX_TOP_MODULATEINVCOLOR_ADDALPHA = 21,
    GFX_TOP_BUMPENVMAP = 22,
    GFX_TOP_BUMPENVMAPLUMINANCE = 23,
    GFX_TOP_DOTPRODUCT3 = 24,
    GFX_TOP_MULTIPLYADD = 25,
    GFX_TOP_LERP = 26,
};

enum GfxTextureArg : uint32_t {
    GFX_TA_DIFFUSE = 0,
    GFX_TA_CURRENT = 1,
    GFX_TA_TEXTURE = 2,
    GFX_TA_TFACTOR = 3,
    GFX_TA_SPECULAR = 4,
    GFX_TA_TEMP = 5,
    GFX_TA_CONSTANT = 6,
    // The low four bits pick the source, and the two flags after it modify what was read. 0x12 is
    // the texture inverted (one minus the value), and 0x22 is the texture's alpha copied to all
    // channels. Mask with this before comparing against a source.
    GFX_TA_SELECTMASK = 0xF,
    GFX_TA_COMPLEMENT = 0x10,
    GFX_TA_ALPHAREPLICATE = 0x20,
};

enum GfxTexCoordIndex : uint32_t {
    // These codes sit in the upper half of the TEXCOORDINDEX state, and the lower half holds a
    // coordinate-set number. 0x20001 is the camera-space position combined with index 1, so the
    // two halves must be separated before either is used.
    GFX_TCI_PASSTHRU = 0,
    GFX_TCI_CAMERASPACENORMAL = 0x10000,
    GFX_TCI_CAMERASPACEPOSITION = 0x20000,
    GFX_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
    GFX_TCI_SPHEREMAP = 0x40000,
};

enum GfxTransformFlags : uint32_t {
    GFX_TTFF_DISABLE = 0,
    GFX_TTFF_COUNT1 = 1,
    GFX_TTFF_COUNT2 = 2,
    GFX_TTFF_COUNT3 = 3,
    GFX_TTFF_COUNT4 = 4,
    // A flag added to one of the counts, not a count of its own. With COUNT3 it makes 256 + 3 =
    // 259: three coordinates, the first two divided by the third.
    GFX_TTFF_PROJECTED = 256,
};

enum GfxBlend : uint32_t {
    GFX_BLEND_ZERO = 1,
    GFX_BLEND_ONE = 2,
    GFX_BLEND_SRCCOLOR = 3,
    GFX_BLEND_INVSRCCOLOR = 4,
    GFX_BLEND_SRCALPHA = 5,
    GFX_BLEND_INVSRCALPHA = 6,
    GFX_BLEND_DESTALPHA = 7,
    GFX_BLEND_INVDESTALPHA = 8,
    GFX_BLEND_DESTCOLOR = 9,
    GFX_BLEND_INVDESTCOLOR = 10,
    GFX_BLEND_SRCALPHASAT = 11,
    // Names both factors at once: source alpha for the source and one minus source alpha for the
    // destination, so the separate destination factor is ignored. The inverse variant below swaps
    // the two.
    GFX_BLEND_BOTHSRCALPHA = 12,
    GFX_BLEND_BOTHINVSRCALPHA = 13,
    GFX_BLEND_BLENDFACTOR = 14,
    GFX_BLEND_INVBLENDFACTOR = 15,
};

enum GfxBlendOp : uint32_t {
    GFX_BLENDOP_ADD = 1,
    GFX_BLENDOP_SUBTRACT = 2,
    GFX_BLENDOP_REVSUBTRACT = 3,
    GFX_BLENDOP_MIN = 4,
    GFX_BLENDOP_MAX = 5,
};

enum GfxCmpFunc : uint32_t {
    // One less than the value is a three-bit mask: 1 for less, 2 for equal, 4 for greater.
    // LESSEQUAL is 4, and 4 - 1 = 3 = less | equal. GL's comparison constants run in the same
    // order from GL_NEVER, so GL_NEVER + value - 1 gives the matching one.
    GFX_CMP_NEVER = 1,
    GFX_CMP_LESS = 2,
    GFX_CMP_EQUAL = 3,
    GFX_CMP_LESSEQUAL = 4,
    GFX_CMP_GREATER = 5,
    GFX_CMP_NOTEQUAL = 6,
    GFX_CMP_GREATEREQUAL = 7,
    GFX_CMP_ALWAYS = 8,
};

enum GfxStencilOp : uint32_t {
    GFX_STENCILOP_KEEP = 1,
    GFX_STENCILOP_ZERO = 2,
    GFX_STENCILOP_REPLACE = 3,
    // The SAT forms stop at the ends of the range, while INCR and DECR wrap: in an 8-bit stencil
    // 255 stays 255 with INCRSAT and becomes 0 with INCR.
    GFX_STENCILOP_INCRSAT = 4,
    GFX_STENCILOP_DECRSAT = 5,
    GFX_STENCILOP_INVERT = 6,
    GFX_STENCILOP_INCR = 7,
    GFX_STENCILOP_DECR = 8,
};

// The value names the winding that is thrown away, not the one kept. As front faces are clockwise,
// GFX_CULL_CCW is the one that hides back faces.
enum GfxCull : uint32_t { GFX_CULL_NONE = 1, GFX_CULL_CW = 2, GFX_CULL_CCW = 3 };
enum GfxFill : uint32_t { GFX_FILL_POINT = 1, GFX_FILL_WIREFRAME = 2, GFX_FILL_SOLID = 3 };
enum GfxShade : uint32_t { GFX_SHADE_FLAT = 1, GFX_SHADE_GOURAUD = 2 };
enum GfxZBuffer : uint32_t { GFX_ZB_FALSE = 0, GFX_ZB_TRUE = 1, GFX_ZB_USEW = 2 };
enum GfxFogMode : uint32_t { GFX_FOG_NONE = 0, GFX_FOG_EXP = 1, GFX_FOG_EXP2 = 2, GFX_FOG_LINEAR = 3 };
enum GfxMaterialSource : uint32_t { GFX_MCS_MATERIAL = 0, GFX_MCS_COLOR1 = 1, GFX_MCS_COLOR2 = 2 };
// One weight per vertex blends two world matrices, GFX_TS_WORLD and GFX_TS_WORLD1. The second
// weight is implied: a stored 0.75 leaves 0.25 for the second matrix.
enum GfxVertexBlend : uint32_t { GFX_VBF_DISABLE = 0, GFX_VBF_1WEIGHTS = 1 };

enum GfxTextureAddress : uint32_t {
    GFX_TADDRESS_WRAP = 1,
    GFX_TADDRESS_MIRROR = 2,
    GFX_TADDRESS_CLAMP = 3,
    GFX_TADDRESS_BORDER = 4,
    GFX_TADDRESS_MIRRORONCE = 5,
};

enum GfxTextureFilter : uint32_t {
    GFX_TEXF_NONE = 0,
    GFX_TEXF_POINT = 1,
    GFX_TEXF_LINEAR = 2,
    GFX_TEXF_ANISOTROPIC = 3,
    // The numbers jump from 3 to 6, so an array indexed by filter needs eight entries, with 4 and
    // 5 unused.
    GFX_TEXF_PYRAMIDALQUAD = 6,
    GFX_TEXF_GAUSSIANQUAD = 7,
};

enum GfxColorWrite : uint32_t {
    // All four channels together are 15. The bit order is red, green, blue, alpha, which is not
    // the byte order of a colour word.
    GFX_COLORWRITE_RED = 1,
    GFX_COLORWRITE_GREEN = 2,
    GFX_COLORWRITE_BLUE = 4,
    GFX_COLORWRITE_ALPHA = 8
};

enum GfxPrimitiveType : uint32_t {
    // Draws are counted in primitives, and the type decides the vertices needed: 10 triangles take
    // 30 as a list but 12 as a strip or a fan.
    GFX_PT_POINTLIST = 1,
    GFX_PT_LINELIST = 2,
    GFX_PT_LINESTRIP = 3,
    GFX_PT_TRIANGLELIST = 4,
    GFX_PT_TRIANGLESTRIP = 5,
    GFX_PT_TRIANGLEFAN = 6,
};

enum GfxTransformState : uint32_t {
    GFX_TS_WORLD,
    GFX_TS_WORLD1,
    GFX_TS_VIEW,
    GFX_TS_PROJECTION,
    GFX_TS_TEXTURE0,
    // TEXTURE0 is 4, so the count is 12 and ids 4 to 11 are the matrices of eight texture stages.
    // Stages above 0 have no name of their own and are reached as GFX_TS_TEXTURE0 + stage.
    GFX_TS_COUNT = GFX_TS_TEXTURE0 + 8
};

enum GfxLightType : uint32_t { GFX_LIGHT_POINT = 1, GFX_LIGHT_SPOT = 2, GFX_LIGHT_DIRECTIONAL = 3 };

// ---- flexible vertex formats (codes stored in the vertex-format table: fixed values) --
enum GfxFvf : uint32_t {
    // The position part is a code, not a set of flags: XYZB1 (0x6) contains the bits of both XYZ
    // and XYZRHW. Apply this mask and compare for equality; testing single bits mistakes one
    // layout for another.
    GFX_FVF_POSITION_MASK = 0x400E,
    GFX_FVF_XYZ = 0x2,
    GFX_FVF_XYZRHW = 0x4,
    GFX_FVF_XYZB1 = 0x6,
    GFX_FVF_XYZB2 = 0x8,
    GFX_FVF_XYZB3 = 0xA,
    GFX_FVF_XYZB4 = 0xC,
    GFX_FVF_XYZB5 = 0xE,
    GFX_FVF_XYZW = 0x4002,
    GFX_FVF_NORMAL = 0x10,
    GFX_FVF_PSIZE = 0x20,
    GFX_FVF_DIFFUSE = 0x40,
    GFX_FVF_SPECULAR = 0x80,
    // The count of coordinate sets is (fvf & mask) >> 8. For example 0x252 is position, normal,
    // diffuse colour and two sets. With two floats per set, a vertex takes 12 + 12 + 4 + 16 = 44
    // bytes.
    GFX_FVF_TEXCOUNT_MASK = 0xF00,
    GFX_FVF_TEXCOUNT_SHIFT = 8,
    // The last blend value is then four packed bytes of matrix indices rather than a float weight;
    // both forms take four bytes.
    GFX_FVF_LASTBETA_UBYTE4 = 0x1000,
    GFX_FVF_LASTBETA_D3DCOLOR = 0x8000,
};
// Size code of texture-coordinate set i (bits 16 + 2i): 0 two floats, 1 three, 2 four, 3 one.
inline uint32_t gfx_fvf_texcoord_size3(int i) {
    // Gives the code for three floats: set 1 yields 1 << 18 = 0x40000. i must be 0 to 7, since set
    // 8 would shift by 32, which is undefined for a 32-bit value.
    return 1u << (16 + 2 * i);
}

// ---- vertex declarations ---------------------------------------------------------------
enum GfxDeclType : uint8_t {
    // For the float types the number of components is the value plus one. Types ending in N are
    // normalised, so a byte of 255 reads as 1.0 in UBYTE4N but as 255 in UBYTE4.
    GFX_DECLTYPE_FLOAT1 = 0,
    GFX_DECLTYPE_FLOAT2 = 1,
    GFX_DECLTYPE_FLOAT3 = 2,
    GFX_DECLTYPE_FLOAT4 = 3,
    GFX_DECLTYPE_D3DCOLOR = 4,
    GFX_DECLTYPE_UBYTE4 = 5,
    GFX_DECLTYPE_SHORT2 = 6,
    GFX_DECLTYPE_SHORT4 = 7,
    GFX_DECLTYPE_UBYTE4N = 8,
    GFX_DECLTYPE_SHORT2N = 9,
    GFX_DECLTYPE_SHORT4N = 10,
    GFX_DECLTYPE_USHORT2N = 11,
    GFX_DECLTYPE_USHORT4N = 12,
    GFX_DECLTYPE_FLOAT16_2 = 15,
    GFX_DECLTYPE_FLOAT16_4 = 16,
    GFX_DECLTYPE_UNUSED = 17,
};

enum GfxDeclUsage : uint8_t {
    GFX_DECLUSAGE_POSITION = 0,
    GFX_DECLUSAGE_BLENDWEIGHT = 1,
    GFX_DECLUSAGE_BLENDINDICES = 2,
    GFX_DECLUSAGE_NORMAL = 3,
    GFX_DECLUSAGE_PSIZE = 4,
    GFX_DECLUSAGE_TEXCOORD = 5,
    GFX_DECLUSAGE_TANGENT = 6,
    GFX_DECLUSAGE_BINORMAL = 7,
    // Marks positions that are already in screen space, the counterpart of XYZRHW in the
    // vertex-format codes. The value 8 before it is not used here.
    GFX_DECLUSAGE_POSITIONT = 9,
    GFX_DECLUSAGE_COLOR = 10,
    GFX_DECLUSAGE_FOG = 11,
};

struct GfxVertexElement {
    // The value 0xFF is taken by GFX_DECL_END, so no real element may use it. A list without that
    // end element gives a reader no place to stop.
    uint16_t stream;
    uint16_t offset;
    uint8_t type;   // GfxDeclType
    uint8_t method; // always 0 (default)
    uint8_t usage;  // GfxDeclUsage
    // Tells apart elements with the same usage, such as texture coordinates 0 and 1.
    uint8_t usage_index;
};
// The element that ends a declaration list.
constexpr GfxVertexElement GFX_DECL_END = {0xFF, 0, GFX_DECLTYPE_UNUSED, 0, 0, 0};

// ---- capability bits (fixed values) ----------------------------------------------------
enum : uint32_t {
    // dev_caps
    GFX_DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    // A bit has meaning only within the GfxCaps field its group is named for, because the groups
    // reuse numbers: 0x20 is CULLCW, SQUAREONLY, MIRRORONCE and LOCALVIEWER in four different
    // fields.
    GFX_DEVCAPS_DRAWPRIMITIVES2EX = 0x8000,
    GFX_DEVCAPS_HWRASTERIZATION = 0x80000,
    GFX_DEVCAPS_PUREDEVICE = 0x100000,
    // primitive_misc_caps
    GFX_PMISCCAPS_MASKZ = 0x2,
    GFX_PMISCCAPS_CULLNONE = 0x10,
    GFX_PMISCCAPS_CULLCW = 0x20,
    GFX_PMISCCAPS_CULLCCW = 0x40,
    GFX_PMISCCAPS_COLORWRITEENABLE = 0x80,
    GFX_PMISCCAPS_CLIPTLVERTS = 0x200,
    GFX_PMISCCAPS_BLENDOP = 0x800,
    GFX_PMISCCAPS_SEPARATEALPHABLEND = 0x20000,
    // raster_caps
    GFX_PRASTERCAPS_DITHER = 0x1,
    GFX_PRASTERCAPS_ZTEST = 0x10,
    GFX_PRASTERCAPS_FOGVERTEX = 0x80,
    GFX_PRASTERCAPS_FOGTABLE = 0x100,
    GFX_PRASTERCAPS_MIPMAPLODBIAS = 0x2000,
    GFX_PRASTERCAPS_FOGRANGE = 0x10000,
    GFX_PRASTERCAPS_ANISOTROPY = 0x20000,
    GFX_PRASTERCAPS_WFOG = 0x100000,
    GFX_PRASTERCAPS_ZFOG = 0x200000,
    GFX_PRASTERCAPS_SCISSORTEST = 0x1000000,
    GFX_PRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x2000000,
    GFX_PRASTERCAPS_DEPTHBIAS = 0x4000000,
    // texture_caps
    GFX_PTEXTURECAPS_PERSPECTIVE = 0x1,
    // Unlike its neighbours, this bit and the next one are restrictions: setting them takes
    // abilities away.
    GFX_PTEXTURECAPS_POW2 = 0x2,        // sides must be powers of two
    GFX_PTEXTURECAPS_SQUAREONLY = 0x20, // width and height must be equal
    GFX_PTEXTURECAPS_ALPHA = 0x4,
    GFX_PTEXTURECAPS_PROJECTED = 0x400,
    GFX_PTEXTURECAPS_CUBEMAP = 0x800,
    GFX_PTEXTURECAPS_MIPMAP = 0x4000,
    GFX_PTEXTURECAPS_MIPCUBEMAP = 0x10000,
    // texture_filter_caps (and cube_texture_filter_caps)
    GFX_PTFILTERCAPS_MINFPOINT = 0x100,
    // Minification bits start at 0x100 and the magnification bits are the same ones shifted left
    // by 16: linear is 0x200 and 0x2000000.
    GFX_PTFILTERCAPS_MINFLINEAR = 0x200,
    GFX_PTFILTERCAPS_MINFANISOTROPIC = 0x400,
    GFX_PTFILTERCAPS_MINFPYRAMIDALQUAD = 0x800,
    GFX_PTFILTERCAPS_MINFGAUSSIANQUAD = 0x1000,
    GFX_PTFILTERCAPS_MIPFPOINT = 0x10000,
    GFX_PTFILTERCAPS_MIPFLINEAR = 0x20000,
    GFX_PTFILTERCAPS_MAGFPOINT = 0x1000000,
    GFX_PTFILTERCAPS_MAGFLINEAR = 0x2000000,
    GFX_PTFILTERCAPS_MAGFANISOTROPIC = 0x4000000,
    GFX_PTFILTERCAPS_MAGFPYRAMIDALQUAD = 0x8000000,
    GFX_PTFILTERCAPS_MAGFGAUSSIANQUAD = 0x10000000,
    // texture_address_caps
    GFX_PTADDRESSCAPS_WRAP = 0x1,
    GFX_PTADDRESSCAPS_MIRROR = 0x2,
    GFX_PTADDRESSCAPS_CLAMP = 0x4,
    GFX_PTADDRESSCAPS_BORDER = 0x8,
    GFX_PTADDRESSCAPS_INDEPENDENTUV = 0x10,
    // The first four address bits are 1 << (mode - 1), but this one breaks the pattern: mode 5
    // would give 0x10, which INDEPENDENTUV already holds.
    GFX_PTADDRESSCAPS_MIRRORONCE = 0x20,
    // stencil_caps
    GFX_STENCILCAPS_TWOSIDED = 0x100,
    // texture_op_caps: bit (op - 1) for op GfxTextureOp
    GFX_TEXOPCAPS_ADDSIGNED = 0x80,
    // PREMODULATE is operation 17, so its bit is 1 << 16 = 0x10000.
    GFX_TEXOPCAPS_PREMODULATE = 0x10000,
    GFX_TEXOPCAPS_BUMPENVMAP = 0x200000,
    GFX_TEXOPCAPS_BUMPENVMAPLUMINANCE = 0x400000,
    GFX_TEXOPCAPS_DOTPRODUCT3 = 0x800000,
    // fvf_caps
    GFX_FVFCAPS_TEXCOORDCOUNTMASK = 0xFFFF,
    // The low 16 bits of this field are a number of coordinate sets, not flags, so mask them off
    // before testing bits.
    GFX_FVFCAPS_PSIZE = 0x100000,
    // vertex_processing_caps
    GFX_VTXPCAPS_TEXGEN = 0x1,
    GFX_VTXPCAPS_MATERIALSOURCE7 = 0x2,
    GFX_VTXPCAPS_DIRECTIONALLIGHTS = 0x8,
    GFX_VTXPCAPS_POSITIONALLIGHTS = 0x10,
    GFX_VTXPCAPS_LOCALVIEWER = 0x20,
    GFX_VTXPCAPS_TEXGEN_SPHEREMAP = 0x100,
    // cursor_caps
    GFX_CURSORCAPS_COLOR = 0x1,
    // caps2
    GFX_CAPS2_FULLSCREENGAMMA = 0x20000,
    GFX_CAPS2_DYNAMICTEXTURES = 0x20000000,
};

// Shader versions are coded (major << 8) | minor, with the kind in the top half.
inline uint32_t gfx_vs_version(uint32_t major, uint32_t minor) {
    // Version 1.1 becomes 0xFFFE0101. The major number sits above the minor, so versions of the
    // same kind can be compared with < and >=. The minor number must stay below 256 or it runs
    // into the major.
    return 0xFFFE0000u | (major << 8) | minor;
}
inline uint32_t gfx_ps_version(uint32_t major, uint32_t minor) {
    // The different top half makes a pixel version compare greater than a vertex version, so only
    // compare within one kind.
    return 0xFFFF0000u | (major << 8) | minor;
}

// The device's capabilities; see GfxSystem.cpp for the set our device reports.
struct GfxCaps {
    uint32_t device_type;
    uint32_t adapter_ordinal;
    uint32_t caps;
    uint32_t caps2;
    uint32_t caps3;
    uint32_t presentation_intervals;
    uint32_t cursor_caps;
    uint32_t dev_caps;
    uint32_t primitive_misc_caps;
    uint32_t raster_caps;
    uint32_t z_cmp_caps;
    uint32_t src_blend_caps;
    uint32_t dest_blend_caps;
    uint32_t alpha_cmp_caps;
    uint32_t shade_caps;
    uint32_t texture_caps;
    uint32_t texture_filter_caps;
    uint32_t cube_texture_filter_caps;
    uint32_t volume_texture_filter_caps;
    uint32_t texture_address_caps;
    uint32_t volume_texture_address_caps;
    uint32_t line_caps;
    uint32_t max_texture_width;
    uint32_t max_texture_height;
    uint32_t max_volume_extent;
    uint32_t max_texture_repeat;
    uint32_t max_texture_aspect_ratio;
    uint32_t max_anisotropy;
    float max_vertex_w;
    float guard_band_left;
    float guard_band_top;
    float guard_band_right;
    float guard_band_bottom;
    float extents_adjust;
    uint32_t stencil_caps;
    uint32_t fvf_caps;
    uint32_t texture_op_caps;
    uint32_t max_texture_blend_stages;
    uint32_t max_simultaneous_textures;
    uint32_t vertex_processing_caps;
    uint32_t max_active_lights;
    uint32_t max_user_clip_planes;
    uint32_t max_vertex_blend_matrices;
    uint32_t max_vertex_blend_matrix_index;
    float max_point_size;
    uint32_t max_primitive_count;
    uint32_t max_vertex_index;
    uint32_t max_streams;
    uint32_t max_stream_stride;
    uint32_t vertex_shader_version;
    uint32_t max_vertex_shader_const;
    uint32_t pixel_shader_version;
    float pixel_shader_1x_max_value;
    uint32_t dev_caps2;
    uint32_t num_simultaneous_rts;
    uint32_t stretch_rect_filter_caps;
    uint32_t max_ps_const;
};

// ---- records ---------------------------------------------------------------------------
// A matrix in row-vector convention, stored row by row: m[row][column].
struct GfxMatrix {
    // Translation is in m[3][0] to m[3][2]. Read column by column, as GL does by default, the same
    // 16 floats form the transpose, which is what a shader multiplying a matrix by a column vector
    // needs.
    float m[4][4];
};

inline GfxMatrix gfx_matrix_identity() {
    GfxMatrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// a x b: a applied first.
inline GfxMatrix gfx_matrix_multiply(const GfxMatrix& a, const GfxMatrix& b) {
    // Left unset because the loops write all 16 cells. It is separate from the inputs, so the
    // result may be assigned over a or b. Moving x by 5 and then scaling by 2 gives m[3][0] = 5 *
    // 2 = 10, and a point at 1 lands on 2 + 10 = 12.
    GfxMatrix r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

struct GfxVector {
    float x, y, z;
};

// A colour record of lights and materials: floats red, green, blue, alpha.
struct GfxColorValue {
    float r, g, b, a;
};

struct GfxLight {
    uint32_t type; // GfxLightType
    GfxColorValue diffuse;
    GfxColorValue specular;
    GfxColorValue ambient;
    GfxVector position;
    GfxVector direction;
    float range;
    float falloff;
    // In fixed-function lighting the brightness at distance d is 1 / (a0 + a1 * d + a2 * d * d).
    // With 1, 0 and 0.01 a light is at half strength at distance 10.
    float attenuation0;
    float attenuation1;
    float attenuation2;
    float theta; // inner cone angle, radians
    float phi;   // outer cone angle, radians
};

struct GfxMaterial {
    GfxColorValue diffuse;
    // Ambient comes before specular here, but after it in GfxLight, so an initialiser written by
    // position cannot be copied from one record to the other.
    GfxColorValue ambient;
    GfxColorValue specular;
    GfxColorValue emissive;
    float power;
};

struct GfxViewport {
    uint32_t x, y, width, height;
    // Depth z from the projection lands at min_z + z * (max_z - min_z): with 0.5 and 1, a depth of
    // 0.5 becomes 0.75.
    float min_z, max_z;
};

struct GfxRect {
    // The width is right - left, so {0, 0, 64, 32} covers a whole 64 x 32 level.
    int32_t left, top, right, bottom; // right and bottom exclusive
};

struct GfxLockedRect {
    // The distance in bytes from one row to the next, which may be more than the pixels need. Row
    // y starts at (char*)bits + y * pitch; in block formats such a row is a line of 4 x 4 blocks.
    int32_t pitch;
    void* bits;
};

struct GfxSurfaceDesc {
    uint32_t format;
    uint32_t type; // GfxResourceType
    uint32_t usage;
    uint32_t pool;
    uint32_t multisample_type;
    uint32_t multisample_quality;
    uint32_t width;
    uint32_t height;
};

struct GfxBufferDesc {
    uint32_t format; // GFX_FMT_INDEX16/32 for index buffers, 0 for vertex buffers
    uint32_t type;
    uint32_t usage;
    uint32_t pool;
    uint32_t size;
    uint32_t fvf;
};

struct GfxDisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t refresh_rate;
    uint32_t format;
};

// Declared only by name, which is enough for the pointers below and spares every includer the SDL
// headers.
struct SDL_Window;

struct GfxPresentParams {
    // GfxSystem::create_device takes this record through a non-const pointer, so a caller should
    // not count on its fields being unchanged afterwards.
    uint32_t back_buffer_width;
    uint32_t back_buffer_height;
    uint32_t back_buffer_format;
    uint32_t back_buffer_count;
    uint32_t multisample_type;
    uint32_t multisample_quality;
    uint32_t swap_effect;
    SDL_Window* device_window;
    int32_t windowed;
    int32_t enable_auto_depth_stencil;
    uint32_t auto_depth_stencil_format;
    uint32_t flags;
    uint32_t full_screen_refresh_rate;
    uint32_t presentation_interval;
};

struct GfxAdapterIdentifier {
    // The text must fit with its closing zero: 511 characters here and 31 in device_name.
    char driver[512];
    char description[512];
    char device_name[32];
    uint32_t vendor_id;
    uint32_t device_id;
};

struct GfxGammaRamp {
    // Indexed by the 8-bit input level, with a 16-bit output. A ramp that changes nothing holds i
    // * 257, which takes 255 to 65535.
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

struct GfxCreationParams {
    uint32_t adapter_ordinal;
    uint32_t device_type;
    SDL_Window* focus_window;
    uint32_t behavior_flags;
};

// Bit patterns of floats, for states that carry floats.
inline uint32_t gfx_float_bits(float f) {
    union {
        float f;
        uint32_t u;
    } v;
    // Keeps the bit pattern and converts nothing: 1.0f gives 0x3F800000, where a cast would give
    // 1.
    v.f = f;
    return v.u;
}
inline float gfx_bits_float(uint32_t u) {
    union {
        float f;
        uint32_t u;
    } v;
    // The exact inverse of gfx_float_bits: 0x3F000000 gives 0.5f.
    v.u = u;
    return v.f;
}
