// The city draws nothing over its objects beyond what the passes before it drew.
#include "view/CityView.h"

void CityView::draw_city_extras(City*) {}
