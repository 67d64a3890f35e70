#pragma once
// Text drawn from TrueType fonts: the glyph rasteriser shared by the font sheets and by the
// texture command `text`, which writes readable labels onto interface pictures. FreeType
// reads the glyph outlines, since it assembles composite glyphs as their fonts ask (component
// offsets scaled or not, which stb_truetype gets wrong); stb_truetype reads the metrics, the
// character map and the kerning, and draws the coverage.
#include "Table.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvdata {

inline const char* const DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu/";

struct FreeTypeFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// A TrueType file read once per build.
struct TrueType {
    std::string bytes;
    stbtt_fontinfo info{};
    std::unique_ptr<FT_FaceRec_, FreeTypeFaceDone> face;
};

inline FT_Library free_type(const std::string& at) {
    struct Library {
        FT_Library lib = nullptr;
        ~Library() {
            if (lib) FT_Done_FreeType(lib);
        }
    };
    static Library library;
    if (!library.lib && FT_Init_FreeType(&library.lib) != 0) {
        library.lib = nullptr;
        throw BuildError(at, "cannot start FreeType");
    }
    return library.lib;
}

inline const TrueType& true_type(const std::string& path, const std::string& at) {
    // The library first: it outlives the cached faces.
    FT_Library lib = free_type(at);
    static std::map<std::string, TrueType> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    TrueType t;
    std::ifstream in(path, std::ios::binary);
    t.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (t.bytes.empty()) throw BuildError(at, "cannot read the font " + path);
    TrueType& stored = cache[path] = std::move(t);
    const auto* data = reinterpret_cast<const unsigned char*>(stored.bytes.data());
    // FreeType first: it checks the table directory against the file's size, which
    // stb_truetype takes on trust.
    FT_Face face = nullptr;
    const bool read = FT_New_Memory_Face(lib, data, FT_Long(stored.bytes.size()), 0, &face) == 0;
    stored.face.reset(face);
    const int offset = read ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&stored.info, data, offset)) {
        cache.erase(path);
        throw BuildError(at, "cannot read the font " + path);
    }
    // Only quadratic TrueType outlines are drawn.
    FT_ULong glyf = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &glyf) != 0 || !glyf) {
        cache.erase(path);
        throw BuildError(at, "the font " + path + " has no TrueType outlines");
    }
    return stored;
}

// A glyph's outline in font units (y up) as the rasteriser's vertices, and its box.
struct GlyphShape {
    std::vector<stbtt_vertex> vertices;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return vertices.empty(); }
};

// The outline of glyph `glyph`, unscaled and unhinted; empty for a glyph without one (a space,
// a bitmap-only glyph, a glyph FreeType cannot load, one that is not a TrueType outline).
inline GlyphShape glyph_shape(FT_Face face, int glyph) {
    GlyphShape s;
    if (glyph <= 0 || FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return s;
    const FT_Outline& o = face->glyph->outline;
    if (o.n_points <= 0 || o.n_contours <= 0) return s;
    for (int i = 0; i < o.n_points; ++i)
        if (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CUBIC) return s; // not a TrueType outline
    auto coord = [](FT_Pos v) { return int(std::clamp<FT_Pos>(v, -32768, 32767)); };
    auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[i]); };
    auto px = [&](int i) { return coord(o.points[i].x); };
    auto py = [&](int i) { return coord(o.points[i].y); };
    auto add = [&](unsigned char type, int x, int y, int cx = 0, int cy = 0) {
        stbtt_vertex v{};
        v.type = type;
        v.x = short(x), v.y = short(y), v.cx = short(cx), v.cy = short(cy);
        s.vertices.push_back(v);
    };
    // Each contour as stb_truetype lays out a TrueType contour: it starts on the curve, two
    // control points in a row have the on-curve point between them, and the contour closes
    // back to its start.
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int end = o.contours[c];
        if (end < start || end >= o.n_points) return GlyphShape{};
        int i = start;
        const bool start_off = tag(i) != FT_CURVE_TAG_ON;
        int sx = px(i), sy = py(i), scx = sx, scy = sy;
        if (start_off && i < end) {
            if (tag(i + 1) != FT_CURVE_TAG_ON) {
                sx = (px(i) + px(i + 1)) >> 1, sy = (py(i) + py(i + 1)) >> 1;
            } else {
                ++i;
                sx = px(i), sy = py(i);
            }
        }
        add(STBTT_vmove, sx, sy);
        bool was_off = false;
        int cx = 0, cy = 0;
        for (++i; i <= end; ++i) {
            const int x = px(i), y = py(i);
            if (tag(i) != FT_CURVE_TAG_ON) {
                if (was_off) add(STBTT_vcurve, (cx + x) >> 1, (cy + y) >> 1, cx, cy);
                cx = x, cy = y, was_off = true;
            } else {
                if (was_off)
                    add(STBTT_vcurve, x, y, cx, cy);
                else
                    add(STBTT_vline, x, y);
                was_off = false;
            }
        }
        if (start_off) {
            if (was_off) add(STBTT_vcurve, (cx + scx) >> 1, (cy + scy) >> 1, cx, cy);
            add(STBTT_vcurve, sx, sy, scx, scy);
        } else if (was_off) {
            add(STBTT_vcurve, sx, sy, cx, cy);
        } else {
            add(STBTT_vline, sx, sy);
        }
        start = end + 1;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&o, &box);
    s.x0 = coord(box.xMin), s.y0 = coord(box.yMin), s.x1 = coord(box.xMax), s.y1 = coord(box.yMax);
    return s;
}

