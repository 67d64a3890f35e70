/*
 * Turns a texture holding a grid of characters into a table of tight glyph boxes, then measures
 * and draws text from that table. init reads the locked texels once; measuring and line drawing
 * afterwards look characters up with find_glyph and round each scaled width by itself, so that
 * their sums agree. Some results travel through static members shared by all fonts: text_width
 * leaves the line count that text_height reads, and put_paragraph leaves the stop position from
 * which count_lines goes on. A caller must use them before another call replaces them.
 */
#include "ui/Font2D.h"

#include "core/CodePageText.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "ui/UiHooks.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>

int16_t Font2D::last_line_count = 0;
int16_t Font2D::paragraph_lines = 0;
const char* Font2D::paragraph_next = nullptr;

namespace {
// Scales one measure and rounds it on its own, never a sum. At scale 1.2 a glyph 7 wide becomes 8,
// so three of them take 24 pixels and not the 25 that rounding their total would give.
int16_t rnd(float scale, int32_t v) {
    return int16_t(misc.round(double(scale) * v));
}

// The byte is widened as unsigned, so characters above 127 stay positive and can index the glyph
// table. Mode 1 measures and draws the upper-case form without changing the caller's text.
int32_t char_at(const char* p, int16_t mode) {
    const int32_t c = uint8_t(*p);
    return mode == 1 ? CodePageText::upper_char(uint16_t(c)) : c;
}

void fatal_font(const char* name) {
    error_report.fatal("Warning! Cannot initialize font \"%s\"!", name);
}
} // namespace

// ---- set-up ----------------------------------------------------------------------------------

bool Font2D::is_texel_set(const uint8_t* t, uint32_t format) {
    // Only the alpha bits decide, and they lie in the last byte of a little-endian texel. A format
    // not listed counts as set everywhere, so its glyphs keep the whole cell as their box.
    switch (format) {
    case GFX_FMT_A8R8G8B8:
        return t[3] != 0;
    case GFX_FMT_A1R5G5B5:
        return (t[1] & 0x80) != 0;
    case GFX_FMT_A4R4G4B4:
        return (t[1] & 0xF0) != 0;
    case GFX_FMT_A8:
        return t[0] != 0;
    case GFX_FMT_A8R3G3B2:
        return t[1] != 0;
    default:
        return true;
    }
}

// Shrinks the box passed in, whose inclusive edges are relative to the cell corner cx, cy. Rows
// are trimmed first, so the column tests then run over the remaining rows only. A blank cell does
// not become empty: it collapses to the single texel at its bottom right, 15, 15 in a cell of 16
// by 16, and so gets width and height 1.
void Font2D::scan_glyph_box(const uint8_t* bits, int32_t pitch, uint32_t format, int32_t bpp, int32_t cx,
                            int32_t cy, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    auto set = [&](int32_t x, int32_t y) {
        return is_texel_set(bits + size_t(cy + y) * size_t(pitch) + size_t(cx + x) * size_t(bpp), format);
    };
    auto row_set = [&](int32_t y) {
        for (int32_t x = *left; x <= *right; ++x)
            if (set(x, y)) return true;
        return false;
    };
    auto column_set = [&](int32_t x) {
        for (int32_t y = *top; y <= *bottom; ++y)
            if (set(x, y)) return true;
        return false;
    };
    int32_t y = *top;
    while (y <= *bottom && !row_set(y))
        ++y;
    *top = y <= *bottom ? y : *bottom;
    y = *bottom;
    while (y >= *top && !row_set(y))
        --y;
    *bottom = y >= *top ? y : *top;
    int32_t x = *left;
    while (x <= *right && !column_set(x))
        ++x;
    *left = x <= *right ? x : *right;
    x = *right;
    while (x >= *left && !column_set(x))
        --x;
    *right = x >= *left ? x : *left;
}

