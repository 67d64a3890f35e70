#pragma once
// The cinematic overlay of scripted scenes, global `cinematics_panel`: letterbox bars, fades
// and a caption over the 3D view. Only its drawing call stands here.
#include "core/CallLog.h"
#include "ui/Widget.h"

class CinematicsPanel : public Widget {
public:
    void disp(int32_t layer) override { call_log.add("CinematicsPanel::disp(%d)", layer); }
};

extern CinematicsPanel cinematics_panel;
