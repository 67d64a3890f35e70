/*
 * Lets the player pick a performance group from a list and puts the pick on one stage. open builds
 * row_list, disp places and paints the page in view, and detect turns clicks into selected_row or
 * a call to confirm, which hires, places and releases groups. Rows count from 1 in selected_row,
 * user_word_1 and the scroll position, but from 0 in row_list. The painters are static callbacks
 * that reach the window through pfl_drawing, which disp sets before drawing. init must run first,
 * since it sets the coordinates and the bitmap set.
 */
#include "screens/build/PerfIn.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "item/FurniRes.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "screens/TutorialGate.h"
#include "shell/InputDevice.h"
#include "core/TxtRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t PFL_WHITE = 0xFFFFFFFF;
constexpr uint32_t PFL_BLACK = 0xFF000000;
constexpr int16_t PFL_TEXT_STAGES = 4; // glyphs take the text colour
constexpr int32_t PFL_ESC = 0x01;
// The widths add up to 540 and include the 5-pixel leading edge of a column. draw_row takes 10
// more pixels off the last one, so its 80 leave 65 for the 60-pixel star strip. Header and rows
// share these numbers, which keeps them aligned.
constexpr int16_t PFL_WIDTHS[5] = {120, 125, 130, 85, 80};

// The window whose rows are being drawn (the painter gets only the button).
PerfIn* pfl_drawing = nullptr;

