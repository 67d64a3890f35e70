#pragma once
// Textures drawn from a small text source: `NAME.EXT.tex` becomes the texture file NAME.EXT
// (.TGA, .BMP or .DDS). One command a line, `#` starts a comment; colours are hexadecimal
// RRGGBB or RRGGBBAA:
//
//   size W H                    the image size (required first)
//   fill COLOUR
//   checker CELL COLOUR COLOUR  squares of CELL texels, the first colour at the top left
//   stripes h|v WIDTH COLOUR COLOUR
//   gradient h|v COLOUR COLOUR  from left to right (h) or top to bottom (v)
//   rect X Y W H COLOUR
//   border WIDTH COLOUR
//   noise AMOUNT SEED           adds -AMOUNT..AMOUNT to each colour channel
//   text X Y PIXELS COLOUR regular|bold WORDS...
//                               one line of text (DejaVu Sans), its top-left corner at (X, Y)
//   dds dxt1|dxt5|argb          the DDS texel format (default dxt1)
//   levels N                    DDS mip levels (default 1; 0 for a full chain)
//   cube                        a DDS cube map: the drawing goes on all six faces...
//   face N                      ...and the commands after this line on face N (1-6) only
//
// A TGA is written with 32 bits when some texel is not opaque, else with 24; a BMP always
// with 24. Levels below the first are made by the game's own averaging, DXT blocks with
// stb_dxt. The same source always gives the same bytes.
#include "Glyphs.h"
#include "Table.h"
#include "Text.h"

#include "platform/DdsReader.h"
#include "platform/ImageLoad.h"

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_dxt.h>
#pragma GCC diagnostic pop

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct TextureSource {
    ImageData image; // A8R8G8B8, every face and level
    uint32_t dds_format = GFX_FMT_DXT1;
};

inline uint32_t texture_colour(const std::string& text, const std::string& at) {
    const bool ok = (text.size() == 6 || text.size() == 8) &&
                    text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!ok) throw BuildError(at, "\"" + text + "\" is no colour (RRGGBB or RRGGBBAA)");
    const uint32_t v = uint32_t(std::stoul(text, nullptr, 16));
    return text.size() == 6 ? 0xFF000000u | v : (v >> 8) | (v << 24); // to 0xAARRGGBB
}

