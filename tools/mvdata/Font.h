#pragma once
// Font sheets rendered from a TrueType font: `NAME.TGA.font` becomes the texture NAME.TGA, a
// grid of character cells, white glyphs whose alpha is their coverage, on a transparent
// sheet; with an outline, the white glyph over its dark edge. One command a line, `#` starts a comment:
//
//   ttf PATH            the TrueType file (required)
//   pixels N            the glyphs' pixel height (required)
//   cell W H            the cell size (required)
//   per_row N           cells per row (required)
//   codes FIRST LAST    the character codes laid out, from the first cell on (required)
//   gap N               texels between the cells and around them (default 1)
//   outline N           a dark edge of N texels around each glyph (default 0)
//
// The first cell's corner is (gap, gap); each cell is followed by the gap; a row holds
// per_row cells. Codes 128 to 255 are the characters of code page 1252. Each glyph stands on
// one baseline per sheet, low enough for the sheet's tallest glyph, and starts at the cell's
// left edge, so that a scan of the alpha channel finds proportional boxes; what does not fit
// in its cell is clipped.
#include "Glyphs.h"
#include "Table.h"
#include "Text.h"
#include "Texture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct FontSheet {
    std::string ttf;
    int pixels = 0;
    int cell_w = 0, cell_h = 0;
    int per_row = 0;
    int first = 0, last = 0;
    int gap = 1;
    int outline = 0;
};

// The Unicode character of a code of code page 1252 (0 where the code page has none).
inline int cp1252_char(int code) {
    static const int high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    return code >= 0x80 && code < 0xA0 ? high[code - 0x80] : code;
}

inline FontSheet parse_font(const std::string& text, const std::string& file) {
    FontSheet s;
    std::vector<std::string> lines = split_lines(text);
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string at = where(file, int(n + 1));
        std::istringstream in(lines[n].substr(0, lines[n].find('#')));
        std::string cmd;
        if (!(in >> cmd)) continue;
        std::vector<std::string> a;
        for (std::string w; in >> w;)
            a.push_back(w);
        auto num = [&](size_t i) {
            if (i >= a.size() || a[i].empty() || a[i].find_first_not_of("0123456789") != std::string::npos)
                throw BuildError(at, cmd + ": argument " + std::to_string(i + 1) + " must be a number");
            return int(std::stol(a[i]));
        };
        if (cmd == "ttf") {
            if (a.size() != 1) throw BuildError(at, "ttf: one path");
            s.ttf = a[0];
        } else if (cmd == "pixels") {
            s.pixels = num(0);
        } else if (cmd == "cell") {
            s.cell_w = num(0), s.cell_h = num(1);
        } else if (cmd == "per_row") {
            s.per_row = num(0);
        } else if (cmd == "codes") {
            s.first = num(0), s.last = num(1);
        } else if (cmd == "gap") {
            s.gap = num(0);
        } else if (cmd == "outline") {
            s.outline = num(0);
        } else {
            throw BuildError(at, "unknown command \"" + cmd + "\"");
        }
    }
    if (s.ttf.empty() || s.pixels < 1 || s.cell_w < 1 || s.cell_h < 1 || s.per_row < 1 || s.first < 1 ||
        s.last < s.first || s.last > 255)
        throw BuildError(file, "a font needs ttf, pixels, cell, per_row and codes (1 to 255)");
    return s;
}

// The sheet's glyphs before they are drawn: one outline a cell, the scale and the baseline.
struct FontLayout {
    float scale = 0;
    int baseline = 0; // texels below a cell's top
    std::vector<GlyphShape> glyphs;
};

inline FontLayout font_layout(const FontSheet& s, const std::string& file) {
    const TrueType& font = true_type(s.ttf, file);
    FontLayout l;
    l.scale = stbtt_ScaleForPixelHeight(&font.info, float(s.pixels));
    int ascent, descent, line_gap;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &line_gap);
    // Accented capitals reach above the font's ascent, which also rounds down: the baseline
    // sits low enough for the sheet's tallest glyph, and never above the ascent, nor so low
    // that it leaves the cell (a glyph taller than the cell loses its top).
    int above = int(float(ascent) * l.scale + 0.5f);
    for (int code = s.first; code <= s.last; ++code) {
        const int ch = cp1252_char(code);
        l.glyphs.push_back(glyph_shape(font.face.get(), ch ? stbtt_FindGlyphIndex(&font.info, ch) : 0));
        above = std::max(above, -pixel_box(l.glyphs.back(), l.scale).y0);
    }
    l.baseline = std::min(s.outline + above, s.cell_h - s.outline);
    return l;
}

