// The city editor's curve tools: laying straight or cubic curves point by point on the ground,
// and selecting and dragging the points of the city's curves.
#include "view/CityView.h"

#include "city/City.h"
#include "ui/View2D.h"
#include "view/CityEditorTools.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/CurveSegment.h"

#include <algorithm>

using namespace city_edit_tool;

namespace {
constexpr uint8_t CURVE_BLUE[4] = {0, 0, 255, 255};
constexpr uint8_t CURVE_RED[4] = {255, 0, 0, 255};
constexpr uint32_t COLLECTED_MARKER = 0xFFFF66FFu; // (255, 102, 255, 255) read as one word
constexpr uint32_t SELECTED_MARKER = 0xFF00FF00u;  // (0, 255, 0, 255)
constexpr uint32_t RUBBER_BAND = 0xFFEEEE88u;
constexpr int32_t CURVE_MARKER = 3;
constexpr int32_t RUBBER_BAND_SLACK = 2;

// A straight curve fills only the first two points and leaves the kind at its default. The cubic
// order is start, control 1, control 2, end, which are the numbers 0 to 3 that curve_point_tool
// puts on its markers.
CurvePiece curve_tool_piece(Curve& curve) {
    CurvePiece piece;
    if (const BezierCurve* bez = curve.as_bezier()) {
        piece.kind = CurvePiece::CUBIC;
        piece.points[0] = curve.start.at();
        piece.points[1] = bez->control_1.at();
        piece.points[2] = bez->control_2.at();
        piece.points[3] = curve.end.at();
    } else {
        piece.points[0] = curve.start.at();
        piece.points[1] = curve.end.at();
    }
    return piece;
}

D3DVECTOR curve_tool_point(const float p[3]) {
    return {p[0], p[1], p[2]};
}

// Every curve of the city whose hit test at the event point finds a point gets `f` (curve,
// point); before the first, without Ctrl, every point of every curve is deselected. The
// curves are taken from the last.
template <class F> void curve_tool_each_hit(City& city, View3D* view, F f) {
    bool first = true;
    for (int32_t n = city.curve_ids.count; n >= 1; --n) {
        Curve* curve = city.get_curve(n);
        uint8_t number = 0;
        CurvePoint* point = curve ? curve->pick_point(event_x(), event_y(), view, &number) : nullptr;
        if (!point) continue;
        // The old selection is cleared only once a hit is found, so a click on empty ground keeps
        // it. It is cleared just once, or points that f selected on curves taken earlier would be
        // lost.
        if (first && !held(CTRL))
            for (int32_t k = city.curve_ids.count; k >= 1; --k)
                if (Curve* c = city.get_curve(k)) c->select_none();
        first = false;
        f(*curve, *point);
    }
}
} // namespace

// Collects clicked points, makes a curve as soon as curve_kind has enough of them (two for 0, four
// for 1), then draws the waiting points and the city's curves. The last point of a finished curve
// stays as the first of the next, so the curves join up.
void CityView::curve_create_tool() {
    City* city = get_city();
    if (!city) return;
    float x, y;
    if (modifiers() == 0 && clicked(view3d) && pick_ground_point(event_x(), event_y(), &x, &y, 0.0f)) {
        // The list holds four points: a fifth (a kind that makes no curve of them) starts it
        // again.
        if (curve_point_count >= 4) curve_point_count = 0;
        float* p = curve_points[curve_point_count++];
        // The pick is made at height 0, but the point is set at height 1.
        p[0] = x, p[1] = y, p[2] = 1.0f;
    }
    if (curve_kind == 0 && curve_point_count >= 2) {
        curve_array.add_straight(curve_tool_point(curve_points[0]), curve_tool_point(curve_points[1]),
                                 city->city_id, 0);
        std::copy(curve_points[1], curve_points[1] + 3, curve_points[0]);
        curve_point_count = 1;
    } else if (curve_kind == 1 && curve_point_count >= 4) {
        // The points go in as clicks 0, 2, 3, 1, not in click order; click 3 is the one carried
        // over to the next curve.
        curve_array.add_bezier(curve_tool_point(curve_points[0]), curve_tool_point(curve_points[2]),
                               curve_tool_point(curve_points[3]), curve_tool_point(curve_points[1]),
                               city->city_id, 0);
        std::copy(curve_points[3], curve_points[3] + 3, curve_points[0]);
        curve_point_count = 1;
    }

    D3DVECTOR marker;
    // A single point has no line yet, so the loop below would not draw it.
    if (curve_point_count == 1 && curve_markers)
        draw_point_marker(&marker, curve_tool_point(curve_points[0]), COLLECTED_MARKER, 0, CURVE_MARKER);
    for (int32_t i = 0; i + 1 < curve_point_count; ++i) {
        const D3DVECTOR a = curve_tool_point(curve_points[i]), b = curve_tool_point(curve_points[i + 1]);
        draw_point_marker(&marker, a, COLLECTED_MARKER, i, CURVE_MARKER);
        draw_point_marker(&marker, b, COLLECTED_MARKER, i + 1, CURVE_MARKER);
        draw_line(a, b, CURVE_RED, nullptr);
    }
    for (int32_t n = 1; n <= city->curve_ids.count; ++n)
        if (Curve* curve = city->get_curve(n))
            draw_curve(curve_tool_piece(*curve), CURVE_BLUE, curve_markers != 0);
}

