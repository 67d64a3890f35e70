#pragma once
// The rooms live with the floors.
#include "interior/RoomArray.h"
