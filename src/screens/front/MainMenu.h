#pragma once
// The title menu, global `main_menu`. Only its visibility and the calls the application shell
// makes stand here.
#include "core/CallLog.h"
#include <cstdint>

class MainMenu {
public:
    void update() { call_log.add("MainMenu::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
    void show() { visible = 1; }
    void close() { visible = 0; }
    void load_textures() {}
};

extern MainMenu main_menu;