// The texels a shape covers when drawn at `scale` with its origin at (0, 0), y down: columns
// x0 to x1 and rows y0 to y1, ends excluded (all 0 for an empty shape).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline PixelBox pixel_box(const GlyphShape& s, float scale) {
    if (s.empty()) return {};
    return {int(std::floor(float(s.x0) * scale)), int(std::floor(float(-s.y1) * scale)),
            int(std::ceil(float(s.x1) * scale)), int(std::ceil(float(-s.y0) * scale))};
}

// Writes the coverage of the shape drawn at `scale` into `out` (w x h texels, rows `stride`
// apart), whose first texel is the shape's texel (x_off, y_off); what lies outside is clipped.
inline void draw_glyph(const GlyphShape& s, float scale, uint8_t* out, int w, int h, int stride, int x_off,
                       int y_off) {
    if (s.empty() || w <= 0 || h <= 0) return;
    stbtt__bitmap bitmap{w, h, stride, out};
    // The rasteriser trims the edges that end above its first row only when that row is not
    // row 0: a window from row 0 into a glyph that reaches above it is moved one row down,
    // the glyph with it.
    float shift = 0.0f;
    if (y_off == 0 && pixel_box(s, scale).y0 < 0) shift = 1.0f, y_off = 1;
    // The rasteriser only reads the vertices.
    stbtt_Rasterize(&bitmap, 0.35f, const_cast<stbtt_vertex*>(s.vertices.data()), int(s.vertices.size()),
                    scale, scale, 0.0f, shift, x_off, y_off, 1, nullptr);
}

// Draws one line of ASCII text onto 0xAARRGGBB texels, its top-left corner at (x, y), glyphs
// `pixels` high, blending `colour` by the glyphs' coverage.
inline void draw_text(std::vector<uint32_t>& texels, int width, int height, int x, int y, int pixels,
                      uint32_t colour, const std::string& text, const std::string& ttf,
                      const std::string& at) {
    const TrueType& font = true_type(ttf, at);
    const stbtt_fontinfo* info = &font.info;
    const float scale = stbtt_ScaleForPixelHeight(info, float(pixels));
    int ascent, descent, line_gap;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &line_gap);
    const int baseline = y + int(float(ascent) * scale + 0.5f);
    float pen = float(x);
    for (size_t i = 0; i < text.size(); ++i) {
        const int ch = static_cast<unsigned char>(text[i]);
        const int glyph = stbtt_FindGlyphIndex(info, ch);
        int advance, lsb;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &lsb);
        const GlyphShape shape = glyph_shape(font.face.get(), glyph);
        const PixelBox box = pixel_box(shape, scale);
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        if (w > 0 && h > 0) {
            std::vector<uint8_t> cover(size_t(w) * h);
            draw_glyph(shape, scale, cover.data(), w, h, w, box.x0, box.y0);
            const int ox = int(pen) + box.x0, oy = baseline + box.y0;
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const int tx = ox + gx, ty = oy + gy;
                    const uint32_t a = cover[size_t(gy) * w + gx];
                    if (!a || tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                    uint32_t& t = texels[size_t(ty) * width + tx];
                    uint32_t out = 0;
                    for (int s = 0; s < 32; s += 8) {
                        const uint32_t d = (t >> s) & 255, c = (colour >> s) & 255;
                        // Alpha grows towards opaque; colours blend by coverage.
                        const uint32_t v = s == 24 ? d + (255 - d) * a / 255 : (d * (255 - a) + c * a) / 255;
                        out |= v << s;
                    }
                    t = out;
                }
        }
        pen += float(advance) * scale;
        if (i + 1 < text.size())
            pen += float(stbtt_GetCodepointKernAdvance(info, ch, static_cast<unsigned char>(text[i + 1]))) *
                   scale;
    }
}

} // namespace mvdata
