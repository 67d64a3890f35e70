// The food-menu book's 3D page turns: a page model flips over the book while the 2D pages under
// it already show the destination. Its face turning away is copied from the screen at the start
// of the turn, the face coming into view is drawn off-screen into the canvas; the turn ends at
// the first update after the animation's length.
#include "screens/menu/FdMenuIn.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/TargetSwitch.h"
#include "render/Texture.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "ui/View2D.h"
#include "view/BaseView.h"

#include <strings.h>

namespace {
constexpr const char* TURN_MODEL_FOLDER = "MODEL\\";
constexpr int32_t TURN_OWNER_KIND = -1;
constexpr int32_t FRONT_WIDTH = 512, FRONT_HEIGHT = 1024, ARGB_CHOICE = 1;
constexpr int32_t TURN_BLEND_WORD = 14;
constexpr uint32_t TURN_BLACK = 0xFF000000;

// The vertex record of format 4: position, colour, one texture coordinate.
struct TurnVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TurnVertex) == 24, "vertex format 4 is 24 bytes");

// A page of the spread on the screen, right and bottom exclusive as the device takes them.
GfxRect turn_page_rect(const FdMenuIn& book, bool right) {
    const int32_t cx = book.centre_x(), y0 = book.origin_y();
    return right ? GfxRect{cx, y0 - 5, cx + 273, y0 + 356} : GfxRect{cx - 273, y0 - 5, cx, y0 + 356};
}

const char* turn_model_name(int32_t kind) {
    return kind == 1 || kind == 3 ? "PAGELR" : "PAGERL";
}

Plane* turn_mesh(const ActorDef* def) {
    return def && def->model ? def->model->mesh : nullptr;
}

// The first material whose first texture has that name (any case); -1 when none.
int32_t turn_material(const Plane* mesh, const char* name) {
    for (int32_t m = 0; mesh && m < mesh->material_count; ++m) {
        const Texture* t = mesh->materials[m].textures[0];
        if (t && strcasecmp(t->name, name) == 0) return m;
    }
    return -1;
}

// The plane the page actor draws: an instance of the model's mesh that shares its geometry but
// holds materials of its own, copied when the actor was made. Textures and blend words given to
// the model's mesh alone never reach the screen (the page was drawn with the file's lit blend
// word over vertices without normals: black).
Plane* turn_drawn_plane(Actor* actor, Plane* mesh) {
    Plane* drawn = actor && actor->plane ? actor->plane : nullptr;
    if (drawn && drawn != mesh && drawn->is_instance && drawn->source == mesh) {
        drawn->vertex_format = mesh->vertex_format; // the shared vertices' format
        return drawn;
    }
    return nullptr;
}

void give_material(Plane* mesh, Actor* actor, int32_t m, Texture* texture) {
    for (Plane* p : {mesh, turn_drawn_plane(actor, mesh)}) {
        if (!p || m >= p->material_count) continue;
        p->materials[m].set_texture(0, texture);
        p->materials[m].blend_mode = TURN_BLEND_WORD;
        p->set_changed(Plane::CHANGED_ALL);
    }
}
} // namespace

int16_t FdMenuIn::turn_animation(int32_t kind) {
    return kind == 1 || kind == 3 ? 2 : kind == 2 || kind == 4 ? 1 : 0;
}

int16_t FdMenuIn::turn_destination(int32_t kind) const {
    switch (kind) {
    case 1:
        return int16_t(left_page - 2);
    case 2:
        return int16_t(left_page + 2);
    case 3:
        return 0;
    case 4:
        return 1;
    default:
        return left_page;
    }
}

float FdMenuIn::turn_length(int32_t kind) const {
    if (!turn_mesh(turn_model) || !turn_actor || !turn_actor->anim_set) return 0.0f;
    int16_t subset = 0;
    const int32_t n = turn_actor->anim_set->find_animation(
        get_action_anim_name(turn_animation(kind), TURN_OWNER_KIND, turn_actor), 0, nullptr, subset);
    return n ? turn_actor->anim_set->get_animation(n, subset).length() : 0.0f;
}

bool FdMenuIn::turn_finished() const {
    return !(turn_length(turn_kind) > float(sys.frame_time_ms - turn_start));
}

void FdMenuIn::finish_turn() {
    const int16_t destination = turn_destination(turn_kind);
    remove_turn_actor();
    turn_kind = 0;
    left_page = destination;
}

