#pragma once
// Text drawn from Debian's DejaVu fonts with stb_truetype: the glyph rasteriser shared by the
// font sheets and by the texture command `text`, which writes readable labels onto interface
// pictures.
#include "Table.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace mvdata {

inline const char* const DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu/";

// A TrueType file read once per build.
struct TrueType {
    std::string bytes;
    stbtt_fontinfo info{};
};

inline const TrueType& true_type(const std::string& path, const std::string& at) {
    static std::map<std::string, TrueType> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    TrueType t;
    std::ifstream in(path, std::ios::binary);
    t.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const unsigned char*>(t.bytes.data());
    if (t.bytes.empty()) throw BuildError(at, "cannot read the font " + path);
    TrueType& stored = cache[path] = std::move(t);
    data = reinterpret_cast<const unsigned char*>(stored.bytes.data());
    if (!stbtt_InitFont(&stored.info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        cache.erase(path);
        throw BuildError(at, "cannot read the font " + path);
    }
    return stored;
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
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<uint8_t> cover(size_t(w) * h);
            stbtt_MakeGlyphBitmap(info, cover.data(), w, h, w, scale, scale, glyph);
            const int ox = int(pen) + x0, oy = baseline + y0;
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