int32_t Font2D::init(const char* texture_name, int16_t cell_w, int16_t cell_h, int16_t per_row,
                     uint16_t first, uint16_t last, int16_t gap, int16_t spacing_px, int16_t reduction,
                     int16_t) {
    // Setting up a loaded font again first gives back its glyph table and texture reference.
    if (loaded) deinit();
    // The length is tested before the copy below, as name holds NAME_LEN characters and the
    // terminator.
    if (!texture_name || std::strlen(texture_name) > NAME_LEN) fatal_font(texture_name ? texture_name : "");
    texture = texture_manager.get(texture_name, Texture::KIND_2D, false);
    texture_manager.flush_loads();
    std::strcpy(name, texture_name);
    if (!texture || !texture->is_ready() || !texture->base_texture) fatal_font(texture_name);

    first_char = first;
    last_char = last;
    // Both ends of the range count: 32 to 126 gives 95 glyphs.
    glyph_count = int16_t(last - first + 1);
    glyphs = static_cast<FontGlyph*>(mem_alloc_zero(sizeof(FontGlyph) * size_t(glyph_count)));

    GfxTexture* t = texture->base_texture;
    GfxSurfaceDesc desc;
    GfxLockedRect lr;
    GfxResult r = t->get_level_desc(0, &desc);
    if (r == GFX_OK) r = t->lock_rect(0, &lr, nullptr, GFX_LOCK_READONLY);
    if (r != GFX_OK) error_report.fatal_at(Sys3D::error_text(r), __FILE__, __LINE__);
    // At least one byte per texel, so that the scan still steps from texel to texel if the format
    // table yields zero.
    const int32_t bpp = std::max(1, int32_t(format_bytes_per_pixel(desc.format)));
    const auto* bits = static_cast<const uint8_t*>(lr.bits);

    // The gap lies before the first cell as well as between cells: with cells 16 wide and a gap of
    // 1 the columns start at 1, 18 and 35.
    int32_t x = gap, y = gap, column = 0;
    int32_t min_top = 0x7FFF, max_bottom = -1, max_w = 0, max_h = 0;
    for (int32_t i = 0; i < glyph_count; ++i) {
        FontGlyph& g = glyphs[i];
        int32_t l = 0, tp = 0, rt = cell_w - 1, b = cell_h - 1;
        // A cell beyond the texture's last row is taken whole rather than read past its end.
        if (y + cell_h <= int32_t(desc.height) && x + cell_w <= int32_t(desc.width))
            scan_glyph_box(bits, lr.pitch, desc.format, bpp, x, y, &l, &tp, &rt, &b);
        g.top_offset = int16_t(tp);
        g.tex_x1 = int16_t(x + l), g.tex_y1 = int16_t(y + tp);
        g.tex_x2 = int16_t(x + rt), g.tex_y2 = int16_t(y + b);
        g.width = int16_t(rt - l + 1), g.height = int16_t(b - tp + 1);
        g.code = first + i;
        max_w = std::max(max_w, int32_t(g.width));
        max_h = std::max(max_h, int32_t(g.height));
        min_top = std::min(min_top, tp);
        max_bottom = std::max(max_bottom, b);
        x += cell_w + gap;
        // A row ends when the next cell would cross the right edge or when per_row cells are done.
        // A per_row of 0 never matches, which leaves the texture width alone to decide.
        if (x + cell_w > int32_t(desc.width) || column + 1 == per_row) {
            x = gap;
            y += cell_h + gap;
            column = 0;
        } else {
            ++column;
        }
    }
    r = t->unlock_rect(0);
    if (r != GFX_OK) error_report.fatal_at(Sys3D::error_text(r), __FILE__, __LINE__);

    // line_height spans from the highest top to the lowest bottom of the whole font, while height
    // is that of the tallest single glyph. Glyphs on rows 3 to 12 and 6 to 14 give a line_height
    // of 12 but a height of 10.
    line_height = int16_t(max_bottom - min_top + 1);
    max_glyph_width = int16_t(max_w);
    max_glyph_height = int16_t(max_h);
    height = int16_t(max_h);
    // Offsets are rebased so that the highest glyph starts exactly at the y given for drawing; the
    // empty rows shared by all cells above it drop out.
    for (int32_t i = 0; i < glyph_count; ++i)
        glyphs[i].top_offset = int16_t(glyphs[i].top_offset - min_top);
    // The width of '1' stands in for spaces, for an eighth of a tab and for characters without a
    // glyph. It is taken before the reduction below and so stays unreduced.
    const FontGlyph* one = find_glyph('1');
    digit_width = one ? one->width : 0;
    spacing = spacing_px;
    width_reduction = reduction;
    // Only the width on screen shrinks; the texel box stays whole, so put and put_paragraph
    // squeeze the full glyph into the narrower quad. A width brought to 0 or less makes find_glyph
    // treat the character as missing.
    if (reduction)
        for (int32_t i = 0; i < glyph_count; ++i)
            glyphs[i].width = int16_t(glyphs[i].width - reduction);
    loaded = 1;
    return 1;
}

