// The food-menu book as it is drawn: the control strip, the cover and the pages on the
// background's paper, the section titles, and the painters of dish, beverage and set-menu
// lines with their stars, sales plates, contest mark, chef mark and price boxes. Layer 1
// draws bitmaps, layer 4 texts; the book draws nothing of its own in layer 2.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Help.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "tables/BeverageRes.h"
#include "tables/T_RECIPE.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cstring>

namespace {
// Draws the food-menu book for a mask of layers. draw_book paints the strip and its buttons when
// the frame flag is set, has draw_pages lay the paper or the cover, then has draw_page_lines put
// titles, lines and set prices on top. The line painters receive only a line's button and find the
// line, the menu and the dish, beverage or set entry from it. Buttons are moved, shown and hidden
// during drawing, so the places and visibility that the input code tests are those of the last
// drawing.
constexpr uint32_t BOOK_WHITE = 0xFFFFFFFF;
// The text stage that tints the glyphs with the paper's ink (untinted they stay white).
constexpr int16_t BOOK_INK = 2;
constexpr uint32_t BOOK_BLACK = 0xFF000000;

// The four -1 values leave the source bitmap uncut, where piece_clipped passes a cut rectangle
// instead. Thin strips such as 1px and price1px pass x2 as the right edge they run to.
void piece(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, BOOK_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// A bitmap cut to the rectangle's right and bottom edges.
void piece_clipped(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2, int32_t y2) {
    const BmpEntry* e = set ? set->find(name) : nullptr;
    if (!e) return;
    // Both edges are inclusive, hence the + 1: from x 100 to x2 336 there is room for 237 pixels,
    // and a wider bitmap is cut to its columns 0 to 236. A narrower one keeps its own width.
    const int32_t w = std::min<int32_t>(e->width, x2 - x + 1), h = std::min<int32_t>(e->height, y2 - y + 1);
    if (w <= 0 || h <= 0) return;
    view_2d.draw_bitmap(x, y, name, set, BOOK_WHITE, 0, 0, 0, 0, 0, w - 1, h - 1, 0, -1, -1, 0.0f);
}

void centred(Font2D* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
             uint32_t colour) {
    // Fonts come from style lookups as pointers, and names may be missing, so a null of either
    // kind skips the text and callers need no test of their own.
    if (!font || !text) return;
    font->put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, BOOK_INK, 0, 0, 1.0f,
                     1.0f);
}

FoodMenu* shown_menu() {
    // The line painters reach the menu through the one global book. The result can be null, and
    // each painter tests it before drawing.
    return food_menu_interface.get_menu();
}

void show_drawn(Button& b) {
    b.head.visible = 1;
}

void hide_drawn(Button& b) {
    // Hiding also clears drawn, so a hidden button does not go on counting as drawn; show_drawn
    // leaves that flag alone.
    b.head.visible = 0;
    b.drawn = 0;
}

// The dish's chef or the inventory set aside for it marks the chef button as in use.
bool dish_has_assignment(const FoodMenuDish* d) {
    // A chef id counts only while unit_array still finds the unit, so the id of a unit that is
    // gone does not mark the button. A null dish gives false, which lets draw_set_line pass its
    // lookup result straight in.
    return d && ((d->chef && unit_array.get_unit(d->chef)) || d->get_batch_count() > 0);
}

// The name of a section: its cuisine type (or beverage kind), or the set menu's title.
const char* section_title(int32_t s) {
    if (s == FdMenuIn::SET1_SECTION) return t_recipe.fdmenuin_4();
    if (s == FdMenuIn::SET2_SECTION) return t_recipe.fdmenuin_5();
    // Types are numbered from 1, so a number equal to the list's size is still valid. Other
    // numbers give an empty title, not a null one.
    return s >= 1 && s <= int32_t(recipe_res.types.size()) ? recipe_res.get_type(s)->name : "";
}

// A typed price not yet confirmed is taken before its box goes.
void drop_price_box(FdMenuLine* line) {
    if (!line->has_price_box()) return;
    // Only a focused box can hold typing that the menu does not have yet; handle_price_box writes
    // it back when the focus goes.
    if (line->price_box.focused) {
        // atof takes the leading number, so "12.5" gives 12.5, and text that does not start with a
        // number gives 0.
        const float typed = float(std::atof(line->price_box.text));
        FoodMenu* menu = shown_menu();
        if (line->kind == FdMenuLine::DISH) {
            if (FoodMenuDish* d = menu ? menu->get_dish(line->index) : nullptr) d->set_price(typed);
        } else if (line->kind == FdMenuLine::BEVERAGE) {
            if (FoodMenuBeverage* b = menu ? menu->get_beverage(line->index) : nullptr) b->set_price(typed);
        }
        line->price_box.unfocus();
    }
    // The box and its font are given up together, because that font is what tells
    // prepare_price_controls and shown_price whether an existing box still fits.
    line->price_box.deinit();
    line->price_box_font = nullptr;
}

// A selected line shows its price buttons and keeps its price box while the font stays; an
// unselected one hides them and gives its box up.
void prepare_price_controls(FdMenuLine* line, const Font2D* font) {
    // Runs before shown_price in the painters. When the text style changes, the old box is dropped
    // here with its typed price kept, and shown_price then builds a new one in the new font.
    if (line->is_selected()) {
        show_drawn(line->price_up_button);
        show_drawn(line->price_down_button);
        if (line->has_price_box() && line->price_box_font != font) drop_price_box(line);
    } else {
        hide_drawn(line->price_up_button);
        hide_drawn(line->price_down_button);
        drop_price_box(line);
    }
}

// The price text of a line: while selected, its box holding the menu price the player edits;
// otherwise what a guest pays, the menu's discount taken off (the price sales charge).
const char* shown_price(FdMenuLine* line, float price, float charged, int32_t bx1, int32_t by1, int32_t bx2,
                        Font2D* font, uint32_t colour) {
    if (!line->is_selected()) return misc.format_float(charged, 2);
    const char* money = misc.format_float(price, 2);
    // The box is built once and kept from frame to frame, so typing is not overwritten by drawing.
    // Later changes of its text come from handle_price_box.
    if (!line->has_price_box() || line->price_box_font != font) {
        line->price_box.init_aligned(int16_t(bx1), int16_t(by1), int16_t(bx2), int16_t(by1 + 12), money,
                                     FdMenuLine::PRICE_LENGTH, font, colour, BOOK_INK, 0, 0, 0x22, 0);
        line->price_box_font = font;
    }
    // Returning the box's own text lets the painter measure what is being typed, so the bar and
    // the buttons beside it follow the width.
    return line->price_box.text;
}

// The selection's look under a line and the bar under its price.
void price_bar(BmpRes* set, int32_t x, int32_t y, int32_t m, int32_t w) {
    // m is the price's offset from x and w its width. With x 100, m 90 and w 36 the left cap
    // starts at 168, the middle runs from 190 to 226 and the right cap starts at 227.
    piece(x + m - 22, y + 33, "discBarL", set);
    piece(x + m, y + 33, "price1px", set, x + m + w, -1);
    piece(x + m + w + 1, y + 33, "discBarR", set);
}

// The two buttons sit on either side of the price. handle_price_box takes the gap between them,
// from x + m - 3 to x + m + w + 3, as the place to click for typing, so changing these offsets
// changes that area too.
void place_price_buttons(FdMenuLine* line, int32_t x, int32_t y, int32_t m, int32_t w, uint8_t layer) {
    line->price_up_button.move(int16_t(x + m + w + 4), int16_t(y + 35), int16_t(x + m + w + 19),
                               int16_t(y + 50), 0);
    line->price_up_button.disp(layer);
    line->price_down_button.move(int16_t(x + m - 20), int16_t(y + 35), int16_t(x + m - 4), int16_t(y + 50),
                                 0);
    line->price_down_button.disp(layer);
}

void place_chef_buttons(FdMenuLine* line, int32_t x, int32_t y, bool assigned, uint8_t layer) {
    line->chef_button.move(int16_t(x + 217), int16_t(y + 6), int16_t(x + 232), int16_t(y + 21), 0);
    line->chef_button.disp(layer);
    // The mark follows the button's own drawing so that it lies on top. It needs the bitmap layer
    // and a visible button, and it comes from food_menu_res, not from the book's bitmap set.
    if (assigned && line->chef_button.head.visible && (layer & 1))
        piece(x + 217, y + 6, "cs_D", &food_menu_res);
    line->spare_button.move(int16_t(x + 235), int16_t(y + 20), int16_t(x + 250), int16_t(y + 35), 0);
    line->spare_button.disp(layer);
}
} // namespace

