// Frame display and hot keys of the application object. The views, the interface and the
// hot keys draw and act here as they are built; until then a frame is the device's clear.
#include "shell/Sys.h"

#include "render/TextureManager.h"
#include "shell/InputDevice.h"

void Sys::disp_ordered() {
    // Texture housekeeping once a frame, after the view has drawn: parked textures age and
    // finished background reads complete.
    texture_manager.purge_delayed(2);
    texture_manager.pump_loads(false);
}

void Sys::post_render() {}

// The frame's input event is taken here, so that screens and views see one per frame.
void Sys::process_hotkeys() {
    input_device.fetch_event();
}
