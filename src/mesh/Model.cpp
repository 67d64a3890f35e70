/*
 * Builds a model from a static, animated or sprite file, or around an existing plane, and works
 * out its bounds. load derives the model name and the companion file names from one path, then a
 * loader for the kind makes the mesh and adds detail levels and the #S and #V parts where the
 * flags ask for them and the files exist. The bounds must be known before the level-of-detail
 * distance is set. loaded guards the object: once it is set, further loads do nothing, and the
 * destructor frees the mesh, skin, sprite and bones.
 */
#include "mesh/Model.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"
#include "mesh/BoneTree.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "mesh/SpriteDef.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "shell/SysEn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The loader's planes are freed with Plane::free_plane.
void load_into(Plane* plane, const std::string& path, int32_t show_error) {
    // The file lives only for this call. If it does not open, the plane stays as its maker left it
    // and the caller is not told.
    FileMem file;
    if (model_dir.open_file(file, path.c_str(), show_error)) plane->load_static(file, 0);
}

// Every material of a shadow-volume part only writes stencil.
void make_shadow_volume_materials(Plane* part, bool lit_word) {
    for (int32_t m = 0; m < part->material_count; ++m) {
        Material& mat = part->materials[m];
        mat.stage_mode = 1;
        mat.blend_mode = 24;
        if (lit_word) mat.lighting_word = 18;
        for (int slot = 0; slot < Material::TEXTURE_SLOTS; ++slot)
            mat.set_texture(slot, nullptr);
    }
}

// The file of level k when the main file stands for an earlier level, the flags allow it
// and the file exists; empty otherwise.
std::string level_file(const char* base, const char* ext, int32_t k, int32_t first_level,
                       int32_t level_flags) {
    // Level k belongs to bit k - 1 and to the suffix k + 1: level 2 needs bit 0x2 and a file such
    // as "tank#3.smo". If the main file is itself "tank#2.smo", first_level is 1 and level 1 is
    // passed over.
    if (first_level >= k || !(level_flags & (1 << (k - 1)))) return {};
    std::string path = std::string(base) + "#" + std::to_string(k + 1) + ext;
    return model_dir.file_exists(path.c_str()) ? path : std::string();
}

} // namespace

// Starts with null pointers, zero bounds and loaded at 0, which the other methods test. This runs
// after the members' own constructors, so a new member with a non-zero starting value would lose
// it here.
Model::Model() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

Model::~Model() {
    // A load still under way has to be stopped before loaded is read and the members are freed.
    cancel_load();
    if (!loaded) return;
    bones_linked = 0;
    delete bone_tree;
    bone_tree = nullptr;
    if (sprite) {
        sprite->release_textures();
        sprite->clear();
        delete sprite;
        sprite = nullptr;
    }
    SkinData::free_skin(skin);
    Plane::free_plane(mesh);
    loaded = 0;
}

// The name is the file name without folder, extension and level suffix; the number after
// "#", less one, is the first level the main file stands for.
void Model::set_name(const char* path, int32_t* first_level) {
    const char* file = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') file = p + 1;
    std::string n = file;
    if (const size_t dot = n.rfind('.'); dot != std::string::npos) n.resize(dot);
    *first_level = 0;
    // Traced for "units/tank#3.smo": the folder and extension are gone, so n is "tank#3",
    // first_level becomes 2 and the name "tank". A "#" without a number gives 0 - 1, which is
    // raised to 0.
    if (const size_t hash = n.find('#'); hash != std::string::npos) {
        *first_level = std::max(std::atoi(n.c_str() + hash + 1) - 1, 0);
        n.resize(hash);
    }
    // Longer names are cut to NAME_LEN characters; the closing zero needs one more place in the
    // array.
    const size_t len = std::min(n.size(), size_t(NAME_LEN));
    std::memcpy(name, n.data(), len);
    name[len] = 0;
}

void Model::load(const char* path, int32_t model_kind, int32_t allow_hw_skinning, int32_t level_flags) {
    // Waiting comes first, because a pending load may change loaded, which is tested next.
    wait_for_pending_load();
    if (loaded) return;
    kind = int16_t(model_kind);
    int32_t first = 0;
    // The name and kind must be set before the loaders run, since they look up the texture
    // transform by both.
    set_name(path, &first);
    // Companion files are named from the folder and the name cut at "#".
    const std::string full = path;
    const char* dot = std::strrchr(path, '.');
    const std::string ext = dot ? dot : "";
    std::string base = full.substr(0, full.size() - ext.size());
    const size_t slash = base.find_last_of("\\/");
    // The search starts at the last slash, so a "#" in a folder name is not taken for a level
    // suffix. "a#b/tank#2.smo" gives the base "a#b/tank" and the extension ".smo".
    if (const size_t hash = base.find('#', slash == std::string::npos ? 0 : slash); hash != std::string::npos)
        base.resize(hash);

    if (kind == STATIC)
        load_static_model(path, base.c_str(), ext.c_str(), first, level_flags);
    else if (kind == ANIMATED)
        load_animated_model(path, base.c_str(), ext.c_str(), first, allow_hw_skinning, level_flags);
    else
        load_sprite_model(path);
    // Set whatever the loader found, so a failed file is not tried again by a later call.
    loaded = 1;
}

