#pragma once
// The list of city map files, global `city_file_array`. Only its load and release stand here.
#include "core/CallLog.h"

class CityFileArray : public StandIn {
public:
    CityFileArray() : StandIn("CityFileArray") {}
};

extern CityFileArray city_file_array;
