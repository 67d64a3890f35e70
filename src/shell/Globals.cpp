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
#include "game/AwardArray.h"
#include "game/CampaignVarArray.h"
#include "tables/AwardRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/SDateRes.h"
#include "tables/ShadowRes.h"
#include "tables/EndCondRes.h"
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

// 3D engine: the engine's scene, the 2D view, the models, lights and water; the
// crash reporter; the options dialog; the developer tools' resources
#include "food/OpinRes.h"
#include "mesh/ModelDir.h"
#include "scene/LFlare.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "screens/front/GameOpEx.h"
#include "script/ScriptRes.h"
#include "shell/CrashReporter.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
CrashReporter crash_reporter;
Scene main_scene;
View2D view_2d;
ModelDir model_dir;
LightSys light_sys;
BmpRes lens_flare_res;
GameOpEx game_option_ex;
OpinRes opinion_res;
ScriptRes script_res;

// The city view's top and bottom menu bars
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
TopBar top_menu_bar;
BotBar bot_menu_bar;

// Game and screen options, frame display and hot keys, and the neighbours they call
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "screens/front/GameOpti.h"
#include "shell/GameOption.h"
#include "shell/ScreenOption.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "audio/Audio.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "audio/SoundLevel.h"
#include "audio/SoundRes.h"
#include "audio/Video.h"
#include "city/CityFileArray.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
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
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"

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
// The sound device first, then the table whose buffers it holds, then the manager whose
// sources it holds: exit takes them down in the reverse order, after the system object.
Sound3d sound3d;
SoundRes sound_res;
SoundMan sound_man;
// The older sound layer: nothing initialises it, so it stays unavailable.
Audio audio;
SoundLevel default_sound_level(100, 0);
DialogSystem dialog_system;
Tutorial tutorial_state;
TutorialPanel tutorial_panel;
GameFileArray game_file_array;
CityFileArray city_file_array;
MainMenu main_menu;
SelCmp select_campaign_panel;
SandBoxP sand_box_panel;
Credits credits_screen;
OpMenu option_menu;
LoadingProgress loading_progress;
EndMonth end_of_month_report;
// The two global pop-up windows, then the bitmap set of every pop-up's frame
PopUpWin rt_popup_window;
PopUpWin rt_popup_window_2;
BmpRes popup_win_res;
// The text entry that has the keyboard, and the caret blink of each kind of entry
TextBox* focused_text_box = nullptr;
uint32_t text_box_blink_start = 0;
TextArea* focused_text_area = nullptr;
uint32_t text_area_blink_start = 0;
DebugMenu debug_menu;
DebugHooks debug_hooks;
DemoScreen demo_screen;

// Textures: the texture directory and the texture cache
#include "render/TextureDir.h"
#include "render/TextureManager.h"
TextureDir texture_dir;
TextureManager texture_manager;

// Particle scripts: the compiler's token list and last message, and the catalogue of scripts
// (after the texture cache, which its compiled sequences hold textures of)
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "scene/particle/ParticleTokenizer.h"
ParticleTokenizer particle_tokenizer;
char particle_compile_message[ParticleEmitter::MESSAGE_SIZE] = {};
ParticleEmitterRes particle_emitter_res;
// The running effects borrow the catalogue's templates and the cache's textures, so they go
// first at exit.
#include "scene/particle/ParticleEmitterManager.h"
ParticleEmitterManager particle_emitter_manager;
// Texts, fonts and the hover help that the start-up loads
#include "game/Help.h"
#include "ui/Font2D.h"
#include "tables/T_CKCONT.h"
#include "tables/T_MESS.h"
#include "tables/T_INTER.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_RECIPE.h"
#include "tables/T_SANDB.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ADVENT.h"
#include "tables/T_PROGRE.h"
#include "tables/T_ERROR.h"
#include "tables/T_RESTIN.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CUST4.h"
#include "tables/T_WINLOS.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_TGAME.h"
T_CKCONT t_ckcont;
T_MESS t_mess;
T_INTER t_inter;
T_GAMEOP t_gameop;
T_HELP t_help;
T_HELP2 t_help2;
T_HELP3 t_help3;
T_IDETAIL t_idetail;
TxtRes t_pdetail;
T_CHEFIN t_chefin;
T_BOTBAR t_botbar;
T_RECIPE t_recipe;
T_SANDB t_sandb;
T_CUSTIN t_custin;
T_ADVENT t_advent;
T_PROGRE t_progre;
T_ERROR t_error;
T_RESTIN t_restin;
T_CHEFAS t_chefas;
T_CUST4 t_cust4;
T_WINLOS t_winlos;
T_TIPSIN t_tipsin;
T_NEW t_new;
T_NEW2 t_new2;
T_TGAME t_tgame;
Font2D font_futura_12_bold_outline, font_futura_14_bold, font_cc_large, font_verdana_10, font_verdana_10_bold,
    font_verdana10_reg_outline, font_verdana10_bold_outline, font_verdana10_reg_outline_shadow,
    font_verdana10_bold_outline_shadow, font_verdana_12, font_verdana_12_bold, font_verdana12_bold_outline,
    font_verdana12_bold_outline_shadow, font_futura_xblk_12, font_futura_xblk_20, font_zapf_chancery_20,
    font_square721_14, font_poster_bodoni_20, font_impact_20, font_glass_gauge_14, font_blacklight_20,
    font_baker_signet_14;
