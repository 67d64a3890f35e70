#pragma once
// The customer panel, global `customer_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <vector>

class ScrollBar;

class CustomIn : public StandIn {
public:
    CustomIn() : StandIn("CustomIn") {}
    ScreenRect window = {0, 0, -1, -1}; // as the tutorial steps read it

    void update() { call_log.add("CustomIn::update()"); }

    // What the tutorial steps read: shown, its page (2 the profile), the complaints tab's seen
    // flag and its buttons by help key ("Profile", "Complain").
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    int32_t page = 0;
    uint8_t complaints_seen = 0;
    uint8_t detail_shown = 0; // a customer's details over the page
    void close() {
        call_log.add("CustomIn::close()");
        visible = 0;
    }
    // Lets go of the 3D picture of the customer it showed.
    void clear_preview() { call_log.add("CustomIn::clear_preview()"); }
    HelpKeyRects buttons;
    // The customer shown on the detail page (unit number), its row in the list (from 1, 0
    // none), the unit of each list row, and the detail tab's pressed state.
    int32_t shown_unit = 0;
    int32_t list_row = 0;
    std::vector<int32_t> row_units;
    uint8_t detail_tab_pressed = 0;
    int32_t find_row(int32_t unit_recno) const {
        for (size_t i = 0; i < row_units.size(); ++i)
            if (row_units[i] == unit_recno) return int32_t(i + 1);
        return 0;
    }
    void load_textures() { call_log.add("CustomIn::load_textures()"); }
    void scroll_to_customer() { call_log.add("CustomIn::scroll_to_customer(%d)", list_row); }
    void set_up_preview_light() { call_log.add("CustomIn::set_up_preview_light()"); }
    void show_customer() { call_log.add("CustomIn::show_customer(%d)", shown_unit); }

    // The skin of its three list bars over "CUSTOM", the staff screen's: drawn in every pass.
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
};

extern CustomIn customer_panel;
