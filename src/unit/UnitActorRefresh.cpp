// A unit asks for its actors to be brought up to date at once, by the view that shows it: a
// firm's units are seen through the city view, everyone else in the interior view.
#include "unit/Unit.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

void Unit::refresh_actors() {
    BaseView& shown_in = get_firm() ? static_cast<BaseView&>(city_view) : static_cast<BaseView&>(place_view);
    shown_in.update_unit_actors(this);
}