// Clears both pointers after giving up what they held, so a second call finds nothing to free.
int32_t Font2D::deinit() {
    if (glyphs) mem_del(glyphs);
    glyphs = nullptr;
    // The 3D engine may have shut down first, taking every texture with it: give the
    // reference back only while the manager still holds the texture under the font's name.
    if (texture && texture_manager.find(name) == texture) texture_manager.release(texture);
    texture = nullptr;
    loaded = 0;
    return 1;
}

// The code is cut to 16 bits and must lie in the loaded range. Null also stands for a glyph
// without positive width, so callers need no width test of their own before choosing a substitute.
const FontGlyph* Font2D::find_glyph(int32_t code) const {
    const uint16_t c = uint16_t(code);
    if (!glyphs || c < first_char || c > last_char) return nullptr;
    const FontGlyph* g = &glyphs[c - first_char];
    return g->width > 0 ? g : nullptr;
}

// ---- measuring -------------------------------------------------------------------------------

int16_t Font2D::advance(int32_t c, float sx) const {
    // The space is tested before the lookup, so a space cell present in the texture has no
    // influence on the advance. Letter spacing is not included; put_in_box adds it.
    if (c == 32) return rnd(sx, digit_width);
    if (c == 9) return int16_t(8 * rnd(sx, digit_width));
    const FontGlyph* g = find_glyph(c);
    return g ? rnd(sx, g->width) : rnd(sx, digit_width);
}

// Adds up rounded widths and returns the widest line. A wrap of 0 turns wrapping off and a
// negative max_chars measures the whole text. The line count goes to last_line_count, which stays
// as it was when the font is not loaded or the text is null.
int16_t Font2D::text_width(const char* text, int16_t max_chars, int16_t wrap, int16_t mode, float scale) {
    if (!loaded || !text) return 0;
    const int32_t sp = rnd(scale, spacing), dw = rnd(scale, digit_width);
    int32_t lines = 1, line = 0, word = 0, widest = 0, last = 0;
    for (int32_t n = 0; text[n] && (max_chars < 0 || n < max_chars); ++n) {
        const int32_t c = char_at(text + n, mode);
        last = c;
        // The overflow is noticed one character late, so the word under way is already part of the
        // line. That word becomes the start of the next line, and the line it left is reported as
        // filling the wrap width.
        if (wrap && line - sp > wrap) {
            widest = wrap;
            line = word;
            ++lines;
        }
        if (c == 10) {
            widest = std::max(widest, line);
            line = word = 0;
            ++lines;
        } else if (c == 32 || c == 9) {
            line += c == 9 ? 8 * dw : dw;
            word = 0;
        } else {
            const FontGlyph* g = find_glyph(c);
            const int32_t w = g ? rnd(scale, g->width) : dw;
            line += w;
            word += w;
            // A word wider than the wrap width is held at that width, and the same excess is taken
            // off the line.
            if (wrap && word > wrap) {
                line += wrap - word;
                word = wrap;
            } else if (word > 0) {
                word += sp;
            }
        }
        line += sp;
    }
    if (wrap && line - sp > wrap) {
        widest = wrap;
        line = word;
        ++lines;
    }
    // Each character added its spacing, so the one after the last goes again: glyphs 8 and 6 wide
    // with spacing 1 sum to 16 and measure 15. For empty text the 0 in widest wins over the
    // negative rest.
    line -= sp;
    // A line break at the very end opens no further line: "ab" followed by a break counts as one.
    if (last == 10) --lines;
    last_line_count = int16_t(lines);
    return int16_t(std::max(widest, line));
}

