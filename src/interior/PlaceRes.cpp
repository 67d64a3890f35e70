/*
 * Fills the place-building table from fixed-width rows and manages the exterior model each kind
 * loads on demand. `init()` reads the rows, `get_model()` loads a model at its first request and
 * keeps it in the record, and `deinit()` frees the models before the records that own them.
 */
#include "interior/PlaceRes.h"

#include "city/DecorRes.h"
#include "mesh/ActorDef.h"
#include "render/TextureEffectRes.h"
#include "shell/Sys.h"

namespace place_res_rows {
constexpr int32_t ROW_WIDTH = 37;
} // namespace place_res_rows

void PlaceRes::init() {
    load_rows("PLACE", place_res_rows::ROW_WIDTH, read_row);
    loaded = 1;
}

void PlaceRes::read_row(PlaceInfo& rec, const uint8_t* row, int32_t n) {
    rec.recno = int16_t(n);
    read_code(rec.name, row, 0, PlaceInfo::NAME_LEN);
    rec.width = uint8_t(read_whole(row, 32, 2));
    rec.height = uint8_t(read_whole(row, 34, 2));
    rec.occupies_cells = row[36] == 'Y';
    // The effect is looked up by the kind's name, so the texture effects have to be loaded before
    // this table.
    rec.texture_effect = texture_effect_res.find(rec.name);
}

void PlaceRes::deinit() {
    for (int32_t n = rec_count; n >= 1; --n)
        rec_array[n - 1].release_model();
    TableRes::deinit();
}

ActorDef* PlaceInfo::get_model() {
    model_last_use = sys.frame_time_ms;
    if (model) return model;
    model = new ActorDef;
    model->load(PlaceRes::MODEL_FOLDER, name, 0, nullptr, nullptr, 0);
    if (texture_effect) apply_texture_effect(model->get_mesh(), texture_effect);
    model_loaded_at = sys.frame_time_ms;
    // The call that loads the model leaves this at 0; the next request stamps the time.
    model_last_use = 0;
    return model;
}

void PlaceInfo::release_model() {
    delete model;
    // Cleared so that a later `get_model()` loads the model again.
    model = nullptr;
}
