// A sequence's particles written into the emitter's mesh as quads, turned by the sequence's
// FOLLOWCAMERA mode, and the models of model sequences turned by the same modes.
#include "core/Saturate.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float TURN = 6.2831855f;
constexpr float DEGREE = 0.017453292f;
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;

// Vertex format 4: position, colour as bytes blue, green, red, alpha, one texture pair.
struct QuadVertex {
    float x, y, z;
    uint8_t colour[4];
    float u, v;
};
// draw writes through a QuadVertex pointer laid over the mesh's raw vertices, so the struct must
// be exactly 12 + 4 + 8 = 24 bytes, without padding.
static_assert(sizeof(QuadVertex) == 24, "vertex format 4");

bool is_zero(const D3DVECTOR& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The vectors become the rows, so a corner (x, y, z) turned by the result lands at x*a + y*b +
// z*c; (-1, 1, 0) becomes b - a.
D3DMATRIX basis(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) {
    D3DMATRIX m = matrix_identity;
    m._11 = a.x, m._12 = a.y, m._13 = a.z;
    m._21 = b.x, m._22 = b.y, m._23 = b.z;
    m._31 = c.x, m._32 = c.y, m._33 = c.z;
    return m;
}

void turn_corners(D3DVECTOR c[4], const D3DMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        vector_transform(c[i], m);
}

// Compares in whole degrees, so that a model's transform is rebuilt only for a visible change.
bool angles_differ(float a, float b) {
    // An angle that a long-lived spin has driven far out still converts without overflow.
    return (int64_t(saturate_int32(a / DEGREE)) - saturate_int32(b / DEGREE)) % 360 != 0;
}

// The heading of a vector in the ground plane.
float heading_of(const D3DVECTOR& v) {
    if (v.x == 0) return v.y > 0 ? HALF_PI : (v.y < 0 ? 4.712389f : 0.0f);
    float h = std::atan(v.y / v.x);
    // atan covers just the half plane x > 0, so the other half needs half a turn more: (-1, 1)
    // gives -45 degrees, then 135.
    if (v.x < 0) h += PI;
    return h;
}

// Rz(h) followed by a turn about its own second axis by pitch.
D3DMATRIX yaw_pitch(float h, float pitch) {
    D3DMATRIX m, r;
    D3DVECTOR axis;
    matrix_rotation_z(m, h);
    matrix_rotation_axis(r, matrix_get_y_axis(axis, m), pitch);
    return matrix_multiply(m, r);
}

// The speed is in turns per unit of elapsed time. At most one turn is added or taken off per call:
// 6.0 plus a step of 0.5 gives 6.5, which wraps to about 0.217. A step beyond a whole turn can
// leave the angle outside 0 to TURN.
void advance_self_angle(Particle& p, float spin_step) {
    p.self_angle += spin_step * p.self_speed;
    if (p.self_angle < 0)
        p.self_angle += TURN;
    else if (p.self_angle >= TURN)
        p.self_angle -= TURN;
}
} // namespace

