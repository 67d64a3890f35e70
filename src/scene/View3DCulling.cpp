// The view's frustum, visibility tests, occluders, picking and camera limits.
#include "render/BoundSphere.h"
#include "render/TransformNode.h"
#include "scene/Occluder.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

#include <algorithm>
#include <cmath>

// Derives the view volume from the projection matrix and answers culling and picking questions
// against it. The eight corners are built in camera space, moved to world space by the camera
// node, then turned into a bounding box and six inward-facing planes. The box, sphere and polygon
// tests refresh the matrices before reading these, while the const queries use the planes as last
// computed. Occluder planes are built from the same corners and later tested per object. The
// remaining methods convert between screen, view and world coordinates and hold a camera within
// its limits.
void View3D::update_frustum() {
    const D3DMATRIX& p = projection_matrix;
    const bool perspective = p._34 != 0.0f;
    const float sx = perspective ? p._34 / p._11 : 1.0f / p._11;
    const float sy = perspective ? p._34 / p._22 : 1.0f / p._22;
    const float n = near_plane, f = far_plane;
    const float kn = perspective ? n : 1.0f, kf = perspective ? f : 1.0f;
    const float xn = kn * sx, yn = kn * sy, xf = kf * sx, yf = kf * sy;
    D3DVECTOR* c = frustum_corners;
    c[0] = {-xn, -yn, n}, c[1] = {xn, -yn, n}, c[2] = {xn, yn, n}, c[3] = {-xn, yn, n};
    c[4] = {-xf, -yf, f}, c[5] = {xf, -yf, f}, c[6] = {xf, yf, f}, c[7] = {-xf, yf, f};
    frustum_box = {{1, 1, 1}, {0, 0, 0}};
    for (D3DVECTOR& corner : frustum_corners) {
        point_transform(corner, camera_node->world);
        frustum_box.add_point(corner);
    }
    // The windings make each normal point into the volume, so a negative distance means outside.
    // The order matters to callers: plane 0 is the near plane and plane 1 the far one, followed by
    // the four sides.
    static constexpr int through[6][3] = {{0, 1, 2}, {4, 7, 6}, {1, 0, 4}, {2, 1, 5}, {3, 2, 6}, {0, 3, 7}};
    for (int i = 0; i < 6; ++i)
        plane_eq_from_points(frustum_planes[i], c[through[i][0]], c[through[i][1]], c[through[i][2]]);
}

void View3D::add_clip_plane(const PlaneEq& plane) {
    if (clip_plane_count < 6) clip_planes[clip_plane_count++] = plane;
}

namespace {
// Starting from 2: 0 when the box lies wholly outside a plane, 1 when it straddles one.
int32_t box_against(const PlaneEq* planes, int32_t n, const BoundBox& box, int32_t result) {
    // The result only ever drops. With distances from -1 to 3 the box straddles and result becomes
    // 1, and a later plane with the whole box in front leaves it at 1.
    for (int32_t i = 0; i < n; ++i) {
        float lo, hi;
        plane_eq_box_distance_range(planes[i], box, lo, hi);
        if (hi < 0) return 0;
        if (lo < 0) result = 1;
    }
    return result;
}

// Uses the same 0, 1, 2 scale as box_against. With r = 2, a distance of -3 is outside, 1 straddles
// and 5 changes nothing.
int32_t sphere_against(const PlaneEq* planes, int32_t n, const D3DVECTOR& c, float r, int32_t result) {
    for (int32_t i = 0; i < n; ++i) {
        const float d = plane_eq_distance(planes[i], c);
        if (d < -r) return 0;
        if (d < r) result = 1;
    }
    return result;
}
} // namespace

// Returns 0 for outside, 1 for partly inside and 2 for wholly inside. The overlap with the
// frustum's bounding box is a cheap early rejection before any plane is evaluated.
int32_t View3D::test_box(const BoundBox& box) {
    update_matrices();
    if (!box.overlaps(frustum_box)) return 0;
    const int32_t r = box_against(clip_planes, clip_plane_count, box, 2);
    // Passing r on as the starting value keeps a straddled clip plane from being reported as
    // wholly inside when the frustum planes find nothing.
    return r ? box_against(frustum_planes, 6, box, r) : 0;
}

// Starts at plane 1 to leave out the near plane, so a box between the eye and the near plane can
// still count as visible. The bounding box rejection is left out too, because that box begins at
// the near corners.
int32_t View3D::test_box_no_near(const BoundBox& box) {
    update_matrices();
    const int32_t r = box_against(clip_planes, clip_plane_count, box, 2);
    return r ? box_against(frustum_planes + 1, 5, box, r) : 0;
}

// Conservative: a sphere just past an edge where two planes meet may be behind neither by its full
// radius, and then yields 1 although it touches nothing.
int32_t View3D::test_sphere(const D3DVECTOR& centre, float radius) {
    update_matrices();
    const int32_t r = sphere_against(clip_planes, clip_plane_count, centre, radius, 2);
    return r ? sphere_against(frustum_planes, 6, centre, radius, r) : 0;
}

