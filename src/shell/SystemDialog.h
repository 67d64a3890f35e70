#pragma once
// Brackets a system dialog (a file dialog, a box) that holds the frame loop. Our dialogs open
// no window of their own, so there is nothing to hand over to them or take back.
void begin_system_dialog();
void end_system_dialog();
