// Mode 19: a new city box drawn in three gestures (a ground rectangle dragged, the height set by
// moving the mouse up or down, a click to add it), and every box of the city drawn.
#include "view/CityView.h"

#include "city/City.h"
#include "city/CityBoxArray.h"
#include "view/CityEditorTools.h"

#include <algorithm>
#include <utility>

using namespace city_edit_tool;

// box_state keeps the gesture between calls: 0 waits for a press, 1 drags the rectangle, 2 sets
// the height. The tests run in sequence, so the press that sets 1 can also get its second corner
// in the same call.
void CityView::process_box_create_mode() {
    City* city = get_city();
    if (!city) return;
    if (box_state == 0 && pressed(view3d)) {
        float hit[3];
        if (pick_actor(event_x(), event_y(), hit, ALL, ALL)) {
            std::copy(hit, hit + 3, box_first);
            box_state = 1;
        } else if (pick_ground_point(event_x(), event_y(), &box_first[0], &box_first[1], 0.0f)) {
            // The ground pick is handed only x and y, so z is set here to the plane's height.
            box_first[2] = 0;
            box_state = 1;
        }
    }
    if (box_state == 1 && left_down()) {
        box_second[0] = box_second[1] = 0;
        float x, y;
        // The plane lies at the first point's z, so a drag begun on a mesh stays at that level.
        if (pick_ground_point(input_device.mouse_x, input_device.mouse_y, &x, &y, box_first[2])) {
            box_second[0] = x;
            box_second[1] = y;
        }
    }
    if (box_state == 1 && released(view3d)) box_state = 2;
    // The closing press is left out, so the box keeps the height it had before that click. At
    // distance 600, a mouse_y 50 less than event_y gives 100.
    if (box_state == 2 && !pressed(view3d))
        box_height = float(event_y() - input_device.mouse_y) * get_camera_distance() / 300.0f;
    if (box_state == 2 && pressed(view3d)) {
        // A drag may run either way: (300, 50) to (100, 200) gives x 100 to 300 and y 50 to 200.
        const float x1 = std::min(box_first[0], box_second[0]), x2 = std::max(box_first[0], box_second[0]);
        const float y1 = std::min(box_first[1], box_second[1]), y2 = std::max(box_first[1], box_second[1]);
        const float z1 = std::min(box_first[2], box_height), z2 = std::max(box_first[2], box_height);
        city_box_array.add(city->city_id, BoundBox{{x1, y1, z1}, {x2, y2, z2}});
        box_state = 0;
    }

    if (box_state == 1)
        add_overlay_rect(int16_t(std::min(box_first[0], box_second[0])),
                         int16_t(std::min(box_first[1], box_second[1])),
                         int16_t(std::max(box_first[0], box_second[0])),
                         int16_t(std::max(box_first[1], box_second[1])), GROUND_RECT, int16_t(box_first[2]));
    else if (box_state == 2)
        add_overlay_box(box_first[0], box_first[1], box_first[2], box_second[0], box_second[1], box_height,
                        NORMAL_BOX);
    // Indices start at 1, and a null box is skipped.
    for (int32_t i = 1; i <= city->city_box_ids.count; ++i)
        if (const CityBox* b = city->get_city_box(i))
            add_overlay_box(b->box.min.x, b->box.min.y, b->box.min.z, b->box.max.x, b->box.max.y,
                            b->box.max.z, NORMAL_BOX);
}