void FdMenuIn::start_page_turn() {
    if (turn_kind == 0) return;
    const char* name = turn_model_name(turn_kind);
    remove_turn_actor();
    const int32_t set = animation_res.find_set(name);
    const std::string path = std::string(TURN_MODEL_FOLDER) + name + ".AM1";
    // Without its model or its animations the page could never finish turning: the turn is
    // given up and the pages change at once, as with the option off.
    AnimDef* anims = set && model_dir.file_exists(path.c_str()) ? animation_res(set) : nullptr;
    if (anims && turn_model) turn_model->load(TURN_MODEL_FOLDER, name, 0, name, anims, 0);
    const int32_t slot = anims && turn_mesh(turn_model) && turn_actors ? turn_actors->add(turn_model) : 0;
    turn_actor = slot ? turn_actors->get_actor(slot) : nullptr;
    if (!turn_actor) {
        finish_turn();
        return;
    }
    turn_actor->set_event_callback(BaseView::on_actor_event);
    turn_owner.type = TURN_OWNER_KIND;
    turn_actor->owner = &turn_owner;
    turn_actor->set_position_xyz(0.0f, 0.0f, 0.0f);
    book_scene.add_actor(turn_actor);
    turn_actor->visible = 1;

    ViewCamera camera;
    book_view->get_camera(&camera);
    camera.target.z = -215.5f;
    camera.heading = 1.56998f;
    camera.tilt = 0.0f;
    camera.distance = 1.207f * float(cur_display_mode.height);
    book_view->set_camera(&camera);

    capture_turning_page();
    render_revealed_page();

    turn_start = sys.frame_time_ms;
    turn_actor->set_animation(anims, get_action_anim_name(turn_animation(turn_kind), TURN_OWNER_KIND, turn_actor),
                              turn_actor->clock(), 0, 0, 0.0f);
    if (turn_length(turn_kind) <= 0.0f) finish_turn(); // an animation set without this turn
}

void FdMenuIn::capture_turning_page() {
    const int32_t kind = turn_kind;
    turn_kind = 0;
    view_2d.clear();
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        disp(layer, 0);
    turn_kind = kind;
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();

    const bool right = kind == 2 || kind == 4;
    if (!sys3d.device) return;
    // The captured page's target stays for the next turn (each turn fills the whole of it):
    // a new target each turn cost more than the turn's drawing where the device's memory is
    // slow to hand out.
    if (!front_texture) front_texture = RenderTargetTexture::make(FRONT_WIDTH, FRONT_HEIGHT, ARGB_CHOICE);
    {
        TargetSwitch sw;
        sw.begin();
        GfxSurface* dest = sw.surface_of(front_texture);
        const GfxRect rect = turn_page_rect(*this, right);
        if (sw.saved_target && dest) sys3d.device->stretch_rect(sw.saved_target, &rect, dest, nullptr, GFX_TEXF_NONE);
    }
    Plane* mesh = turn_mesh(turn_model);
    if (!turn_actor || !mesh) return;
    mesh->convert_vertex_format(4, nullptr);
    // The marks of the back-face mapping lie beside the mesh: the vertex records have no
    // spare word, their first is the position's x.
    turn_marks.assign(size_t(mesh->vertex_count), 0);
    const int32_t m = turn_material(mesh, right ? "Page1" : "Page2");
    if (m >= 0) give_material(mesh, turn_actor, m, front_texture);
}

void FdMenuIn::render_revealed_page() {
    const int32_t kind = turn_kind;
    if (!canvas_texture || !sys3d.device || kind < 1 || kind > 4) return;
    const bool right = kind == 1 || kind == 3;
    const GfxRect rect = turn_page_rect(*this, right);
    {
        TargetSwitch sw;
        sw.begin();
        GfxSurface* canvas = sw.surface_of(canvas_texture);
        if (!canvas) return;
        sw.set_target(canvas);
        TargetSwitch::clear(TURN_BLACK);
        const int32_t l = left_page;
        const int32_t page = kind == 1 ? l - 1 : kind == 2 ? l + 2 : kind == 3 ? 0 : 1;
        view_2d.clear();
        draw_page(page, 7);
        if (page > 0) draw_page_lines(page, 7);
        if (view_2d.can_render())
            view_2d.render();
        else
            view_2d.clear();
        // The page scaled up to the whole canvas, through a target of its own size, kept for the
        // next turn while the page keeps its size.
        RenderTargetTexture*& scaled = scaled_page_texture;
        const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
        if (scaled && (scaled->width != w || scaled->height != h)) RenderTargetTexture::give_back(scaled);
        if (!scaled) scaled = RenderTargetTexture::make(w, h, ARGB_CHOICE);
        if (GfxSurface* temp = scaled ? sw.surface_of(scaled) : nullptr) {
            sw.set_target(temp);
            TargetSwitch::clear(TURN_BLACK);
            sys3d.device->stretch_rect(canvas, &rect, temp, nullptr, GFX_TEXF_POINT);
            sys3d.device->stretch_rect(temp, nullptr, canvas, nullptr, GFX_TEXF_POINT);
        }
        sw.end();
    }
    Plane* mesh = turn_mesh(turn_model);
    const int32_t m = turn_actor ? turn_material(mesh, right ? "Page1" : "Page2") : -1;
    if (m < 0) return;
    auto* vertices = static_cast<TurnVertex*>(mesh->own_vertices());
    if (mesh->vertex_format != 4 || !vertices) return;
    turn_marks.resize(size_t(mesh->vertex_count), 0);
    for (int32_t f = 0; f < mesh->face_count; ++f) {
        if (mesh->face_materials[f] != m) continue;
        for (const uint16_t v : mesh->faces[f].v)
            if (v < mesh->vertex_count && !turn_marks[v]) {
                vertices[v].v += 1.0f;
                turn_marks[v] = 1;
            }
    }
    give_material(mesh, turn_actor, m, canvas_texture);
}