// Call it straight after text_width, whose line count it uses; put and its variants may measure
// too and overwrite that count. Three lines of height 12 with line spacing 2 give 36 + 4 = 40.
int16_t Font2D::text_height(int16_t line_spacing, float scale) const {
    const int32_t n = last_line_count;
    return int16_t(rnd(scale, height) * n + rnd(scale, line_spacing) * (n - 1));
}

int16_t Font2D::height_scaled(float scale) const {
    return rnd(scale, height);
}

int16_t Font2D::digit_width_scaled(float scale) const {
    return rnd(scale, digit_width);
}

// ---- single lines ----------------------------------------------------------------------------

int32_t Font2D::put_char(int16_t x, int16_t y, int32_t c, uint32_t colour, int16_t stage_a, int16_t stage_b,
                         int16_t filter, int32_t, int32_t, int32_t) {
    const FontGlyph* g = loaded ? find_glyph(c) : nullptr;
    if (g)
        view_2d.draw_texture(x, y + g->top_offset, texture, colour, stage_a, stage_b, filter, g->tex_x1,
                             g->tex_y1, g->tex_x2, g->tex_y2, 0, -1, -1, 0.0f);
    return 0;
}

// Draws one line and returns the last column before the pen, the trailing letter spacing included.
// A max_x below 0 or beyond the screen means the last screen column, without shortening. Within
// the screen, text that is too wide ends in three dots.
int16_t Font2D::put(int16_t x, int16_t y, const char* text, uint32_t colour, int16_t max_x, int16_t mode,
                    int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy) {
    if (!loaded || !text) return x;
    const int32_t n = int32_t(std::strlen(text));
    const int32_t screen_w = cur_display_mode.width;
    bool cutting = false;
    int32_t cut_limit = 0;
    int32_t mx = max_x;
    if (mx < 0 || mx >= screen_w) {
        mx = screen_w - 1;
    } else if (text_width(text, -1, 0, mode, sx) > mx - x + 1) {
        const FontGlyph* dot = find_glyph('.');
        const int32_t dot_w = rnd(sx, dot ? dot->width : digit_width) + rnd(sx, spacing);
        cutting = true;
        // Room for the dots is set aside before drawing starts. With mx 199 and a dot 3 wide plus
        // spacing 1, text stops at column 187.
        cut_limit = std::max(0, mx - 3 * dot_w);
    }
    const int32_t x0 = x;
    int32_t px = x;
    bool cut = false;
    for (int32_t i = 0; i < n && text[i] && px <= mx; ++i) {
        const int32_t c = char_at(text + i, mode);
        const FontGlyph* g = find_glyph(c);
        if (cutting) {
            if (px > cut_limit) {
                cut = true;
                break;
            }
            if (g || c == 32) {
                const int32_t w = rnd(sx, g && c != 32 ? g->width : digit_width);
                // Tested before the character is drawn, since a quad already handed to the view
                // would stay under the dots.
                if (px - 1 + w > cut_limit) {
                    cut = true;
                    break;
                }
            }
        }
        if (c == 32) {
            const int32_t w = rnd(sx, digit_width);
            if (px - 1 + w > mx) break;
            px += w;
        } else if (g) {
            const int32_t w = rnd(sx, g->width), h = rnd(sy, g->height);
            const int32_t top = y + rnd(sy, g->top_offset);
            if (px - 1 + w > mx) break;
            if (w > 0) {
                view_2d.draw_quad(px, top, px + w - 1, top + h - 1, colour, texture, stage_a, stage_b, filter,
                                  g->tex_x1, g->tex_y1, g->tex_x2, g->tex_y2, 0, 3, 0.0f);
                px += w;
            }
        } else {
            // Other characters without a glyph, a line break among them, leave a blank one digit
            // wide; put never starts a second line.
            px += c == 9 ? 8 * rnd(sx, digit_width) : rnd(sx, digit_width);
        }
        px += rnd(sx, spacing);
    }
    if (cut) {
        // The inner call passes -1 as max_x, so it cannot shorten the dots again and the recursion
        // ends there. The uncut text is offered as help over the area of the line.
        const int16_t e = put(int16_t(px), y, "...", colour, -1, mode, stage_a, stage_b, filter, sx, sy);
        ui_hooks.set_help_text(x0, y, std::max<int32_t>(mx, e), y + rnd(sx, height), text, nullptr, -1, -1);
    }
    return int16_t(px - 1);
}