// Splits on whether the left button is being dragged. A dragging frame grabs a point and moves the
// selection, or shows the rubber band if no point was hit; other frames take double clicks, clicks
// and releases. The release of a band selects by rectangle, the release of a point snaps it and
// ends the drag.
void CityView::curve_point_tool() {
    City* city = get_city();
    if (!city || !view3d) return;
    const int32_t mx = input_device.mouse_x, my = input_device.mouse_y;
    const bool dragging = !held(SHIFT) && !held(ALT) && left_down() && !right_down() &&
                          input_device.get_press_count(BUTTON_LEFT) == 0;
    if (dragging) {
        // Searches at the event point and only until a point is grabbed; later frames keep that
        // point even when the mouse has left it.
        for (int32_t n = city->curve_ids.count; n >= 1 && !dragged_point; --n) {
            Curve* curve = city->get_curve(n);
            uint8_t number = 0;
            if (CurvePoint* point =
                    curve ? curve->pick_point(event_x(), event_y(), view3d, &number) : nullptr) {
                dragged_curve = curve;
                dragged_point = point;
                curve_hit_number = number;
            }
        }
        if (dragged_point) {
            // The move is the step from the grabbed point's present position to the target, and
            // move_selected applies it on each curve. With the point at (10, 20, 5) and a ground
            // pick at (13, 18), axis mode 1 gives (3, -2, 0).
            const D3DVECTOR p = dragged_point->at();
            D3DVECTOR move = {};
            bool ok = false;
            float hx = 0, hy = 0, hz = 0;
            switch (curve_axis_mode) {
            case 0: {
                Segment centre;
                if (!sight_line((view3d->x1 + view3d->x2) / 2, (view3d->y1 + view3d->y2) / 2, centre)) break;
                PlaneEq eq;
                // The plane runs through the point at right angles to the view's middle sight
                // line, so the point moves parallel to the screen.
                plane_eq_from_point_normal(eq, p, vector_subtract(centre.p1, centre.p0));
                const float plane[4] = {eq.a, eq.b, eq.c, eq.d};
                float hit[3];
                ok = pick_point_on_plane(mx, my, hit, plane);
                move = {hit[0] - p.x, hit[1] - p.y, hit[2] - p.z};
                break;
            }
            case 1:
                ok = pick_ground_point(mx, my, &hx, &hy, p.z);
                move = {hx - p.x, hy - p.y, 0};
                break;
            case 2:
                // The plane keeps x fixed; case 3 below does the same for y.
                ok = pick_point_on_x_plane(mx, my, p.x, &hy, &hz);
                move = {0, hy - p.y, hz - p.z};
                break;
            case 3:
                ok = pick_point_on_y_plane(mx, my, &hx, p.y, &hz);
                move = {hx - p.x, 0, hz - p.z};
                break;
            default:
                break;
            }
            if (ok)
                for (int32_t n = city->curve_ids.count; n >= 1; --n)
                    if (Curve* curve = city->get_curve(n)) curve->move_selected(move);
        } else {
            view_2d.draw_frame(std::min(event_x(), mx), std::min(event_y(), my), std::max(event_x(), mx),
                               std::max(event_y(), my), RUBBER_BAND, 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                               0.0f);
        }
    } else {
        // The frames that take a click or a double click draw nothing.
        bool took_click = false;
        // Tested before the single click, so a double click selects whole curves rather than
        // toggling points.
        if (none_but_ctrl() && double_pressed(view3d)) {
            curve_tool_each_hit(*city, view3d, [](Curve& curve, CurvePoint&) { curve.select_all(); });
            took_click = true;
        } else if (none_but_ctrl() && clicked(view3d)) {
            // Without Ctrl the old selection has just been cleared, so the toggle leaves the hit
            // point selected; with Ctrl it adds or removes it.
            curve_tool_each_hit(*city, view3d,
                                [](Curve&, CurvePoint& point) { point.selected = point.selected ? 0 : 1; });
            took_click = true;
        } else if (none_but_ctrl() && input_device.is_released(BUTTON_LEFT) && !dragged_point) {
            const ButtonRecord& b = input_device.left_button;
            const int32_t x1 = std::min(b.press_x, b.release_x), x2 = std::max(b.press_x, b.release_x);
            const int32_t y1 = std::min(b.press_y, b.release_y), y2 = std::max(b.press_y, b.release_y);
            // A band of at most 2 pixels both ways is no band: 100 to 102 is ignored, while 100 to
            // 103 in either direction selects.
            if (x2 - x1 <= RUBBER_BAND_SLACK && y2 - y1 <= RUBBER_BAND_SLACK) return;
            for (int32_t n = city->curve_ids.count; n >= 1; --n)
                if (Curve* curve = city->get_curve(n)) {
                    if (!held(CTRL)) curve->select_none();
                    curve->select_in_rect(x1, y1, x2, y2, view3d);
                }
        }
        // A release ends a drag, also one quick enough to count as a click.
        if (none_but_ctrl() && input_device.is_released(BUTTON_LEFT) && dragged_point) {
            if (curve_snap_mode == 1) {
                float hit[3];
                if (pick_actor(mx, my, hit, ALL, ALL)) {
                    dragged_point->p = {hit[0], hit[1], hit[2]};
                    // The point was written directly, so the curve has to be told to update.
                    dragged_curve->update();
                }
            } else if (curve_snap_mode == 2) {
                int32_t sx, sy;
                // The search runs at the dragged point's own place on the screen, not at the
                // mouse.
                if (Curve::screen_of(dragged_point->at(), view3d, &sx, &sy))
                    for (int32_t n = city->curve_ids.count; n >= 1; --n) {
                        Curve* other = city->get_curve(n);
                        uint8_t number = 0;
                        CurvePoint* target = other ? other->pick_point(sx, sy, view3d, &number) : nullptr;
                        // Only points numbered 1 and 2 are taken as targets, and the point must
                        // not snap to itself; the search then goes on with the next curve.
                        if (!target || target == dragged_point || (number != 1 && number != 2)) continue;
                        dragged_point->p = target->at();
                        dragged_curve->update();
                        target->selected = 1;
                        break;
                    }
            }
            // Clearing the grab lets the next drag search again.
            dragged_point = nullptr;
            dragged_curve = nullptr;
        }
        if (took_click) return;
    }

    D3DVECTOR marker;
    for (int32_t n = 1; n <= city->curve_ids.count; ++n) {
        Curve* curve = city->get_curve(n);
        if (!curve) continue;
        draw_curve(curve_tool_piece(*curve), CURVE_BLUE, curve_markers != 0);
        const BezierCurve* bez = curve->as_bezier();
        if (curve->start.selected)
            draw_point_marker(&marker, curve->start.at(), SELECTED_MARKER, 0, CURVE_MARKER);
        // The end is number 3 on a cubic and 1 on a straight curve, the same places as in
        // curve_tool_piece.
        if (curve->end.selected)
            draw_point_marker(&marker, curve->end.at(), SELECTED_MARKER, bez ? 3 : 1, CURVE_MARKER);
        if (bez && bez->control_1.selected)
            draw_point_marker(&marker, bez->control_1.at(), SELECTED_MARKER, 1, CURVE_MARKER);
        if (bez && bez->control_2.selected)
            draw_point_marker(&marker, bez->control_2.at(), SELECTED_MARKER, 2, CURVE_MARKER);
    }
}
