// Every global object of the game, defined in one translation unit so that their
// construction order is fixed here and exit destroys them in exactly the reverse order.
// `mem` comes first (and goes last): every other object may allocate through it.
#include "core/Mem.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/FrameRate.h"
#include "core/GameSet.h"
#include "core/CodePageText.h"
#include "game/Game.h"
#include "shell/DisplayMode.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "render/TextureControlRes.h"
#include "render/TextureEffectRes.h"
#include "render/TextureTransformRes.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "render/HdrEffect.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"

Mem mem;
uint8_t error_box_active = 0;
ErrorReport error_report;
MsgBox msg_box;

// Core services: the utility object and its second random stream
Misc misc;
Misc misc_alt;

// 3D device layer (constructed before the system object, which shuts it down)
Sys3D sys3d;

// Code-page text layer
int32_t code_page_char_size = 1;
CodePageOps code_page_ops = CodePageText::mode_ops(0);
uint8_t lead_byte_table[256] = {};

// Application shell: display modes, the frame loop, the system object, the start-up, the game

DisplayMode cur_display_mode;
int32_t current_display_mode = 2;
FrameRate frame_rate;
uint32_t prev_frame_end = 0;
uint32_t last_fps_update = 0;
uint8_t draw_pending = 0;
int32_t present_hold_frames = 0;
int32_t min_present_duration = 0;
int32_t max_present_skips = 0;
float model_load_cap = 0;
InstanceLock instance_mutex;
uint32_t avail_phys_memory = 0;
uint32_t avail_virtual_memory = 0;
std::FILE* alloc_log_file = nullptr;
char save_folder[261] = {};
Sys sys;
Game cur_game;

// Core services: the data sets
GameSet game_set;

// Dates and the basic screen texts
#include "core/DateInfo.h"
#include "tables/T_BASIC.h"
T_BASIC t_basic;
DateInfo date_info;

// The background file loader
#include "core/AsyncFileMan.h"
AsyncFileMan async_file_man;

// 3D engine: texture effects, texture controls and texture-coordinate animations
TextureEffectRes texture_effect_res;
TextureControlRes texture_control_res;
TextureTransformRes texture_transform_res;

// Application shell: input devices and the mouse cursor (the game options hold the mouse speed)
GameOption game_option;
InputDevice input_device;
MouseCursor mouse_cursor;

// 3D device layer: the video configuration and the HDR effect's support check
VideoConfig video_config;
HdrEffect hdr_effect;


// 3D device draw side: the display's pixel format and palette, the 2D surfaces of the back
// buffer and the depth surface (after the device layer, so they let go of their surfaces first)
#include "render/VgaBuf.h"
#include "render/VgaDisplay.h"

VgaDisplay vga_display;
VgaBuf vga_buf;
VgaBuf vga_buf_back;
