#pragma once
// The performer detail panel, global `perf_detail_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class PDetaiIn : public StandIn {
public:
    PDetaiIn() : StandIn("PDetaiIn") {}
    void update() { call_log.add("PDetaiIn::update()"); }

    // What the tutorial steps read: shown; the daily start and end (minutes of the day) booked
    // for the group on its stage; its buttons by help key ("PDPerfor" the performer button,
    // "PDStaLat" and "PDStaEar" start later and earlier, "PDLonger" and "PDShorte").
    uint8_t visible = 0;
    float booked_start = 0;
    float booked_end = 0;
    HelpKeyRects buttons;
    ScreenRect window = {0, 0, -1, -1};
    // Shows the performance of the stage or prop (`item_array` number).
    int32_t shown_item = 0;
    void open(int32_t item_recno) {
        call_log.add("PDetaiIn::open(%d)", item_recno);
        shown_item = item_recno;
        visible = 1;
    }
};

extern PDetaiIn perf_detail_panel;
