#pragma once
// Units hold their stock as entries of the inventory array.
#include "item/InventoryEntry.h"
