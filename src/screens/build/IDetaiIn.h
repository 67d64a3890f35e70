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
};

extern IDetaiIn item_detail_panel;
