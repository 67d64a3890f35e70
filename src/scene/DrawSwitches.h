#pragma once
// Developer switches of the scene drawing, each on by default: the sector renderer draws
// planes of kind 10 and of kind 3 only while the first two are set, and the scene and its
// views draw their two extra draw lists only while the third is set. The third is the sky
// switch: off, the scene draws neither its sky layers nor its sky billboards and the view's
// clear never takes the fog colour behind the sky.
#include <cstdint>

extern uint8_t draw_planes_kind10;
extern uint8_t draw_planes_kind3;
extern int32_t draw_extra_lists;

// Switches of the scene renderer: opaque geometry grouped into the view's batch (on),
// actors grouped there too (off), the sectors' extra plane and actor (on) and the sectors'
// geometry (on).
extern uint8_t draw_batching;
extern uint8_t draw_actor_batching;
extern uint8_t draw_sector_extras;
extern uint8_t draw_sector_geometry;
