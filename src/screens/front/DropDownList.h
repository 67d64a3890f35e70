#pragma once
// The options pages' drop-down list: a closed box showing the selected entry, which opens into
// a column of rows under it. A page asks its lists twice per input, first the open columns
// (the list pass) and then the boxes (the box pass), from the last list to the first, so that a
// column lying over another list's box takes the click; the first list that handles the input
// closes the others. Drawn from the options dialog's bitmap set.
#include "screens/front/DropDownItem.h"

#include <cstdint>
#include <memory>

class DropDownList {
public:
    // Passes of `detect`.
    static constexpr int32_t PASS_BOX = 1, PASS_LIST = 2;
    // Parts of `disp`, combined with the layer bits 1 (bitmaps) and 2 (texts).
    static constexpr uint8_t PART_BOX = 4, PART_LIST = 8;
    static constexpr uint32_t VEIL = 0x80FFFFFF;
    static constexpr uint32_t HOVER_TEXT = 0xFF00FFFF; // opaque yellow
    static constexpr uint32_t TEXT = 0xFFFFFFFF;
    // Every options list's box.
    static constexpr int16_t BOX_W = 150, BOX_H = 20;

    std::unique_ptr<DropDownItem[]> items;
    int32_t item_count = 0;
    int16_t box[4] = {0, 0, 0, 0}; // x1, y1, x2, y2
    int16_t list_width = 0;
    int16_t row_height = 0;
    uint8_t open = 0;
    int16_t hover = -1;
    int16_t selected = -1;
    uint8_t enabled = 0;

    // n entries, value -1 and no text each (none for n <= 0); the list takes input from then on.
    void set_items(int32_t n);
    void set_item_text(int32_t i, const char* text);
    void set_item_value(int32_t i, int16_t value);
    // The first entry holding that value, -1 when none.
    int32_t find_value(int16_t value) const;
    void place(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // Null when `selected` is outside the entries.
    const DropDownItem* selected_item() const;
    // 1 when the list handled the input; `choice` is the entry picked in the list pass, else -1.
    int32_t detect(int32_t key, int16_t* choice, int32_t pass);
    void disp(uint8_t flags);
    void destroy();

    // The open column's rows: its top and the rectangle (x1, top) - (x1 + list_width - 1,
    // top + row_height x item_count - 1).
    int32_t list_top() const { return box[1] + row_height + 6; }
    bool mouse_in_list() const;

    // A page's lists asked in the order above. 1 when one handled the input: `which` is that
    // list, `choice` its pick (-1 none) and `before` its selection before the pick.
    static int32_t detect_all(DropDownList* lists, int32_t count, int32_t key, int32_t* which, int16_t* choice,
                              int16_t* before);
    // Every box, then every open column, so that a column lies over the boxes below it.
    static void disp_all(DropDownList* lists, int32_t count);
};