// A positive margin enlarges the sphere, so it is rejected later and also has to lie deeper inside
// to score 2.
int32_t View3D::test_bound_sphere(const BoundSphere& sphere, float margin) {
    return test_sphere(sphere.centre, margin + sphere.radius);
}

// Answers 0 or 1, with no value for wholly inside, and ignores the clip planes. At least three
// points are needed, since the first three define the polygon's own plane.
int32_t View3D::test_polygon(int32_t n, const D3DVECTOR* points, int32_t) {
    update_matrices();
    for (const PlaneEq& plane : frustum_planes) {
        bool all_behind = true;
        for (int32_t i = 0; i < n && all_behind; ++i)
            all_behind = plane_eq_distance(plane, points[i]) < 0;
        if (all_behind) return 0;
    }
    PlaneEq own;
    plane_eq_from_points(own, points[0], points[1], points[2]);
    // Catches polygons that pass the plane loop yet miss the volume: if all eight corners lie
    // strictly on one side of the polygon's plane, the two cannot meet. A corner exactly on the
    // plane counts for neither side, so touching is visible.
    int above = 0, below = 0;
    for (const D3DVECTOR& c : frustum_corners) {
        const float d = plane_eq_distance(own, c);
        above += d > 0;
        below += d < 0;
    }
    return above == 8 || below == 8 ? 0 : 1;
}

// Takes the largest shortfall over the planes and gives 0 inside. Being 3 behind one plane and 4
// behind another gives 4, not a combined distance, so past an edge the true distance can be
// greater.
float View3D::distance_outside(float px, float py, float pz) const {
    float worst = 0;
    for (const PlaneEq& plane : frustum_planes) {
        const float d = plane_eq_distance(plane, {px, py, pz});
        if (d < 0) worst = std::max(worst, -d);
    }
    return worst;
}

// Measures from the near plane, not the eye, to the sphere's nearest point. A centre at 120 with
// radius 30 counts as 90. Anything behind the near plane passes as well.
bool View3D::sphere_within_distance(const BoundSphere& sphere) const {
    return plane_eq_distance(frustum_planes[0], sphere.centre) - sphere.radius < distance_limit;
}

bool View3D::box_within_distance(const BoundBox& box) const {
    BoundSphere s;
    box.get_center(s.centre);
    const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
    // Half the diagonal encloses the box: sides of 2, 3 and 6 give a diagonal of 7 and a radius of
    // 3.5. A box slightly beyond the limit can therefore still pass.
    s.radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    return sphere_within_distance(s);
}

bool View3D::build_occluder_planes(Occluder* occluder) {
    if (!camera_node) return false;
    const D3DVECTOR* q = occluder->corners;
    D3DVECTOR e = {camera_node->world._41, camera_node->world._42, camera_node->world._43};
    PlaneEq p;
    plane_eq_from_points(p, q[0], q[1], q[2]);
    // With the eye in the quad's plane the quad is seen edge-on and hides nothing. Both early
    // refusals leave the occluder's planes unwritten.
    if (plane_eq_distance(p, e) == 0.0f) return false;
    if (test_polygon(4, q) == 0) return false;
    int direction = 1;
    // The eye must end up on the negative side, so that positive means behind the quad. Reversing
    // the winding also reverses the walk round the edges, which keeps the side planes facing
    // inwards.
    if (plane_eq_distance(p, e) > 0) {
        plane_eq_from_points(p, q[0], q[2], q[1]);
        direction = -1;
    }
    // An eye very close to the quad would give badly conditioned side planes, so it is stepped
    // back along the normal. With a unit normal, -0.25 becomes -1.25.
    if (plane_eq_distance(p, e) > -1.0f) {
        e.x -= p.a, e.y -= p.b, e.z -= p.c;
    }
    occluder->planes[0] = p;
    occluder->plane_count = 1;
    for (int i = 0; i < 4; ++i) {
        // Adding 4 keeps the remainder non-negative: walking backwards from corner 0 gives (0 - 1
        // + 4) % 4 = 3.
        const int j = (i + direction + 4) % 4;
        PlaneEq side;
        plane_eq_from_points(side, e, q[i], q[j]);
        bool all_inside = true;
        for (const D3DVECTOR& c : frustum_corners)
            all_inside = all_inside && plane_eq_distance(side, c) > 0;
        // A side plane with the whole frustum in front of it can never exclude anything in view,
        // so it is dropped to save tests. The count ends between 1 and 5.
        if (!all_inside) occluder->planes[occluder->plane_count++] = side;
    }
    return true;
}

// The sphere must lie wholly within the hidden volume of a single occluder. Two occluders that
// each cover half of it do not add up.
bool View3D::is_sphere_occluded(const BoundSphere& sphere, float margin) const {
    if (!scene) return false;
    const float r = margin + sphere.radius;
    for (int32_t i = 0; i < scene->active_occluders; ++i) {
        const Occluder& o = scene->occluders[i];
        bool hidden = true;
        for (int32_t k = 0; k < o.plane_count && hidden; ++k)
            hidden = plane_eq_distance(o.planes[k], sphere.centre) >= r;
        if (hidden) return true;
    }
    return false;
}