// x is the last column of the text, not one past it: a width of 30 at x 100 starts at 71. The left
// edge is returned.
int16_t Font2D::put_right(int16_t x, int16_t y, const char* text, uint32_t colour, int16_t mode,
                          int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy) {
    const int16_t w = text_width(text, -1, 0, mode, sx);
    const int16_t left = int16_t(x - w + 1);
    put(left, y, text, colour, x, mode, stage_a, stage_b, filter, sx, sy);
    return left;
}

int16_t Font2D::put_centre(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text, uint32_t colour,
                           int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter, float sx,
                           float sy) {
    const int32_t w = text_width(text, -1, 0, mode, sx);
    // With x1 10, x2 109 and a width of 40 the text starts at 10 + (100 - 40) / 2 = 40. Text wider
    // than the box would start left of it, so it is held at x1 and put shortens it at x2.
    int32_t tx = x1 + ((x2 - x1 + 1) - w) / 2;
    tx = std::max(std::max<int32_t>(tx, x1), 0);
    const int32_t ty = y1 + ((y2 - y1 + 1) - rnd(sy, height)) / 2;
    return put(int16_t(tx), int16_t(ty), text, colour, x2, mode, stage_a, stage_b, filter, sx, sy);
}

void Font2D::put_vcentre(int16_t x, int16_t y1, int16_t y2, const char* text, uint32_t colour, int16_t max_x,
                         int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy) {
    // Centres by line_height, where put_centre uses height. For rows 10 to 29 and a line_height of
    // 12 this gives 14, leaving four rows free above and below.
    const int32_t y = (y1 + y2 - rnd(sy, line_height) + 1) / 2;
    put(x, int16_t(y), text, colour, max_x, mode, stage_a, stage_b, filter, sx, sy);
}

// ---- paragraphs ------------------------------------------------------------------------------

