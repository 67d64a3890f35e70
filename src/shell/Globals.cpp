// Every global object of the game, defined in one translation unit so that their
// construction order is fixed here and exit destroys them in exactly the reverse order.
// `mem` comes first (and goes last): every other object may allocate through it.
#include "core/Mem.h"
#include "core/CallLog.h"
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
#include "platform/gfx/GfxCapabilities.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "render/VgaDisplay.h"
#include "render/VideoConfig.h"
#include "render/HdrEffect.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"

Mem mem;
// Calls into operations that keep no state yet (see CallLog.h)
CallLog call_log;
uint8_t error_box_active = 0;
ErrorReport error_report;
MsgBox msg_box;

// Core services: the utility object and its second random stream
Misc misc;
Misc misc_alt;

// 3D device layer (constructed before the system object, which shuts it down)
GfxCapabilities device_capabilities;
Sys3D sys3d;

// 3D device draw side: the display's pixel format and palette, and the 2D surfaces of the back
// buffer and the depth surface. They outlive the system object, whose shutdown lets them go.
VgaDisplay vga_display;
VgaBuf vga_buf;
VgaBuf vga_buf_back;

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

// Game and screen options, frame display and hot keys, and the neighbours they call
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "screens/front/GameOpti.h"
#include "shell/GameOption.h"
#include "shell/ScreenOption.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "audio/SoundMan.h"
#include "audio/Video.h"
#include "game/Tutorial.h"
#include "game/TutorialIn.h"
#include "save/GameFileArray.h"
#include "scene/DrawSwitches.h"
#include "screens/front/Credits.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/ScreenFader.h"
#include "script/DialogSystem.h"
#include "shell/DebugHooks.h"
#include "shell/DebugMenu.h"
#include "shell/DemoScreen.h"
#include "tables/T_RG.h"
#include "ui/PopUpWin.h"
#include "ui/TextFocus.h"

uint8_t object_type_enabled[OBJECT_TYPE_COUNT] = {};
uint8_t exit_is_normal = 0;
ScreenOption screen_option;
View3D main_view;
WaterArray water_array;
CityView city_view;
GameOpti game_option_menu;
PlaceView place_view;
uint32_t video_start = 0;
uint8_t video_fade_started = 0;
uint8_t video_fade_done = 0;
int32_t video_fade_start = 0;
uint8_t video_skip_requested = 0;
uint8_t dev_keys_enabled = 0;
uint8_t draw_planes_kind10 = 1;
uint8_t draw_planes_kind3 = 1;
int32_t draw_extra_lists = 1;
T_RG t_rg;
Video video_player;
ScreenFader screen_fader;
SoundMan sound_man;
DialogSystem dialog_system;
Tutorial tutorial_state;
TutorialIn tutorial_panel;
GameFileArray game_file_array;
MainMenu main_menu;
SelCmp select_campaign_panel;
SandBoxP sand_box_panel;
Credits credits_screen;
OpMenu option_menu;
LoadingProgress loading_progress;
EndMonth end_of_month_report;
PopUpWin rt_popup_window;
Widget* text_box_focus = nullptr;
Widget* input_box_focus = nullptr;
DebugMenu debug_menu;
DebugHooks debug_hooks;
DemoScreen demo_screen;

// Textures: the texture directory and the texture cache
#include "render/TextureDir.h"
#include "render/TextureManager.h"
TextureDir texture_dir;
TextureManager texture_manager;

// The game and the system object come last, so that they are destroyed first: the system
// object's shutdown still uses the devices, loaders, resources and screens defined above.
// Objects added later go above this block.
Game cur_game;
Sys sys;
