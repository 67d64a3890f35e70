#include "item/ItemScreen.h"

#include "render/TextureManager.h"
#include "tables/TuningValue.h"

#include <cstdio>

int32_t ItemScreen::picture_count = 0;
float ItemScreen::period = 0;
uint8_t ItemScreen::pictures_counted = 0;

// The pictures are numbered from 1 without gaps; the first missing number ends the count.
void ItemScreen::init_pictures() {
    if (!pictures_counted) {
        pictures_counted = 1;
        picture_count = 0;
        char name[32];
        for (;;) {
            std::snprintf(name, sizeof name, "BIG_SCREEN_A%02d", picture_count + 1);
            Texture* texture = texture_manager.get(name);
            if (!texture) break;
            texture_manager.release(texture);
            ++picture_count;
        }
    }
    if (period == 0) period = tuning_real("ITEMTV", "period");
}