int32_t Font2D::put_paragraph(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text,
                              uint32_t colour, int16_t line_spacing, int16_t first_line, uint8_t draw,
                              int16_t stage_a, int16_t stage_b, int16_t filter, float sx, float sy,
                              uint8_t markup, int16_t max_glyphs) {
    if (!loaded || !text) return 0;
    const int32_t h = rnd(sy, height);
    if (y1 + h - 1 > y2) return 0;
    if (draw && (x1 > x2 || y1 > y2 || x1 < 0 || y1 < 0 || x2 >= cur_display_mode.width ||
                 y2 >= cur_display_mode.height))
        return 0;
    const int32_t sp = rnd(sx, spacing), dw = rnd(sx, digit_width);
    const int32_t line_step = rnd(sy, height + line_spacing);
    int32_t pen_x = x1, pen_y = y1;
    const char* word = text;
    int32_t word_x = x1;
    int32_t lines = 0, glyph_no = 1, marks = 0;
    uint32_t draw_colour = colour;
    const char* scan = text;
    // Lines before first_line are laid out but neither drawn nor given height: with first_line 3,
    // the third line appears at y1.
    auto in_range = [&] { return lines >= first_line - 1; };

    // Emits [from, to) starting at word_x; false when it ran out of the line.
    auto emit = [&](const char* from, const char* to) {
        int32_t x = word_x;
        for (const char* p = from; p < to; ++p) {
            const int32_t c = uint8_t(*p);
            // An underscore is not drawn but switches to HIGHLIGHT; after the second one the next
            // character restores the normal colour. Count and colour live outside emit, so a
            // marked passage may run over several words and lines.
            if (markup && draw && c == '_') {
                ++marks;
                draw_colour = HIGHLIGHT;
                x += sp;
                continue;
            }
            if (markup && marks == 2) {
                draw_colour = colour;
                marks = 0;
            }
            if (c == 32 || c == 9) {
                x += c == 9 ? 8 * dw : dw;
                if (x - 1 > x2) break;
            } else if (const FontGlyph* g = find_glyph(c)) {
                const int32_t w = rnd(sx, g->width), gh = rnd(sy, g->height);
                const int32_t top = pen_y + rnd(sy, g->top_offset);
                if (x + w - 1 > x2) break;
                if (w > 0) {
                    if (in_range()) {
                        if (draw && (max_glyphs == -1 || glyph_no <= max_glyphs))
                            view_2d.draw_quad(x, top, x + w - 1, top + gh - 1, draw_colour, texture, stage_a,
                                              stage_b, filter, g->tex_x1, g->tex_y1, g->tex_x2, g->tex_y2, 0,
                                              3, 0.0f);
                        ++glyph_no;
                    }
                    x += w;
                }
            }
            x += sp;
        }
        word_x = x;
    };

    for (;;) {
        // Measure the next word.
        bool stop = false;
        // The pen restarts from where emit really ended. The two may differ, because the scan
        // below measures an underscore mark as a glyph while emit gives it only the letter
        // spacing.
        pen_x = word_x;
        for (;;) {
            const int32_t c = uint8_t(*scan);
            if (c == 32 || c == 9 || c == 10 || c == 0 || c == 26) break;
            const FontGlyph* g = find_glyph(c);
            pen_x += (g ? rnd(sx, g->width) : dw) + sp;
            if (pen_x - 1 - sp > x2) {
                if (word_x <= x1) {
                    // Not even one character fits the width, so breaking the word would go on
                    // forever.
                    if (scan == word) {
                        stop = true;
                        break;
                    }
                    // Wider than the line: the part that fits stays, the rest goes on.
                    emit(word, scan);
                    word = scan;
                    word_x = x1;
                    pen_x = x1;
                    if (in_range()) {
                        pen_y += line_step;
                        if (pen_y + h - 1 > y2) {
                            stop = true;
                            break;
                        }
                    }
                    ++lines;
                    // The scan does not advance here: the character that overflowed is measured
                    // again at the start of the new line.
                    continue;
                }
                // The whole word moves down. If no line is left, word still points at its start,
                // so the next call resumes with the complete word.
                if (in_range()) {
                    pen_y += line_step;
                    if (pen_y + h - 1 > y2) {
                        stop = true;
                        break;
                    }
                }
                // Keeps the width measured so far: a word begun at 60 with the pen at 110 has the
                // pen at 60 once it starts at x1 = 10.
                pen_x -= word_x - x1;
                word_x = x1;
                ++lines;
            }
            ++scan;
        }
        if (stop) break;
        // One blank is taken along with the word; each further blank comes round as an empty word
        // of its own.
        if (*scan == 32 || *scan == 9) ++scan;
        emit(word, scan);
        if (*scan == 10) {
            if (in_range()) {
                pen_y += line_step;
                if (pen_y + h - 1 > y2) {
                    word = scan;
                    break;
                }
            }
            word_x = x1;
            ++scan;
            ++lines;
        }
        word = scan;
        if (*scan == 0 || *scan == 26) break;
    }
    // If nothing was consumed, the position still moves on by one character, so that a loop over
    // it makes progress.
    paragraph_next = word == text ? text + 1 : word;
    paragraph_lines = int16_t(lines + 1);
    return 1;
}

// Fills the same box again and again without drawing, each time from where the last one stopped. A
// single paragraph wrapping to 25 lines in a box that holds 10 adds 10, 10 and 5 to total, and
// first_box is 10.
const char* Font2D::count_lines(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text,
                                int16_t line_spacing, int16_t* total, int16_t* first_box, float sx,
                                float sy) {
    *total = 0;
    *first_box = 0;
    const char* p = text;
    while (p && *p && *p != 26) {
        // A box lower than one line makes no progress: stop with what was counted.
        if (!put_paragraph(x1, y1, x2, y2, p, 0xFFFFFFFF, line_spacing, 1, 0, 0, 0, 0, sx, sy, 0, -1)) break;
        if (*first_box == 0) *first_box = paragraph_lines;
        *total = int16_t(*total + paragraph_lines);
        p = paragraph_next;
    }
    return p;
}

