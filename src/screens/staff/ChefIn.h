#pragma once
// The chef panel, global `chef_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class ChefIn {
public:
    void update() { call_log.add("ChefIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    int32_t page = 0;          // page value
    int32_t mode = 0;          // its list mode
    int32_t selected_unit = 0; // unit shown, 0 none
    // "HIRE_U", "FIRE_U", "RaiseBut", "NAYU", "OAppBut", "TAppBut", "MysBut", "TranBut",
    // "NextRest", "BackRest", "okD" while shown; "ApplList" its applicant list.
    KeyedRects buttons;
    uint8_t popup_open = 0;
    ScreenRect popup;
    bool is_open() const { return opened != 0; }
    // Reads its lists again after the staff changed.
    void refresh() { call_log.add("ChefIn::refresh()"); }
};

extern ChefIn chef_panel;
