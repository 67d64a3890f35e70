#pragma once
// A TrueType font of three glyphs, made byte by byte: 'A' is a square of 500 units, 'B' the
// same square as a component scaled by one half and offset by (1000, 0), the offset flagged
// with `offset_flag` (0x0800 scaled by the component's scale, 0x1000 unscaled, 0 neither).
// 1000 units to the em, ascender 800, descender -200.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::vector<uint8_t> tiny_font(uint16_t offset_flag) {
    struct Bytes : std::vector<uint8_t> {
        Bytes& u16(int v) {
            push_back(uint8_t(v >> 8)), push_back(uint8_t(v));
            return *this;
        }
        Bytes& u32(uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    };
    Bytes square; // contour (0,0) (0,500) (500,500) (500,0), every point on the curve
    square.u16(1).u16(0).u16(0).u16(500).u16(500).u16(3).u16(0);
    for (int i = 0; i < 4; ++i)
        square.push_back(1);
    square.u16(0).u16(0).u16(500).u16(0);    // x deltas
    square.u16(0).u16(500).u16(0).u16(-500); // y deltas
    Bytes composite;
    composite.u16(-1).u16(1000).u16(0).u16(1250).u16(250);
    composite.u16(0x0001 | 0x0002 | 0x0008 | offset_flag).u16(1).u16(1000).u16(0).u16(0x2000);
    Bytes glyf;
    glyf.insert(glyf.end(), square.begin(), square.end());
    glyf.insert(glyf.end(), composite.begin(), composite.end());
    Bytes loca; // short offsets, halved; glyph 0 is empty
    loca.u16(0).u16(0).u16(int(square.size() / 2)).u16(int(glyf.size() / 2));
    Bytes head;
    head.u32(0x10000).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0).u16(1000);
    head.u32(0).u32(0).u32(0).u32(0); // created, modified
    head.u16(0).u16(0).u16(1250).u16(500).u16(0).u16(8).u16(2).u16(0).u16(0);
    Bytes hhea;
    hhea.u32(0x10000).u16(800).u16(-200).u16(0).u16(1300).u16(0).u16(0).u16(1250).u16(1).u16(0).u16(0);
    hhea.u16(0).u16(0).u16(0).u16(0).u16(0).u16(3);
    Bytes hmtx;
    hmtx.u16(600).u16(0).u16(600).u16(0).u16(1300).u16(1000);
    Bytes maxp;
    maxp.u32(0x10000).u16(3).u16(4).u16(1).u16(4).u16(1).u16(2);
    maxp.u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(1).u16(1);
    Bytes cmap; // Windows Unicode, format 4: 'A' and 'B' to glyphs 1 and 2
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0);
    cmap.u16('B').u16(0xFFFF).u16(0).u16('A').u16(0xFFFF).u16(1 - 'A').u16(1).u16(0).u16(0);

    const std::pair<const char*, Bytes*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                     {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                     {"maxp", &maxp}};
    Bytes font;
    font.u32(0x10000).u16(7).u16(64).u16(2).u16(48);
    uint32_t offset = 12 + 16 * 7;
    for (const auto& [tag, t] : tables) {
        uint32_t sum = 0;
        for (size_t i = 0; i < t->size(); ++i)
            sum += uint32_t((*t)[i]) << (24 - 8 * (i % 4));
        font.insert(font.end(), tag, tag + 4);
        font.u32(sum).u32(offset).u32(uint32_t(t->size()));
        offset += uint32_t(t->size() + 3) / 4 * 4;
    }
    for (const auto& [tag, t] : tables) {
        font.insert(font.end(), t->begin(), t->end());
        while (font.size() % 4)
            font.push_back(0);
    }
    return font;
}
