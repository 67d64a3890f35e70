/*
 * Both brackets are empty, so calling them unpaired or nested changes nothing.
 */
#include "shell/SystemDialog.h"

void begin_system_dialog() {}
void end_system_dialog() {}
