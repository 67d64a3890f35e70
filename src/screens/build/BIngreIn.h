#pragma once
// The ingredient buying panel, global `buy_ingredients_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class BIngreIn : public StandIn {
public:
    BIngreIn() : StandIn("BIngreIn") {}
    void update() { call_log.add("BIngreIn::update()"); }

    uint8_t opened = 0;
    int16_t buyer_unit = 0; // the unit that buys
    // Shows the window for the buyer unit.
    void open(int32_t buyer) {
        call_log.add("BIngreIn::open(%d)", buyer);
        opened = 1;
        buyer_unit = int16_t(buyer);
    }
    void close() {
        call_log.add("BIngreIn::close()");
        opened = 0;
    }
    bool is_open() const { return opened != 0; }
    int32_t detect_if_active(uint8_t already_handled) const {
        return detect_while_shown(opened, already_handled);
    }
};

extern BIngreIn buy_ingredients_panel;
