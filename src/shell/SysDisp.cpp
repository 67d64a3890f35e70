// Frame display and hot keys of the application object. The views, the interface and the
// hot keys draw and act here as they are built; until then a frame is the device's clear.
#include "shell/Sys.h"

void Sys::disp_ordered() {}

void Sys::post_render() {}

void Sys::process_hotkeys() {}
