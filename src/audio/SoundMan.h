#pragma once
// The sound manager, global `sound_man`: every sound the player hears except music. Eleven
// effect channels for positional effects, six stream sources (two reserved, the city's
// traffic loop, a cooking contest's crowd loop, the voice and a movie's sound track), the
// listener that follows the camera of the view shown, and the music cues and volumes.
#include "audio/SoundChannel.h"

#include <cstdint>

class Actor;
class AlBuffer;
class AlSource;
class City;
class Place;

class SoundMan {
public:
    static constexpr int32_t CHANNEL_COUNT = 11;
    static constexpr int8_t MUSIC_CUE_COUNT = 29;
    // Entry of `object_type_enabled` for cars.
    static constexpr int32_t CAR_OBJECT_TYPE = 28;

    AlSource* stream_1 = nullptr; // reserved
    AlSource* stream_2 = nullptr; // reserved
    AlSource* traffic_source = nullptr;
    AlSource* contest_source = nullptr;
    AlSource* voice_source = nullptr;
    AlSource* movie_source = nullptr; // lent to the movie player; only stopped here
    AlBuffer* voice_buffer = nullptr;
    SoundChannel channels[CHANNEL_COUNT];
    float ambi_min_z = 0; // listener height of the traffic loop's full gain
    float ambi_max_z = 0; // and of its silence
    int8_t horn_rand = 0;
    int8_t horn_min_c = 0;
    int8_t horn_max_c = 0;
    int16_t unit_tm_rg = 0;

    SoundMan() = default;
    ~SoundMan() { deinit(); }
    SoundMan(const SoundMan&) = delete;
    SoundMan& operator=(const SoundMan&) = delete;

    void init();
    void deinit();
    // Stops the streams, the voice with `stop_voice`, and the channels: all of them, or only
    // those that play an actor's sound.
    void stop_all(bool only_actor_channels, bool stop_voice);
    void update_sound_cityview();
    void update_sound_placeview();
    void update_unit_sound(Actor* actor);
    void stop_actor_sound(const Actor* actor);
    void stop_channel(int32_t n);
    // Channel n; for a number outside 1 to 11 (a 0 from a refused play), a spare with no
    // source, so that setting its owner does no harm.
    SoundChannel& get_channel(int32_t n) {
        if (n >= 1 && n <= CHANNEL_COUNT) return channels[n - 1];
        no_channel = SoundChannel();
        return no_channel;
    }
    // Plays one effect of the sound table at a position, the origin meaning at the listener.
    // Returns the channel, 0 when it does not play.
    int16_t try_play_sound(const char* name, float x, float y, float z);
    void play_voice(const char* archive_path, const char* member_name, bool long_names);
    void play_voice_file(const char* path);
    void stop_voice();
    bool is_voice_playing() const;
    void play_music(int8_t cue);
    void set_effects_volume(int32_t volume);
    void set_music_volume(int32_t volume);

    // Parts of the above, open to their callers and tests.
    bool can_play_world_sounds() const;
    int16_t find_free_channel(float x, float y, float z);
    int16_t choose_unit_sound(const Actor* actor) const;
    static char category_of_type(int32_t object_type);
    void start_unit_sound(int16_t sound, int16_t channel, Actor* actor);
    // The channel playing that actor's sound, 0 when none.
    int16_t channel_of(const Actor* actor) const;
    void reap_channels();
    void reap_voice();
    // The traffic loop's gain factor for a listener at that height.
    float height_factor(float z) const;
    void update_traffic_ambience(City* city);
    void update_contest_ambience(Place* place);
    // The routine name of a cue, with its draw made; null outside the cues.
    static const char* music_routine(int8_t cue);

private:
    SoundChannel no_channel;

    void listener_from_view(class View3D* view);
    void start_voice(AlBuffer* buffer);
};

extern SoundMan sound_man;
