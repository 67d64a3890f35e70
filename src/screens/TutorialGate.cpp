/*
 * Reads both conditions afresh at each call and stores nothing itself.
 */
#include "screens/TutorialGate.h"

#include "game/Tutorial.h"
#include "screens/front/OpMenu.h"

bool tutorial_gate_closed() {
    return tutorial_state.tutorial_number != 0 && option_menu.is_visible();
}
