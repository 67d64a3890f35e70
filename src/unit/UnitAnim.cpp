#include "unit/Unit.h"

#include "item/ItemArray.h"
#include "shell/Sys.h"

#include <cmath>

namespace {
// A chair pulled out (or pushed back) moves this far from its place and turns this much: the
// front seats the first turn, the other seat kinds the second.
constexpr float CHAIR_DX = -7.243f, CHAIR_DY = 11.78f;
constexpr float CHAIR_TURN_FRONT = 9.5f, CHAIR_TURN_OTHER = 3.325f;
} // namespace

void Unit::add_item_anim(int32_t item, int32_t anim_id) {
    if (item_anim_count >= MAX_ITEM_ANIMS) return;
    item_anims[item_anim_count++] = ItemAnim{item, int16_t(anim_id), int32_t(sys.game_time_ms)};
}

void Unit::remove_item_anim(int32_t n) {
    if (n < 1 || n > item_anim_count) return;
    for (int32_t i = n; i < item_anim_count; ++i)
        item_anims[i - 1] = item_anims[i];
    item_anims[--item_anim_count] = ItemAnim{};
}

int32_t Unit::count_item_anims() const {
    int32_t n = 0;
    for (int32_t i = 0; i < item_anim_count; ++i)
        if (item_array.get(item_anims[i].item)) ++n;
    return n;
}

float Unit::anim_remaining(float start, float end, float elapsed, bool loop) {
    const float length = std::ceil(end - start + 0.5f);
    if (length <= 0) return 0;
    const float t = loop ? std::fmod(elapsed, length) : elapsed;
    return end - start > t ? length - t : 0;
}

bool Unit::chair_slide(int32_t anim_id, float p, float& dx, float& dy, float& turn) {
    float share;
    switch (anim_id) {
    case 24: // pulling the chair out
    case 36:
        share = p;
        break;
    case 25: // held out
    case 37:
        share = 1;
        break;
    case 26: // pushing it back
    case 38:
        share = 1 - p;
        break;
    default:
        return false;
    }
    dx = share * CHAIR_DX;
    dy = share * CHAIR_DY;
    turn = share * (anim_id <= 26 ? CHAIR_TURN_FRONT : CHAIR_TURN_OTHER);
    return true;
}
