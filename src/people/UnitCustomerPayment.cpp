// The few seconds after a customer paid: three "$" signs rise over its head one by one, the
// faint two drop out again, and the amount paid fades in, green for a pleased customer and
// orange for the others, until the whole effect fades away.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "game/GameTime.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <cstdint>

namespace {
// One label of the effect.
struct PaymentLabel {
    int32_t screen_offset[2];
    uint8_t red, green, blue, alpha;
    float scale;
};
constexpr float HEAD_OFFSET[3] = {0, 0, 10};
constexpr PaymentLabel TRAIL[3] = {
    {{0, 0}, 255, 213, 43, 80, 0.33f},
    {{-20, -20}, 255, 213, 43, 160, 0.66f},
    {{-40, -40}, 255, 213, 43, 255, 1.0f},
};
constexpr PaymentLabel AMOUNT = {{-15, -36}, 255, 255, 255, 255, 1.0f};
constexpr float PLEASED = 50;

// The effect's times in real seconds; the game minutes follow from the clock's speed.
constexpr float END_SECONDS = 7, FADE_SECONDS = 6, STEP_SECONDS = 0.25f, AMOUNT_SECONDS = 3 * STEP_SECONDS,
                IN_SECONDS = 1;

uint32_t colour_of(uint8_t red, uint8_t green, uint8_t blue, float alpha) {
    const uint32_t a = uint32_t(std::clamp(alpha, 0.0f, 255.0f));
    return a << 24 | uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}
} // namespace

void UnitCustomer::show_payment() {
    if (payment_time == 0 || paid_amount == 0) return;
    // The clock's speed is read again with each new calendar: the times follow it.
    const float speed = GameTime::pro_speed;
    const float t_end = END_SECONDS * speed, t_fade = FADE_SECONDS * speed, t_step = STEP_SECONDS * speed,
                t_amount = AMOUNT_SECONDS * speed, t_in = IN_SECONDS * speed;
    const float e = game_time.get_elapsed_minutes(payment_time);
    if (e > t_end) return;
    if (!(order_flags & ORDER_PAYMENT_SHOWN)) {
        order_flags |= ORDER_PAYMENT_SHOWN;
        return;
    }
    const float fade = e > t_fade ? 1 - std::clamp((e - t_fade) / (t_end - t_fade), 0.0f, 1.0f) : 1;
    const int32_t k = t_step > 0 ? int32_t(e / t_step) : 0;
    const int32_t n = std::clamp(k, 1, 3), m = std::clamp(k, 1, 5);
    for (int32_t i = 1; i <= n; ++i) {
        if (m > n && i <= m - n) continue;
        const PaymentLabel& l = TRAIL[i - 1];
        draw_text_over_head(&font_futura_xblk_20, "$", colour_of(l.red, l.green, l.blue, float(l.alpha) * fade),
                            HEAD_OFFSET, l.screen_offset, false, l.scale);
    }
    if (e <= t_amount) return;
    const float alpha = std::clamp((e - t_amount) / t_in * 255, 0.0f, 255.0f) * fade;
    draw_text_over_head(&font_futura_xblk_12, misc.format_float(paid_amount, 1),
                        payment_colour(get_satisfaction(), alpha), HEAD_OFFSET, AMOUNT.screen_offset, false,
                        AMOUNT.scale);
}

uint32_t UnitCustomer::payment_colour(float satisfaction, float alpha) {
    return satisfaction > PLEASED ? colour_of(153, 255, 0, alpha) : colour_of(255, 153, 0, alpha);
}
