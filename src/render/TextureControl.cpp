#include "render/TextureControl.h"

#include "render/TextureEffectRes.h"
#include "shell/Sys.h"

#include <cmath>

int32_t TextureControl::wrap_time(int32_t clock) const {
    // Unsigned addition: a clock near its limit wraps instead of overflowing.
    const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(clock) + static_cast<uint32_t>(offset));
    return period > 0 ? t % period : t;
}

// The first cycle of a wave of frequency f lasts trunc(1000 / f) milliseconds.
static bool in_first_cycle(float f, int32_t r) {
    return f == 0.0f || !(r > std::trunc(1000.0f / f));
}

bool TextureControl::is_active_at(const TextureEffect* effect, int32_t game_clock) const {
    if (!effect || period <= 0) return true;
    const float f_u = effect->u_shift_kind[0] != 0 ? effect->u_shift_para[0][1] : effect->u_shift_rate[0];
    const float f_v = effect->v_shift_kind[0] != 0 ? effect->v_shift_para[0][1] : effect->v_shift_rate[0];
    const int32_t r = wrap_time(game_clock);
    return in_first_cycle(f_u, r) && in_first_cycle(f_v, r);
}

bool TextureControl::is_active(int effect) const {
    return is_active_at(texture_effect_res.get(effect), static_cast<int32_t>(sys.game_time_ms));
}
