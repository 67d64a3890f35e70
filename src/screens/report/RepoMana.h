#pragma once
// The management report, global `report_management_panel`. What stands here: its per-tick update,
// the opening and closing the report centre drives, and what the report centre and the tutorial
// steps read.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ScrollBar;

class RepoMana : public StandIn {
public:
    RepoMana() : StandIn("RepoMana") {}
    void update() { call_log.add("RepoMana::update()"); }

    void load_textures() { call_log.add("RepoMana::load_textures()"); }
    void open() { visible = 1; }
    void close() { visible = 0; }
    int32_t detect(uint8_t) { return 0; }
    int32_t disp(uint8_t) { return 0; }
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    uint8_t visible = 0;
    // What the tutorial steps read: the page shown (4 research) and its page buttons by help
    // key ("RePolicy", "ReTrain", "ReUnif", "ReAdvert", "ReRcrsh", "ReLoan").
    int16_t page = 0;
    HelpKeyRects buttons;
    // The four advertising media the player switched on (1 on), which the restaurants' day
    // step reads.
    uint8_t advert_media[4] = {};
    bool is_advert_medium_on(int32_t i) const { return i >= 1 && i <= 4 && advert_media[i - 1] != 0; }
};

extern RepoMana report_management_panel;
