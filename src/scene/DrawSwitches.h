#pragma once
// Developer switches of the scene drawing, each on by default: the sector renderer draws
// planes of kind 10 and of kind 3 only while the first two are set, and the scene and its
// views draw their two extra draw lists only while the third is set.
#include <cstdint>

extern uint8_t draw_planes_kind10;
extern uint8_t draw_planes_kind3;
extern int32_t draw_extra_lists;

// Switches of the scene renderer: opaque geometry grouped into the view's batch (on),
// actors grouped there too (off), the sectors' extra plane and actor (on), the sectors'
// geometry (on), and the sky layers and sky billboards (on).
extern uint8_t draw_batching;
extern uint8_t draw_actor_batching;
extern uint8_t draw_sector_extras;
extern uint8_t draw_sector_geometry;
extern uint8_t draw_sky;
