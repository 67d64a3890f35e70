// Cities are drawn on the new terrain: a city of the city table left on the old one is a broken
// data set. The record-less flat city of the editor keeps its flat scene.
#include "view/CityView.h"

#include "city/City.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"

void CityView::check_old_terrain(City* city) {
    if (city && city_res.get(city->city_res_id) && !city->has_new_terrain())
        error_report.fatal("OLD TERRAIN FIND");
}
