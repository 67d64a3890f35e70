// The catalogue bar's drawing: its background, tools, tabs and grid cells, and the picked
// entry's name, price, rating bars, theme icons and texture swatch.
#include "game/Help.h"
#include "item/ItemRes.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/GfxTypes.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "screens/TutorialGate.h"
#include "screens/build/InterIn.h"
#include "shell/InputDevice.h"
#include "tables/FirmRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "tables/TextureRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// One pass paints the bar for a set of layer bits: bit 1 stands for images and bit 4 for the
// picked entry's text. The entry is looked up afresh from the game's tables on each pass, so
// nothing about it is cached except its coloured swatch, which lives in the panel until it is
// released. Grid cells and the scroll bar paint through static callbacks that find their bar
// through a file-level pointer, valid for the length of one draw call. Textures taken from the
// manager are released in the same call, apart from the one kept as the swatch.
constexpr uint32_t CAT_BAR_WHITE = 0xFFFFFFFF;
constexpr uint32_t CAT_BAR_BLACK = 0xFF000000;
constexpr uint32_t CAT_FRAME_CHOSEN = 0xFF00CCFF; // red 255, green 204, blue 0
constexpr uint32_t CAT_FRAME_OVER = 0xFF996666;   // red 102, green 102, blue 153
// Bounds the icon table below, which is indexed directly by firm kind from 0. A new kind needs its
// icon at the matching position and this count raised.
constexpr int32_t CAT_THEME_ICONS = 16;
constexpr const char* CAT_THEME_ICON[CAT_THEME_ICONS] = {"_STEA", "_HCRT", "_MUS", "_SEA", "_ITAL", "_RGM",
                                                         "_RRF",  "_RAQ",  "_RF1", "_RCS", "_RCS2", "_RCT",
                                                         "_RDH",  "_RDM",  "_RDF", "_RDC"};
constexpr const char* CAT_SWATCH_MASK = "_alpha_T";

// The bar whose cells and scroll bar are being drawn (their callbacks get only the control).
InterIn* cat_drawing_bar = nullptr;

