// The city's overlay step: nothing is laid over a city by it.
#include "view/CityView.h"

void CityView::update_city_overlay(City*) {}