void pfl_stretch(BmpRes* set, int32_t x, int32_t y, int32_t x2, int32_t y2, const std::string& name) {
    view_2d.draw_bitmap(x, y, name.c_str(), set, PFL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// Copies at most 35 characters, which with the closing zero fill the 36-byte array; longer text is
// cut and a null text becomes empty. Because of the copy, the caller's text need not outlive the
// call.
void pfl_column(PerfIn::RowColumn& c, uint8_t kind, const char* text, int16_t width) {
    c.kind = kind;
    std::snprintf(c.text, sizeof c.text, "%.35s", text ? text : "");
    c.width = width;
}

const char* pfl_text(int32_t number) {
    return t_pdetail.get_text("PERFIN", number);
}
} // namespace

// Leaves the window hidden and without rows. The coordinates come first because the buttons and
// the scroll bar are placed relative to them. Edges are inclusive, so 100 to 681 gives a width of
// 582.
int32_t PerfIn::init() {
    x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    bitmap_set = &performance_panel_res;
    header.init_custom(116, 130, 656, 150, &PerfIn::draw_row, 0, 0, 0, 0, 1);
    header.set_text("", &font_verdana_10_bold, PFL_WHITE, 0, 0, 0, 0, 0);
    // Zero marks the header for draw_row; list rows are numbered from 1.
    header.user_word_1 = 0;
    header_columns.assign(5, RowColumn{});
    for (int32_t i = 0; i < 5; ++i)
        pfl_column(header_columns[size_t(i)], COLUMN_CENTRE, pfl_text(2 + i), PFL_WIDTHS[i]);
    // The bar spans 160 pixels, y1 + 50 to y1 + 209, which is a page of 8 rows at a pitch of 20.
    scroll_bar.init(int16_t(x1 + 556), int16_t(y1 + 50), int16_t(x1 + 565), int16_t(y1 + 209), PAGE,
                    &PerfIn::draw_scroll_bar, 0, 1, 1);
    confirm_button.init(int16_t(x1 + 257), int16_t(y2 - 48), bitmap_set, "okU", "okD", "okO", nullptr, 0, 0, 0, 1,
                        1, 0, 0, 0);
    cancel_button.init(int16_t(x1 + 297), int16_t(y2 - 48), bitmap_set, "cancelU", "cancelD", "cancelO", nullptr, 0,
                       0, 0, 1, 1, 0, 0, 0);
    close_button.init(int16_t(x2 - 23), int16_t(y1 + 1), bitmap_set, "closeU", "closeD", "closeO", nullptr, 0, 0, 0,
                      1, 1, 0, 0, 0);
    close_button.hot_key = PFL_ESC;
    free_rows();
    visible = 0;
    return 1;
}

int32_t PerfIn::deinit() {
    panel_texture.release_all();
    header_columns.clear();
    free_rows();
    for (Button* b : {&confirm_button, &cancel_button, &close_button, &header})
        b->deinit();
    scroll_bar.deinit();
    return 1;
}

// Looks the stage up by number on each call instead of keeping a pointer. The result is null when
// the number finds no item or the item is not a stage, so callers must check it.
ItemStage* PerfIn::get_stage() const {
    Item* item = item_array.get(stage_recno);
    return item ? item->as_stage() : nullptr;
}

// The number is stored before the check because build_rows reads it through get_stage; an unknown
// number leaves the visibility as it was. Rebuilding also clears the selection, so confirming
// without picking a row just closes the window.
void PerfIn::open(int32_t stage) {
    stage_recno = int16_t(stage);
    if (!item_array.get(stage)) return;
    visible = 1;
    drawn = 0;
    build_rows();
}

// Drops the recorded rectangles, so nothing reads the place of a button that is no longer on
// screen. row_list itself stays until free_rows next runs.
void PerfIn::close() {
    visible = 0;
    drawn = 0;
    buttons.clear();
    rows.clear();
}

// player_group becomes null when group 1 is missing or is not a player group; build_rows then
// falls back on group 1 itself.
void PerfIn::update() {
    Group* first = group_array.get(1);
    player_group = first ? first->as_player_group() : nullptr;
}

// Buttons are deinitialised before clear destroys the rows that own them. The selection goes too,
// because its index would otherwise point into a different list.
void PerfIn::free_rows() {
    for (auto it = row_list.rbegin(); it != row_list.rend(); ++it)
        (*it)->button.deinit();
    row_list.clear();
    selected_row = 0;
}

// Starts from an empty list and adds the no-group row, then the known groups that pass the filter,
// in the company's order. Without a stage or a company just the no-group row remains. A second
// pass over the finished list sets up the buttons.
void PerfIn::build_rows() {
    free_rows();
    const ItemStage* stage = get_stage();
    const Group* company = player_group ? player_group : group_array.get(1);
    auto add_row = [this](int32_t group) {
        auto row = std::make_unique<PerformerRow>();
        row->group = int16_t(group);
        row->columns.assign(5, RowColumn{});
        for (size_t i = 0; i < 5; ++i)
            row->columns[i].width = PFL_WIDTHS[i];
        row_list.push_back(std::move(row));
        // The pointer stays good while row_list grows, because the vector moves its unique_ptrs
        // and not the rows they own.
        return row_list.back().get();
    };
    PerformerRow* none = add_row(0);
    // The other four columns keep COLUMN_EMPTY, for which draw_row paints the background but no
    // content.
    pfl_column(none->columns[0], COLUMN_LEFT, pfl_text(10), PFL_WIDTHS[0]);
    const int32_t known = company ? int32_t(company->known_perform_group_types.size()) : 0;
    for (int32_t i = 1; i <= known; ++i) {
        const int32_t type = company->get_known_perform_group(i);
        const PerformGroupType* info = perform_group_res.get(type);
        // The null test on stage has to come before the last test, which dereferences it.
        if (!info || !stage || company->find_hired_perform_group(type) ||
            !furni_res.is_stage_for_perform_group(*stage, type))
            continue;
        PerformerRow* row = add_row(type);
        const PerformGroupKind* kind = perform_group_res.get_kind(info->kind);
        pfl_column(row->columns[0], COLUMN_LEFT, kind ? kind->name : "", PFL_WIDTHS[0]);
        pfl_column(row->columns[1], COLUMN_LEFT, info->name, PFL_WIDTHS[1]);
        const int32_t needs = info->stage_item_type;
        // A type outside 1 to type_count, 0 included, gives a blank cell instead of a lookup.
        pfl_column(row->columns[2], COLUMN_CENTRE,
                   needs >= 1 && needs <= item_res.type_count ? item_res.get_item_type(needs)->name : "",
                   PFL_WIDTHS[2]);
        pfl_column(row->columns[3], COLUMN_CENTRE, misc.format_number(int32_t(info->pay_rate), 2), PFL_WIDTHS[3]);
        // No text is set here: the cell carries a rating, and add_row has already given it its
        // width.
        row->columns[4].kind = COLUMN_STARS;
        row->columns[4].rating = info->appeal;
    }
    for (size_t n = 0; n < row_list.size(); ++n) {
        Button& b = row_list[n]->button;
        // These positions suit an unscrolled list: the first row gets y 150 to 169, while the
        // ninth starts at 310, below the page. layout_rows moves the rows in view before they are
        // drawn.
        b.init_custom(int16_t(x1 + 16), int16_t(y1 + 50 + ROW_PITCH * int32_t(n)), int16_t(x1 + 556),
                      int16_t(y1 + 69 + ROW_PITCH * int32_t(n)), &PerfIn::draw_row, 0, 0, 0, 1, 1);
        b.set_text("", &font_verdana_10_bold, PFL_BLACK, 0, 0, 0, 0, 0);
        b.user_word_1 = uint32_t(n + 1);
    }
    scroll_bar.set_range(1, int32_t(row_list.size()), 1);
}

std::vector<int32_t> PerfIn::row_groups() const {
    std::vector<int32_t> out;
    for (const auto& r : row_list)
        out.push_back(r->group);
    return out;
}

// Keeps a replacement reversible: the new group is hired and set on the stage, the stage is
// checked, and after that the old group leaves its firm's list. True tells detect that the window
// may close, also when there was nothing to do.
bool PerfIn::confirm() {
    if (selected_row < 1 || selected_row > int32_t(row_list.size())) return true;
    ItemStage* stage = get_stage();
    if (!stage) return true;
    PerformGroup* old = stage->get_perform_group();
    // Row 1 gives 0, the wish for no group. With nothing playing that changes nothing; with a
    // group playing, the performance ends and the group is released below.
    const int32_t wanted = row_list[size_t(selected_row - 1)]->group;
    if (old && old->type == wanted) return true;
    if (!old && !wanted) return true;
    if (wanted) {
        // Hired and placed first: a refusal leaves the old group playing.
        Firm* firm = city_view.get_selected_firm();
        if (!firm || !furni_res.is_stage_for_perform_group(*stage, wanted)) return false;
        const int32_t hired = firm->hire_perform_group(wanted);
        PerformGroup* fresh = perform_group_array.get(hired);
        if (!fresh) return false;
        // The times are read while the old group is still on the stage. The -1 values are not
        // applied, because set_show_window runs just when there was an old group.
        const float start = old ? old->show_start : -1.0f, end = old ? old->show_end : -1.0f;
        stage->set_perform_group(hired);
        // The stage's own number shows whether it took the group. If not, the new hire is removed
        // from the firm again and the old group, if there was one, is put back.
        if (stage->perform_group != hired) {
            for (int32_t n = firm->performers.count; n >= 1; --n)
                if (firm->get_perform_group(n) == fresh) firm->remove_perform_group(n);
            if (old) stage->set_perform_group(old->recno);
            return false;
        }
        if (old) fresh->set_show_window(start, end);
    } else {
        stage->end_performance();
    }
    // Replacement and dismissal both end here. The old group names its own firm, which need not be
    // the selected firm that hired the new one.
    if (old)
        if (Firm* owner = old->get_firm())
            for (int32_t n = owner->performers.count; n >= 1; --n)
                if (owner->get_perform_group(n) == old) {
                    owner->remove_perform_group(n);
                    break;
                }
    return true;
}

// ---- input

int32_t PerfIn::detect(uint8_t arg) {
    // A non-zero argument skips input. Otherwise the first control that responds ends the call,
    // tried in this order: scroll bar, rows in view, confirm, then cancel or close.
    if (arg & 0xFF) return 0;
    if (scroll_bar.detect()) {
        // Scrolling changes which rows are in view, so their buttons move at once and the next hit
        // test matches the new position.
        layout_rows();
        return 1;
    }
    // At position 3 this tests rows 3 to 10, or up to the end of a shorter list. Rows outside the
    // page keep old coordinates that can overlap it, so testing them could select a row the player
    // does not see. The lower limit of 1 keeps the index n - 1 from going negative.
    const int32_t first = std::max(scroll_bar.position, 1);
    for (int32_t n = first; n < first + PAGE && n <= int32_t(row_list.size()); ++n)
        if (row_list[size_t(n - 1)]->button.detect()) {
            selected_row = int16_t(n);
            return 1;
        }
    if (confirm_button.detect()) {
        // A refused hire keeps the window open with the selection intact, so the player can pick
        // another row.
        if (confirm()) close();
        return 1;
    }
    if (cancel_button.detect() || close_button.detect(PFL_ESC)) {
        close();
        return 1;
    }
    return input_device.event_key == PFL_ESC ? 1 : 0;
}

// Puts the row at the scroll position into the top slot: at position 3, row 3 goes to y 150 and
// row 4 to y 170.
void PerfIn::layout_rows() {
    const int32_t first = std::max(scroll_bar.position, 1);
    for (int32_t n = first; n < first + PAGE && n <= int32_t(row_list.size()); ++n) {
        const int32_t top = y1 + 50 + ROW_PITCH * (n - first);
        row_list[size_t(n - 1)]->button.move(int16_t(x1 + 16), int16_t(top), int16_t(x1 + 556), int16_t(top + 19), 0);
    }
}

// ---- drawing

void PerfIn::draw_window_frame(BmpRes* set, int32_t fx1, int32_t fy1, int32_t fx2, int32_t fy2, const char* title,
                               int32_t bottom_height, const char* bottom_left, const char* bottom_middle,
                               const char* bottom_right) {
    // The title's width decides where the strip's pieces meet. With edges 100 and 681 and a title
    // 100 wide, the left piece covers 100 to 122, the title 123 to 222, the end piece 223 to 250,
    // the filler 251 to 658 and the right piece 659 to 681.
    const int32_t tw = font_verdana10_bold_outline.text_width(title, -1, 0, 0, 1.0f);
    const int32_t bottom = fy2 - bottom_height;
    pfl_stretch(set, fx1, fy1, fx1 + 22, fy1 + 32, "i_ub_l");
    pfl_stretch(set, fx1 + 23, fy1, fx1 + 22 + tw, fy1 + 32, "i_ub_m");
    pfl_stretch(set, fx1 + 23 + tw, fy1, fx1 + tw + 50, fy1 + 32, "i_ub_end");
    pfl_stretch(set, fx2 - 22, fy1, fx2, fy1 + 32, "i_ub_r");
    pfl_stretch(set, fx1 + tw + 51, fy1, fx2 - 23, fy1 + 32, "i_ub_m2");
    pfl_stretch(set, fx1, fy1 + 33, fx1 + 22, bottom - 1, "i_lb_m");
    pfl_stretch(set, fx2 - 22, fy1 + 33, fx2, bottom - 1, "i_rb_m");
    pfl_stretch(set, fx1 + 23, fy1 + 33, fx2 - 23, bottom - 1, "i_m_m");
    pfl_stretch(set, fx1, bottom, fx1 + 22, fy2, bottom_left);
    pfl_stretch(set, fx2 - 22, bottom, fx2, fy2, bottom_right);
    pfl_stretch(set, fx1 + 23, bottom, fx2 - 23, fy2, bottom_middle);
    font_verdana10_bold_outline.put_centre(int16_t(fx1 + 23), int16_t(fy1 + 3), int16_t(fx1 + 22 + tw),
                                           int16_t(fy1 + 20), title, PFL_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
}

// Paints the header and the list rows alike, walking the columns from left to right with x as the
// running edge. Nothing is painted outside layer 1, without a current window, or for a row number
// past the end of the list.
int32_t PerfIn::draw_row(Button* b, uint8_t layer) {
    PerfIn* p = pfl_drawing;
    if (!p || !(layer & 1)) return 0;
    const bool is_header = b->user_word_1 == 0;
    const size_t n = b->user_word_1;
    if (!is_header && n > p->row_list.size()) return 0;
    const std::vector<RowColumn>& columns = is_header ? p->header_columns : p->row_list[n - 1]->columns;
    std::string look = "b_w";
    // The order sets the precedence: a disabled row looks disabled even when selected, and a
    // selected row keeps its look under the mouse.
    if (is_header || !b->head.enabled)
        look = is_header ? "b_b" : "b_g";
    else if (int32_t(n) == p->selected_row)
        look = "b_y";
    else if (input_device.is_mouse_in_area(b->x1, b->y1, b->x2, b->y2))
        look = "b_m";
    BmpRes* set = p->bitmap_set;
    int32_t x = b->x1;
    for (size_t c = 0; c < columns.size(); ++c) {
        const RowColumn& col = columns[c];
        pfl_stretch(set, x, b->y1, x + 4, b->y2, look + (c == 0 ? "_l" : "_s"));
        x += 5;
        // A width of 120 leaves 115 after the leading edge. The last column gives up 10 more, 5 of
        // them for the closing piece drawn after the loop.
        const int32_t inner = col.width - 5 - (c + 1 == columns.size() ? 10 : 0);
        pfl_stretch(set, x, b->y1, x + inner - 1, b->y2, look + "_m");
        Font2D& font = b->caption_font ? *b->caption_font : font_verdana_10_bold;
        const uint32_t colour = b->caption_colour;
        if (col.kind == COLUMN_LEFT)
            font.put_vcentre(int16_t(x + 2), b->y1, b->y2, col.text, colour, int16_t(x + inner - 1), 0,
                             PFL_TEXT_STAGES, PFL_TEXT_STAGES, 0, 1.0f, 1.0f);
        else if (col.kind == COLUMN_CENTRE || col.kind == COLUMN_RIGHT)
            font.put_centre(int16_t(x), b->y1, int16_t(x + inner - 1), b->y2, col.text, colour, 0, PFL_TEXT_STAGES,
                            PFL_TEXT_STAGES, 0, 1.0f, 1.0f);
        else if (col.kind == COLUMN_STARS) {
            bool half = false;
            const float stars = Game::get_star_rating(col.rating, half);
            // Centres a strip of five 12-pixel slots, 11 pixels high: 2 pixels into a 65-pixel
            // column and 4 down in a 20-pixel row. A half star takes the slot after the last full
            // one.
            const int32_t sx = x + (inner - 60) / 2, sy = b->y1 + (b->y2 - b->y1 + 1 - 11) / 2;
            int32_t k = 0;
            for (; k < int32_t(stars); ++k)
                view_2d.draw_bitmap(sx + 12 * k, sy, "starall", set, PFL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                    0.0f);
            if (half)
                view_2d.draw_bitmap(sx + 12 * k, sy, "starhalf", set, PFL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                    0.0f);
        }
        x += inner;
    }
    pfl_stretch(set, x, b->y1, x + 4, b->y2, look + "_r");
    b->drawn = 1;
    return 1;
}

// The cast holds because the bar that init gives this painter to is a VScrollBar.
int32_t PerfIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1) || !pfl_drawing) return 0;
    auto* v = static_cast<VScrollBar*>(bar);
    ScrollBarLetters letters;
    paint_vscroll_bar(pfl_drawing->bitmap_set, v->x1, v->y1, v->y2, v->thumb_top(), v->thumb_bottom(),
                      v->dragging != 0, input_device.is_mouse_in_area(v->x1, v->y1, v->x2, v->y2) != 0, letters);
    return 1;
}

