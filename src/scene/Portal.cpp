/*
 * Decides on which side of a four-cornered opening two sectors lie, whether the camera can look
 * through it, and which planes narrow the view beyond it. The corners have to be set before
 * link(), because the side of the plane a sector's centre falls on makes it front or back, and the
 * visibility tests then rely on that. clip_planes() and setup_view() both refuse through
 * leads_from() first and build their planes from the same edge helpers; one returns them as an
 * array, the other adds them to a second view.
 */
#include "scene/Portal.h"

#include "render/Fog.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <algorithm>

namespace {
D3DVECTOR sub(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR cross(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

PlaneEq negated(const PlaneEq& p) {
    return {-p.a, -p.b, -p.c, -p.d};
}
} // namespace

Portal::~Portal() {
    clear();
}

void Portal::clear() {
    if (front) front->remove_portal(this);
    if (back) back->remove_portal(this);
    // Nulled so that the destructor finds nothing left to unlink after an explicit clear().
    front = back = nullptr;
}

void Portal::set_corners(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, const D3DVECTOR& d) {
    const D3DVECTOR turn_b = cross(sub(b, a), sub(c, b));
    const D3DVECTOR turn_c = cross(sub(c, b), sub(d, c));
    const bool crossed = dot(turn_b, turn_c) < 0;
    corners[0] = a;
    corners[1] = crossed ? c : b;
    corners[2] = crossed ? b : c;
    corners[3] = d;
    // Only the first three corners define the plane, and their order decides which way it faces,
    // hence which sector link() takes as the front. The box takes in all four corners.
    plane_eq_from_points(plane, corners[0], corners[1], corners[2]);
    box.set_point(corners[0]);
    for (int k = 1; k < 4; ++k)
        box.add_point(corners[k]);
}

bool Portal::link(Sector* sector_a, uint8_t visible_a, Sector* sector_b, uint8_t visible_b) {
    if (!sector_a || !sector_b) return false;
    // Sectors from an earlier link are not unlinked here, so a portal in use needs clear() before
    // it is linked again.
    sector_a->add_portal(this);
    sector_b->add_portal(this);
    D3DVECTOR centre;
    sector_a->box.get_center(centre);
    // Only sector_a's centre is tested and sector_b gets the other side unexamined; a centre
    // exactly on the plane makes sector_a the front.
    if (plane_eq_distance(plane, centre) >= 0) {
        front = sector_a, front_visible = visible_a;
        back = sector_b, back_visible = visible_b;
    } else {
        front = sector_b, front_visible = visible_b;
        back = sector_a, back_visible = visible_a;
    }
    return true;
}

Sector* Portal::get_other_sector(const Sector* sector) const {
    // The null test keeps a null sector from matching the null front of an unlinked portal.
    if (sector && sector == front) return back;
    if (sector && sector == back) return front;
    return nullptr;
}

bool Portal::is_in_view(View3D* view) const {
    return view->test_box_no_near(box) != 0;
}

bool Portal::is_visible_from(const Sector* sector, View3D* view) const {
    // The camera must stand on the given sector's side and the far sector must be marked visible.
    // With s = 2.5 the portal can pass from the front but not from the back; with s = 0 it passes
    // from neither.
    const float s = plane_eq_distance(plane, view->camera.target);
    if (sector && sector == front && !(back_visible && s > 0)) return false;
    if (sector && sector == back && !(front_visible && s < 0)) return false;
    return is_in_view(view);
}

bool Portal::inside_planes(const PlaneEq* planes, int32_t count) const {
    // The box fails only when even its farthest point lies behind one plane, so a partly outside
    // portal still passes, as does a count of 0.
    for (int32_t i = 0; i < count; ++i)
        if (plane_eq_box_max_distance(planes[i], box, nullptr) < 0) return false;
    return true;
}

bool Portal::edges_flip(const D3DVECTOR& p) const {
    // The mean of the corners lies inside a convex quad, so one edge plane's sign against it tells
    // whether all four face inward.
    D3DVECTOR m = {0, 0, 0};
    for (const D3DVECTOR& c : corners)
        m = {m.x + c.x, m.y + c.y, m.z + c.z};
    m = {m.x * 0.25f, m.y * 0.25f, m.z * 0.25f};
    PlaneEq first;
    plane_eq_from_points(first, p, corners[0], corners[1]);
    return plane_eq_distance(first, m) < 0;
}

PlaneEq Portal::edge_plane(const D3DVECTOR& p, int32_t j) const {
    PlaneEq e;
    plane_eq_from_points(e, p, corners[j], corners[(j + 1) % 4]);
    return e;
}

bool Portal::leads_from(const Sector* sector, View3D* view) const {
    return get_other_sector(sector) && is_visible_from(sector, view);
}

bool Portal::clip_planes(const Sector* from, View3D* view, const PlaneEq* in_planes, int32_t in_count,
                         PlaneEq* out_planes, int32_t& out_count) const {
    if (!leads_from(from, view)) return false;
    uint32_t frustum_mask[4] = {}, in_mask[4] = {};
    for (int k = 0; k < 4; ++k) {
        // Bit i marks a corner outside frustum plane i, bit r one outside incoming plane r.
        // Incoming planes past the 32nd have no bit and are dropped.
        for (int i = 1; i < 6; ++i)
            if (plane_eq_distance(view->frustum_planes[i], corners[k]) < 0) frustum_mask[k] |= 1u << i;
        for (int32_t r = 0; r < in_count && r < 32; ++r)
            if (plane_eq_distance(in_planes[r], corners[k]) < 0) in_mask[k] |= 1u << r;
    }
    uint32_t keep = 0;
    out_count = 0;
    // More than six planes cannot be kept: the first six are.
    const auto append = [&](const PlaneEq& e) {
        if (out_count < MAX_PLANES) out_planes[out_count++] = e;
    };
    if (view->camera.projection != 1) {
        const D3DVECTOR& p = view->camera.target;
        const bool flip = edges_flip(p);
        for (int j = 0; j < 4; ++j) {
            const int k = (j + 1) % 4;
            // An edge wholly outside an incoming plane is already cut off by it, so that plane is
            // kept instead: masks 0101 and 0100 share bit 2 and keep plane 2. An edge wholly
            // outside one frustum plane needs nothing.
            if (in_mask[j] & in_mask[k]) {
                keep |= in_mask[j] & in_mask[k];
            } else if (!(frustum_mask[j] & frustum_mask[k])) {
                const PlaneEq e = edge_plane(p, j);
                append(flip ? negated(e) : e);
            }
        }
    } else {
        for (int j = 0; j < 4; ++j)
            keep |= in_mask[j] & in_mask[(j + 1) % 4];
    }
    // in_planes is read here after edge planes were written to out_planes, so the two must not be
    // the same array.
    for (int32_t r = 0; r < in_count && r < 32; ++r)
        if (keep & (1u << r)) append(in_planes[r]);
    return true;
}

bool Portal::setup_view(const Sector* sector, View3D* view, View3D* second_view) const {
    if (!leads_from(sector, view)) return false;
    if (!second_view->camera_node) second_view->init();
    second_view->set_camera(&view->camera);
    second_view->set_viewport(view->target_surface, view->depth_surface, view->x1, view->y1, view->x2,
                              view->y2);
    second_view->set_ranges(view->near_plane, view->far_perspective, view->far_orthographic);
    second_view->set_clear(view->clear_target, view->clear_depth, view->clear_colour);
    second_view->set_scene(view->scene);
    second_view->fog_method = view->fog_method;
    second_view->fog_enabled = view->fog_enabled;
    second_view->fog_start = view->fog_start;
    second_view->fog_end = view->fog_end;
    second_view->fog_density = view->fog_density;
    second_view->fog_colour = view->fog_colour;
    second_view->sky_height_fixed = view->sky_height_fixed;
    second_view->sky_height = view->sky_height;
    second_view->update_matrices();
    second_view->update_frustum();
    // The second view is reused, and planes left from its last use would cut this one.
    second_view->clear_clip_planes();
    if (view->camera.projection == 1) return true;
    const D3DVECTOR& p = view->camera.target;
    const bool flip = edges_flip(p);
    for (int j = 0; j < 4; ++j) {
        const PlaneEq e = edge_plane(p, j);
        second_view->add_clip_plane(flip ? negated(e) : e);
    }
    return true;
}
