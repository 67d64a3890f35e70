/*
 * Holds, draws and answers the mouse for a drop-down list, alone or as one of a page's group. A
 * page fills the entries, places the box and then hands its whole array to the group calls for
 * input and drawing. Input goes through the lists in the opposite order to drawing, so the one
 * painted on top is asked first. The entry index in `selected` links the two sides: a pick sets it
 * and the box shows that entry's text.
 */
#include "screens/front/DropDownList.h"

#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
constexpr uint32_t DDL_WHITE = 0xFFFFFFFF;
constexpr int16_t DDL_GLYPH_STAGES = 2; // glyphs take the text's colour

void ddl_bitmap(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, &game_option_ex_res, DDL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

void ddl_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    // Entries start without a text, and an unset one is simply not drawn.
    if (!text) return;
    font_verdana10_bold_outline.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0,
                                           DDL_GLYPH_STAGES, DDL_GLYPH_STAGES, 0, 1.0f, 1.0f);
}
} // namespace

// `selected` and `hover` keep their old values. If entry 4 was selected and the list is refilled
// with three entries, selected_item gives null until the caller selects anew.
void DropDownList::set_items(int32_t n) {
    items.reset();
    item_count = 0;
    if (n > 0) {
        items = std::make_unique<DropDownItem[]>(size_t(n));
        item_count = n;
    }
    enabled = 1;
}

void DropDownList::set_item_text(int32_t i, const char* text) {
    if (i >= 0 && i < item_count) items[size_t(i)].text = text;
}

void DropDownList::set_item_value(int32_t i, int16_t value) {
    if (i >= 0 && i < item_count) items[size_t(i)].value = value;
}

int32_t DropDownList::find_value(int16_t value) const {
    // With duplicate values the lowest index wins. Looking for -1 finds the first entry whose
    // value was never set.
    for (int32_t i = 0; i < item_count; ++i)
        if (items[size_t(i)].value == value) return i;
    return -1;
}

void DropDownList::place(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    box[0] = x1, box[1] = y1, box[2] = x2, box[3] = y2;
}

const DropDownItem* DropDownList::selected_item() const {
    return selected >= 0 && selected < item_count ? &items[size_t(selected)] : nullptr;
}

bool DropDownList::mouse_in_list() const {
    const int32_t top = list_top();
    // Without the count test an empty list would give a rectangle whose bottom lies above its top.
    return item_count > 0 &&
           input_device.is_mouse_in_area(box[0], top, box[0] + list_width - 1, top + row_height * item_count - 1);
}

int32_t DropDownList::detect(int32_t, int16_t* choice, int32_t pass) {
    // A disabled list returns before writing `choice`; detect_all has already set it to -1.
    if (!enabled) return 0;
    *choice = -1;
    const InputDevice& in = input_device;
    const bool box_press = in.get_press_count_in_area(box[0], box[1], box[2], box[3], BUTTON_LEFT) != 0;
    if (!open) {
        if (pass == PASS_BOX && box_press) {
            open = 1;
            return 1;
        }
        return 0;
    }
    if (pass == PASS_LIST) {
        // Cleared on each list pass while open, so the highlight goes when the mouse leaves the
        // column.
        hover = -1;
        if (mouse_in_list() && row_height > 0) {
            // With the box at y 100 and five rows of 20, the column covers y 126 to 225. A mouse
            // at 225 gives 99 / 20 = 4, the last row. The area test above keeps the index in range
            // and the row_height test prevents a division by zero.
            hover = int16_t((in.mouse_y - list_top()) / row_height);
            const int32_t top = list_top();
            if (in.get_press_count_in_area(box[0], top, box[0] + list_width - 1, top + row_height * item_count - 1,
                                           BUTTON_LEFT)) {
                *choice = selected = hover;
                open = 0;
                return 1;
            }
        }
        return 0;
    }
    // A press on the box of an open list closes it with no pick, leaving `selected` as it was.
    if (box_press) {
        open = 0;
        return 1;
    }
    return 0;
}

// A part bit and a layer bit must both be set for anything to be drawn: PART_BOX | 1 | 2 draws the
// box with its text, PART_BOX alone draws nothing.
void DropDownList::disp(uint8_t flags) {
    const int32_t x1 = box[0], y1 = box[1];
    const DropDownItem* shown = selected_item();
    if (flags & PART_BOX) {
        if (flags & 1) {
            const bool over = enabled && input_device.is_mouse_in_area(box[0], box[1], box[2], box[3]);
            ddl_bitmap(x1, y1, open ? "popbox_D" : over ? "popbox_O" : "popbox_N");
        }
        if ((flags & 2) && shown)
            ddl_text(x1 + 3, y1 + 2, x1 + list_width + 3, y1 + row_height + 2, shown->text, TEXT);
        // The veil goes over the text too: a disabled choice reads as such.
        if ((flags & 1) && !open && !enabled)
            view_2d.draw_quad(box[0], box[1], box[2], box[3], VEIL, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    }
    if ((flags & PART_LIST) && open) {
        const int32_t top = list_top();
        if (flags & 1) ddl_bitmap(x1 + 3, top, "popb_out", -1, top + row_height * item_count);
        if (flags & 2)
            for (int32_t i = 0; i < item_count; ++i)
                ddl_text(x1 + 3, top + row_height * i, x1 + list_width + 3, top + row_height * (i + 1),
                         items[size_t(i)].text, i == hover ? HOVER_TEXT : TEXT);
    }
}

void DropDownList::destroy() {
    items.reset();
    item_count = 0;
    selected = -1;
}

int32_t DropDownList::detect_all(DropDownList* lists, int32_t count, int32_t key, int32_t* which, int16_t* choice,
                                 int16_t* before) {
    *which = -1;
    *choice = -1;
    // All open columns are asked before any box. If list 0's column covers list 1's box, a press
    // there picks a row of list 0 and never opens list 1.
    for (int32_t pass : {PASS_LIST, PASS_BOX})
        for (int32_t i = count - 1; i >= 0; --i) {
            // Read before detect, which overwrites `selected` on a pick. `before` is written only
            // when a list handled the input.
            const int16_t old = lists[i].selected;
            if (!lists[i].detect(key, choice, pass)) continue;
            // After a handled press at most one column is open: the one just opened, if any.
            for (int32_t j = 0; j < count; ++j)
                if (j != i) lists[j].open = 0;
            *which = i;
            *before = old;
            return 1;
        }
    return 0;
}

void DropDownList::disp_all(DropDownList* lists, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        lists[i].disp(PART_BOX | 1 | 2);
    for (int32_t i = 0; i < count; ++i)
        lists[i].disp(PART_LIST | 1 | 2);
}
