#pragma once
// The item detail panel, global `item_detail_panel`. Only its per-tick update and what the tutorial steps
// read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class IDetaiIn : public StandIn {
public:
    IDetaiIn() : StandIn("IDetaiIn") {}
    void update() { call_log.add("IDetaiIn::update()"); }

    // What the tutorial steps read: shown, the item type of the item it shows (0 none), and its
    // buttons by help key ("IDNAMENT", "IDPAMENT", "IDNAPPLY", "IDPAPPLY", "okD").
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    void close() {
        call_log.add("IDetaiIn::close()");
        visible = 0;
    }
    int32_t shown_item_type = 0;
    HelpKeyRects buttons;
    // Shows the item (`item_array` number) in layout 1 (tableware), 2 (lights) or 3 (the rest).
    int32_t shown_layout = 0;
    int32_t shown_item = 0;
    void open(int32_t layout, int32_t item_recno) {
        call_log.add("IDetaiIn::open(%d, %d)", layout, item_recno);
        shown_layout = layout;
        shown_item = item_recno;
        visible = 1;
    }
};

extern IDetaiIn item_detail_panel;
