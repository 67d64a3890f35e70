#pragma once
// The customer panel, global `customer_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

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
};

extern CustomIn customer_panel;
