// Empties the cache of the lights shown: no cache is kept, so there is nothing to empty.
#include "view/CityView.h"

void CityView::clear_light_cache() {}
