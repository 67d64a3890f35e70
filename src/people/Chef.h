#pragma once
// The chef's former name, for the callers not yet moved to `UnitChef`.
#include "people/UnitChef.h"

using Chef = UnitChef;