// The level-of-detail distance is never below the minimum of the 3D layer. A main record
// that brought levels of its own keeps them when no level file replaced them.
void Model::set_lod_params(int32_t levels_read) {
    // For example, a radius of 3 with a minimum of 10 gives the distance 10, and 25 stays 25.
    const float distance = bound_radius > model_load_cap ? bound_radius : model_load_cap;
    mesh->set_lod_params(std::max<int32_t>(levels_read, mesh->lod_count), distance);
}

// Loads the main file, then the detail levels, then the optional parts. Errors are asked for only
// with the main file; companions are optional.
void Model::load_static_model(const char* path, const char* base, const char* ext, int32_t first_level,
                              int32_t level_flags) {
    mesh = Plane::make_new(1, 0);
    load_into(mesh, path, 1);
    mesh->find_texture_transform(name, kind);
    mesh->modified = 0;
    mesh->rebuild_buffers();

    int32_t levels = 0;
    for (int32_t k = 1; k <= Plane::LOD_LEVELS; ++k) {
        const std::string level_path = level_file(base, ext, k, first_level, level_flags);
        if (level_path.empty()) continue;
        // The level plane is made by set_lod and belongs to the main mesh, so nothing here frees
        // it.
        Plane* level = mesh->set_lod(k, nullptr);
        load_into(level, level_path, 0);
        level->share_bones(*mesh);
        level->modified = 0;
        level->rebuild_buffers();
        ++levels;
    }
    // Measured on the main mesh alone and needed by set_lod_params below, which reads
    // bound_radius.
    calc_bounds();
    is_static = 1;
    set_lod_params(levels);

    const std::string s_path = std::string(base) + "#S" + ext;
    if ((level_flags & PART_S) && model_dir.file_exists(s_path.c_str())) {
        Plane* part = Plane::make_new(1, 1);
        load_into(part, s_path, 0);
        part->rebuild_buffers();
        mesh->attach_part_s(part);
        part->share_bones(*mesh);
    }
    const std::string v_path = std::string(base) + "#V" + ext;
    if ((level_flags & PART_V) && model_dir.file_exists(v_path.c_str())) {
        Plane* part = load_shadow_volume(v_path.c_str(), 0);
        part->set_changed(Plane::CHANGED_ALL);
        part->modified = 0;
        mesh->attach_part_v(part);
    }
}

Plane* Model::load_shadow_volume(const char* path, int32_t animated) {
    FileMem file;
    model_dir.open_file(file, path, 0);
    return make_shadow_volume(file, animated);
}

// Turns an opened file into a shadow-volume part that the caller takes over. A wrong number of
// materials is reported but does not stop the load: whatever materials there are get the stencil
// setup.
Plane* Model::make_shadow_volume(FileMem& file, int32_t animated) {
    Plane* part = Plane::make_new(1, 0);
    // Nothing is read from an empty file; the part then goes on to the material check as make_new
    // left it.
    if (file.file_size() > 0) part->load_static(file, 0);
    if (part->material_count != 1)
        error_report.show("Shadow volume model %s does not have exactly 1 material", file.file_name);
    const bool two_sided = (sys3d.caps.stencil_caps & GFX_STENCILCAPS_TWOSIDED) != 0;
    // The lighting word is replaced only for an animated model on a device with two-sided stencil;
    // otherwise the value from the file stays.
    make_shadow_volume_materials(part, animated && two_sided);
    part->set_changed(Plane::CHANGED_MATERIALS);
    return part;
}