// The texture is taken on whichever layer comes first, but the whole window is painted in the
// layer 1 pass, where the loops run the buttons through layers 1, 2 and 4 themselves.
int32_t PerfIn::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    if (!panel_texture.get(0)) panel_texture.take(0, "PERFIN");
    if (!(layer & 1)) return 1;
    pfl_drawing = this;
    draw_window_frame(bitmap_set, x1, y1, x2, y2, t_pdetail.get_text("PERFIN", 1), 20, "i_lb_b", "i_m_b", "i_rb_b");
    for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
        header.disp(l);
    // Up to 8 rows fit on one page, so the bar is left out.
    if (row_list.size() > size_t(PAGE)) scroll_bar.disp(1);
    layout_rows();
    const int32_t first = std::max(scroll_bar.position, 1);
    for (int32_t n = first; n < first + PAGE && n <= int32_t(row_list.size()); ++n)
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            row_list[size_t(n - 1)]->button.disp(l);
    for (Button* b : {&confirm_button, &cancel_button, &close_button})
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            b->disp(l);
    // Comes after layout_rows, so the recorded rectangles are those the rows were drawn at.
    note_rects();
    drawn = 1;
    return 1;
}

void PerfIn::note_rects() {
    window = {x1, y1, x2, y2};
    buttons.clear();
    buttons.set("okU", confirm_button.x1, confirm_button.y1, confirm_button.x2, confirm_button.y2);
    rows.clear();
    const int32_t first = std::max(scroll_bar.position, 1);
    for (int32_t n = first; n < first + PAGE && n <= int32_t(row_list.size()); ++n) {
        const PerformerRow& r = *row_list[size_t(n - 1)];
        if (const PerformGroupType* info = perform_group_res.get(r.group))
            rows.set(info->name, r.button.x1, r.button.y1, r.button.x2, r.button.y2);
    }
}
