// Empties the cache of the lights shown: the shown storey's items keep the vertex lighting they
// were given until it is cleared, so a restaurant whose light level changes has them lit again
// on the next frame.
#include "view/CityView.h"

void CityView::clear_light_cache() {
    floor_lights_done = 0;
}