// The far corner matters for pieces that must fill a given rectangle, such as the bar's middle
// section. Other callers leave it at -1.
void cat_bar_bitmap(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

std::string cat_with_commas(int32_t value) {
    // Widening before the negation keeps the smallest int32_t valid, since its positive
    // counterpart does not fit in 32 bits.
    std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    // Works from the right so that positions still to come are not shifted by an insertion:
    // 1234567 has 7 digits, so commas go in at 4 and then at 1, giving 1,234,567. With 3 digits
    // the loop does not start, so there is no leading comma.
    for (int32_t i = int32_t(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return value < 0 ? "-" + digits : digits;
}

// Kinds other than 1 and 2 fall through to entertainment, so callers must stay within 1 to 3.
int32_t cat_rating_of(const ItemInfo& info, int32_t kind) {
    return kind == 1 ? info.comfort : kind == 2 ? info.decoration : info.entertainment;
}

void cat_add_themes(std::vector<int32_t>& out, const ShortList& list) {
    // ShortList is read from 1 up to and including its count.
    for (int32_t n = 1; n <= list.count; ++n)
        out.push_back(list.get(n));
}

// The kind is tested before the downcast because static_cast checks nothing itself. Null and other
// kinds of texture both come back as null.
Texture2D* cat_as_2d(Texture* t) {
    return t && t->kind == Texture::KIND_2D ? static_cast<Texture2D*>(t) : nullptr;
}
} // namespace

// ---- the picked entry

InterIn::EntryInfo InterIn::get_entry_info() const {
    // A missing choice or a row beyond its table returns before themes or ratings are added;
    // callers then see price 0 and empty lists, which the drawing skips.
    EntryInfo info;
    const int32_t row = chosen_row();
    if (!row) return info;
    const int32_t group = main_group(), type = sub_type();
    auto add_row = [&info](int32_t kind, int32_t value) {
        // Zero ratings take no bar, and the arrays hold two. The kinds are offered in the order 1,
        // 2, 3, so an entry with three non-zero ratings shows comfort and decoration and drops
        // entertainment.
        if (value == 0 || info.rating_count >= 2) return;
        info.rating_kind[info.rating_count] = kind;
        info.rating_value[info.rating_count] = value;
        ++info.rating_count;
    };
    if (group == 1) {
        if (row > item_set_res.rec_count) return info;
        const ItemSet* set = item_set_res[row];
        info.name = set->name;
        info.code = set->code;
        info.price = int32_t(set->get_price());
        cat_add_themes(info.themes, set->themes);
        for (int32_t kind = 1; kind <= 3; ++kind) {
            int32_t average = 0, k = 0;
            for (int32_t i = 0; i < set->item_count && i < ItemSet::MAX_ITEMS; ++i) {
                const int32_t item = set->items[i].item;
                // Set slots may hold numbers outside the item table; they are passed over before
                // the lookup.
                if (item < 1 || item > item_res.item_count) continue;
                const int32_t v = cat_rating_of(*item_res.get_item(item), kind);
                // Items without this rating are left out of the average instead of pulling it
                // down: 40, 0 and 60 give 50.
                if (!v) continue;
                ++k;
                // A running average in whole numbers, cut off at each step, so the result can
                // depend on item order: 10, 15, 20 goes 10, 12, 14.
                average = (average * (k - 1) + v) / k;
            }
            if (k) add_row(kind, average);
        }
    } else if ((group == 3 || group == 4) && type == TYPE_ROOMS) {
        // Set before the range check, so the flag holds even when the row is not found.
        info.texture_entry = true;
        if (row > room_res.rec_count) return info;
        info.name = room_res[row]->name;
        info.code = room_res[row]->code;
        info.price = room_res[row]->price;
    } else if ((group == 3 || group == 4) && (type == TYPE_WALLS || type == TYPE_FLOORS)) {
        info.texture_entry = true;
        const TextureRes& res = type == TYPE_WALLS ? wall_texture_res : floor_texture_res;
        if (row > res.rec_count) return info;
        const TextureInfo* t = res.get(row);
        info.name = t->display_name;
        info.code = t->name;
        // Walls and floors get no price here; it stays 0, and the drawing then leaves out both the
        // figure and the dollar sign.
        cat_add_themes(info.themes, t->themes);
    } else {
        if (row > item_res.item_count) return info;
        const ItemInfo& item = *item_res.get_item(row);
        info.code = item.name;
        if (item.description[0]) {
            info.name = item.description;
        } else {
            // Class and type numbers count from 1, and one outside its table contributes an empty
            // string, so the name is still built around the dash.
            const char* class_name = item.item_class >= 1 && item.item_class <= item_res.class_count
                                         ? item_res.get_class(item.item_class)->name
                                         : "";
            const char* type_name = item.item_type >= 1 && item.item_type <= item_res.type_count
                                        ? item_res.get_item_type(item.item_type)->name
                                        : "";
            info.name = std::string(class_name) + " - " + type_name;
        }
        info.price = int32_t(item.price);
        // A food lift's two halves are sold as one: the upper half shows the lower half's price.
        if (info.price == 0 && (item.item_type == 66 || item.item_type == 67)) {
            // The lookup runs in both directions: type 67 takes its price from an item of type 66,
            // and 66 from one of 67. If no item is found, the price stays 0.
            const int32_t other = item_res.pick_random_item(item.item_type == 67 ? 66 : 67, nullptr, nullptr);
            if (other) info.price = int32_t(item_res.get_price(other));
        }
        for (int16_t theme : item.themes)
            info.themes.push_back(theme);
        for (int32_t kind = 1; kind <= 3; ++kind)
            add_row(kind, cat_rating_of(item, kind));
    }
    // Keeps the remaining themes in their order. Negative kinds are rejected first, so
    // is_kind_offered is not asked about them.
    info.themes.erase(std::remove_if(info.themes.begin(), info.themes.end(),
                                     [](int32_t k) { return k < 0 || !firm_res.is_kind_offered(k); }),
                      info.themes.end());
    return info;
}

void InterIn::disp_entry_info(uint8_t layer) {
    if (!entry) return;
    const EntryInfo info = get_entry_info();
    int16_t lines = 0, first_box = 0;
    // The name is measured before the layer tests because both passes need its height: the text
    // pass for the paragraph's box, the image pass for the line beneath it. The width limits must
    // match those of the paragraph drawn below, or the line would miss the text.
    font_verdana10_bold_outline.count_lines(int16_t(x1 + 120), int16_t(y1 + 44), int16_t(x1 + 319), 30000,
                                            info.name.c_str(), 0, &lines, &first_box, 1.0f, 1.0f);
    const int32_t h = std::max<int32_t>(1, lines) * font_verdana10_bold_outline.text_height(0, 1.0f);
    const int32_t n = info.rating_count;
    // Rows are anchored to the bottom of the bar, so the last one keeps its place whatever their
    // number. With two ratings the labels (base 42) start at y2 - 96 and y2 - 69, and the bars
    // (base 29) lie 13 pixels lower, at y2 - 83 and y2 - 56.
    auto row_y = [&](int32_t k, int32_t base) { return y2 - 27 * n - base + 27 * k; };

    if (layer & 4) {
        int32_t title = 0;
        switch (room_kind) {
        case -2:
            title = 10;
            break;
        case 1:
            title = 11;
            break;
        case 2:
            title = 12;
            break;
        case 3:
            title = 13;
            break;
        case 4:
            // Text 14 is the heading of the theme icons' help, so the titles step from 13 to 15.
            title = 15;
            break;
        default:
            break;
        }
        if (title)
            font_verdana10_bold_outline.put(int16_t(x1 + 13), int16_t(y1 + 4),
                                            t_inter.get_text("INTERIN", title), CAT_BAR_WHITE, -1, 0, 0, 0, 0,
                                            1.0f, 1.0f);
        font_verdana10_bold_outline.put_paragraph(int16_t(x1 + 120), int16_t(y1 + 44), int16_t(x1 + 319),
                                                  int16_t(y1 + 49 + h), info.name.c_str(), CAT_BAR_WHITE, 0,
                                                  1, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
        if (info.price)
            font_verdana12_bold_outline.put(int16_t(x1 + 140), int16_t(y1 + 145),
                                            cat_with_commas(info.price).c_str(), CAT_BAR_WHITE, -1, 0, 0, 0,
                                            0, 1.0f, 1.0f);
        for (int32_t k = 0; k < n; ++k)
            font_verdana_10.put(int16_t(x1 + 120), int16_t(row_y(k, 42)),
                                t_inter.get_text("INTERIN", 3 * info.rating_kind[k] - 2), CAT_BAR_BLACK, -1,
                                0, 0, 0, 0, 1.0f, 1.0f);
    }
    if (!(layer & 1)) return;
    BmpRes* set = bitmap_set;
    if (info.price) cat_bar_bitmap(set, x1 + 120, y1 + 144, "dollar");
    cat_bar_bitmap(set, x1 + 120, y1 + 49 + h, "white_ln");
    cat_bar_bitmap(set, x1 + 120, y2 - 41, "white_ln");
    for (int32_t k = 0; k < n; ++k) {
        const int32_t ry = row_y(k, 29);
        cat_bar_bitmap(set, x1 + 120, ry, "aback");
        // Two pixels for each percent less 4 in total: a rating of 50 gives 96 and 100 gives 196.
        // Ratings of 2 or less draw no bar; a width of 0 would otherwise pass -1, the value other
        // calls use for an argument left unset.
        const int32_t width = 2 * info.rating_value[k] - 4;
        if (width > 0)
            view_2d.draw_bitmap(x1 + 121, ry + 1, "abar", set, CAT_BAR_WHITE, 0, 0, 0, -1, -1, width - 1, -1,
                                0, -1, -1, 0.0f);
        char text[256];
        // Each rating kind owns three consecutive texts: label, help heading, help body. Kind 2
        // uses 4, 5 and 6.
        std::snprintf(text, sizeof(text), "%s%d%%", t_inter.get_text("INTERIN", 3 * info.rating_kind[k]),
                      info.rating_value[k]);
        help.set_help_text(x1 + 120, ry, x1 + 319, ry + 9,
                           t_inter.get_text("INTERIN", 3 * info.rating_kind[k] - 1), text);
    }
    if (info.texture_entry) {
        // A ready thumbnail, named by the code with "!" in front, takes precedence; the swatch is
        // built just when there is none.
        const std::string thumb = "!" + info.code;
        if (Texture* t = texture_manager.get(thumb.c_str())) {
            view_2d.draw_texture(x1 + 17, y1 + 41, t, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                 0.0f);
            texture_manager.release(t);
        } else {
            disp_texture_swatch(x1 + 17, y1 + 41, x1 + 108, y1 + 132, info.code.c_str());
        }
    }
    std::string names;
    const int32_t count = int32_t(info.themes.size());
    // Icons run from the last theme to the first: of three themes, the third stands at x1 + 16 and
    // the first at x1 + 64. The names are gathered in the same order, so the help text reads as
    // the icons do.
    for (int32_t i = count - 1, slot = 0; i >= 0; --i, ++slot) {
        const int32_t kind = info.themes[size_t(i)];
        // A kind without an icon leaves its 24-pixel slot empty but can still be named in the
        // help.
        if (kind >= 0 && kind < CAT_THEME_ICONS)
            cat_bar_bitmap(set, x1 + 16 + 24 * slot, y1 + 140, CAT_THEME_ICON[kind]);
        if (!names.empty()) names += ", ";
        if (kind < firm_res.rec_count) names += firm_res.get_firm_info(kind)->name;
    }
    if (count)
        help.set_help_text(x1 + 16, y1 + 140, x1 + 16 + 24 * count - 1, y1 + 164,
                           t_inter.get_text("INTERIN", 14), names.c_str());
}

// Must run when the picked entry changes, because a held swatch is drawn without looking at the
// texture name. Clearing the pointer makes the next draw build a new one and makes a repeated call
// harmless.
void InterIn::release_swatch() {
    if (swatch_texture) texture_manager.release(swatch_texture);
    swatch_texture = nullptr;
}

bool InterIn::colour_mask(Texture* mask, Texture* colour) {
    Texture2D* m = cat_as_2d(mask);
    Texture2D* c = cat_as_2d(colour);
    // The two must be different textures, since both are locked at the same time.
    if (!m || !c || m == c || !m->base_texture || !c->base_texture) return false;
    auto four_bytes = [](Texture2D* t) {
        const uint32_t f = t->base_texture->get_format();
        return f == GFX_FMT_A8R8G8B8 || f == GFX_FMT_X8R8G8B8;
    };
    // The copy below steps 4 bytes a pixel, so other formats are refused before anything is
    // locked.
    if (!four_bytes(m) || !four_bytes(c)) return false;
    GfxLockedRect src{}, dst{};
    if (!c->lock_level0(&src, GFX_LOCK_READONLY)) return false;
    // The colour texture is already locked here and has to be unlocked before giving up.
    if (!m->lock_level0(&dst, 0)) {
        c->unlock_level0();
        return false;
    }
    // These are divisors for the tiling, so they are kept at 1 or more.
    const int32_t cw = std::max(1, c->width), ch = std::max(1, c->height);
    for (int32_t y = 0; y < m->height; ++y) {
        // Rows are reached through the pitch, since a locked row may be longer than its pixels.
        uint8_t* out = static_cast<uint8_t*>(dst.bits) + ptrdiff_t(y) * dst.pitch;
        const uint8_t* in = static_cast<const uint8_t*>(src.bits) + ptrdiff_t(y % ch) * src.pitch;
        for (int32_t x = 0; x < m->width; ++x) {
            // The remainder repeats the colour texture across the mask: with a colour width of 32,
            // mask column 40 reads column 8.
            const uint8_t* texel = in + 4 * (x % cw);
            // Bytes 0 to 2 are blue, green and red in these formats. Byte 3, the alpha, is left
            // alone, so the mask's shape survives the recolouring.
            out[4 * x + 0] = texel[0];
            out[4 * x + 1] = texel[1];
            out[4 * x + 2] = texel[2];
        }
    }
    m->unlock_level0();
    c->unlock_level0();
    return true;
}

void InterIn::disp_texture_swatch(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2,
                                  const char* texture_name) {
    if (!swatch_texture) {
        Texture* texture = texture_manager.get(texture_name);
        if (!texture) return;
        Texture* mask = texture_manager.get(CAT_SWATCH_MASK);
        if (mask && colour_mask(mask, texture)) {
            // The reference to the mask passes to swatch_texture and is given back by
            // release_swatch, not here.
            swatch_texture = mask;
        } else {
            // Without a usable mask the plain texture is stretched over the rectangle and nothing
            // is kept, so the next draw tries again.
            if (mask) texture_manager.release(mask);
            view_2d.draw_texture(ax1, ay1, texture, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, ax2, ay2,
                                 0.0f);
        }
        texture_manager.release(texture);
    }
    if (swatch_texture)
        view_2d.draw_texture(ax1, ay1, swatch_texture, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                             0.0f);
}

// ---- the bar

int32_t InterIn::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    panel_texture.take(0, "InterIn");
    BmpRes* set = bitmap_set;
    // Set before the controls are drawn and cleared after the last cell; a new early return in
    // between would leave it pointing at this bar.
    cat_drawing_bar = this;
    if (layer & 1) {
        cat_bar_bitmap(set, x1, y1, "back_lt");
        // The middle piece is stretched up to x2 - 47, so it meets the right end piece, which
        // starts at x2 - 46.
        cat_bar_bitmap(set, x1 + 360, y1, "back_ct", x2 - 47, y2);
        cat_bar_bitmap(set, x2 - 46, y1, "back_rt");
    }
    apply_campaign_locks();
    for (const Tool& t : tools()) {
        // The tool of the view's mode shows pressed; the button keeps its own press state.
        const uint8_t own = t.button->pressed;
        if (city_view.mode == t.mode) t.button->pressed = 1;
        t.button->disp(layer);
        t.button->pressed = own;
    }
    close_button.disp(layer);
    scroll_bar.disp(layer);
    disp_entry_info(layer);
    for (Button* b : main_tabs)
        b->disp(layer);
    for (Button* b : sub_tabs)
        b->disp(layer);
    const int32_t count = int32_t(cells.size());
    // Positions count from 1. With first_visible 13, two rows of 6 and 20 cells, the page is 13 to
    // 20 because the end is capped by the count. A first_visible of 0 gives last 0, so no cell is
    // drawn.
    const int32_t last =
        first_visible >= 1 ? std::min(first_visible + page_rows() * grid_columns - 1, count) : 0;
    for (int32_t i = 1; i <= count; ++i) {
        Button* b = cells[size_t(i - 1)];
        if (i >= first_visible && i <= last)
            b->disp(layer);
        else
            b->drawn = 0;
    }
    cat_drawing_bar = nullptr;
    drawn = 1;
    return 1;
}

// The caption's first character records how far the icon search has got, and it is changed in
// place so that later draws skip names that failed. "_ABC" is tried whole, then becomes "+ABC" and
// is tried as "ABC", then becomes "-ABC" and is drawn as text. A "#" caption starts like "_", but
// its texture is drawn without being stretched to the cell.
int32_t InterIn::disp_item_cell(Button* button, uint8_t layer) {
    if (!(layer & 1) || !button) return 0;
    // Falls back to the global panel when a cell is drawn outside the bar's own draw call.
    const InterIn* bar = cat_drawing_bar ? cat_drawing_bar : &interior_panel;
    BmpRes* set = bar->bitmap_set;
    char* caption = button->caption;
    Texture* texture = nullptr;
    if (caption[0] == '_' || caption[0] == '#') {
        texture = texture_manager.get(caption);
        if (!texture) caption[0] = '+';
    }
    if (!texture && caption[0] == '+') {
        texture = texture_manager.get(caption + 1);
        if (!texture) caption[0] = '-';
    }
    const int32_t bx1 = button->x1, by1 = button->y1, bx2 = button->x2, by2 = button->y2;
    // The cell's height alone picks the artwork: 56 pixels uses the small set, 120 the tall one.
    const bool tall = by2 - by1 + 1 > CELL_SIZE;
    const bool over = input_device.is_mouse_in_area(bx1, by1, bx2, by2) != 0;
    if (texture) {
        cat_bar_bitmap(set, bx1, by1, tall ? "ldisp_bg" : "sdisp_bg");
        if (caption[0] == '#')
            view_2d.draw_texture(bx1, by1, texture, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        else
            view_2d.draw_texture(bx1, by1, texture, CAT_BAR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, bx2, by2,
                                 0.0f);
        // Drawn over the icon, with the chosen state winning over the mouse highlight.
        if (button->pressed)
            cat_bar_bitmap(set, bx1, by1, tall ? "ldisp_dn" : "sdisp_dn");
        else if (over)
            cat_bar_bitmap(set, bx1, by1, tall ? "ldisp_hl" : "sdisp_hl");
        // Balances the lookup made on this draw; the cell itself keeps no texture.
        texture_manager.release(texture);
        return 1;
    }
    font_verdana_10.put(int16_t(bx1 + 2), int16_t(by1 + 2), caption, CAT_BAR_WHITE, int16_t(bx2 - 2), 0, 0, 0,
                        0, 1.0f, 1.0f);
    if (button->pressed)
        view_2d.draw_frame(bx1, by1, bx2, by2, CAT_FRAME_CHOSEN, 2, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                           0.0f);
    else if (over)
        view_2d.draw_frame(bx1, by1, bx2, by2, CAT_FRAME_OVER, 2, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
    else
        view_2d.draw_frame(bx1, by1, bx2, by2, CAT_BAR_BLACK, 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
    return 1;
}

int32_t InterIn::disp_scroll_bar(ScrollBar* bar, uint8_t layer) {
    const InterIn* owner = cat_drawing_bar ? cat_drawing_bar : &interior_panel;
    // The cast is unchecked, so this callback may be attached to vertical scroll bars only.
    return paint_vscroll_skin(static_cast<const VScrollBar*>(bar), owner->bitmap_set,
                              CHEF_ASSIGN_VSCROLL_SKIN, layer);
}
