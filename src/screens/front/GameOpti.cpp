#include "screens/front/GameOpti.h"

// The tuning table's music volumes come with the game data; until then the slider maps
// straight to the volume.
int32_t GameOpti::music_volume_for(int32_t position) const {
    return position;
}

void GameOpti::close() {}

void GameOpti::select_save(int32_t) {}
