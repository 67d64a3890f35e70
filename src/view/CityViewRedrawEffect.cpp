// Redrawing an object's effect asks nothing of the view beyond its next frame.
#include "view/CityView.h"

void CityView::redraw_effect(WorldObject*) {}
