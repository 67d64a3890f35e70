// The restaurants' rating overlay has no picture of its own to draw.
#include "view/CityView.h"

void CityView::draw_rating_overlay(uint8_t) {}
