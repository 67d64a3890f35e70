/*
 * The rebuild has an empty body, so calling it changes nothing.
 */
#include "scene/WaterSurface.h"

void WaterSurface::rebuild() {}
