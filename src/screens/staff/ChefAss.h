#pragma once
// The chef assignment panel, global `chef_assignment_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class ScrollBar;

class ChefAss : public StandIn {
public:
    ChefAss() : StandIn("ChefAss") {}
    void update() { call_log.add("ChefAss::update()"); }

    // What the tutorial steps read: shown, its assign button held down, the entry selected
    // (0 none) and its controls by help key ("ChAssign" the assign button, "ChAsList" the list).
    uint8_t visible = 0;
    uint8_t assign_pressed = 0;
    int32_t selected_entry = 0;
    HelpKeyRects buttons;

    // The dish of the shown menu whose chef is being chosen (its position in the dish list).
    int32_t dish = 0;
    void open(int32_t dish_number) {
        dish = dish_number;
        visible = 1;
    }
    void close() { visible = 0; }

    // The list bar's skin over "CHEFASS": the recipe book's pieces, always a three-piece thumb;
    // draws in layer bit 1 only.
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
};

extern ChefAss chef_assignment_panel;
