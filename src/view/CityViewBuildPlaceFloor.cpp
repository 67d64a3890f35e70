// The sectors of the selected place's floor: `build_storey_geometry` and `build_floor_sectors`
// lay them, so nothing is left to do here.
#include "view/CityView.h"

void CityView::build_place_floor() {}
