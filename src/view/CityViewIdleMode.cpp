// Mode 6: the view is shown with no tool; clicks in the 3D picture do nothing.
#include "view/CityView.h"

void CityView::process_idle_mode() {}