// The corner offsets are worked out once for the sequence, taken into the emitter's frame, then
// copied and turned further for each particle where the mode or self rotation asks for it. Self
// rotation advances here and not in update, so a quad spins only in frames that draw it.
void ParticleSequence::draw(Plane* plane, View3D* view, float, const D3DMATRIX& world, int16_t source_blend,
                            int16_t dest_blend, float elapsed, ParticleList& list) {
    // This sizes the reservation below, so it must not be less than the number of slots in use, or
    // the loop would write past the reserved vertices.
    const int32_t m = list.live_count();
    if (m == 0 || !plane || !view) return;

    Texture* tex = texture_manager.get(texture_name, 1, false, false);
    const int32_t material = plane->add_materials(1);
    Material& mat = plane->materials[material];
    mat.set_texture(0, tex);
    mat.blend_mode = blend_word(source_blend, dest_blend);
    mat.stage_mode = stage_word();
    mat.pass_kind = 2;
    mat.lighting_word &= ~0xF00u;

    const D3DMATRIX& camera = view->get_camera_node()->world;
    D3DVECTOR right, up;
    matrix_get_x_axis(right, camera);
    matrix_get_y_axis(up, camera);

    D3DVECTOR corner[4];
    switch (follow_camera) {
    case 1:
        corner[0] = vector_subtract(vector_negate(right), up);
        corner[1] = vector_subtract(right, up);
        corner[2] = vector_add(vector_negate(right), up);
        corner[3] = vector_add(right, up);
        break;
    case 2: {
        // An upright quad across the x axis, turned about z alone: it follows the camera's heading
        // but stays vertical however the camera tilts.
        corner[0] = {0, 1, 1}, corner[1] = {0, -1, 1}, corner[2] = {0, 1, -1}, corner[3] = {0, -1, -1};
        D3DMATRIX rz;
        turn_corners(corner, matrix_rotation_z(rz, view->camera.heading));
        break;
    }
    default:
        corner[0] = {-1, 1, 0}, corner[1] = {1, 1, 0}, corner[2] = {-1, -1, 0}, corner[3] = {1, -1, 0};
        if (follow_camera == 0) {
            // The sequence keeps the normalised orientation.
            vector_normalize(orientation);
            D3DVECTOR axis;
            cross_product(axis, {0, 0, 1}, orientation);
            // For unit vectors the length of the cross product is the sine of the angle between
            // them. An orientation of (0.6, 0, 0.8) gives 0.6, so the flat quad tips by asin(0.6),
            // about 37 degrees.
            const float len = length(axis);
            // An orientation along z leaves no axis to normalise, and the quad stays flat.
            if (len > 0.00001f) {
                D3DMATRIX r;
                turn_corners(corner, matrix_rotation_axis(r, vector_normalize(axis), std::asin(len)));
            }
        }
        break;
    }
    // The mesh is drawn in the emitter actor's frame.
    D3DMATRIX inverse;
    matrix_inverse(inverse, world);
    turn_corners(corner, inverse);
    vector_transform(right, inverse);
    vector_transform(up, inverse);
    D3DVECTOR view_axis;
    cross_product(view_axis, right, up);

    const int32_t first_vertex = plane->add_vertices(4 * m, Plane::VERTEX_SPARE);
    const int32_t first_face = plane->add_faces(2 * m, Plane::FACE_SPARE);
    auto* out = static_cast<QuadVertex*>(plane->own_vertices()) + first_vertex;
    // The frames lie side by side in the texture: with 4 of them w is 0.25, and frame 2 covers u
    // from 0.5 to 0.75.
    const float w = frame_count > 1 ? 1.0f / float(frame_count) : 1.0f;
    const float spin_step = elapsed * 360 * DEGREE;
    const D3DVECTOR emitter_at = {world._41, world._42, world._43};
    D3DVECTOR eye = {};
    matrix_get_position(eye, *view->get_camera_matrix());
    // The mode 4 basis depends on the sequence and the camera alone, so the first particle works
    // it out and the rest share it. If orientation and view direction give no basis, the flag
    // stays false and each particle is skipped in turn.
    bool have_axis_basis = false;
    D3DMATRIX axis_basis = matrix_identity;

    int32_t written = 0;
    for (int32_t slot = 1; slot <= list.slot_count(); ++slot) {
        Particle* p = list.get(slot);
        if (!p || !p->in_use) continue;
        D3DVECTOR c[4] = {corner[0], corner[1], corner[2], corner[3]};
        // The quad's second axis lies along the velocity, its first across both the velocity and
        // the line to the eye, so it follows the motion while turning its face to the viewer. A
        // particle at rest, or moving straight along that line, has no such axis and writes no
        // quad.
        if (follow_camera == 3) {
            D3DVECTOR d, t, s;
            vector_normalize(d, p->velocity);
            t = vector_subtract(vector_subtract(eye, p->position), emitter_at);
            cross_product(s, p->velocity, t);
            if (is_zero(s)) continue;
            vector_normalize(s);
            D3DVECTOR third;
            turn_corners(c, basis(s, d, cross_product(third, s, d)));
        } else if (follow_camera == 4) {
            if (!have_axis_basis) {
                D3DVECTOR a, wv, s, third;
                vector_normalize(a, orientation);
                const float h = view->camera.heading;
                // The eye cancels out, which leaves the level direction opposite to the heading;
                // normalising removes the 100.
                wv = vector_subtract(eye, {eye.x + 100 * std::cos(h), eye.y + 100 * std::sin(h), eye.z});
                vector_normalize(wv);
                cross_product(s, a, wv);
                cross_product(third, s, a);
                if (is_zero(s) || is_zero(third)) continue;
                axis_basis = basis(s, a, third);
                have_axis_basis = true;
            }
            turn_corners(c, axis_basis);
        }
        if (self_rotation) {
            advance_self_angle(*p, spin_step);
            D3DMATRIX r;
            turn_corners(c, matrix_rotation_axis(r, follow_camera == 0 ? self_rotation_axis : view_axis,
                                                 p->self_angle));
        }
        const float u0 = frame_count > 1 ? float(p->frame) * w : 0.0f;
        const float half = p->size / 2;
        const int order[4] = {0, 2, 1, 3}; // c1, c3, c2, c4
        const float uv[4][2] = {{u0, 0}, {u0, 1}, {u0 + w, 0}, {u0 + w, 1}};
        // Quads are packed by written and not by slot, so skipped particles leave no holes and the
        // unused quads all lie at the end, where the counts can be cut: 10 reserved and 7 written
        // take off 12 vertices and 6 faces.
        QuadVertex* q = out + 4 * written;
        for (int k = 0; k < 4; ++k) {
            const D3DVECTOR& cc = c[order[k]];
            q[k].x = p->position.x + cc.x * half;
            q[k].y = p->position.y + cc.y * half;
            q[k].z = p->position.z + cc.z * half;
            q[k].colour[0] = p->colour[2];
            q[k].colour[1] = p->colour[1];
            q[k].colour[2] = p->colour[0];
            q[k].colour[3] = p->colour[3];
            q[k].u = uv[k][0];
            q[k].v = uv[k][1];
        }
        const int32_t b = first_vertex + 4 * written;
        const int32_t f = first_face + 2 * written;
        plane->set_face(f, material, b, b + 1, b + 2);
        plane->set_face(f + 1, material, b + 2, b + 1, b + 3);
        ++written;
    }
    // Quads reserved for particles that wrote none come off the counts.
    plane->vertex_count -= 4 * (m - written);
    plane->face_count -= 2 * (m - written);
    plane->set_changed(Plane::CHANGED_ALL);
    texture_manager.release(tex);
}

