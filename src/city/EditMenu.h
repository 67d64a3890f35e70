#pragma once
// The holder of an editor's menu tree, globals `city_edit_menu` (the city editor) and
// `place_edit_menu` (the scene editor): it owns the root item, whose own button stays hidden so
// that its children form the first column at x = 20, draws the tree in the view's interface
// passes and hands it the frame's input. It also keeps the overview picture the shadow pickers
// draw their frames over.
#include "city/EditMenuItem.h"
#include "ui/Button.h"

#include <cstdint>

struct EditOverview {
    int32_t width = 0, height = 0; // the picture's size in pixels
};

class EditMenu {
public:
    static constexpr int32_t ROOT_X = -65, ROOT_Y = 30;

    EditMenuItem* root = nullptr; // owned
    EditOverview* overview = nullptr;
    float overview_scale = 1.0f;
    uint8_t visible = 0; // shown by the view's passes
    Button buttons[3];   // kept with the holder; no editor gives them a use

    EditMenu() = default;
    EditMenu(const EditMenu&) = delete;
    EditMenu& operator=(const EditMenu&) = delete;
    ~EditMenu() { clear(); }

    // Set up and released with the game's resources; a tree set before stays.
    void init() {}
    void deinit() { clear(); }
    void set_root(EditMenuItem* item);
    void clear();
    bool is_visible() const { return visible != 0; }
    void disp(uint8_t layer);
    int32_t detect();
};

extern EditMenu city_edit_menu;
extern EditMenu place_edit_menu;