// The sheet as an A8R8G8B8 image.
inline ImageData font_image(const FontSheet& s, const std::string& file) {
    const FontLayout l = font_layout(s, file);
    const int count = s.last - s.first + 1;
    const int rows = (count + s.per_row - 1) / s.per_row;
    ImageData img;
    img.format = GFX_FMT_A8R8G8B8;
    img.width = uint32_t(s.gap + s.per_row * (s.cell_w + s.gap));
    img.height = uint32_t(s.gap + rows * (s.cell_h + s.gap));
    img.levels = 1;
    img.faces = 1;
    img.pixels.assign(img.total_bytes(), 0);
    // Clear texels take the colour of the glyphs' edges (white, or an outline's black), so that
    // sampling between texels never mixes another colour into a text.
    if (!s.outline)
        for (size_t i = 0; i < img.pixels.size(); i += 4)
            img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
    std::vector<uint8_t> cover(size_t(s.cell_w) * s.cell_h);
    for (int i = 0; i < count; ++i) {
        const int cx = s.gap + (i % s.per_row) * (s.cell_w + s.gap);
        const int cy = s.gap + (i / s.per_row) * (s.cell_h + s.gap);
        std::fill(cover.begin(), cover.end(), 0);
        const GlyphShape& shape = l.glyphs[size_t(i)];
        const PixelBox b = pixel_box(shape, l.scale);
        // The glyph's box in the cell, then clipped to the cell less the outline's room.
        const int ox = s.outline + std::max(0, b.x0), oy = l.baseline + b.y0;
        const int left = std::max(ox, s.outline), top = std::max(oy, s.outline);
        const int right = std::min(ox + b.x1 - b.x0, s.cell_w - s.outline);
        const int bottom = std::min(oy + b.y1 - b.y0, s.cell_h - s.outline);
        if (right > left && bottom > top)
            draw_glyph(shape, l.scale, cover.data() + size_t(top) * s.cell_w + left, right - left,
                       bottom - top, s.cell_w, b.x0 + left - ox, b.y0 + top - oy);
        uint8_t* base = img.level_data(0, 0);
        for (int y = 0; y < s.cell_h; ++y)
            for (int x = 0; x < s.cell_w; ++x) {
                const uint8_t a = cover[size_t(y) * s.cell_w + x];
                // Without an outline every texel is white: the text's colour tints the whole
                // glyph, its soft edge only fading in alpha.
                uint8_t c = 255, alpha = a;
                if (s.outline) {
                    // The dark edge, the strongest coverage within the outline's reach, lies
                    // under the glyph; the glyph's partly covered texels blend into it, so its
                    // soft edge darkens toward the outline rather than staying white.
                    int edge = 0;
                    for (int dy = -s.outline; dy <= s.outline; ++dy)
                        for (int dx = -s.outline; dx <= s.outline; ++dx) {
                            const int xx = x + dx, yy = y + dy;
                            if (xx >= 0 && yy >= 0 && xx < s.cell_w && yy < s.cell_h)
                                edge = std::max(edge, int(cover[size_t(yy) * s.cell_w + xx]));
                        }
                    const int over = a + (edge * (255 - a) + 127) / 255;
                    alpha = uint8_t(over);
                    c = over ? uint8_t((255 * a + over / 2) / over) : 0;
                }
                uint8_t* p = base + (size_t(cy + y) * img.width + size_t(cx + x)) * 4;
                p[0] = p[1] = p[2] = c;
                p[3] = alpha;
            }
    }
    return img;
}

inline std::vector<uint8_t> font_file(const std::string& text, const std::string& file) {
    return tga_file(font_image(parse_font(text, file), file));
}

} // namespace mvdata