// For each model the mode picks yaw, pitch and roll, starting from the current ones so that an
// angle the mode does not set is kept. Self rotation then replaces the roll or, in mode 0, all
// three angles.
void ParticleSequence::turn_models(View3D* view, float heading, float elapsed, ParticleList& list) {
    const ViewCamera& cam = view->camera;
    const float spin_step = elapsed * 360 * DEGREE;
    bool have_pose = false;
    D3DMATRIX pose = matrix_identity, self_rotation_turn = matrix_identity;
    D3DVECTOR self_axis = {};
    for (int32_t slot = 1; slot <= list.slot_count(); ++slot) {
        Particle* p = list.get(slot);
        if (!p || !p->in_use || !p->model) continue;
        Actor* a = p->model;
        float yaw = a->get_yaw(), pitch = a->get_pitch(), roll = a->get_roll();
        switch (follow_camera) {
        case 0:
            yaw = is_zero(orientation) ? heading : heading_of(orientation) + heading;
            break;
        case 1:
            yaw = cam.heading - HALF_PI;
            roll = -cam.tilt;
            break;
        case 2:
            yaw = cam.heading - HALF_PI;
            break;
        case 3: {
            yaw = heading_of(p->velocity) + heading;
            const float len = length(p->velocity);
            // A quarter turn minus the climb angle: straight up gives 0, level flight 90 degrees,
            // straight down 180. At zero speed the model keeps its pitch.
            if (len > 0) pitch = -(std::asin(p->velocity.z / len) - HALF_PI);
            break;
        }
        case 4: {
            yaw = heading_of(orientation) + heading;
            const float len = length(orientation);
            if (len > 0) pitch = -(std::asin(orientation.z / len) - HALF_PI);
            break;
        }
        default:
            break;
        }
        // The comparison is with the angle the actor holds, so small changes add up until they
        // count: from 10.1 degrees, 10.3 is left alone and 11.6 is set.
        if (angles_differ(a->get_yaw(), yaw)) a->set_yaw(yaw);
        if (angles_differ(a->get_pitch(), pitch)) a->set_pitch(pitch);
        if (angles_differ(a->get_roll(), roll)) a->set_roll(roll);

        if (!self_rotation) continue;
        const float previous = p->self_angle;
        advance_self_angle(*p, spin_step);
        if (!angles_differ(p->self_angle, previous)) continue;
        // Outside mode 0 the spin angle itself becomes the roll, replacing one the switch has just
        // set.
        if (follow_camera != 0) {
            a->set_roll(p->self_angle);
            continue;
        }
        if (!have_pose) {
            D3DMATRIX rz;
            vector_transform(self_axis, self_rotation_axis, matrix_rotation_z(rz, heading));
            float yaw_o, pitch_o;
            spawn_angles(orientation, yaw_o, pitch_o);
            const bool none = is_zero(orientation);
            pose = yaw_pitch(none ? heading : heading + yaw_o, none ? 0.0f : pitch_o);
            have_pose = true;
        }
        D3DMATRIX m;
        matrix_multiply(m, pose, matrix_rotation_axis(self_rotation_turn, self_axis, p->self_angle));
        D3DVECTOR x;
        matrix_get_x_axis(x, m);
        // In a yaw and pitch pose the x axis points to (cos p cos y, cos p sin y, -sin p), so both
        // angles can be read back from its direction. The clamp below keeps rounding from pushing
        // asin out of its domain.
        const float new_yaw = std::atan2(x.y, x.x);
        const float xz = -x.z > 1 ? 1 : (-x.z < -1 ? -1 : -x.z);
        const float new_pitch = std::asin(xz);
        // The roll is what is left of M after the yaw and pitch.
        const D3DMATRIX q = yaw_pitch(new_yaw, new_pitch);
        D3DMATRIX residual;
        // m and q send the x axis to the same direction, so undoing m and then applying q leaves
        // that direction fixed. What remains is a pure turn about x, whose angle is twice the arc
        // cosine of the quaternion's w.
        matrix_inverse(residual, m);
        matrix_multiply(residual, q);
        Quaternion qr;
        quaternion_from_matrix(qr, residual);
        const float w = qr.w > 1 ? 1 : (qr.w < -1 ? -1 : qr.w);
        float new_roll = 2 * std::acos(w);
        const float d[3] = {qr.x, qr.y, qr.z}, xs[3] = {x.x, x.y, x.z};
        // The arc cosine loses the sense of the turn. It comes from comparing the quaternion's
        // vector with x in its largest component, where rounding cannot flip the sign. The
        // residual runs from m back to q, so the same sign means a negative roll.
        int big = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(d[i]) > std::fabs(d[big])) big = i;
        if (d[big] * xs[big] > 0) new_roll = -new_roll;
        if (orientation_roll != 0) new_roll += orientation_roll * DEGREE;
        a->set_angles(new_yaw, new_pitch, new_roll);
    }
}