// Draws the source into level 0 of every face; levels, format and faces as it asks.
inline TextureSource parse_texture(const std::string& text, const std::string& file, bool dds) {
    TextureSource out;
    ImageData& img = out.image;
    uint32_t levels = 1;
    int face = 0; // 0: every face
    std::vector<std::vector<uint32_t>> faces;
    std::vector<std::string> lines = split_lines(text);
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string at = where(file, int(n + 1));
        std::string line = lines[n].substr(0, lines[n].find('#'));
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        std::vector<std::string> a;
        for (std::string w; in >> w;)
            a.push_back(w);
        auto num = [&](size_t i) {
            if (i >= a.size() || a[i].find_first_not_of("0123456789") != std::string::npos)
                throw BuildError(at, cmd + ": argument " + std::to_string(i + 1) + " must be a number");
            return int(std::stol(a[i]));
        };
        auto col = [&](size_t i) {
            if (i >= a.size())
                throw BuildError(at, cmd + ": argument " + std::to_string(i + 1) + " is missing");
            return texture_colour(a[i], at);
        };
        auto dir = [&](size_t i) {
            if (i >= a.size() || (a[i] != "h" && a[i] != "v"))
                throw BuildError(at, cmd + ": h or v expected");
            return a[i] == "h";
        };
        if (cmd == "size") {
            const int w = num(0), h = num(1);
            if (w < 1 || h < 1 || w > 1024 || h > 1024) throw BuildError(at, "size: 1 to 1024 texels a side");
            img.width = uint32_t(w);
            img.height = uint32_t(h);
            faces.assign(1, std::vector<uint32_t>(size_t(w) * h, 0xFF000000u));
            continue;
        }
        if (faces.empty()) throw BuildError(at, "the first command must be size");
        if (cmd == "dds" || cmd == "levels" || cmd == "cube") {
            if (!dds) throw BuildError(at, cmd + ": only for .DDS textures");
            if (cmd == "levels") levels = uint32_t(num(0));
            if (cmd == "cube") {
                if (img.width != img.height) throw BuildError(at, "cube: the faces must be square");
                faces.resize(6, faces[0]);
            }
            if (cmd == "dds") {
                const std::string f = a.empty() ? "" : a[0];
                out.dds_format = f == "dxt1"   ? uint32_t(GFX_FMT_DXT1)
                                 : f == "dxt5" ? uint32_t(GFX_FMT_DXT5)
                                 : f == "argb" ? uint32_t(GFX_FMT_A8R8G8B8)
                                               : 0;
                if (!out.dds_format) throw BuildError(at, "dds: dxt1, dxt5 or argb expected");
            }
            continue;
        }
        if (cmd == "face") {
            face = num(0);
            if (faces.size() != 6 || face < 1 || face > 6) throw BuildError(at, "face: 1 to 6, after cube");
            continue;
        }
        const int W = int(img.width), H = int(img.height);
        auto paint = [&](auto&& colour_at) {
            for (size_t f = 0; f < faces.size(); f++) {
                if (face && int(f) + 1 != face) continue;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        uint32_t& t = faces[f][size_t(y) * W + x];
                        t = colour_at(x, y, t);
                    }
            }
        };
        if (cmd == "fill") {
            const uint32_t c = col(0);
            paint([&](int, int, uint32_t) { return c; });
        } else if (cmd == "checker" || cmd == "stripes") {
            const bool st = cmd == "stripes";
            const bool horizontal = st && dir(0);
            const int cell = num(st ? 1 : 0);
            const uint32_t c0 = col(st ? 2 : 1), c1 = col(st ? 3 : 2);
            if (cell < 1) throw BuildError(at, cmd + ": the width must be at least 1");
            paint([&](int x, int y, uint32_t) {
                const int k = st ? (horizontal ? y : x) / cell : x / cell + y / cell;
                return k % 2 ? c1 : c0;
            });
        } else if (cmd == "gradient") {
            const bool h = dir(0);
            const uint32_t c0 = col(1), c1 = col(2);
            paint([&](int x, int y, uint32_t) {
                const int n = h ? W - 1 : H - 1, i = h ? x : y;
                uint32_t v = 0;
                for (int s = 0; s < 32; s += 8) {
                    const int a0 = int((c0 >> s) & 255), a1 = int((c1 >> s) & 255);
                    v |= uint32_t(n ? a0 + (a1 - a0) * i / n : a0) << s;
                }
                return v;
            });
        } else if (cmd == "rect") {
            const int rx = num(0), ry = num(1), rw = num(2), rh = num(3);
            const uint32_t c = col(4);
            paint([&](int x, int y, uint32_t t) {
                return x >= rx && x < rx + rw && y >= ry && y < ry + rh ? c : t;
            });
        } else if (cmd == "border") {
            const int b = num(0);
            const uint32_t c = col(1);
            paint(
                [&](int x, int y, uint32_t t) { return x < b || y < b || x >= W - b || y >= H - b ? c : t; });
        } else if (cmd == "noise") {
            const int amount = num(0);
            uint32_t seed = uint32_t(num(1));
            paint([&](int, int, uint32_t t) {
                uint32_t v = t & 0xFF000000u;
                for (int s = 0; s < 24; s += 8) {
                    seed = seed * 1103515245u + 12345u;
                    const int d = int((seed >> 16) % uint32_t(2 * amount + 1)) - amount;
                    int c = int((t >> s) & 255) + d;
                    v |= uint32_t(c < 0 ? 0 : c > 255 ? 255 : c) << s;
                }
                return v;
            });
        } else if (cmd == "text") {
            const int tx = num(0), ty = num(1), pixels = num(2);
            const uint32_t c = col(3);
            if (a.size() < 6 || (a[4] != "regular" && a[4] != "bold"))
                throw BuildError(at, "text: X Y PIXELS COLOUR regular|bold WORDS...");
            std::string words = a[5];
            for (size_t i = 6; i < a.size(); ++i)
                words += " " + a[i];
            const std::string ttf =
                std::string(DEJAVU_FOLDER) + (a[4] == "bold" ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
            for (size_t f = 0; f < faces.size(); f++)
                if (!face || int(f) + 1 == face) draw_text(faces[f], W, H, tx, ty, pixels, c, words, ttf, at);
        } else {
            throw BuildError(at, "unknown command \"" + cmd + "\"");
        }
    }
    if (faces.empty()) throw BuildError(file, "a texture source needs at least the line size W H");

    img.format = GFX_FMT_A8R8G8B8;
    img.faces = uint32_t(faces.size());
    img.levels = levels == 0 || levels > image_full_chain(img.width, img.height)
                     ? image_full_chain(img.width, img.height)
                     : levels;
    img.pixels.assign(img.total_bytes(), 0);
    for (uint32_t f = 0; f < img.faces; f++) {
        uint8_t* p = img.level_data(f, 0);
        for (uint32_t v : faces[f])
            for (int s = 0; s < 32; s += 8)
                *p++ = uint8_t(v >> s);
    }
    image_build_levels(img, 1);
    return out;
}

inline void put_le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline std::vector<uint8_t> tga_file(const ImageData& img) {
    const uint8_t* p = img.level_data(0, 0);
    const size_t n = size_t(img.width) * img.height;
    bool alpha = false;
    for (size_t i = 0; i < n; i++)
        alpha |= p[i * 4 + 3] != 255;
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put_le(b, img.width, 2);
    put_le(b, img.height, 2);
    b.push_back(alpha ? 32 : 24);
    b.push_back(uint8_t(0x20 | (alpha ? 8 : 0))); // rows from the top
    for (size_t i = 0; i < n; i++)
        b.insert(b.end(), p + i * 4, p + i * 4 + (alpha ? 4 : 3));
    return b;
}