// The box counterpart of is_sphere_occluded: its nearest point must be on the hidden side of every
// plane of one occluder.
bool View3D::is_box_occluded(const BoundBox& box) const {
    if (!scene) return false;
    for (int32_t i = 0; i < scene->active_occluders; ++i) {
        const Occluder& o = scene->occluders[i];
        bool hidden = true;
        for (int32_t k = 0; k < o.plane_count && hidden; ++k)
            hidden = plane_eq_box_min_distance(o.planes[k], box, nullptr) >= 0;
        if (hidden) return true;
    }
    return false;
}

// The outputs are written even when the point is outside. x2 and y2 are inclusive: with x1 = 100
// and x2 = 739, sx = 739 gives 639 and true.
bool View3D::screen_to_view(int32_t sx, int32_t sy, int32_t* vx, int32_t* vy) const {
    *vx = sx - x1;
    *vy = sy - y1;
    return x1 <= sx && sx <= x2 && y1 <= sy && sy <= y2;
}

// Here the range test is on the view coordinates and excludes width and height themselves.
bool View3D::view_to_screen(int32_t vx, int32_t vy, int32_t* sx, int32_t* sy) const {
    *sx = vx + x1;
    *sy = vy + y1;
    return 0 <= vx && vx < width && 0 <= vy && vy < height;
}

bool View3D::project(const D3DVECTOR& p, int32_t* out_x, int32_t* out_y, float* out_depth) {
    update_matrices();
    const D3DMATRIX& m = screen_matrix;
    // The homogeneous w is worked out separately because the division below is done by hand.
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    D3DVECTOR q;
    point_transform(q, p, m);
    q.x /= w, q.y /= w, q.z /= w;
    // A point in the eye's plane divides by 0 and one near it lands far outside: such
    // coordinates are clamped before they become integers.
    const auto pixel = [](float v) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, -2.0e9f, 2.0e9f)); };
    *out_x = pixel(q.x);
    *out_y = pixel(q.y);
    if (out_depth) *out_depth = q.z;
    // With a standard Direct3D perspective projection, points behind the eye come out with a depth
    // above 1, so the depth test rejects them too.
    return 0 <= *out_x && *out_x < width && 0 <= *out_y && *out_y < height && q.z < 1.0f;
}

// Gives the world-space ends, on the near and far planes, of the line through a view pixel.
// Without a camera both ends are the origin.
D3DVECTOR* View3D::unproject(float sx, float sy, D3DVECTOR out[2]) {
    update_matrices();
    if (!camera_node) {
        out[0] = out[1] = {0, 0, 0};
        return out;
    }
    const D3DMATRIX& m = projection_matrix;
    const float hw = float(width) / 2, hh = float(height) / 2;
    // Maps pixels to -1..1 about the centre: with a width of 640, sx = 480 gives 0.5. v keeps the
    // direction of sy, with no flip.
    const float u = (sx - hw) / hw, v = (sy - hh) / hh;
    const float n = near_plane, f = far_plane;
    if (m._34 != 0.0f) {
        const float px = u * m._34 / m._11, py = v * m._34 / m._22;
        out[0] = {px * n, py * n, n};
        out[1] = {px * f, py * f, f};
    } else {
        const float px = u / m._11, py = v / m._22;
        out[0] = {px, py, n};
        out[1] = {px, py, f};
    }
    point_transform(out[0], camera_node->world);
    point_transform(out[1], camera_node->world);
    return out;
}

void View3D::set_camera_limits(int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y, int32_t min_z,
                               int32_t max_z) {
    // Stored in argument order, with both z limits last. clamp_camera picks its indices to match,
    // so the two must change together.
    const int32_t v[6] = {min_x, min_y, max_x, max_y, min_z, max_z};
    for (int i = 0; i < 6; ++i)
        camera_limits[i] = float(v[i]);
}

// Returns 0 for a refused camera, 1 for one within limits and 2 for one whose target was moved.
int32_t View3D::clamp_camera(ViewCamera* cam, bool clamp) const {
    if (cam->projection != 0 && cam->projection != 1) return 0;
    float* value[3] = {&cam->target.x, &cam->target.y, &cam->target.z};
    const float lo[3] = {camera_limits[0], camera_limits[1], camera_limits[4]};
    const float hi[3] = {camera_limits[2], camera_limits[3], camera_limits[5]};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        float limit;
        if (*value[i] < lo[i])
            limit = lo[i];
        else if (*value[i] > hi[i])
            limit = hi[i];
        else
            continue;
        // Without clamping, the first coordinate out of range refuses the camera and leaves it
        // unmodified.
        if (!clamp) return 0;
        *value[i] = limit;
        changed = true;
    }
    constexpr double TILT_LIMIT = 1.5725416560468908, ROLL_LIMIT = 0.0017453292519943296;
    // Tilt and roll are only tested, never corrected. With clamping on, a refusal here can follow
    // a target that has already been moved.
    if (std::fabs(double(cam->tilt)) > TILT_LIMIT || std::fabs(double(cam->roll)) > ROLL_LIMIT) return 0;
    return changed ? 2 : 1;
}
