#pragma once
// A bitmap font: glyph cells laid out in rows of one texture. Only its set-up and release
// stand here: `init` keeps the texture name and the layout it is given.
#include <cstdint>

class Font2D {
public:
    char texture_name[64] = {};
    int32_t cell_width = 0, cell_height = 0;
    int32_t cells_per_row = 0;
    int32_t first_char = 0, last_char = 0;
    int32_t gap = 0;             // pixels between cells and around them
    int32_t spacing = 0;         // added between glyphs
    int32_t width_reduction = 0; // taken off each glyph's width
    uint8_t initialised = 0;

    // 1 when the font is ready.
    int32_t init(const char* texture, int32_t cell_w, int32_t cell_h, int32_t per_row, int32_t first,
                 int32_t last, int32_t gap_px, int32_t spacing_px, int32_t reduction, int32_t extra);
    void deinit();
};

// The interface's fonts.
extern Font2D font_futura_12_bold_outline, font_futura_14_bold, font_cc_large, font_verdana_10,
    font_verdana_10_bold, font_verdana10_reg_outline, font_verdana10_bold_outline,
    font_verdana10_reg_outline_shadow, font_verdana10_bold_outline_shadow, font_verdana_12,
    font_verdana_12_bold, font_verdana12_bold_outline, font_verdana12_bold_outline_shadow,
    font_futura_xblk_12, font_futura_xblk_20, font_zapf_chancery_20, font_square721_14, font_poster_bodoni_20,
    font_impact_20, font_glass_gauge_14, font_blacklight_20, font_baker_signet_14;