Help help;

// The tick's neighbours: the clock, the tuning values, the screens, the tables' housekeeping,
// tips, cars, units, the tile game, the performance stage, the profilers and the music
#include "audio/MusicPlayer.h"
#include "audio/MusicScript.h"
#include "audio/SoundRes.h"
#include "city/DecorRes.h"
#include "contest/CCRegIn.h"
#include "contest/TileGame.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/TipsArray.h"
#include "interior/PlaceRes.h"
#include "item/FUpgrRes.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "unit/UnitRes.h"
#include "view/BaseView.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/PerformanceStage.h"
#include "screens/hud/AdventIn.h"
#include "shell/CpuUsage.h"
#include "shell/MemUsage.h"
#include "tables/AnimationRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"
#include "traffic/CarArray.h"
#include "traffic/RoadRes.h"
#include "traffic/RoadRes2.h"
#include "city/MapItemRes.h"
#include "unit/UnitArray.h"
#include "view/CinematicsPanel.h"
#include "screens/menu/RecipeIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/build/BeverIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/hud/SuppList.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "screens/build/PerfIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/report/RestPane.h"
#include "screens/menu/RecipRep.h"
#include "screens/build/CloseIn.h"
#include "screens/hud/TipsIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/RepoGoal.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/hud/UgExtIn.h"
#include "screens/build/BIngreIn.h"
#include "screens/hud/MessagIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PDetaiIn.h"
#include "contest/CCcksIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/TileGameIn.h"
#include "screens/menu/OfferFd.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
GameTime game_time;
GamePlayRes game_play_res;
UnitConstants unit_constants;
StaffConstants staff_constants;
AnimationRes animation_res;
ItemRes item_res;
MapItemRes map_item_res;
UnitRes unit_res;
ItemArray item_array;
ActorArray* base_view_actors = nullptr;
PlaceRes place_res;
IngreRes ingred_res;
RecipeRes recipe_res;
ModelRes model_res;
MHBRes model_head_body_res;
RoadRes road_res;
RoadRes2 road_res_2;
FUpgrRes firm_upgrade_item_res;
DecorRes decor_info_array;
CarArray car_array;
TipsArray tips_array;
UnitArray unit_array;
AdventIn adventure_panel;
CCRegIn cook_cont_reg_panel;
RecipeIn recipe_menu_interface;
FdMenuIn food_menu_interface;
BeverIn beverage_panel;
ChefAss chef_assignment_panel;
SuppList supplier_panel;
ChefIn chef_panel;
CustomIn customer_panel;
PerfIn performance_panel;
InterIn interior_panel;
WinLosIn win_lose_screen;
MiniMap mini_map;
RestPane restaurant_panel;
RecipRep recipe_research_report;
CloseIn close_firm_panel;
TipsIn tips_panel;
ReportIn report_panel;
RepoMana report_management_panel;
RepoList report_list_panel;
RepoRepo report_report_panel;
RepoGoal report_goal_panel;
BuilRrIn building_resturant_rename_panel;
BuilBdIn building_resturant_building_detail_panel;
BuilIpIn building_resturant_independent_panel;
BuilFcIn building_resturant_franchise_panel;
UgExtIn upgrade_exterior_panel;
BIngreIn buy_ingredients_panel;
MessagIn message_panel;
IDetaiIn item_detail_panel;
PDetaiIn perf_detail_panel;
CCcksIn cook_cont_cs_panel;
CCScore cook_cont_score_broad;
CCWinLos cook_cont_win_lose_panel;
CCMGame1 cc_mini_game1_panel;
CCMGame2 cc_mini_game2_panel;
CCMGame3 cc_mini_game3_panel;
CCMGame4 cc_mini_game4_panel;
CCMGame5 cc_mini_game5_panel;
TileGameIn tile_game_panel;
OfferFd offer_favor_food_panel;
Cust4Dlg customer_dialog_panel;
Cust4Sel customer_dialog_select_chef_panel;
TileGame tile_game;
CinematicsPanel cinematics_panel;
PerformanceStage performance_stage;
CpuUsage cpu_usage;
MemUsage mem_usage;
MusicPlayer music_player;
MusicScript* music_script = nullptr;
uint32_t city_music_cue_time = 0;
int32_t city_music_interval = 0;
uint8_t city_music_interval_read = 0;
uint8_t present_tuning_read = 0;
float cam_dist_min[2] = {};
float cam_dist_max[2] = {};
// 3D engine: render targets, pixel shaders and lights; the scene's default colours
#include "render/Light.h"
#include "render/EffectHolder.h"
#include "render/ShadowMapSupport.h"
#include "render/ViewGlow.h"
#include "scene/DefaultColours.h"
uint32_t default_vertex_colour = 0xFFF0F0F0;
uint32_t default_clear_colour = 0xFF000000;
Light* ambient_lights[MAX_AMBIENT_LIGHTS] = {};
int32_t ambient_light_count = 0;
uint8_t light_type_enabled[5] = {1, 1, 1, 1, 1};
float glow_h_weights[9] = {};
float glow_h_offsets[9] = {};
float glow_v_weights[9] = {};
float glow_v_offsets[9] = {};
ShadowMapSupport shadow_map_support;

