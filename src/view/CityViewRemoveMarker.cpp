// The placement marker's actor goes with the placement modes.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::remove_marker() {
    if (marker_actor) delete_actor(marker_actor);
    marker_actor = 0;
}
