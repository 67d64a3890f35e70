/*
 * Loads the traffic-light models from their table and owns them. init reads a name from each row,
 * and load_model uses it to load the model and then prepares its mesh; deinit deletes the models
 * while the rows holding their pointers still exist.
 */
#include "traffic/TrafficLightRes.h"

#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/TextureManager.h"

namespace {
constexpr const char* MODEL_FOLDER = "MODEL\\EXTERIOR\\TLIGHT\\";
constexpr const char* LAMP_TEXTURE = "Ttrafficlight01";
// The stage mode the light's textured materials draw with.
constexpr int32_t LIGHT_STAGE_MODE = 0x20010;
} // namespace

void TrafficLightModel::load_model() {
    // The lamp texture is held while the model loads so that its materials share it.
    Texture* lamp = texture_manager.get(LAMP_TEXTURE);
    texture_manager.flush_loads();
    model = new ActorDef;
    model->load(MODEL_FOLDER, name, 0, nullptr, nullptr, 0);
    // A model without a mesh is kept as loaded. Only materials with a first texture get the stage
    // mode; the rest keep their own.
    if (Plane* mesh = model->model ? model->model->get_mesh() : nullptr) {
        for (int32_t i = 0; i < mesh->material_count; ++i)
            if (mesh->materials[i].textures[0]) mesh->materials[i].stage_mode = LIGHT_STAGE_MODE;
        mesh->set_changed(Plane::CHANGED_ALL);
        mesh->group_faces_by_material(1);
    }
    // The hold ends only after the model has loaded, and only if a texture was obtained.
    if (lamp) texture_manager.release(lamp);
}

void TrafficLightRes::init() {
    load_rows("TLIGHT", ROW_WIDTH, [](TrafficLightModel& rec, const uint8_t* row, int32_t n) {
        read_code(rec.name, row, 0, TrafficLightModel::NAME_LEN);
        rec.number = int16_t(n);
        rec.load_model();
    });
    loaded = 1;
}

void TrafficLightRes::deinit() {
    for (int32_t i = 0; i < rec_count; ++i) {
        delete rec_array[i].model;
        rec_array[i].model = nullptr;
    }
    TableRes::deinit();
}
