#include "screens/front/GameOpti.h"

#include "tables/TuningValue.h"

#include <cstdio>

int32_t GameOpti::music_volume_for(int32_t position) {
    if (!music_table_read) {
        for (int i = 10; i >= 0; --i) {
            char key[16];
            std::snprintf(key, sizeof key, "musVol%02d", i);
            music_table[i] = tuning_whole("SOUND", key);
        }
        music_table_read = 1;
    }
    // Slider positions outside 0-100 take the nearest end of the curve.
    int32_t entry = position / 10;
    if (entry < 0) entry = 0;
    if (entry > 10) entry = 10;
    return music_table[entry];
}

void GameOpti::open() {
    visible = 1;
}

void GameOpti::close() {
    visible = 0;
}

void GameOpti::select_save(int32_t) {}
