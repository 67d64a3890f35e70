#include "traffic/StreetLight.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "scene/Billboard.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {
constexpr float MORNING = 420.0f;  // 07:00
constexpr float EVENING = 1140.0f; // 19:00
constexpr uint32_t STAGE_LIT = 0x20012, STAGE_UNLIT = 0x20000;
} // namespace

int32_t StreetLightRes::find(const char* name) const {
    for (int32_t i = 0; i < rec_count; ++i)
        if (strcasecmp(rec_array[i].name, name) == 0) return rec_array[i].number;
    return 0;
}

void StreetLightRes::read_row(StreetLightKind& kind, const uint8_t* row, int32_t number) {
    kind.number = int16_t(number);
    read_code(kind.name, row, 0, StreetLightKind::NAME_LEN);
    read_code(kind.glow_texture, row, 32, StreetLightKind::NAME_LEN);
    kind.flicker = row[64] == 'Y' || row[64] == 'y';
    for (int i = 0; i < 3; ++i)
        kind.glow_offset[i] = read_real(row, 65 + 8 * i, 8);
    kind.glow_width = read_real(row, 89, 8);
    kind.glow_height = read_real(row, 97, 8);
    char mode[6];
    read_code(mode, row, 105, 5);
    kind.glow_orientation = strcasecmp(mode, "xyOnZ") == 0 ? 1 : strcasecmp(mode, "yzOnZ") == 0 ? 2 : 0;
}

void StreetLight::init(const float pos[3], float heading, int16_t kind_number) {
    std::memcpy(position, pos, sizeof position);
    angle = heading;
    kind = kind_number;
}

bool StreetLight::wanted_lit(float minute, bool flickers) {
    if (minute >= MORNING && minute < EVENING) return false;
    if (!flickers) return true;
    float e = minute - EVENING;
    if (e < 0) e += 1440.0f;
    if (e >= 0.44f) return true;
    if (e >= 0.15f) return false;
    return (std::lround(e / 0.027f) & 1) != 0;
}

void StreetLight::update_lit() {
    const StreetLightKind* k = street_light_res.get(kind);
    const uint8_t want = wanted_lit(game_time.minutes, k && k->flicker) ? 1 : 0;
    if (want == lit) return;
    lit = want;
    changed = 1;
}

void StreetLight::apply_lit() {
    Actor* lamp = BaseView::get_actor(lamp_actor);
    Actor* glow = BaseView::get_actor(glow_actor);
    // The glow faces the camera on every draw while the lamp is on.
    if (lit && glow && glow->own_kind == 1 && glow->companion && city_view.view)
        static_cast<Billboard*>(glow->companion)->update(city_view.view);
    if (!changed) return;
    if (glow) glow->visible = lit;
    Plane* mesh = lamp ? lamp->plane : nullptr;
    if (mesh && mesh->material_count > 0) {
        mesh->materials[0].stage_mode = int32_t(lit ? STAGE_LIT : STAGE_UNLIT);
        mesh->set_changed(Plane::CHANGED_MATERIALS);
    }
    changed = 0;
}

StreetLightArray::~StreetLightArray() {
    clear();
}

int32_t StreetLightArray::add(int16_t city_id) {
    auto* light = new StreetLight;
    int32_t id = 0;
    for (int32_t i = 1; i <= size() && !id; ++i)
        if (!entries[size_t(i - 1)]) id = i;
    if (id)
        entries[size_t(id - 1)] = light;
    else {
        entries.push_back(light);
        id = size();
    }
    light->id = id;
    light->city_id = city_id;
    if (City* city = city_array.get_city(city_id)) city->street_light_ids.add(&id);
    return id;
}

void StreetLightArray::del(int32_t id) {
    StreetLight* light = get(id);
    if (!light) return;
    // Deleting the lamp clears both actor fields, so both are read first.
    const int32_t lamp = light->lamp_actor, glow = light->glow_actor;
    if (lamp) city_view.delete_actor(lamp);
    if (glow) city_view.delete_actor(glow);
    light->lamp_actor = light->glow_actor = 0;
    if (City* city = city_array.get_city(light->city_id)) {
        DynArray& ids = city->street_light_ids;
        for (int32_t i = ids.count; i >= 1; --i) {
            int32_t v = 0;
            std::memcpy(&v, ids.get(i), sizeof v);
            if (v == id) {
                ids.remove_at(i);
                break;
            }
        }
    }
    light->deinit();
    delete light;
    entries[size_t(id - 1)] = nullptr;
}

void StreetLightArray::clear() {
    for (int32_t i = size(); i >= 1; --i)
        del(i);
    entries.clear();
}

void StreetLightArray::process() {
    for (int32_t i = size(); i >= 1; --i)
        if (StreetLight* light = get(i)) light->update_lit();
}
