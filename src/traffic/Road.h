#pragma once
// A road piece of a city. Only what the views keep of it stands here: its actor and the lane
// model whose actor definition the actor shows.
#include "scene/WorldObject.h"

#include <cstdint>

class RoadModel;

class RoadPiece : public WorldObject {
public:
    int32_t actor_id = 0; // 0 none
    RoadModel* road_model = nullptr;

    virtual ~RoadPiece() = default;
};
