// Whether the restaurants' rating overlay is up: nothing defines the overlay, so it never is.
#include "view/CityView.h"

bool CityView::wants_rating_overlay() {
    return false;
}
