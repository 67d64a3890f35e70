#pragma once
// The customer dialogue panel, global `customer_dialog_panel`. Only its per-tick update and
// what the scripts' DIALOG calls ask of its two sides (0 the customer, 1 the chef) stand here.
#include "core/CallLog.h"

#include <cstdint>

class Cust4Dlg : public StandIn {
public:
    Cust4Dlg() : StandIn("Cust4Dlg") {}
    void update() { call_log.add("Cust4Dlg::update()"); }

    int16_t chef_recno = 0;  // the chef shown in the chef box, 0 none
    uint8_t chef_select = 0; // the chef button is offered
    uint8_t chef_select_2 = 0;
    void open() { call_log.add("Cust4Dlg::open()"); }
    void close() { call_log.add("Cust4Dlg::close()"); }

    // The side's line; answers the line's number.
    int32_t add_text(int32_t side, int32_t unit_id, const char* text) {
        call_log.add("Cust4Dlg::add_text(%d, %d, %s)", side, unit_id, text);
        return 1;
    }
    int32_t add_choice(int32_t side, const char* text, int32_t visible) {
        call_log.add("Cust4Dlg::add_choice(%d, %s, %d)", side, text, visible);
        return 1;
    }
    void clear_side(int32_t side) { call_log.add("Cust4Dlg::clear_side(%d)", side); }
    bool is_finished() {
        call_log.add("Cust4Dlg::is_finished()");
        return true;
    }
    bool is_choice_made(int32_t side) {
        call_log.add("Cust4Dlg::is_choice_made(%d)", side);
        return true;
    }
    int32_t get_choice(int32_t side) {
        call_log.add("Cust4Dlg::get_choice(%d)", side);
        return 0;
    }
};

extern Cust4Dlg customer_dialog_panel;