// Follows the same order as load_static_model, but fills a SkinData beside each plane. The levels
// and the #S part each pair a plane with a skin of their own, attached to the main mesh and the
// main skin.
void Model::load_animated_model(const char* path, const char* base, const char* ext, int32_t first_level,
                                int32_t allow_hw_skinning, int32_t level_flags) {
    mesh = Plane::make_new(1, 0);
    skin = SkinData::make_new();
    {
        // The inner block closes the main file before the level files are opened.
        FileMem file;
        model_dir.open_file(file, path, 1);
        mesh->load_animated(file, skin, allow_hw_skinning, 0);
    }
    mesh->find_texture_transform(name, kind);
    mesh->modified = 0;
    // Meshes outside vertex format 7 get buffer mode 1, which has to be chosen before the buffers
    // are rebuilt. The levels and the #S part below follow the same rule.
    if (mesh->vertex_format != 7) mesh->buffer_mode = 1;
    mesh->rebuild_buffers();

    int32_t levels = 0;
    for (int32_t k = 1; k <= Plane::LOD_LEVELS; ++k) {
        const std::string level_path = level_file(base, ext, k, first_level, level_flags);
        if (level_path.empty()) continue;
        Plane* level = mesh->set_lod(k, nullptr);
        SkinData* level_skin = skin->set_lod(k, nullptr);
        FileMem file;
        if (model_dir.open_file(file, level_path.c_str(), 0))
            level->load_animated(file, level_skin, allow_hw_skinning, 0);
        if (level->vertex_format != 7) level->buffer_mode = 1;
        level->share_bones(*mesh);
        level->rebuild_buffers();
        level->modified = 0;
        ++levels;
    }
    take_skin_bounds();
    is_static = 0;
    set_lod_params(levels);
    // Comes after set_lod_params so that the skin takes over the mesh's final level count.
    skin->set_lod_count(mesh->lod_count);

    const std::string s_path = std::string(base) + "#S" + ext;
    if ((level_flags & PART_S) && model_dir.file_exists(s_path.c_str())) {
        Plane* part = Plane::make_new(1, 1);
        SkinData* part_skin = SkinData::make_new();
        FileMem file;
        // Hardware skinning is switched off for this part, whatever the caller allowed for the
        // main mesh.
        if (model_dir.open_file(file, s_path.c_str(), 0)) part->load_animated(file, part_skin, 0, 0);
        mesh->attach_part_s(part);
        skin->attach_shadow_skin(part_skin);
        if (part->vertex_format != 7) part->buffer_mode = 1;
        part->share_bones(*mesh);
        part->rebuild_buffers();
        part->modified = 0;
    }
    // The shadow volume is a static file also for animated models.
    const std::string v_path = std::string(base) + "#V.SMO";
    if ((level_flags & PART_V) && model_dir.file_exists(v_path.c_str())) {
        Plane* part = load_shadow_volume(v_path.c_str(), 1);
        part->rebuild_buffers();
        part->modified = 0;
        mesh->attach_part_v(part);
    }
}

void Model::load_sprite_model(const char* path) {
    FileTxt text;
    int32_t size = 0;
    // A member found by the model directory wins over a loose file of the same path.
    if (const uint8_t* bytes = model_dir.read_member(path, &size))
        text.file_open_mem(bytes, size);
    else
        text.file_open(path);
    build_sprite(text);
}

// Makes the mesh from the sprite's first frame: the frame's quads are counted first, so that the
// vertex and index storage can be made to size before they are built.
void Model::build_sprite(FileTxt& text) {
    mesh = Plane::make_new(1, 1);
    sprite = SpriteDef::load(text);
    if (sprite) {
        sprite->load_textures(0);
        int32_t mirrored = 0, count = 0;
        const int32_t first = sprite->get_frame(0, 0, 0, &mirrored, &count);
        // Four vertices and two triangles per quad: a frame of 3 quads asks for 12 and 6.
        mesh->create(4 * count, 2 * count, sprite->texture_count, 1);
        sprite->build_quads(mesh, first, count, matrix_identity, mirrored, 1.0f);
    } else {
        // Not a sprite text: an empty mesh that draws nothing.
        mesh->create(0, 0, 0, 1);
    }
    mesh->find_texture_transform(name, kind);
    mesh->modified = 0;
    mesh->rebuild_buffers();
    if (sprite) calc_sprite_bounds();
}

// Makes a model that draws another plane's data instead of reading a file; the path serves only
// for the name. A null source leaves the model unloaded. The source must outlast this model, since
// get_mesh returns it directly.
void Model::load_instance(const char* path, int32_t model_kind, Plane* source) {
    wait_for_pending_load();
    if (loaded || !source) return;
    kind = int16_t(model_kind);
    int32_t first = 0;
    set_name(path, &first);
    mesh = Plane::make_new(1, 0);
    mesh->init_instance(source, 1);
    if (kind == STATIC) {
        // Works because calc_bounds goes through get_mesh, which reaches the source's vertices.
        // Kinds other than static and animated get no bounds here.
        calc_bounds();
        is_static = 1;
    } else if (kind == ANIMATED) {
        // No skin data is made for an instance: its bounds come from the shared vertices,
        // so it is never culled as a point.
        take_skin_bounds();
        is_static = 0;
    }
    loaded = 1;
}

// Takes over the plane, which the destructor later frees. The four floats are the centre and then
// the radius; with them given, the bounding box is not filled. A null plane without bounds gives a
// zero radius.
void Model::init_from_plane(Plane* plane, const float* bounds) {
    if (loaded) return;
    kind = STATIC;
    name[0] = 0;
    mesh = plane;
    if (bounds) {
        bound_centre = {bounds[0], bounds[1], bounds[2]};
        bound_radius = bounds[3];
    } else {
        calc_bounds();
    }
    is_static = 1;
    if (mesh) mesh->modified = 0;
    loaded = 1;
}