void Font2D::put_in_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* text, uint32_t colour,
                        int16_t line_spacing, int16_t mode, int16_t stage_a, int16_t stage_b, int16_t filter,
                        float sx, float sy, uint8_t alignment) {
    if (!loaded || !text) return;
    const int32_t sp = rnd(sx, spacing), dw = rnd(sx, digit_width);
    const int32_t h = rnd(sy, height), step = rnd(sy, height + line_spacing);
    int32_t y_end = y1;
    // The first pass only finds where the last line starts; the second repeats the same layout and
    // draws it centred vertically. With y1 10, y2 109, a last line at 40 and a line_height of 12
    // it starts at 10 + 58 / 2 = 39. Text that overruns the box starts at y1.
    for (int pass = 0; pass < 2; ++pass) {
        int32_t y = pass == 0 ? y1 : std::max<int32_t>(y1, y1 + (y2 - y_end - rnd(sy, line_height) + 1) / 2);
        int32_t pen_x = x1;
        const char* line_start = text;
        const char* line_end = nullptr;
        int32_t end_x = x1;
        const char* brk = nullptr;
        int32_t brk_x = x1;
        bool started = false, prev_space = false, ended = false;
        auto draw_line = [&](const char* from, const char* to, int32_t ex) {
            // ex is the pen position after the line's last character and is needed only for
            // centring. An alignment other than 1, 2 or 3 draws nothing.
            if (pass == 0 || !from || to <= from) return;
            char buf[LINE_BUFFER];
            const size_t n = std::min<size_t>(size_t(to - from), LINE_BUFFER - 1); // cut beyond the buffer
            std::memcpy(buf, from, n);
            buf[n] = 0;
            if (alignment == 1)
                put(x1, int16_t(y), buf, colour, x2, mode, stage_a, stage_b, filter, sx, sy);
            else if (alignment == 2)
                put(int16_t(x1 + (x2 - ex) / 2), int16_t(y), buf, colour, x2, mode, stage_a, stage_b, filter,
                    sx, sy);
            else if (alignment == 3)
                put_right(x2, int16_t(y), buf, colour, mode, stage_a, stage_b, filter, sx, sy);
        };
        auto next_line = [&] {
            y += step;
            pen_x = x1;
            started = false;
            line_start = nullptr;
            line_end = nullptr;
            brk = nullptr;
            return y + h > y2;
        };
        const char* p = text;
        for (; *p; ++p) {
            const int32_t c = char_at(p, mode);
            if (c == 10) {
                // A line break ends the line after its last word; only spaces before the break
                // (already marked at the first of them) stay off the line.
                if (!line_end || !prev_space) line_end = p, end_x = pen_x;
                draw_line(line_start, line_end, end_x);
                if (next_line()) {
                    ended = true;
                    break;
                }
                prev_space = false;
                continue;
            }
            if (c == 32) {
                const int32_t adv = dw;
                if (!prev_space && started) line_end = p, end_x = pen_x;
                prev_space = true;
                if (pen_x + adv <= x2) {
                    // Spaces before the first word of a line take no room. After a word, the
                    // position behind the latest space is kept as the place to break.
                    if (started) {
                        pen_x += adv + sp;
                        brk = p + 1;
                        brk_x = pen_x;
                    }
                } else {
                    draw_line(line_start, line_end ? line_end : p, end_x);
                    if (next_line()) {
                        ended = true;
                        break;
                    }
                }
                continue;
            }
            prev_space = false;
            const int32_t adv = advance(c, sx);
            if (!started) {
                started = true;
                line_start = p;
            }
            if (pen_x + adv > x2) {
                // Without a space on this line the word itself is split here. Otherwise line_end
                // still marks the end of an earlier word, and the unfinished one goes down whole.
                if (!line_end) line_end = p, end_x = pen_x;
                const char* resume = brk ? brk : p;
                const int32_t part = brk ? pen_x - brk_x : 0; // the word measured so far
                draw_line(line_start, line_end, end_x);
                y += step;
                // The part of the word already measured is carried over: with brk_x 80 and the pen
                // at 110, the new line starts with 30 pixels used. next_line would reset this, so
                // the step is done by hand.
                pen_x = x1 + part;
                line_start = resume;
                line_end = nullptr;
                brk = nullptr;
                started = true;
                if (y + h > y2) {
                    ended = true;
                    break;
                }
            }
            pen_x += adv + sp;
        }
        if (!ended) {
            if (started && line_start) {
                draw_line(line_start, p, pen_x);
            } else {
                // The text ended right after a break, so the empty line just opened is taken back
                // and does not shift the centring.
                y -= step;
            }
        }
        y_end = y;
    }
}