inline std::vector<uint8_t> bmp_file(const ImageData& img) {
    const uint32_t row = (img.width * 3 + 3) & ~3u;
    std::vector<uint8_t> b = {'B', 'M'};
    put_le(b, 54 + row * img.height, 4);
    put_le(b, 0, 4);
    put_le(b, 54, 4);
    put_le(b, 40, 4);
    put_le(b, img.width, 4);
    put_le(b, img.height, 4);
    put_le(b, 1, 2);
    put_le(b, 24, 2);
    for (int i = 0; i < 6; i++)
        put_le(b, i == 1 ? row * img.height : 0, 4);
    for (uint32_t y = img.height; y-- > 0;) { // rows from the bottom
        const uint8_t* p = img.level_data(0, 0) + size_t(y) * img.width * 4;
        for (uint32_t x = 0; x < img.width; x++)
            b.insert(b.end(), p + x * 4, p + x * 4 + 3);
        b.resize(b.size() + (row - img.width * 3), 0);
    }
    return b;
}

// One level of 32-bit texels as DXT blocks; edge blocks repeat their last row and column.
inline void dxt_level(const ImageData& img, uint32_t face, uint32_t level, bool dxt5,
                      std::vector<uint8_t>& out) {
    const uint32_t w = img.level_width(level), h = img.level_height(level);
    const uint8_t* p = img.level_data(face, level);
    for (uint32_t by = 0; by < h; by += 4)
        for (uint32_t bx = 0; bx < w; bx += 4) {
            unsigned char rgba[64], block[16];
            for (uint32_t y = 0; y < 4; y++)
                for (uint32_t x = 0; x < 4; x++) {
                    const uint32_t sx = bx + x < w ? bx + x : w - 1, sy = by + y < h ? by + y : h - 1;
                    const uint8_t* t = p + (size_t(sy) * w + sx) * 4;
                    unsigned char* d = rgba + (y * 4 + x) * 4;
                    d[0] = t[2], d[1] = t[1], d[2] = t[0], d[3] = t[3];
                }
            stb_compress_dxt_block(block, rgba, dxt5 ? 1 : 0, STB_DXT_HIGHQUAL);
            out.insert(out.end(), block, block + (dxt5 ? 16 : 8));
        }
}

inline std::vector<uint8_t> dds_file(const TextureSource& src) {
    const ImageData& img = src.image;
    DdsHeader h = {};
    h.size = sizeof(DdsHeader);
    h.flags = 0x1007 | (img.levels > 1 ? 0x20000 : 0); // caps, height, width, pixel format, mip count
    h.width = img.width;
    h.height = img.height;
    h.mip_map_count = img.levels;
    DdsPixelFormat& pf = h.pixel_format;
    pf.size = sizeof(DdsPixelFormat);
    if (src.dds_format == GFX_FMT_A8R8G8B8) {
        pf.flags = DDPF_RGB | DDPF_ALPHAPIXELS;
        pf.bit_count = 32;
        pf.r_mask = 0xFF0000;
        pf.g_mask = 0xFF00;
        pf.b_mask = 0xFF;
        pf.a_mask = 0xFF000000u;
    } else {
        pf.flags = DDPF_FOURCC;
        pf.four_cc = src.dds_format;
    }
    h.caps = 0x1000 | (img.levels > 1 ? 0x400008 : 0) | (img.faces == 6 ? 8 : 0);
    h.caps2 = img.faces == 6 ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALL_FACES : 0;
    std::vector<uint8_t> b;
    put_le(b, DDS_MAGIC, 4);
    const uint8_t* hp = reinterpret_cast<const uint8_t*>(&h);
    b.insert(b.end(), hp, hp + sizeof(h));
    for (uint32_t f = 0; f < img.faces; f++)
        for (uint32_t l = 0; l < img.levels; l++) {
            if (src.dds_format == GFX_FMT_A8R8G8B8)
                b.insert(b.end(), img.level_data(f, l), img.level_data(f, l) + img.level_bytes(l));
            else
                dxt_level(img, f, l, src.dds_format == GFX_FMT_DXT5, b);
        }
    return b;
}

// The texture file a source makes; the output's extension chooses the kind.
inline std::vector<uint8_t> texture_file(const std::string& text, const std::string& output,
                                         const std::string& file) {
    std::string ext =
        output.substr(output.rfind('.') == std::string::npos ? output.size() : output.rfind('.'));
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".tga" && ext != ".bmp" && ext != ".dds")
        throw BuildError(file, "a texture source is named NAME.TGA.tex, NAME.BMP.tex or NAME.DDS.tex");
    TextureSource src = parse_texture(text, file, ext == ".dds");
    if (ext == ".tga") return tga_file(src.image);
    if (ext == ".bmp") return bmp_file(src.image);
    return dds_file(src);
}

} // namespace mvdata