// An instance answers with the plane it was made from, so callers reach the real vertices either
// way.
Plane* Model::get_mesh() const {
    if (!mesh) return nullptr;
    return mesh->source ? mesh->source : mesh;
}

int32_t Model::load_bone_tree(const char* path) {
    // A missing bone file is an ordinary case and gives 0 without a message; read_bone_tree
    // reports a damaged one.
    if (!model_dir.file_exists(path)) return 0;
    FileMem file;
    if (!model_dir.open_file(file, path, 0)) return 0;
    return read_bone_tree(file);
}

int32_t Model::read_bone_tree(FileMem& file) {
    auto* tree = new BoneTree;
    if (!tree->read(file)) {
        error_report.show("The bone file %s is damaged.", file.file_name);
        delete tree;
        return 0;
    }
    // The old tree is dropped only after the new one has been read in full, so a damaged file
    // leaves the model's bones as they were.
    delete bone_tree;
    bone_tree = tree;
    return 1;
}

int32_t Model::copy_bone_tree(const BoneTree& tree) {
    // The copied tree must match the mesh bone for bone, whereas link_bones accepts a tree of
    // another size.
    if (!mesh || mesh->bone_count != tree.bone_count) return 0;
    delete bone_tree;
    bone_tree = new BoneTree(tree);
    return 1;
}

int32_t Model::link_bones() {
    if (bones_linked) return 1;
    bones_linked = 1;
    if (!bone_tree || !mesh || !mesh->bones) return 1;
    // A tree that names more bones than the mesh has links only the mesh's own.
    const int32_t n = std::min<int32_t>(bone_tree->bone_count, mesh->bone_count);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = bone_tree->get_parent(i);
        // With 24 bones in the tree and 20 in the mesh, n is 20: a parent of 22 lies outside the
        // mesh and gives null, as does a negative parent.
        mesh->bones[i].set_parent(p >= 0 && p < n ? &mesh->bones[p] : nullptr);
    }
    return 1;
}

// Finds the box around the vertices, takes its middle as the centre and the farthest vertex as the
// radius. For (0,0,0), (2,0,0) and (0,2,0) the centre is (1,1,0) and the radius the square root of
// 2.
void Model::calc_bounds() {
    const Plane* p = get_mesh();
    int32_t stride = 0;
    const uint8_t* v = p ? static_cast<const uint8_t*>(p->get_vertices(&stride)) : nullptr;
    // Without vertices the centre and radius become zero and the box is left untouched.
    if (!v || p->vertex_count <= 0) {
        bound_centre = {0, 0, 0};
        bound_radius = 0;
        return;
    }
    auto position = [&](int32_t i) {
        // Relies on each vertex starting with its position as three floats; the stride takes care
        // of the differing formats.
        const float* f = reinterpret_cast<const float*>(v + size_t(i) * size_t(stride));
        return D3DVECTOR{f[0], f[1], f[2]};
    };
    // The first vertex starts the box afresh, so neither older bounds nor the origin get into it.
    bound_box.set_point(position(0));
    for (int32_t i = 1; i < p->vertex_count; ++i)
        bound_box.add_point(position(i));
    bound_box.get_center(bound_centre);
    float most = 0;
    for (int32_t i = 0; i < p->vertex_count; ++i) {
        const D3DVECTOR q = position(i);
        const float dx = q.x - bound_centre.x, dy = q.y - bound_centre.y, dz = q.z - bound_centre.z;
        // Squares are compared, so the root is taken just once at the end.
        most = std::max(most, dx * dx + dy * dy + dz * dz);
    }
    bound_radius = std::sqrt(most);
}

// Uses the centre and radius stored with the skin, without going over the vertices. The box is not
// set on this path; a model without a skin, such as an instance, is measured instead.
void Model::take_skin_bounds() {
    if (!skin) {
        calc_bounds();
        return;
    }
    bound_centre = skin->centre;
    bound_radius = skin->radius;
}

void Model::calc_sprite_bounds() {
    const float s = sprite->pixel_length;
    const float ex = float(std::max(std::abs(sprite->left), std::abs(sprite->right)));
    const float ey = float(std::max(std::abs(sprite->top), std::abs(sprite->bottom)));
    bound_centre = {0, 0, 0};
    bound_radius = std::sqrt(ex * ex + ey * ey);
    // The box is flat, with both corners at z 1. Edges in pixels are scaled to lengths: left -16
    // at a pixel_length of 0.5 gives x -8.
    bound_box.min = {sprite->left * s, sprite->top * s, 1.0f};
    bound_box.max = {sprite->right * s, sprite->bottom * s, 1.0f};
}
