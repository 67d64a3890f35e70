/*
 * Builds a textured quad of two triangles and turns it to suit a view's camera. The corners stay a
 * unit square in the plane's vertices; size, turn and place go into the local matrix of its first
 * bone, recomputed on every update. Colour lives in the vertices instead. Updates and colour calls
 * use the plane unchecked, so they belong between init and deinit.
 */
#include "scene/Billboard.h"

#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/View3D.h"

namespace {
// The unit square: standing in the local y-z plane facing along x, or flat in x-y.
constexpr float STANDING[4][3] = {{0, -0.5f, 0.5f}, {0, -0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}};
constexpr float LYING[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
// u grows with y in both squares, while v grows as z falls when standing and as x rises when
// lying.
constexpr float UV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// The camera's world position, from the translation row; the node is updated first so that the row
// is current. Without a camera node the eye is the origin.
D3DVECTOR eye_of(View3D* view) {
    TransformNode* node = view->get_camera_node();
    if (!node) return {};
    node->update(1);
    return {node->world._41, node->world._42, node->world._43};
}

void set_row(D3DMATRIX& m, int row, float x, float y, float z) {
    m.m[row][0] = x;
    m.m[row][1] = y;
    m.m[row][2] = z;
}
} // namespace

void Billboard::init(const D3DVECTOR& at, float new_width, float new_height, const char* texture_name,
                     int32_t new_orientation, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                     uint8_t flag, float offset, float follow_x, float follow_y, float follow_z,
                     int32_t blend_mode, int32_t stage_mode, int32_t pass_kind, uint32_t lighting_mode) {
    if (initialised) return;
    position = at;
    width = new_width;
    height = new_height;
    orientation = new_orientation;
    camera_offset = offset;
    camera_follow[0] = follow_x;
    camera_follow[1] = follow_y;
    camera_follow[2] = follow_z;

    Texture* texture = texture_manager.get(texture_name, 1, false, false);
    plane = Plane::make_new(4, 1);
    plane->create(4, 2, 1, 1);
    plane->owner_kind = flag ? 6 : 5;
    Material& m = plane->materials[0];
    m.set_texture(0, texture);
    m.blend_mode = blend_mode;
    m.stage_mode = stage_mode;
    m.pass_kind = pass_kind;
    m.lighting_word = lighting_mode;

    auto* v = static_cast<VertexUnlit*>(plane->own_vertices());
    const auto& corners = orientation == FLAT ? LYING : STANDING;
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].z = corners[i][2];
        v[i].u = UV[i][0];
        v[i].v = UV[i][1];
    }
    write_colour(red, green, blue, alpha);
    plane->set_face(0, 0, 0, 1, 2);
    plane->set_face(1, 0, 2, 1, 3);
    plane->set_changed(Plane::CHANGED_ALL);
    texture_manager.release(texture); // the material holds its own reference
    initialised = 1;
}

void Billboard::deinit(uint8_t keep) {
    if (!initialised) return;
    if (!keep) Plane::free_plane(plane);
    plane = nullptr;
    initialised = 0;
}

void Billboard::update(View3D* view) {
    D3DMATRIX m = identity_matrix();
    // Standing corners span y and z, lying ones x and y, so height scales z or x while width
    // scales y in both.
    if (orientation == FACING || orientation == UPRIGHT) {
        m._22 = width;
        m._33 = height;
    } else if (orientation == FLAT) {
        m._11 = height;
        m._22 = width;
    }

    D3DMATRIX c = identity_matrix();
    if (orientation == FACING) {
        if (TransformNode* node = view->get_camera_node()) {
            node->update(1);
            c = node->world;
        }
    } else if (orientation == FLAT || orientation == UPRIGHT) {
        ViewCamera cam;
        view->get_camera(&cam);
        // Only heading and roll are taken from the camera here, where FACING copies its whole
        // orientation.
        matrix_camera(c, cam.heading, 0, cam.roll, 0);
    }
    // Local x back toward the camera, y along its right, z along its up.
    D3DMATRIX b = identity_matrix();
    set_row(b, 0, -c._31, -c._32, -c._33);
    set_row(b, 1, c._11, c._12, c._13);
    set_row(b, 2, -c._21, -c._22, -c._23);
    matrix_multiply(m, b);

    // The offset slides the quad along the line to the eye: position (0, 0, 0), eye (10, 0, 0) and
    // offset 2 give (2, 0, 0).
    D3DVECTOR at = position;
    if (camera_offset != 0) {
        D3DVECTOR to_eye = vector_subtract(eye_of(view), position);
        vector_normalize(to_eye);
        vector_add_assign(at, vector_mul_scalar(to_eye, camera_offset));
    }
    matrix_multiply_translation(m, at);
    if (camera_follow[0] != 0 || camera_follow[1] != 0 || camera_follow[2] != 0) {
        // Follow factors shift the quad per axis: 0 stays put, 1 moves fully with the eye;
        // position x 10, eye x 200 and factor 0.5 give 110.
        const D3DVECTOR e = eye_of(view);
        matrix_multiply_translation(m,
                                    {e.x * camera_follow[0], e.y * camera_follow[1], e.z * camera_follow[2]});
    }

    TransformNode& node = plane->bones[0];
    node.local = m;
    // The local matrix was written directly, so the node has to be marked and its callback run by
    // hand.
    node.dirty = 1;
    if (node.callback) node.callback(node.user_data);
}

// Counts the follow shift but not the camera offset, so with an offset the drawn quad sits
// elsewhere.
D3DVECTOR Billboard::get_centre(View3D* view) {
    const D3DVECTOR e = eye_of(view);
    return {position.x + e.x * camera_follow[0], position.y + e.y * camera_follow[1],
            position.z + e.z * camera_follow[2]};
}

// Neither unshares the plane nor marks it changed; both are left to the callers. Red 255, green
// 128, blue 0 and alpha 255 are stored as 0xFFFF8000.
void Billboard::write_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    Color c;
    c.set_rgba_bytes(red, green, blue, alpha);
    auto* v = static_cast<VertexUnlit*>(plane->own_vertices());
    for (int i = 0; i < 4; ++i)
        v[i].diffuse = c.get_raw();
}

void Billboard::set_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    plane->unshare();
    write_colour(red, green, blue, alpha);
    plane->set_changed(Plane::CHANGED_ALL);
}

// One vertex is enough, as all four are given the same colour.
void Billboard::get_colour(Color* out) const {
    int32_t stride = 0;
    const auto* v = static_cast<const VertexUnlit*>(plane->get_vertices(&stride));
    Color c;
    c.set_raw(v[0].diffuse);
    out->b0 = c.b2; // red
    out->b1 = c.b1;
    out->b2 = c.b0; // blue
    out->b3 = c.b3;
}
