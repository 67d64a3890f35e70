#pragma once
// The sound layer started on OpenAL's null device for the shell's tests, with a short silent
// buffer looping on an actor's channel, on a channel of no actor and on the traffic stream,
// so that a test sees which of them the shell's calls stop.
#include "support/TestPaths.h"
#include "audio/AlBuffer.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "mesh/Actor.h"
#include "tables/GamePlayRes.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

class ShellSound {
public:
    Actor actor;

    void start() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        sound3d.init();
        // The manager reads its tuning values as it starts: the sample tuning serves when none is loaded.
        const bool had_tuning = game_play_res.section_count > 0;
        if (!had_tuning)
            game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        sound_man.init();
        if (!had_tuning) game_play_res.free();
        AlBuffer* buffer = sound3d.new_buffer();
        const int16_t silence[64] = {};
        buffer->load_pcm(silence, sizeof silence, 1, 22050, 16);
        for (AlSource* s :
             {sound_man.get_channel(1).source, sound_man.get_channel(2).source, sound_man.traffic_source}) {
            s->queue(buffer);
            s->set_looping(1);
            s->play();
        }
        sound_man.get_channel(1).owner = &actor;
    }
    void stop() {
        sound_man.deinit();
        sound3d.shutdown();
    }
    static int32_t queued(int32_t channel) { return sound_man.get_channel(channel).source->get_queued(); }
    static int32_t traffic_queued() { return sound_man.traffic_source->get_queued(); }
};
