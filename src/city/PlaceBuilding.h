#pragma once
// A city building that holds a place. Only its place stands here.
class Place;

class PlaceBuilding {
public:
    Place* place = nullptr;
};
