// Glyph outlines of the sample-data builder's font sheets: a font file read by FreeType, then
// each glyph's outline turned into the rasteriser's vertices and drawn, clipped to a cell as a
// sheet clips it. The selector byte picks the glyphs' pixel height.
#include "FuzzSupport.h"

#include "../tools/mvdata/Glyphs.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    FT_Library lib = mvdata::free_type("fuzz");
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, in.data, FT_Long(in.size), 0, &face) != 0) return 0;
    const float scale = face->units_per_EM ? float(4 + in.selector % 60) / float(face->units_per_EM) : 0.01f;
    constexpr int CELL = 48;
    std::vector<uint8_t> cell(size_t(CELL) * CELL);
    for (int g = 0; g < std::min<FT_Long>(face->num_glyphs, 512); ++g) {
        const mvdata::GlyphShape shape = mvdata::glyph_shape(face, g);
        const mvdata::PixelBox b = mvdata::pixel_box(shape, scale);
        // The cell's window onto the glyph, from its box corner or, as for a glyph taller than
        // its cell, from further in.
        const int in_by = in.selector >> 6;
        mvdata::draw_glyph(shape, scale, cell.data(), std::min(b.x1 - b.x0 - in_by, CELL),
                           std::min(b.y1 - b.y0 - in_by, CELL), CELL, b.x0 + in_by, b.y0 + in_by);
    }
    FT_Done_Face(face);
    return 0;
}
