// Every global object of the game, defined in one translation unit so that their
// construction order is fixed here and exit destroys them in exactly the reverse order.
// `mem` comes first (and goes last): every other object may allocate through it.
#include "core/Mem.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"

Mem mem;
uint8_t error_box_active = 0;
ErrorReport error_report;
MsgBox msg_box;

// Core services: the utility object and its second random stream
Misc misc;
Misc misc_alt;

// 3D device: the video configuration
#include "render/VideoConfig.h"

VideoConfig video_config;
