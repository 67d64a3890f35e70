#pragma once
// The cinematic overlay of scripted scenes, global `cinematics_panel`: letterbox bars, fades
// and a caption over the 3D view. Only its drawing call stands here.
#include "core/CallLog.h"
#include "ui/Widget.h"

class CinematicsPanel : public Widget {
public:
    int32_t disp(uint8_t layer) override {
        call_log.add("CinematicsPanel::disp(%d)", layer);
        return 0;
    }
};

extern CinematicsPanel cinematics_panel;
