/*
 * Loads a static model file into a new plane and puts up to two textures named by the caller on
 * all its materials.
 */
#include "mesh/ModelFile.h"

#include "core/FileMem.h"
#include "mesh/Material.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

Plane* ModelFile::load_static(const char* path, const char* texture_1, const char* texture_2) {
    FileMem file;
    // Opening a file that is not there would end the program: ask first.
    if (!path || !model_dir.file_exists(path) || !model_dir.open_file(file, path, 0)) return nullptr;
    Plane* plane = Plane::make_new();
    if (!plane->load_static(file, 0)) {
        Plane::free_plane(plane);
        return nullptr;
    }
    const char* names[2] = {texture_1, texture_2};
    for (int32_t slot = 0; slot < 2; ++slot) {
        // A null or empty name leaves this slot of the materials untouched.
        if (!names[slot] || !names[slot][0]) continue;
        Texture* texture = texture_manager.get(names[slot], 1, false, false);
        for (int32_t m = 0; m < plane->material_count; ++m)
            plane->materials[m].set_texture(slot, texture);
        // Pairs with the get above, once the last material has been given the texture.
        texture_manager.release(texture);
    }
    return plane;
}
