#include "interior/Floor.h"

#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