// 3D engine: the post effects
int32_t glow_pass = 0;
int16_t glow_update_interval = 2;
int16_t glow_update_counter = 2;
uint8_t glow_rebuild_request = 0;
float glow_intensity = 0.8f;
float blur_mean = 0.0f;
float blur_deviation = 0.8f;
float blur_scale = 0.45f;
EffectHolder hlsl_effect;

// 3D meshes: the program-wide bone names
#include "mesh/BoneNameRes.h"
BoneNameRes bone_name_res;

// 3D scene: the view's and the scene renderer's switches, the light-level setting
#include "scene/Scene.h"
uint8_t draw_batching = 1;
uint8_t draw_actor_batching = 0;
uint8_t draw_sector_extras = 1;
uint8_t draw_sector_geometry = 1;
int32_t light_level_setting = 0;

// 3D scene: the render batches' shared node pools
#include "scene/RenderBatch.h"
BatchNodePool batch_node_pool;

// The crash reporter's connection to the crash-report server, its dispatcher and the
// dialog's fields
CommClient crash_report_client;
PollFdArray crash_report_poll;
char* crash_report_text = nullptr;
char crash_report_email[33] = {};
char crash_report_details[129] = {};

// Game core: the clock's and the load order's neighbours, the economy index, the dialogue
// texts of every script
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "food/FoodMenuArray.h"
#include "game/EconomyIndex.h"
#include "game/MessageQueue.h"
#include "script/DialogTextRes.h"
#include "traffic/VisitorArray.h"
EconomyIndex economy_index;
MessageQueue message_queue;
FirmArray firm_array;
FranchiseArray franchise_array;
GroupArray group_array;
FoodMenuArray food_menu_array;
VisitorArray visitor_array;
DialogTextRes dialog_text_res;
// The goal kinds and the awards, and the awards won in the running game
EndCondRes end_cond_res;
AwardRes award_res;
AwardArray award_array;
// Named dates and the restaurants' names
SDateRes s_date_res;
RestaurantNameRes restaurant_name_res;
ShadowRes shadow_res;
// The campaign variables of the running game, emptied at its end
CampaignVarArray campaign_var_array;
// Room kinds, firm kinds, buildings and their names, furnishing sets, floor and wall
// textures, uniforms and tableware, suppliers, beverages and food-menu backgrounds, with the
// city table's stand-in (after the texture cache, which the backgrounds hold textures of)
#include "city/CityRes.h"
#include "tables/AdventUnitRes.h"
#include "tables/BeverageRes.h"
#include "tables/BuildingNameRes.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "tables/UniformRes.h"
CityRes city_res;
CountryRes country_res;
FirmRes firm_res;
BuildingRes building_res;
BuildingNameRes building_name_res;
FirmNameRes firm_name_res;
AdventUnitRes advent_unit_res;
RoomRes room_res;
ItemSetRes item_set_res;
TextureRes floor_texture_res;
TextureRes wall_texture_res;
UniformRes uniform_res;
TablewareRes tableware_res;
SupplierRes supplier_res;
BeverageRes beverage_res;
FoodMenuBgRes food_menu_bg_res;

