/*
 * Builds a tree of menu buttons, lays it out, draws it and handles its input. disp places each
 * item from its parent's position and stores the rectangle that detect later tests, so an item
 * must have been laid out before it can be hit. detect walks the open branches and stops at the
 * first item that handles the input.
 */
#include "city/EditMenuItem.h"

#include "shell/InputDevice.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdarg>

EditMenuItem::EditMenuItem(const char* caption, const char* help_title, const char* help_text, int32_t item_value,
                           void* user_datum, Callback click, ...) {
    init_custom(1, 1, 1, 1, &EditMenuItem::draw, 0, 0, 0, 1, 1);
    set_text(caption ? caption : "", &font_verdana_12, 0xffffffff, 1, 2, 0, 2, 2);
    set_help_text(help_title, help_text);
    value = item_value;
    user = user_datum;
    callback = click;
    va_list args;
    va_start(args, click);
    // The list must end with a null of pointer type, since va_arg reads a pointer each time. Each
    // child passed becomes owned by this item.
    while (EditMenuItem* child = va_arg(args, EditMenuItem*))
        add_child(child);
    va_end(args);
}

// Deletes the whole subtree. The item is not taken out of its parent's list, so deleting a child
// on its own would leave the parent with a dangling pointer.
EditMenuItem::~EditMenuItem() {
    deinit();
    for (EditMenuItem* child : children)
        delete child;
}

void EditMenuItem::add_child(EditMenuItem* child) {
    if (children.size() == children.capacity()) children.reserve(children.capacity() + CHILD_GROW_STEP);
    children.push_back(child);
    child->parent = this;
}

// Only direct children are reset. Deeper items may keep old flags, but they stay hidden until
// their own parent is expanded, which resets them.
void EditMenuItem::expand() {
    expanded = 1;
    for (EditMenuItem* child : children)
        child->checked = child->expanded = 0;
}

void EditMenuItem::disp(uint8_t layer, int32_t x, int32_t y) {
    // The corners are inclusive: at x = 20 the right edge is 104, and the next column starts at
    // 105.
    move(int16_t(x), int16_t(y), int16_t(x + WIDTH - 1), int16_t(y + HEIGHT - 1), 0);
    Button::disp(layer); // registers the hover help of the rectangle too
    if (!expanded) return;
    for (int32_t i = 0; i < child_count(); ++i)
        children[size_t(i)]->disp(layer, x + WIDTH, y + HEIGHT * i);
}

int32_t EditMenuItem::detect() {
    const InputDevice& in = input_device;
    const int32_t r[4] = {x1, y1, x2, y2};
    if (head.visible && in.is_released_in_area(r[0], r[1], r[2], r[3], BUTTON_LEFT)) {
        // This clears the item itself too, so its own flags have to be set afterwards.
        if (parent)
            for (EditMenuItem* sibling : parent->children)
                sibling->expanded = sibling->checked = 0;
        expand();
        checked = 1;
        // The flags are settled before the command runs, and no member is read after it.
        if (callback) callback(this);
        return 1;
    }
    if (head.visible) {
        const bool inside = in.is_mouse_in_area(r[0], r[1], r[2], r[3]) != 0;
        // A button held over the item counts as handled although it selects nothing.
        if (inside && (in.is_button_down(BUTTON_LEFT) || in.is_button_down(BUTTON_RIGHT))) return 1;
        if (in.is_pressed_in_area(r[0], r[1], r[2], r[3], BUTTON_LEFT) ||
            in.is_released_in_area(r[0], r[1], r[2], r[3], BUTTON_LEFT))
            return 1;
    }
    if (!expanded) return 0;
    for (EditMenuItem* child : children)
        if (child->detect()) return 1;
    return 0;
}

namespace {
// The 2D view's colours hold red in the low byte.
uint32_t edit_menu_colour(uint32_t argb) {
    // Swaps red and blue and keeps alpha and green: 0xffbbddff becomes 0xffffddbb.
    return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}
} // namespace

int32_t EditMenuItem::draw(Button* button, uint8_t layer) {
    auto* item = static_cast<EditMenuItem*>(button);
    // Drawn in a combined pass of all three layers, or in a pass without the shapes' layer: the
    // fill and frame go with the first layer, the caption with the text layer.
    if (layer != 7 && (layer & 2)) return 0;
    // The hover test below uses the same rectangle as the drawing, after any scaling.
    int32_t a = item->x1, b = item->y1, c = item->x2, d = item->y2;
    if (item->head.scale) {
        float fx, fy;
        View2D::scale_to_screen(item->x1, item->y1, item->x2, item->y2, &fx, &fy, &a, &b, &c, &d);
    }
    const uint32_t fill = item->checked                             ? FILL_CHECKED
                          : input_device.is_mouse_in_area(a, b, c, d) ? FILL_HOVER
                                                                      : FILL_PLAIN;
    if (layer & 1) {
        view_2d.draw_quad(a, b, c, d, edit_menu_colour(fill), nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
        view_2d.draw_frame(a, b, c, d, edit_menu_colour(FRAME_COLOUR), 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
    }
    if ((layer & 4) && item->caption[0]) {
        const int32_t down = item->checked ? 1 : 0;
        item->caption_font->put_centre(int16_t(a), int16_t(b + down), int16_t(c), int16_t(d + down), item->caption,
                                       edit_menu_colour(CAPTION_COLOUR), 0, 2, 0, 0, 1.0f, 1.0f);
    }
    return 1;
}
