/*
 * Decides from the game clock whether a street lamp burns and shows that on its lamp and glow
 * actors. update_lit works out the wanted state and raises changed only when it differs from lit;
 * apply_lit repaints both actors and lowers changed, so a new state is seen only once both have
 * run in that order.
 */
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

void StreetLight::init(const float pos[3], float heading, int16_t kind_number) {
    std::memcpy(position, pos, sizeof position);
    angle = heading;
    kind = kind_number;
}

bool StreetLight::wanted_lit(float minute, bool flickers) {
    if (minute >= MORNING && minute < EVENING) return false;
    if (!flickers) return true;
    float e = minute - EVENING;
    // Minutes after midnight count on from the evening: minute 60 gives -1080, then 360, long past
    // the blink.
    if (e < 0) e += 1440.0f;
    if (e >= 0.44f) return true;
    if (e >= 0.15f) return false;
    // The first 0.15 minute is cut into steps of 0.027, lit on odd ones: 0.03 rounds to step 1,
    // lit; 0.05 to step 2, dark.
    return (std::lround(e / 0.027f) & 1) != 0;
}

void StreetLight::update_lit() {
    const StreetLightKind* k = street_light_res.get(kind);
    // A kind number outside the table gives null and counts as not flickering.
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