void FdMenuIn::draw_book(uint8_t layer, uint8_t frame_flag) {
    const int32_t x0 = origin_x(), y0 = origin_y();
    // Without the flag only the pages, their lines and the page buttons are drawn, and the
    // recorded tutorial rectangles stay as they were. The clearing here and the refill by
    // note_buttons at the end hang on the same flag.
    if (frame_flag) {
        buttons.clear();
        if (layer & 1) {
            piece(x0 + 3, y0 + 360, "fmenuL", bitmap_set);
            piece(x0 + 211, y0 + 360, "1px", bitmap_set, x0 + 315, -1);
            piece(x0 + 316, y0 + 360, "center", bitmap_set);
            piece(x0 + 396, y0 + 360, "1px", bitmap_set, x0 + 532, -1);
            piece(x0 + 533, y0 + 360, "fmenuR", bitmap_set);
        }
        if (layer & 4)
            font_verdana10_bold_outline.put_paragraph(int16_t(x0 + 18), int16_t(y0 + 364), int16_t(x0 + 184),
                                                      int16_t(y0 + 378), t_recipe.fdmenuin_7(), BOOK_WHITE, 0,
                                                      0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
        for (Button* b :
             {&title_prev_button, &title_next_button, &text_prev_button, &text_next_button,
              &background_prev_button, &background_next_button, &title_button, &background_button,
              &text_button, &detail_button, &beverage_button, &add_button, &delete_button, &close_button})
            b->disp(layer);
    }
    draw_pages(layer);
    const int32_t l = left_page;
    // Kind 0 is a book at rest. In the other kinds left_page still names the spread the turn began
    // from, so the offsets below pick the pages that lie flat beside the turning sheet.
    switch (turn_kind) {
    case 0:
        // A book without pages stays on its cover with both page buttons hidden, so there is
        // nothing to turn to.
        if (page_count == 0) {
            hide_drawn(prev_page_button);
            hide_drawn(next_page_button);
        } else if (l == 0) {
            hide_drawn(prev_page_button);
            show_drawn(next_page_button);
            next_page_button.disp(layer);
        } else {
            draw_page_lines(l, layer);
            draw_page_lines(l + 1, layer);
            show_drawn(prev_page_button);
            prev_page_button.disp(layer);
            // The last spread starts on an odd page. With 5 pages that is l 5, whose right side is
            // empty; with 6 pages it is also l 5, as pages 5 and 6 fill it.
            const bool last = page_count % 2 == 1 ? l == page_count : l + 1 == page_count;
            if (last) {
                hide_drawn(next_page_button);
            } else {
                show_drawn(next_page_button);
                next_page_button.disp(layer);
            }
        }
        break;
    case 1:
        // Turning back uncovers the left page of the earlier spread while the old right page still
        // lies there: with l 3 the lines come from pages 1 and 4.
        draw_page_lines(l - 2, layer);
        draw_page_lines(l + 1, layer);
        break;
    case 2:
        // Turning forward keeps the old left page and uncovers the right page of the next spread:
        // with l 3 these are pages 3 and 6.
        draw_page_lines(l, layer);
        draw_page_lines(l + 3, layer);
        break;
    case 3:
        // Going back to the cover from l 1 leaves only page 2 on the right, because the cover has
        // no page to its left.
        draw_page_lines(l + 1, layer);
        break;
    case 4:
        // Opening the book from the cover uncovers page 2, the right side of the first spread.
        draw_page_lines(2, layer);
        break;
    default:
        break;
    }
    // This comes after the switch, which decides whether the page buttons are visible;
    // note_buttons records only visible ones.
    if (frame_flag) note_buttons();
}

// The rectangles the tutorial steps point at: the shown controls by help key, the title
// area and the lines of the shown spread.
void FdMenuIn::note_buttons() {
    // A control whose help key is empty has no name to be recorded under and is passed over, as is
    // a hidden one.
    for (const Button* b :
         {&title_prev_button, &title_next_button, &text_prev_button, &text_next_button,
          &background_prev_button, &background_next_button, &detail_button, &add_button, &delete_button,
          &prev_page_button, &next_page_button, &discount_up_button, &discount_down_button, &close_button})
        if (b->head.visible && b->help_key[0]) buttons.set(b->help_key, b->x1, b->y1, b->x2, b->y2);
    const int32_t x0 = origin_x(), y0 = origin_y();
    buttons.set("FdTitle", x0 + 196, y0 + 362, x0 + 320, y0 + 414);
    // The cover has no lines, so this area exists only on a spread. It reaches 183 pixels down
    // from LINE_TOP and leaves 25 pixels free at either side of the book.
    if (left_page > 0)
        buttons.set("FdDishes", book_x1 + 25, y0 + LINE_TOP, book_x1 + 543 - 25, y0 + LINE_TOP + 3 * 61);
}

void FdMenuIn::draw_pages(uint8_t layer) {
    const int32_t l = left_page;
    switch (turn_kind) {
    case 0:
        draw_page(l, layer);
        if (l != 0) draw_page(l + 1, layer);
        break;
    case 1:
        // The paper is asked for as page l although draw_book takes the lines from l - 2. Both are
        // odd, and a left page carries only paper and the firm's name, so the two look alike.
        draw_page(l, layer);
        draw_page(l + 1, layer);
        break;
    case 2:
        draw_page(l + 2, layer);
        draw_page(l + 3, layer);
        break;
    case 3:
        draw_page(l + 1, layer);
        break;
    case 4:
        draw_page(l + 2, layer);
        break;
    default:
        break;
    }
}

void FdMenuIn::draw_page(int32_t a, uint8_t layer) {
    const int32_t y0 = origin_y(), cx = centre_x();
    BmpRes* paper = background_set(background_style);
    Font2D* tfont = title_font(title_style);
    const uint32_t colour = text_colour(background_style);
    FoodMenu* menu = get_menu();
    const Firm* firm = get_menu_firm();
    // Page 0 is the cover. Above it, odd pages lie on the left and carry the firm's name, while
    // even pages lie on the right and carry the page number.
    if (a > 0) {
        if (layer & 1) {
            if (a % 2 == 1)
                piece(cx - 273, y0 - 5, "pageleft", paper);
            else
                piece(cx - 1, y0 - 5, "pagerigh", paper);
        }
        if (layer & 4) {
            if (a % 2 == 1) {
                if (firm) centred(tfont, cx - 248, y0 + 15, cx, y0 + 75, firm->get_name(), colour);
            } else {
                // The number is printed on right pages only, so the total is rounded up to an even
                // one: a book of 5 pages shows 6 as its total, matching its last right page.
                const int32_t n = page_count + page_count % 2;
                centred(&font_verdana_10, cx + 185, y0 + 45, cx + 232, y0 + 75, t_recipe.fdmenuin_6(a, n),
                        colour);
            }
        }
        return;
    }
    if (layer & 1) piece(cx, y0 - 5, "cover", paper);
    if ((layer & 4) && firm) centred(tfont, cx + 35, y0 + 45, cx + 230, y0 + 125, firm->get_name(), colour);
    discount_button.disp(layer);
    // A pressed discount button turns the cover's discount line into an editor, with the bare
    // number on a bar and a step button for each direction. The input code sets those step buttons
    // visible or hidden.
    if (discount_button.pressed) {
        if (layer & 1) piece(cx + 96, y0 + 315, "discBar", bitmap_set);
        if ((layer & 4) && menu)
            centred(&font_verdana_10_bold, cx + 117, y0 + 319, cx + 155, y0 + 331,
                    misc.format_number(menu->discount, 3), BOOK_WHITE);
        discount_up_button.disp(layer);
        discount_down_button.disp(layer);
    } else if ((layer & 4) && menu) {
        centred(&font_verdana_10, cx + 35, y0 + 319, cx + 230, y0 + 331, t_recipe.fdmenuin_3(menu->discount),
                BOOK_BLACK);
    }
}

void FdMenuIn::draw_page_lines(int32_t b, uint8_t layer) {
    // Callers ask for neighbouring pages without checking them. Page 6 of a book with 5 pages ends
    // here, leaving bare paper.
    if (b <= 0 || b > page_count) return;
    const int32_t y0 = origin_y(), cx = centre_x();
    const int32_t x = b % 2 == 1 ? cx - 248 : cx + 5;
    Font2D* tfont = title_font(title_style);
    Font2D* font = text_font(text_style);
    const uint32_t colour = text_colour(background_style);
    for (int32_t s = 1; s < SECTION_COUNT; ++s) {
        FdMenuSection& sec = sections[s];
        if (sec.first_page > b || sec.last_page < b) continue;
        // A title stands on the section's first page and again on the left pages it runs on to. A
        // section on pages 2 to 4 is titled on 2 and 3, not on 4.
        if ((layer & 4) && tfont && (b == sec.first_page || b % 2 == 1)) {
            const int32_t tx1 = b % 2 == 1 ? cx - 248 : cx, tx2 = b % 2 == 1 ? cx : cx + 272;
            centred(tfont, tx1, y0 + 75, tx2, y0 + 75 + tfont->max_glyph_height, section_title(s), colour);
        }
        int32_t y_end = y0 + LINE_TOP;
        bool selected = false;
        for (int32_t k = 1; k <= sec.count(); ++k) {
            FdMenuLine* line = sec.line(k);
            // Read before the page test, so a line selected on another page of the section also
            // counts for the set price below.
            if (line->is_selected()) selected = true;
            if (line->page != b) continue;
            // Only the horizontal place is set here, for the left or right page; y1 and y2 are
            // passed back unchanged, so the vertical layout must already be in the button.
            line->item_button.move(int16_t(x), line->item_button.y1, int16_t(x + 237), line->item_button.y2,
                                   0);
            line->item_button.disp(layer);
            y_end = line->item_button.y2;
        }
        // The rest draws a set menu's price foot, which belongs once under the last line on the
        // section's last page and is left out for an empty set.
        if ((s != SET1_SECTION && s != SET2_SECTION) || b != sec.last_page || sec.count() == 0) continue;
        FoodMenu* menu = get_menu();
        FoodMenuPage* set = menu ? menu->get_page(s - SET1_SECTION + 1) : nullptr;
        if (!set) continue;
        Button& up = s == SET1_SECTION ? set1_price_up_button : set2_price_up_button;
        Button& down = s == SET1_SECTION ? set1_price_down_button : set2_price_down_button;
        hide_drawn(s == SET1_SECTION ? set2_price_up_button : set1_price_up_button);
        hide_drawn(s == SET1_SECTION ? set2_price_down_button : set1_price_down_button);
        const char* price = misc.format_float(set->price_total, 2);
        char price_text[64];
        // The text is copied into a local buffer because it is measured now and drawn only after
        // the calls that build the two sums.
        std::snprintf(price_text, sizeof price_text, "%s", price);
        const int32_t pw = font ? font->text_width(price_text, -1, 0, 0, 1.0f) : 0;
        // Centres the price in the 237 pixels of a line: a width of 37 gives t 100, so the text
        // runs from x + 100 to x + 137.
        const int32_t t = (237 - pw) / 2;
        int32_t v = y_end + 5;
        if (selected) {
            const int32_t gh = font_verdana_12.max_glyph_height;
            if (layer & 4)
                font_verdana_12.put(int16_t(x + 10), int16_t(v),
                                    t_recipe.recipein_12(set->get_ingredient_cost()), colour, -1, 0, BOOK_INK, 0, 0,
                                    1.0f, 1.0f);
            // v moves on whatever the layer, so the price text and its bar land at the same
            // height. With a glyph height of 14 the two sums push the price down by 32 pixels.
            v += gh + 2;
            if (layer & 4)
                font_verdana_12.put(int16_t(x + 10), int16_t(v), t_recipe.recipein_13(set->get_price_sum()),
                                    colour, -1, 0, BOOK_INK, 0, 0, 1.0f, 1.0f);
            v += gh + 2;
        }
        if (layer & 4) centred(font, x + t, v, x + t + pw, v + 17, price_text, colour);
        if ((layer & 1) && selected) {
            piece(x + t - 22, v, "discBarL", bitmap_set);
            piece(x + t, v, "price1px", bitmap_set, x + t + pw, -1);
            piece(x + t + pw + 1, v, "discBarR", bitmap_set);
        }
        // The price buttons appear only while a line of this set is selected. They are moved in
        // either case, so their place is right when they are shown.
        if (selected) {
            show_drawn(up);
            show_drawn(down);
        } else {
            hide_drawn(up);
            hide_drawn(down);
        }
        up.move(int16_t(x + t + pw + 4), int16_t(v + 2), int16_t(x + t + pw + 19), int16_t(v + 17), 0);
        down.move(int16_t(x + t - 20), int16_t(v + 2), int16_t(x + t - 4), int16_t(v + 17), 0);
        up.disp(layer);
        down.disp(layer);
    }
}

int32_t FdMenuIn::draw_dish_line(Button* button, uint8_t layer) {
    FdMenuLine* line = FdMenuLine::of(button);
    FdMenuIn& book = food_menu_interface;
    FoodMenu* menu = shown_menu();
    FoodMenuDish* d = menu ? menu->get_dish(line->index) : nullptr;
    const Recipe* rc = d ? recipe_array.get(d->recipe) : nullptr;
    if (!rc) return 1; // a dish that is gone draws nothing
    Font2D* font = text_font(menu->text_style);
    const uint32_t colour = text_colour(menu->background);
    BmpRes* set = book.bitmap_set;
    const bool selected = line->is_selected();
    if (!selected) {
        hide_drawn(line->chef_button);
        hide_drawn(line->spare_button);
    }
    prepare_price_controls(line, font);
    const bool assigned = dish_has_assignment(d);
    // Must follow the hiding above: an unselected line loses its chef button there and gets it
    // back here when the dish has a chef or inventory.
    if (assigned) show_drawn(line->chef_button);
    const int32_t x = button->x1, y = button->y1, x2 = button->x2, y2 = button->y2;
    const char* text = shown_price(line, d->price, d->get_price(), x, y + 35, x + 215, font, colour);
    const int32_t w = font ? font->text_width(text, -1, 0, 0, 1.0f) : 0;
    // The price is centred in 216 pixels, so a width of 36 gives m 90. The bar, stars, plates and
    // price buttons are all placed from m and w and shift together.
    const int32_t m = (216 - w) / 2;
    if (layer & 1) {
        if (selected) {
            piece_clipped(x, y, "recipehl", set, x2, y2);
            price_bar(set, x, y, m, w);
        }
        const float r = rc->get_food_rating(nullptr, false, false);
        int32_t n = int32_t(r);
        const bool half = r - float(n) >= 0.5f;
        // n counts down from the whole part of the rating. For 3.5 it is 3, 2 and 1 for three full
        // stars, then 0 with the half set for a half star, then -1, which draws nothing.
        for (int32_t k = 0, sx = x + m + w + 26; k < 5; ++k, sx += 9, --n) {
            if (n > 0)
                piece(sx, y + 36, "starall", set);
            else if (n == 0 && half)
                piece(sx, y + 36, "starhalf", set);
        }
    }
    // Each hundred in the last slot but one of the history is worth half a plate, up to ten
    // halves. A value of 750 gives 7, three full plates and a half; below 100 there are none.
    const int32_t a = std::clamp(d->history_a[FoodMenuDish::HISTORY_MONTHS - 2] / 100, 0, 10);
    if (layer & 1) {
        int32_t full = a / 2;
        const bool half = a % 2 == 1;
        const int32_t base = x + m - 25;
        // Plates run leftwards from the price. With a half plate the full ones start 4 pixels
        // further out, leaving room for the half next to the price at base - 9, which is drawn
        // once the full ones are used up.
        for (int32_t k = 0, px = half ? base - 20 : base - 16; k < 5; ++k, px -= 11, --full) {
            if (full > 0)
                piece(px, y + 36, "plate_fu", set);
            else if (full == 0 && half)
                piece(base - 9, y + 36, "plate_ha", set);
        }
    }
    if (rc->get_contest_win(1)) {
        if (layer & 1) piece(x + 217, y + 25, "ICWinCC", set);
        help.set_help_area(x + 217, y + 25, x + 235, y + 50, "FdWinCC");
    }
    help.set_help_area(x + m + w + 26, y + 36, x + m + w + 78, y + 51, "FdFoodRa");
    // The area for the plates is set only when at least a half plate is shown, while the one for
    // the stars is set for each dish drawn.
    if (a != 0) help.set_help_area(x + 18, y + 36, x + 78, y + 51, "FdReSale");
    if (layer & 4) centred(font, x + 2, y, x + 217, y + 32, rc->name, colour);
    // The box draws its own text while the line is selected, so the plain price is left to
    // unselected lines; drawing both would print it twice.
    if (selected)
        line->price_box.disp(1, 1, layer);
    else if (layer & 4)
        centred(font, x + m, y + 35, x + m + w, y + 47, text, colour);
    place_chef_buttons(line, x, y, assigned, layer);
    place_price_buttons(line, x, y, m, w, layer);
    return 1;
}

int32_t FdMenuIn::draw_beverage_line(Button* button, uint8_t layer) {
    FdMenuLine* line = FdMenuLine::of(button);
    FdMenuIn& book = food_menu_interface;
    FoodMenu* menu = shown_menu();
    FoodMenuBeverage* b = menu ? menu->get_beverage(line->index) : nullptr;
    // Beverage ids start at 1, so rec_count itself is a valid id. Outside that range there is no
    // record to name the line, and nothing is drawn.
    if (!b || b->beverage < 1 || b->beverage > int32_t(beverage_res.rec_count)) return 1;
    Font2D* font = text_font(menu->text_style);
    const uint32_t colour = text_colour(menu->background);
    BmpRes* set = book.bitmap_set;
    const bool selected = line->is_selected();
    prepare_price_controls(line, font);
    const int32_t x = button->x1, y = button->y1, x2 = button->x2, y2 = button->y2;
    const char* text = shown_price(line, b->price, b->get_price(), x, y + 35, x2, font, colour);
    const int32_t w = font ? font->text_width(text, -1, 0, 0, 1.0f) : 0;
    // A beverage has no chef buttons beside it, so its price is centred over the whole line: from
    // x 100 to x2 336 with a width of 37, m is 100.
    const int32_t m = (x2 - x - w + 1) / 2;
    if ((layer & 1) && selected) {
        piece_clipped(x, y, "recipehl", set, x2, y2);
        price_bar(set, x, y, m, w);
    }
    if (layer & 4) centred(font, x, y, x2, y + 32, beverage_res[b->beverage]->name, colour);
    if (selected)
        line->price_box.disp(1, 1, layer);
    else if (layer & 4)
        centred(font, x + m, y + 35, x + m + w, y + 47, text, colour);
    place_price_buttons(line, x, y, m, w, layer);
    return 1;
}

int32_t FdMenuIn::draw_set_line(Button* button, uint8_t layer) {
    FdMenuLine* line = FdMenuLine::of(button);
    FoodMenu* menu = shown_menu();
    const FoodMenuPage* set = menu ? menu->get_page(line->kind == FdMenuLine::SET1 ? 1 : 2) : nullptr;
    const FoodMenuPageEntry* e = set ? set->get_entry(line->index) : nullptr;
    // An entry can only come from an existing menu and page, so past this test menu is used
    // without another check.
    if (!e) return 1;
    Font2D* font = text_font(menu->text_style);
    const uint32_t colour = text_colour(menu->background);
    const bool selected = line->is_selected();
    if (!selected) {
        hide_drawn(line->chef_button);
        hide_drawn(line->spare_button);
    }
    const int32_t x = button->x1, y = button->y1, x2 = button->x2, y2 = button->y2;
    if ((layer & 1) && selected) piece_clipped(x, y, "recipehl", food_menu_interface.bitmap_set, x2, y2);
    const char* name = nullptr;
    // The kind must be known before the id is used, since the same number can name a beverage or a
    // recipe. If no record is found, name stays null and no text is drawn.
    if (e->is_beverage()) {
        name = e->id >= 1 && e->id <= int32_t(beverage_res.rec_count) ? beverage_res[e->id]->name : nullptr;
    } else if (const Recipe* r = recipe_array.get(e->id)) {
        name = r->name;
    }
    if ((layer & 4) && name) centred(font, x + 2, y, x + 217, y2, name, colour);
    if (e->is_beverage()) return 1;
    // The entry holds a recipe id while chefs and inventory belong to the menu's dish, so the dish
    // is looked up by recipe first.
    const FoodMenuDish* d = menu->get_dish(menu->find_dish(e->id));
    place_chef_buttons(line, x, y, dish_has_assignment(d), layer);
    return 1;
}
