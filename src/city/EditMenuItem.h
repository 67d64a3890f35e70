#pragma once
// One item of the developer editors' cascading menu: an 85 x 27 button drawn over the 3D view
// with its caption, holding a value its command reads, a free datum, a click callback and the
// items of its sub-column. Selecting an item checks it, opens its sub-column and runs its
// command; its siblings close.
#include "ui/Button.h"

#include <cstdint>
#include <vector>

class EditMenuItem : public Button {
public:
    using Callback = void (*)(EditMenuItem* item);
    static constexpr int16_t WIDTH = 85, HEIGHT = 27;
    static constexpr int32_t CHILD_GROW_STEP = 5;
    static constexpr uint32_t FILL_CHECKED = 0xffbbddff, FILL_HOVER = 0xffcc8888, FILL_PLAIN = 0x8800ff77;
    static constexpr uint32_t FRAME_COLOUR = 0xff000000, CAPTION_COLOUR = 0xff003366;

    int32_t value = 0;     // the argument of the item's command
    void* user = nullptr;  // free datum (a file dialog's title for one command)
    EditMenuItem* parent = nullptr;
    std::vector<EditMenuItem*> children; // owned, in display order; capacity grows by 5
    uint8_t expanded = 0;
    uint8_t checked = 0; // the item's highlight
    Callback callback = nullptr;

    // The children follow the callback, ended by a null pointer.
    EditMenuItem(const char* caption, const char* help_title, const char* help_text, int32_t value, void* user,
                 Callback callback, ...);
    EditMenuItem(const EditMenuItem&) = delete;
    EditMenuItem& operator=(const EditMenuItem&) = delete;
    ~EditMenuItem();

    int32_t child_count() const { return int32_t(children.size()); }
    // Lays the item out at (x, y), draws it and, while expanded, its children to its right.
    void disp(uint8_t layer, int32_t x, int32_t y);
    // 1 when the input was handled.
    int32_t detect();
    void expand();
    void collapse() { expanded = 0; }
    void add_child(EditMenuItem* child);

    // The owner-draw routine: its fill, frame and caption; 0 when the pass is skipped.
    static int32_t draw(Button* button, uint8_t layer);
};
