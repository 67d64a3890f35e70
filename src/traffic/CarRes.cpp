#include "traffic/CarRes.h"

#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr const char* MODEL_FOLDER = "ITEM\\OBJECT\\CAR\\";

// Texture names compare without case and without their extension.
bool same_texture(const char* a, const char* b) {
    const char* da = std::strrchr(a, '.');
    const char* db = std::strrchr(b, '.');
    const size_t la = da ? size_t(da - a) : std::strlen(a), lb = db ? size_t(db - b) : std::strlen(b);
    return la == lb && strncasecmp(a, b, la) == 0;
}

// A slot that shows the base kind's texture `from` gets the texture `to` instead; one that
// cannot be found is reported and the slot keeps what it shows.
void retexture(Plane* mesh, const char* from, const char* to) {
    if (!mesh || !from[0] || !to[0]) return;
    for (int32_t m = 0; m < mesh->material_count; ++m) {
        Material& material = mesh->materials[m];
        for (int s = 0; s < Material::TEXTURE_SLOTS; ++s) {
            Texture* shown = material.textures[s];
            if (!shown || !same_texture(shown->name, from)) continue;
            Texture* replacement = texture_manager.get(to, 1);
            if (!replacement) {
                error_report.show("Texture %s not found", to);
                continue;
            }
            material.set_texture(s, replacement);
            texture_manager.release(replacement);
        }
    }
}
} // namespace

ActorDef* CarInfo::get_model() {
    if (model) return model;
    model = new ActorDef;
    // A re-textured kind loads its own model file with its own materials (an instance of the
    // base's static mesh would share them, and re-texturing it would repaint the base kind too),
    // then swaps the base kind's textures slot by slot.
    model->load(MODEL_FOLDER, name, 0, nullptr, nullptr, 0);
    if (base_name[0])
        if (CarInfo* base = car_res.find(base_name); base && base != this) {
            base->get_model(); // a chain of base kinds loads from the first
            if ((base->texture1[0] && texture1[0]) || (base->texture2[0] && texture2[0])) {
                retexture(model->get_mesh(), base->texture1, texture1);
                retexture(model->get_mesh(), base->texture2, texture2);
            }
        }
    return model;
}

void CarInfo::free_model() {
    if (!model) return;
    model->deinit();
    delete model;
    model = nullptr;
}

void CarRes::init() {
    load_table();
    add_grouped();
}

void CarRes::deinit() {
    free_models();
    TableRes::deinit();
    base_count = 0;
}

void CarRes::free_models() {
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].free_model();
}

void CarRes::load_table() {
    free_models();
    load_rows("CAR", ROW_WIDTH,
              [](CarInfo& info, const uint8_t* row, int32_t number) { read_row(info, row, number); });
    base_count = rec_count;
    loaded = 1;
}

void CarRes::read_row(CarInfo& info, const uint8_t* row, int32_t number) {
    info.id = int16_t(number);
    read_code(info.name, row, 0, CarInfo::NAME_LEN);
    read_code(info.base_name, row, 32, CarInfo::NAME_LEN);
    read_code(info.texture1, row, 64, CarInfo::NAME_LEN);
    read_code(info.texture2, row, 96, CarInfo::NAME_LEN);
    info.model = nullptr;
}

void CarRes::add_grouped() {
    if (base_count <= 0) return;
    for (int32_t g = 2; g <= MAX_GROUP; ++g) {
        char name[24];
        std::snprintf(name, sizeof name, "CAR_GROUPED%d", g);
        Texture* probe = texture_manager.get(name, 1);
        if (!probe) break;
        texture_manager.release(probe);
        const int32_t old_count = rec_count;
        rec_array =
            static_cast<CarInfo*>(mem_resize(rec_array, size_t(old_count + base_count) * sizeof(CarInfo)));
        for (int32_t i = 0; i < base_count; ++i) {
            CarInfo& copy = rec_array[old_count + i];
            copy = rec_array[old_count - base_count + i];
            copy.id = int16_t(old_count + i + 1);
            copy.model = nullptr;
        }
        rec_count = int16_t(old_count + base_count);
    }
}

CarInfo* CarRes::find(const char* name) const {
    for (int32_t i = 0; i < rec_count; ++i)
        if (std::strcmp(rec_array[i].name, name) == 0) return &rec_array[i];
    return nullptr;
}
