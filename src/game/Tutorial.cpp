#include "game/Tutorial.h"

#include "screens/front/OpMenu.h"

void Tutorial::clear() {
    call_log.add("Tutorial::clear()");
    tutorial_number = 0;
    option_menu.allow_save();
}
