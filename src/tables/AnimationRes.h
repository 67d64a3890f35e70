#pragma once
// The animation table, global `animation_res`. Only its per-tick housekeeping step and the
// use stamp of an actor's animation stand here.
#include "core/CallLog.h"

class Actor;

class AnimationRes {
public:
    void process() { call_log.add("AnimationRes::process()"); }
    // Marks the animation of the actor's animation name used now.
    void touch_actor_anim(const Actor*) { call_log.add("AnimationRes::touch_actor_anim()"); }
    // Releases every loaded animation definition, and every loaded skin.
    void free_anim_defs() { call_log.add("AnimationRes::free_anim_defs()"); }
    void free_skins() { call_log.add("AnimationRes::free_skins()"); }
};

extern AnimationRes animation_res;
