/*
 * Notes each walker update in the call log, nothing more.
 */
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::update_walker(Walker* walker) {
    call_log.add("CityView::update_walker(%p)", static_cast<void*>(walker));
}
