// Frame display and hot keys of the application object. The views, the interface and the
// hot keys draw and act here as they are built; until then a frame is the device's clear.
#include "shell/Sys.h"

#include "shell/InputDevice.h"

void Sys::disp_ordered() {}

void Sys::post_render() {}

// The frame's input event is taken here, so that screens and views see one per frame.
void Sys::process_hotkeys() {
    input_device.fetch_event();
}
