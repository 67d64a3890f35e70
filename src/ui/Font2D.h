#pragma once
// A bitmap font: one texture holding a grid of character cells. At init the texture is
// scanned once, cell by cell, for the tight box of each glyph's visible texels, so glyphs are
// proportional although the cells are uniform; text is then measured and drawn glyph by glyph
// as textured quads of the 2D view, with a colour, render-state indices and two scales.
#include <cstdint>

class Texture;

struct FontGlyph {
    int16_t top_offset;                     // from the highest glyph top of the font
    int16_t tex_x1, tex_y1, tex_x2, tex_y2; // the box in texels, inclusive
    int16_t width, height;
    int32_t code;
    int32_t reserved[2];
};

class Font2D {
public:
    static constexpr int NAME_LEN = 36;
    static constexpr int LINE_BUFFER = 512;
    static constexpr uint32_t HIGHLIGHT = 0xFF00CCFF; // red 255, green 204, blue 0

    uint8_t loaded = 0;
    char name[NAME_LEN + 1] = {};
    Texture* texture = nullptr; // one reference
    uint16_t first_char = 0, last_char = 0;
    int16_t max_glyph_width = 0, max_glyph_height = 0;
    int16_t line_height = 0;
    int16_t height = 0;
    int16_t digit_width = 0;
    int16_t spacing = 0;
    int16_t width_reduction = 0;
    FontGlyph* glyphs = nullptr; // owned
    int16_t glyph_count = 0;

    // Results shared by all fonts (main thread only).
    static int16_t last_line_count;
    static int16_t paragraph_lines;
    static const char* paragraph_next;

    Font2D() = default;
    Font2D(const Font2D&) = delete;
    Font2D& operator=(const Font2D&) = delete;

    // 1 when loaded; a missing or unready texture (or a name over 36 characters) is fatal.
    int32_t init(const char* texture_name, int16_t cell_w, int16_t cell_h, int16_t per_row, uint16_t first,
                 uint16_t last, int16_t gap, int16_t spacing_px, int16_t reduction, int16_t ignored);
    int32_t deinit();

    const FontGlyph* find_glyph(int32_t code) const;
    int16_t text_width(const char* text, int16_t max_chars, int16_t wrap_width, int16_t mode, float scale);
    int16_t text_height(int16_t line_spacing, float scale) const;
    int16_t height_scaled(float scale) const;
    int16_t digit_width_scaled(float scale) const;
    int32_t put_char(int16_t x, int16_t y, int32_t c, uint32_t colour, int16_t stage_a, int16_t stage_b,
                     int16_t filter, int32_t, int32_t, int32_t);
    int16_t put(int16_t x, int16_t y, const char* text, uint32_t colour, int16_t max_x, int16_t mode,
                int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy);
    int16_t put_right(int16_t x, int16_t y, const char* text, uint32_t colour, int16_t mode, int16_t stage_a,
                      int16_t stage_b, int16_t filter, float sx, float sy);
    int16_t put_centre(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text, uint32_t colour,
                       int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy);
    void put_vcentre(int16_t x, int16_t y1, int16_t y2, const char* text, uint32_t colour, int16_t max_x,
                     int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy);
    int32_t put_paragraph(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text, uint32_t colour,
                          int16_t line_spacing, int16_t first_line, uint8_t draw, int16_t stage_a,
                          int16_t stage_b, int16_t filter, float sx, float sy, uint8_t markup,
                          int16_t max_glyphs);
    // The position at which it stopped.
    const char* count_lines(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text,
                            int16_t line_spacing, int16_t* total, int16_t* first_box, float sx, float sy);
    void put_in_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text, uint32_t colour,
                    int16_t line_spacing, int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter,
                    float sx, float sy, uint8_t alignment);

    // The box of the set texels of one cell of a locked texture (format: the device's).
    static void scan_glyph_box(const uint8_t* bits, int32_t pitch, uint32_t format, int32_t bpp, int32_t cx,
                               int32_t cy, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
    static bool is_texel_set(const uint8_t* texel, uint32_t format);

private:
    int16_t advance(int32_t c, float sx) const;
};

// The interface's fonts.
extern Font2D font_futura_12_bold_outline, font_futura_14_bold, font_cc_large, font_verdana_10,
    font_verdana_10_bold, font_verdana10_reg_outline, font_verdana10_bold_outline,
    font_verdana10_reg_outline_shadow, font_verdana10_bold_outline_shadow, font_verdana_12,
    font_verdana_12_bold, font_verdana12_bold_outline, font_verdana12_bold_outline_shadow,
    font_futura_xblk_12, font_futura_xblk_20, font_zapf_chancery_20, font_square721_14, font_poster_bodoni_20,
    font_impact_20, font_glass_gauge_14, font_blacklight_20, font_baker_signet_14;
