/*
 * Loads a drawable definition once and ties its pieces together. Both load and load_instance end
 * in load_model, which creates the Model, links it to an animation set if one is named and looks
 * up the texture transform; load_from_plane wraps a ready plane instead and does neither. The
 * loaded flag guards these paths: a second load is ignored until deinit has run. Loading also
 * clears batches_built, so the batch meshes are built from the new model when they are next
 * needed.
 */
#include "mesh/ActorDef.h"

#include "core/Mem.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "render/TextureTransformRes.h"

#include <algorithm>
#include <cstring>
#include <string>

void ActorDef::load_model(const char* folder, const char* name, int32_t allow_hw_skinning,
                          const char* anim_name, AnimDef* anim_def, int32_t level_flags, Plane* source) {
    if (loaded) return;
    // Exact compare: ".spr" names an animation set.
    const bool is_sprite = anim_name && std::strcmp(anim_name, ".SPR") == 0;
    const int32_t kind = is_sprite ? Model::SPRITE : anim_name ? Model::ANIMATED : Model::STATIC;
    const std::string path = std::string(folder) + name + (is_sprite ? ".SPR" : anim_name ? ".AM1" : ".SMO");
    model = new Model;
    if (source)
        model->load_instance(path.c_str(), kind, source);
    else
        model->load(path.c_str(), kind, allow_hw_skinning, level_flags);
    // Linking needs the model in place. If it fails, the definition still counts as loaded, only
    // without its bones tied to the tracks.
    if (anim_name) link_animation(folder, name, anim_def);
    batches_built = 0;
    link_texture_transform();
    loaded = 1;
}

void ActorDef::load(const char* folder, const char* name, int32_t allow_hw_skinning, const char* anim_name,
                    AnimDef* anim_def, int32_t level_flags) {
    load_model(folder, name, allow_hw_skinning, anim_name, anim_def, level_flags, nullptr);
}

void ActorDef::load_instance(const char* folder, const char* name, const char* anim_name, AnimDef* anim_def,
                             Plane* source) {
    load_model(folder, name, 0, anim_name, anim_def, 0, source);
}

void ActorDef::load_from_plane(Plane* plane, const float* bounds) {
    if (loaded) return;
    model = new Model;
    model->init_from_plane(plane, bounds);
    batches_built = 0;
    loaded = 1;
}

void ActorDef::deinit() {
    // The destructor calls this too, so a second call has to do nothing.
    if (!loaded) return;
    // The batch meshes share the model's geometry: they go first.
    unlink_batch_list();
    release_batches();
    mem_del(bone_map);
    delete model;
    model = nullptr;
    loaded = 0;
}

int32_t ActorDef::link_animation(const char* folder, const char* name, AnimDef* anim_def) {
    if (!anim_def || !model) return 0;
    // A bone file beside the model beats the set's tree.
    const std::string bones = std::string(folder) + name + ".AM3";
    int32_t tree = model->load_bone_tree(bones.c_str());
    // Only a set with relative keys lends its tree; without that and without a bone file the link
    // fails.
    if (!tree && anim_def->keys_relative && anim_def->bone_tree)
        tree = model->copy_bone_tree(*anim_def->bone_tree);
    if (!tree) return 0;
    if (anim_def->keys_relative) model->link_bones();
    if (anim_def->bone_tree && model->bone_tree->needs_map(*anim_def->bone_tree)) {
        // One entry per track; the tree fills no more than that and unset ones name no bone.
        const int32_t n = std::max(anim_def->track_count, 1);
        // The old map is freed first, so that linking again does not leak it.
        mem_del(bone_map);
        bone_map = static_cast<int32_t*>(mem_alloc(sizeof(int32_t) * size_t(n)));
        model->bone_tree->make_map(bone_map, n, *anim_def->bone_tree);
    }
    return 1;
}

void ActorDef::link_texture_transform() {
    // The -1 stored after a failed search also keeps later calls from searching again.
    if (texture_transform != 0 || !model) return;
    const TexTranModel* m = texture_transform_res.find_model(model->name, 0);
    texture_transform = m ? m->number : -1;
}

Plane* ActorDef::get_mesh() const {
    return model ? model->get_mesh() : nullptr;
}
