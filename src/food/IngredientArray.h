#pragma once
// The ingredient records of the game, global `ingredient_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class IngredientArray : public StandIn {
public:
    IngredientArray() : StandIn("IngredientArray") {}
};

extern IngredientArray ingredient_array;
