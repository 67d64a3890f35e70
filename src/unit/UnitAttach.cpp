// Hanging the actors a unit holds on it; recorded until units pose their attachments.
#include "mesh/Actor.h"
#include "unit/Unit.h"

void Unit::attach(Actor* actor, int32_t mode, const float offset[3], const float[3]) {
    call_log.add("Unit::attach(%d, %d, %d, %g, %g, %g)", recno, actor ? actor->slot : 0, mode,
                 double(offset[0]), double(offset[1]), double(offset[2]));
}
