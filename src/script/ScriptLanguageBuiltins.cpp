// The built-ins of the language itself (FUNC): texts, random numbers, time and the screen.
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "platform/MessageBox.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptFuncFamily.h"
#include "script/ScriptFuncNode.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"

#include <cstring>

namespace script_language {

const char* value_text(ScriptCallArgs& args) {
    switch (args.type(1)) {
    case 3:
        return args.get_text(1);
    case 1:
        return misc.format_number(args.get_int(1), 1);
    case 2:
        return misc.format_float(args.get_float(1), 1);
    default:
        return "";
    }
}

void hello(ScriptCallArgs& args) {
    if (args.count() < 1) args.get_int(1); // reports the missing argument
    if (args.failed) return;
    FixedStr text(value_text(args));
    // The box is drawn on the visible screen: the 2D surface lets go of its lock and the
    // flip chain brings its first buffer to the front; afterwards both are put back.
    if (sys3d.state > 1) {
        if (sys3d.state > 2 && vga_buf.surface) vga_buf.push_unlock();
        sys3d.present_to_gdi();
    }
    input_device.show_cursor();
    msg_box.show(text.text, nullptr, MBT_OK | MBT_ICON_INFO);
    input_device.hide_cursor();
    if (sys3d.state > 1) {
        sys3d.present_from_gdi();
        if (sys3d.state > 2 && vga_buf.surface) vga_buf.pop_lock();
    }
    args.set_int(50);
}

void convert_to_string(ScriptCallArgs& args) {
    if (args.count() < 1) args.get_int(1);
    if (args.failed) return;
    args.set_text(value_text(args));
}

void random(ScriptCallArgs& args) {
    const int32_t a = args.get_int(1);
    const int32_t b = args.get_int(2);
    if (args.failed) return;
    args.set_int(misc.random_range(a, b));
}

void get_time(ScriptCallArgs& args) {
    args.set_int(int32_t(ScriptCallArgs::clock()));
}

void get_screen_width(ScriptCallArgs& args) {
    args.set_int(cur_display_mode.width);
}

void get_screen_height(ScriptCallArgs& args) {
    args.set_int(cur_display_mode.height);
}

bool poll_wait_time(ScriptCallArgs& args) {
    const int32_t start = args.get_int(1);
    const int32_t duration = args.get_int(2);
    if (args.failed) return true;
    if (ScriptCallArgs::timed_out(start, duration)) return true;
    if (args.count() >= 3 && args.get_int(3) > 0) {
        if (input_device.get_press_count(BUTTON_LEFT) > 0) return true;
        if (input_device.repeat_char == ' ' && input_device.get_key_repeat_count() == 1) return true;
    }
    return false;
}

} // namespace script_language
