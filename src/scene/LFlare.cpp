/*
 * Draws a row of tinted bitmaps along the line through a fixed screen point and a light's screen
 * position. init sets the fade and the fixed point, add appends elements, and draw asks fade how
 * much the light has dimmed, then place for each element's square and colour. The lists share one
 * counted texture reference, so each init needs its own deinit.
 */
#include "scene/LFlare.h"

#include "core/Mem.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"

#include <algorithm>

int16_t LFlare::use_count = 0;
Texture* LFlare::texture = nullptr;

void LFlare::init(int16_t range, float min, float max, int16_t x, int16_t y) {
    if (use_count == 0) texture = texture_manager.get(TEXTURE_NAME, 1, false, false);
    ++use_count;
    fade_range = range;
    fade_min = min;
    fade_max = max;
    centre_x = x;
    centre_y = y;
}

void LFlare::deinit() {
    if (use_count != 0 && --use_count == 0) {
        texture_manager.release(texture);
        texture = nullptr;
    }
    if (elements) {
        mem_del(elements);
        element_count = 0;
    }
}

// Growing the array may move it, so a pointer to an element does not outlive the next add.
void LFlare::add(uint32_t colour, int16_t size, float position, const char* bitmap) {
    elements =
        static_cast<LFlareElement*>(mem_resize_keep(elements, sizeof(LFlareElement) * size_t(element_count),
                                                    sizeof(LFlareElement) * size_t(element_count + 1)));
    LFlareElement& e = elements[element_count++];
    e.colour.set_u32(colour);
    e.size = size;
    e.position = position;
    e.bitmap.set(bitmap);
}

float LFlare::fade(int16_t light_x, int16_t light_y) const {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const int32_t dx = light_x < 0 ? -light_x : light_x > w ? light_x - w : 0;
    const int32_t dy = light_y < 0 ? -light_y : light_y > h ? light_y - h : 0;
    // The larger of the two overshoots counts. With a width of 640, a light at x 700, a range of
    // 100 and fades from 0.2 to 1, the result is 0.8 / 100 * 60 + 0.2 = 0.68.
    const int16_t d = int16_t(std::max(dx, dy));
    float f;
    if (fade_range > 0)
        f = (fade_max - fade_min) / fade_range * d + fade_min;
    else
        f = d > 0 ? fade_max : fade_min;
    return f > fade_max ? fade_max : f;
}

bool LFlare::place(const LFlareElement& e, int16_t light_x, int16_t light_y, float k, float intensity,
                   LFlarePlace* out) const {
    Color c = e.colour;
    c.b3 = uint8_t(int32_t(c.b3 * k * intensity));
    out->colour = uint32_t(c.b2) | uint32_t(c.b1) << 8 | uint32_t(c.b0) << 16 | uint32_t(c.b3) << 24;
    // With the centre at 320 and the light at 420, position 1 gives 420, 0 gives 320 and -0.5
    // gives 270, on the far side of the centre.
    const int16_t x = int16_t(int32_t((light_x - centre_x) * e.position) + centre_x);
    const int16_t y = int16_t(int32_t((light_y - centre_y) * e.position) + centre_y);
    const int32_t half = e.size / 2;
    out->x1 = x - half;
    out->y1 = y - half;
    // The far corner is inclusive: size 64 at x 100 covers 68 to 131.
    out->x2 = out->x1 + e.size - 1;
    out->y2 = out->y1 + e.size - 1;
    return out->x1 < cur_display_mode.width && out->y1 < cur_display_mode.height && out->x2 >= 0 &&
           out->y2 >= 0;
}

void LFlare::draw(int16_t light_x, int16_t light_y, float intensity) {
    // k is the share of alpha the fade leaves, so a fade of 1 makes every element fully
    // transparent.
    const float k = 1 - fade(light_x, light_y);
    for (int32_t i = 0; i < element_count; ++i) {
        LFlarePlace p;
        if (place(elements[i], light_x, light_y, k, intensity, &p))
            view_2d.draw_bitmap(p.x1, p.y1, elements[i].bitmap, &lens_flare_res, p.colour, 3, 3, 1, -1, -1,
                                -1, -1, 0, p.x2, p.y2, 0);
    }
}
