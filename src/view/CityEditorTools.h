#pragma once
// What the city editor's modes and tools share: the mouse events inside the 3D view, the three
// modifier groups, the pick masks, the guide colours, where a placing preview goes and the
// painting of a mesh's vertices.
#include "platform/math/MathTypes.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/VertexFormat.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <cmath>
#include <cstdint>

namespace city_edit_tool {

// Modifier groups: either Shift, either Ctrl, either Alt.
constexpr uint16_t SHIFT = 0x3, CTRL = 0xC, ALT = 0x30;
inline uint16_t modifiers() {
    return uint16_t(input_device.key_mods & (SHIFT | CTRL | ALT));
}
inline bool held(uint16_t group) {
    return (modifiers() & group) != 0;
}
// That group held and neither of the others.
inline bool only(uint16_t group) {
    return held(group) && (modifiers() & ~group) == 0;
}
// No group held, or only Ctrl.
inline bool none_but_ctrl() {
    return (modifiers() & ~CTRL) == 0;
}

// Mouse events pending inside the view's viewport.
inline bool pressed(const View3D* v, int32_t button = BUTTON_LEFT) {
    return v && input_device.get_press_count_in_area(v->x1, v->y1, v->x2, v->y2, button) > 0;
}
inline bool single_pressed(const View3D* v) {
    return v && input_device.is_pressed_in_area(v->x1, v->y1, v->x2, v->y2, BUTTON_LEFT);
}
inline bool double_pressed(const View3D* v) {
    return v && input_device.is_double_pressed_in_area(v->x1, v->y1, v->x2, v->y2, BUTTON_LEFT);
}
inline bool released(const View3D* v) {
    return v && input_device.is_released_in_area(v->x1, v->y1, v->x2, v->y2, BUTTON_LEFT);
}
inline bool clicked(const View3D* v) {
    return v && input_device.is_clicked_in_area(v->x1, v->y1, v->x2, v->y2, BUTTON_LEFT);
}
inline bool left_down() {
    return input_device.is_button_down(BUTTON_LEFT) != 0;
}
inline bool right_down() {
    return input_device.is_button_down(BUTTON_RIGHT) != 0;
}

// The event point: where the left button last went down.
inline int32_t event_x() {
    return input_device.left_button.press_x;
}
inline int32_t event_y() {
    return input_device.left_button.press_y;
}

// Pick masks. Meshes carry no layer number (every mesh is on layer 0), so the tools' layer
// masks pass every mesh and what a tool looks for is told by the owner's type code alone.
constexpr uint32_t ALL = ~0u;
constexpr uint32_t type_bit(int32_t code) {
    return 1u << (uint32_t(code) & 31u);
}
// What a tool picks in the world: anything but its own previews and the owner-less guides.
constexpr uint32_t WORLD = ~(type_bit(OBJ_NONE) | type_bit(OBJ_PREVIEW_ITEM) | type_bit(OBJ_DECOR_GHOST));

// The guide colours, R, G, B, A.
constexpr uint8_t GROUND_RECT[4] = {0, 255, 0, 136};
constexpr uint8_t NORMAL_BOX[6][4] = {{255, 170, 51, 102}, {34, 153, 68, 102},  {255, 170, 51, 102},
                                      {34, 153, 68, 102},  {187, 34, 102, 102}, {187, 34, 102, 102}};
constexpr uint8_t SELECTED_BOX[6][4] = {{0, 255, 0, 102}, {255, 0, 0, 102}, {0, 255, 0, 102},
                                        {255, 0, 0, 102}, {0, 0, 255, 102}, {0, 0, 255, 102}};

// Where a placing preview goes this frame: the hit on the meshes under the mouse (the tools'
// own previews left out) or the ground at the preview's height `at.z`; x and y truncated toward
// zero to multiples of `grid` (0: none). False, `at` unchanged, when nothing is hit.
inline bool preview_target(BaseView& view, bool on_meshes, float grid, D3DVECTOR& at) {
    float hit[3];
    if (on_meshes) {
        if (!view.pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, WORLD)) return false;
        at = {hit[0], hit[1], hit[2]};
    } else if (!view.pick_ground_point(input_device.mouse_x, input_device.mouse_y, &at.x, &at.y, at.z)) {
        return false;
    }
    if (grid != 0) {
        at.x = std::trunc(at.x / grid) * grid;
        at.y = std::trunc(at.y / grid) * grid;
    }
    return true;
}

// Every vertex of the mesh (made its own first) takes the colour word 0xAARRGGBB, alpha
// included; the mesh is marked changed.
inline void paint_vertices(Plane& mesh, uint32_t argb) {
    // The formats that carry a colour word, and where it lies in a vertex.
    const int8_t f = mesh.vertex_format;
    if (f != 1 && f != 2 && f != 4 && f != 5 && f != 8) return;
    mesh.set_vertex_color(argb);
    const int32_t offset = f == 4 ? 12 : f == 8 ? 28 : 24;
    const VertexFormatInfo* format = vertex_format_info(f);
    auto* bytes = static_cast<uint8_t*>(mesh.own_vertices());
    if (!bytes || !format) return;
    for (int32_t i = 0; i < mesh.vertex_count; ++i)
        bytes[size_t(i) * format->stride + size_t(offset) + 3] = uint8_t(argb >> 24);
    mesh.set_changed(Plane::CHANGED_ALL);
}

} // namespace city_edit_tool
