// The sectors of the selected restaurant's storeys: `build_storey_geometry` and
// `build_floor_sectors` lay them, so nothing is left to do here.
#include "view/CityView.h"

void CityView::build_firm_floors() {}
