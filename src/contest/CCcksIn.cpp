#include "contest/CCcksIn.h"

#include "interior/Place.h"
#include "view/PlaceView.h"

CookCont* CCcksIn::current_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}
