// The decor commands that change which model selected decors show: another model in their
// place, or all of them baked into one static model file that one new decor shows. The merge
// works on copies of the meshes: the decors it replaces go only once the file is complete and
// the new decor stands, so a failed write leaves the scene as it was.
#include "city/City.h"
#include "city/CityEditCommands.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/EditorPrompt.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "platform/FileDialog.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr const char* MERGE_FOLDER = "MODEL\\EXTERIOR\\DECOR\\";
constexpr int32_t LAST_AUTOMATIC_NAME = 9999999;

using MergeTarget = EditorDecorTarget;

// The mesh the decor's actor shows, null without one.
Plane* decor_mesh(const Decor& d) {
    Actor* actor = d.actor_id ? BaseView::get_actor(d.actor_id) : nullptr;
    const ActorDef* def = actor ? actor->get_def() : nullptr;
    return def && def->model ? def->model->get_mesh() : nullptr;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The path with backslashes, from the decor folder on; empty when it does not lie in it.
std::string from_merge_folder(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    const size_t at = upper(path).find(MERGE_FOLDER);
    return at == std::string::npos ? std::string() : path.substr(at);
}


// The model of the written file, by its name under the decor folder.
DecorInfo* merged_model(const std::string& path) {
    const std::string part = upper(from_merge_folder(path));
    const size_t cut = part.find_last_of('\\');
    const std::string folder = part.substr(0, cut + 1);
    std::string name = part.substr(cut + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    if (DecorInfo* m = decor_info_array.find(name.c_str(), folder.c_str())) return m;
    if (DecorInfo* m = decor_info_array.get_or_load(name.c_str(), folder.c_str(), 1)) return m;
    return decor_info_array.get_or_load(name.c_str(), "", 1);
}

// Appends the decor's mesh to the merged one, placed by its actor's world matrix.
void append_decor_mesh(Plane& merged, const Decor& d, const Plane& mesh) {
    const int32_t vertex_base = merged.add_vertices(mesh.vertex_count, Plane::VERTEX_SPARE);
    const int32_t face_base = merged.add_faces(mesh.face_count, Plane::FACE_SPARE);
    const int32_t material_base = merged.add_materials(mesh.material_count);
    for (int32_t m = 0; m < mesh.material_count; ++m)
        merged.materials[material_base + m].copy_from(mesh.materials[m]);
    D3DMATRIX world;
    BaseView::get_actor(d.actor_id)->get_world_matrix(&world);
    const auto* from = static_cast<const VertexLit*>(mesh.get_vertices(nullptr));
    auto* to = static_cast<VertexLit*>(merged.get_vertices(nullptr)) + vertex_base;
    for (int32_t v = 0; v < mesh.vertex_count; ++v) {
        to[v] = from[v];
        D3DVECTOR p{to[v].x, to[v].y, to[v].z}, n{to[v].nx, to[v].ny, to[v].nz};
        point_transform(p, world);
        vector_transform(n, world);
        to[v].x = p.x, to[v].y = p.y, to[v].z = p.z;
        to[v].nx = n.x, to[v].ny = n.y, to[v].nz = n.z;
    }
    for (int32_t f = 0; f < mesh.face_count; ++f) {
        for (int32_t k = 0; k < 3; ++k) {
            const uint16_t i = mesh.faces[f].v[k];
            merged.faces[face_base + f].v[k] = i == Plane::NO_INDEX ? i : uint16_t(i + vertex_base);
        }
        merged.face_materials[face_base + f] =
            uint16_t((mesh.face_materials ? mesh.face_materials[f] : 0) + material_base);
    }
}

// Faces of a material equal to an earlier one take the earlier one; the duplicate stays unused.
void fold_equal_materials(Plane& merged) {
    for (int32_t m = 1; m < merged.material_count; ++m)
        for (int32_t c = 0; c < m; ++c) {
            if (!merged.materials[c].equals(merged.materials[m])) continue;
            for (int32_t f = 0; f < merged.face_count; ++f)
                if (merged.face_materials[f] == m) merged.face_materials[f] = uint16_t(c);
            break;
        }
}

} // namespace

std::string merge_automatic_name(int32_t last) {
    char name[64];
    for (int32_t i = 0; i <= last; ++i) {
        std::snprintf(name, sizeof name, "%s%07ds.SMO", MERGE_FOLDER, int(i));
        if (!misc.is_file_exist(name)) return name;
    }
    return {};
}

void edit_replace_decor_model(EditMenuItem* item) {
    const MergeTarget t = editor_decor_target(item->value == 0);
    if (!t.exists()) return;
    DecorInfo* model =
        editor_decor_model_dialog(city_edit_state.replace_folder, sizeof city_edit_state.replace_folder);
    if (!model) return;
    for (int32_t i = t.count(); i >= 1; --i) {
        Decor* old = t.get(i);
        if (!old || !old->selected) continue;
        Decor* d = t.add(model);
        if (!d) continue;
        d->set_position(old->placed_position[0], old->placed_position[1], old->placed_position[2]);
        d->set_h_dir(old->placed_direction);
        d->scale = d->placed_scale = old->placed_scale;
        if (t.city) city_view.create_decor_actor(d->decor_id);
        t.remove(*old);
    }
}

void edit_merge_decor_to_smo(EditMenuItem* item) {
    const MergeTarget t = editor_decor_target(item->value < 3);
    if (!t.exists()) return;
    // The file first: a name that cannot be had ends the command before anything is touched.
    std::string path;
    if (item->value % 2 == 0) {
        path = merge_automatic_name(LAST_AUTOMATIC_NAME);
        if (path.empty()) {
            msg_box.show("Every automatic model name up to 9999999s.SMO is taken: nothing is merged.");
            return;
        }
    } else {
        FileDialogRequest r = editor_dialog_request("(^_^) Save models as SMO (^_^)", MERGE_FOLDER,
                                                    {{"SMO (*.SMO)", "*.SMO"}});
        r.save = true;
        r.default_extension = "SMO";
        const std::optional<std::string> chosen = editor_file_dialog(r);
        if (!chosen) return;
        if (from_merge_folder(*chosen).empty()) {
            editor_refuse("a merged model must be saved under MODEL\\EXTERIOR\\DECOR\\; nothing is merged", *chosen);
            return;
        }
        path = *chosen;
    }

    std::vector<Decor*> merge_list;
    merge_list.reserve(size_t(t.count()));
    int32_t vertex_total = 0;
    for (int32_t i = t.count(); i >= 1; --i) {
        Decor* d = t.get(i);
        const Plane* mesh = d && d->selected ? decor_mesh(*d) : nullptr;
        if (!mesh || mesh->vertex_count < 0 || mesh->face_count < 0) continue;
        if (mesh->vertex_format != 1 || !mesh->get_vertices(nullptr)) {
            char text[700];
            std::snprintf(text, sizeof text, "ActorDef of Decor not using Vertex3d, skipping...\n\n[%s%s]",
                          d->model->folder, d->model->name);
            msg_box.show(text);
            continue;
        }
        // Faces index their vertices in 16 bits: a decor that would pass that stays out.
        if (vertex_total + mesh->vertex_count > Plane::NO_INDEX) continue;
        vertex_total += mesh->vertex_count;
        merge_list.push_back(d);
    }
    if (merge_list.empty()) editor_status("No decor is selected.");
    if (merge_list.size() == 1) editor_status("Only one decor is selected.");
    if (merge_list.size() < 2) return;

    Plane merged(1, 0);
    merged.create(0, 0, 0, 1);
    for (Decor* d : merge_list)
        append_decor_mesh(merged, *d, *decor_mesh(*d));
    fold_equal_materials(merged);
    merged.set_changed(Plane::CHANGED_ALL);
    merged.group_faces_by_material(1);
    if (merged.vertex_count < 1 || merged.face_count < 1) return;

    // The file's vertices are relative to the box's minimum corner, where the new decor stands.
    const auto* v = static_cast<const VertexLit*>(merged.get_vertices(nullptr));
    BoundBox box;
    box.set_point({v[0].x, v[0].y, v[0].z});
    for (int32_t i = 1; i < merged.vertex_count; ++i)
        box.add_point({v[i].x, v[i].y, v[i].z});
    TransformNode& root = merged.bones[0];
    root.local._41 -= box.min.x, root.local._42 -= box.min.y, root.local._43 -= box.min.z;
    root.dirty = 1;
    if (root.callback) root.callback(root.user_data);

    const bool written = editor_write_file(
        path, [](File& file, const void* mesh) { return static_cast<Plane*>(const_cast<void*>(mesh))->write_static(file) != 0; },
        &merged);
    DecorInfo* model = written ? merged_model(path) : nullptr;
    if (!model) {
        error_report.show("Error writing file: \"%s\"", path.c_str());
        return;
    }
    editor_status("File %s saved", path.c_str());
    Decor* d = t.add(model);
    if (!d) return;
    d->set_position(box.min.x, box.min.y, box.min.z);
    d->selected = 1;
    if (t.city && d->city_id == city_view.get_city()->city_id) city_view.create_decor_actor(d->decor_id);
    for (Decor* old : merge_list) {
        old->selected = 0;
        t.remove(*old);
    }
}