// The campaigns, and what starting a game and judging its goals reach of the cities, firms,
// food, staff and people
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/DecorArray.h"
#include "firm/FirmFileArray.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeResearch.h"
#include "game/CampaignRes.h"
#include "item/UnitNameRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/StaffRes.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CurveArray.h"
CampaignRes campaign_res;
CityArray city_array;
WalkerArray walker_array;
CurveArray curve_array;
CityBoxArray city_box_array;
DecorArray decor_array;
StreetLightArray street_light_array;
StreetLightRes street_light_res;
TrafficLightArray traffic_light_array;
WalkerEmitterArray walker_emitter_array;
FirmFileArray firm_file_array;
OpinionArray opinion_array;
PopRank pop_rank;
RandCust rand_cust;
RecipeArray recipe_array;
RecipeResearch recipe_research;
UnitNameRes unit_name_res;
PlaceNameRes place_name_res;
StaffRes staff_res;

// The bitmap sets of the loading screen and the front-end screens
#include "ui/BmpRes.h"
BmpRes progress_res;
BmpRes main_menu_res;
BmpRes select_campaign_panel_res;
BmpRes option_menu_res;
// The tutorial panel's bitmap set.
BmpRes tutorial_panel_res;
#include "save/GameFile.h"
char scenario_autosave_name[261] = "SAVE\\MVAUTO.SAV";

// Built-in call families, the custom animation scripts and the conversation box's bitmaps.
#include "script/ScriptCameraFamily.h"
#include "script/ScriptDialogFamily.h"
#include "script/ScriptFuncFamily.h"
#include "tables/CustAnimRes.h"
ScriptFuncFamily script_func_family;
ScriptDialogFamily script_dialog_family;
ScriptCameraFamily script_camera_family;
CustAnimRes cust_anim_res;
BmpRes dialog_system_res;

// Messages and their queue, the game event list, the site table and the tips
#include "game/GameEventSys.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "game/TipsRes.h"
#include "interior/OccupierArray.h"
OccupierArray occupier_array;
OccupierArray road_occupier_array;
MessageRes message_res;
MessageArray message_array;
GameEventSys game_event_sys;
TipsRes tips_res;

// The action, parameter, staff and company built-ins and the tables they read.
#include "item/MysItRes.h"
#include "script/ScriptActionFamily.h"
#include "script/ScriptParaFamily.h"
ScriptActionFamily script_action_family;
ScriptParaFamily script_para_family;
MysItRes mysterious_item_res;

// The floors, performance groups, furniture suppliers and mysterious items the staff and
// company built-ins reach.
#include "interior/FloorArray.h"
#include "item/FSuppRes.h"
#include "item/MysteriousItemArray.h"
#include "item/PerfGRes.h"
#include "traffic/RoadNameRes.h"
FloorArray floor_array;
PerfGRes perform_group_res;
FSuppRes furni_supplier_res;
MysteriousItemArray mysterious_item_array;
RoadNameRes road_name_res;

// The game and the system object come last, so that they are destroyed first: the system
// object's shutdown still uses the devices, loaders, resources and screens defined above.
// Objects added later go above this block.
Game cur_game;
Sys sys;

// FLIC decoder
#include "ui/TFAnimation.h"
TFAnimation* tf_animation_list = nullptr;
TFErrorCallback tf_error_callback = nullptr;
