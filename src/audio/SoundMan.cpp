/*
 * Drives the game's effects, ambience loops, voice clips and music cues, the sounds through OpenAL
 * sources made in init and kept until deinit. The update of the view shown first reaps finished
 * clips, then moves the listener to the camera, then tends that view's loop. Actor sounds come in
 * separately through update_unit_sound, which picks a table entry, claims a channel and records
 * the actor as its owner; later calls find the channel by that owner. A channel counts as free
 * when nothing is queued on it, so ending a sound means both stopping and unqueuing it.
 */
#include "audio/SoundMan.h"

#include "audio/AlBuffer.h"
#include "audio/AlListener.h"
#include "audio/AlSource.h"
#include "audio/MusicPlayer.h"
#include "audio/MusicScript.h"
#include "audio/Sound3d.h"
#include "audio/SoundRes.h"
#include "city/City.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/Credits.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "shell/DemoScreen.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "scene/WorldObject.h"
#include "traffic/Car.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A cue number is the position in this list plus one, so moving a name changes what its cue plays.
const char* const music_routines[SoundMan::MUSIC_CUE_COUNT] = {"StopMusic",
                                                               "FadeOutTitleTrack",
                                                               "MusicTitleTrack",
                                                               "MusicRestaurant%d",
                                                               "MusicAdventure%d",
                                                               "MusicCookingContestIntro",
                                                               "MusicCookingContestGo",
                                                               "CookingContestScoreBoard",
                                                               "IntroMusic",
                                                               "BackgroundMusic",
                                                               "NpcEncounter",
                                                               "BuildNewRestaurant",
                                                               "TemporaryShutDown",
                                                               "ReOpen",
                                                               "GrandOpening",
                                                               "InsertObject",
                                                               "Message",
                                                               "ReceivingMoney",
                                                               "TalkingWithCustomer",
                                                               "WinScenario",
                                                               "WinScenarioFadeOut",
                                                               "LoseScenario",
                                                               "LoseScenarioFadeOut",
                                                               "WinCookingContest",
                                                               "LoseCookingContest",
                                                               "FinancialReport",
                                                               "FinancialReportStop",
                                                               "CustomerSatisfaction",
                                                               "ExteriorUpgrade"};

// Cars that trigger the traffic loop: faster than this, and seen within this many ms.
constexpr float TRAFFIC_MIN_SPEED = 20.0f;
constexpr uint32_t TRAFFIC_SEEN_MS = 500;

// An actor without an owner gives 0, which the switches on the type send to their default branch.
int32_t owner_type(const Actor* actor) {
    return actor->owner ? actor->owner->type : 0;
}

// The car's actor still lives in the views' shared actor array.
bool car_has_actor(const Car* car) {
    return car->actor_id && BaseView::get_actor(car->actor_id);
}

// Exactly (0, 0, 0) is the mark for a sound that plays at the listener, so a real source standing
// on that point is treated the same way.
bool at_origin(float x, float y, float z) {
    return x == 0 && y == 0 && z == 0;
}

// Left squared because distances are only compared with each other, and the order is the same
// without the root.
float distance_sq(const float* a, float x, float y, float z) {
    float dx = a[0] - x, dy = a[1] - y, dz = a[2] - z;
    return dx * dx + dy * dy + dz * dz;
}

void stop_stream(AlSource* source) {
    if (source) source->stop_and_unqueue();
}
} // namespace

void SoundMan::init() {
    for (AlSource** s :
         {&stream_1, &stream_2, &traffic_source, &contest_source, &voice_source, &movie_source})
        *s = sound3d.new_source();
    for (SoundChannel& c : channels) {
        c.source = sound3d.new_source();
        c.owner = nullptr;
    }
    ambi_min_z = tuning_real("SOUND", "ambiMinZ");
    ambi_max_z = tuning_real("SOUND", "ambiMaxZ");
    // These three must lie within -128 to 127 in the tuning data, since they are kept in 8 bits;
    // unit_tm_rg has 16.
    horn_rand = int8_t(tuning_whole("SOUND", "hornRand"));
    horn_min_c = int8_t(tuning_whole("SOUND", "hornMinC"));
    horn_max_c = int8_t(tuning_whole("SOUND", "hornMaxC"));
    unit_tm_rg = int16_t(tuning_whole("SOUND", "unitTmRg"));
}

void SoundMan::deinit() {
    for (AlSource** s :
         {&stream_1, &stream_2, &traffic_source, &contest_source, &voice_source, &movie_source}) {
        // Nothing held, nothing asked of the device: it may be gone at exit.
        if (*s) sound3d.delete_source(*s);
        *s = nullptr;
    }
    // Comes after the voice source is deleted, because OpenAL refuses to delete a buffer still
    // attached to a source. Effect buffers are left alone here: they belong to their SoundInfo
    // records.
    if (voice_buffer) sound3d.delete_buffer(voice_buffer);
    voice_buffer = nullptr;
    for (SoundChannel& c : channels) {
        if (c.source) sound3d.delete_source(c.source);
        c.source = nullptr;
        c.owner = nullptr;
    }
}

void SoundMan::stop_all(bool only_actor_channels, bool stop_voice_too) {
    for (AlSource* s : {stream_1, stream_2, traffic_source, contest_source, movie_source})
        stop_stream(s);
    if (stop_voice_too) stop_voice();
    // Channels without an owner hold effects started by try_play_sound; with only_actor_channels
    // set they play on.
    for (int32_t n = 1; n <= CHANNEL_COUNT; ++n)
        if (!only_actor_channels || channels[n - 1].owner) stop_channel(n);
}

void SoundMan::stop_channel(int32_t n) {
    if (n < 1 || n > CHANNEL_COUNT) return;
    SoundChannel& c = channels[n - 1];
    // A source that never played keeps its buffers unprocessed: the stop releases them anyway.
    stop_stream(c.source);
    c.owner = nullptr;
}

void SoundMan::stop_actor_sound(const Actor* actor) {
    int16_t n = channel_of(actor);
    if (n) stop_channel(n);
}

int16_t SoundMan::channel_of(const Actor* actor) const {
    // Null is refused first because a channel without an owner also holds null and would match.
    if (!actor) return 0;
    for (int16_t n = 1; n <= CHANNEL_COUNT; ++n)
        if (channels[n - 1].owner == actor) return n;
    return 0;
}

bool SoundMan::can_play_world_sounds() const {
    // try_play_sound and the voice do not ask this, so they can still be heard over a panel or the
    // credits.
    return sys.running && !select_campaign_panel.is_visible() && !sand_box_panel.is_visible() &&
           !credits_screen.is_visible() && !demo_screen.is_open && sound3d.listener && !sys.quit;
}

// Returns the first channel with an empty queue. Failing that, it gives up the sound farthest from
// the listener, unless the new one is farther still. With squared distances 4, 25 and 9 playing, a
// newcomer at 16 takes the channel of the 25, while one at 36 gets 0. A channel given up is
// already silent on return, whether or not the caller then manages to use it.
int16_t SoundMan::find_free_channel(float x, float y, float z) {
    for (int16_t n = 1; n <= CHANNEL_COUNT; ++n) {
        AlSource* s = channels[n - 1].source;
        if (!s) continue;
        int32_t queued = s->get_queued();
        if (queued > 0 && !s->looping && s->get_state() == AL_STATE_STOPPED) stop_channel(n);
        if (queued <= 0) return n;
    }
    if (!sound3d.listener) return 0;
    const float* listener = sound3d.listener->position;
    float farthest = 0;
    int16_t best = 0;
    for (int16_t n = 1; n <= CHANNEL_COUNT; ++n) {
        AlSource* s = channels[n - 1].source;
        // Sources set at the origin are passed over, as their distance to the listener means
        // nothing.
        if (!s || at_origin(s->position[0], s->position[1], s->position[2])) continue;
        float d = distance_sq(listener, s->position[0], s->position[1], s->position[2]);
        // The zero test lets the first candidate in even if it stands exactly at the listener.
        if (d > farthest || farthest == 0) {
            farthest = d;
            best = n;
        }
    }
    // A newcomer at the origin is to play at the listener, so no distance counts against it and it
    // takes the farthest sound's channel.
    if (!at_origin(x, y, z)) {
        float d = distance_sq(listener, x, y, z);
        // Farther than every sound playing: this one is dropped.
        if (d > farthest || farthest == 0) best = 0;
    }
    if (best > 0) stop_channel(best);
    return best;
}

int16_t SoundMan::try_play_sound(const char* name, float x, float y, float z) {
    if (!sound3d.listener) return 0;
    SoundInfo* info = sound_res.find(name);
    if (!info) return 0;
    // Asks for variant 1 of the second set; a record with one set gives its first variant instead.
    AlBuffer* buffer = info->get_buffer(1, 1);
    if (!buffer) return 0;
    // The channel is claimed last because this call may silence another sound: an unknown name or
    // a missing buffer must not cost one.
    int16_t n = find_free_channel(x, y, z);
    if (!n) return 0;
    SoundChannel& c = channels[n - 1];
    AlSource* s = c.source;
    s->queue(buffer);
    s->set_looping(info->loops());
    s->set_max_distance(info->max_distance);
    s->set_reference_distance(info->reference_distance);
    s->set_gain(info->gain);
    s->set_rolloff(info->rolloff);
    s->set_relative(0);
    // This copies where the listener is now; the sound stays at that point if the listener moves
    // on.
    if (at_origin(x, y, z)) {
        const float* p = sound3d.listener->position;
        s->set_position(p[0], p[1], p[2]);
    } else {
        s->set_position(x, y, z);
    }
    s->play();
    c.owner = nullptr;
    return n;
}

// Turns an owner's type into the category letter that table records carry. Type 2 has no letter,
// since choose_unit_sound matches it by item name before asking here.
char SoundMan::category_of_type(int32_t object_type) {
    switch (object_type) {
    case 1:
    case 12:
    case 13:
        return 'I';
    case 10:
        return 'U';
    case 38:
        return 'W';
    default:
        return 0;
    }
}

// Gives the table number of the sound the actor should be making now, or 0 for silence. An owner
// of type 2 is matched by the name of its item and needs no animation. Other actors are matched by
// category, animation name and the trigger window that the current phase falls in; where windows
// overlap, the first record in name order wins.
int16_t SoundMan::choose_unit_sound(const Actor* actor) const {
    const int32_t type = owner_type(actor);
    if (type == 2) {
        if (!can_play_world_sounds()) return 0;
        const Item* item = item_array.get(actor->owner_recno);
        if (!item) return 0;
        const ItemInfo* kind = item_res.find_record(item->item_id);
        const SoundInfo* info = kind ? sound_res.find(kind->name) : nullptr;
        if (!info) return 0;
        // Above game speed 1 only sounds flagged for it are let through; the table search below
        // applies the same rule.
        if (sys.game_speed > 1 && !info->plays_at_high_speed()) return 0;
        return info->number;
    }
    if (!actor->has_anim_set || !can_play_world_sounds()) return 0;
    const Actor::Animation& anim = actor->anim;
    // In whole milliseconds and 32 bits: a length of 32768 ms or more is no special case.
    const int32_t length = int32_t(anim.end - anim.start);
    if (length <= 0) return 0;
    // Elapsed time tells whether a one-shot animation is still running, while a looping one is
    // wrapped and so passes the test. With a length of 400, an elapsed 450 silences a one-shot but
    // becomes 50 in a loop.
    uint32_t t = actor->anim_elapsed;
    if (anim.loops) t %= uint32_t(length);
    if (uint32_t(length) <= t) return 0;
    const char category = category_of_type(type);
    const int64_t since_start = int64_t(sys.game_time_ms) - int64_t(actor->anim_start);
    // The phase comes from the game clock, and the second modulo keeps it within 0 to length - 1
    // even when the start lies ahead of that clock: with a length of 400, 950 gives 150 and -50
    // gives 350.
    const int32_t k = int32_t(((since_start % length) + length) % length);
    for (int16_t i = 1; i <= sound_res.count; ++i) {
        const SoundInfo& s = sound_res.records[i - 1];
        if (s.category != category) continue;
        if (sys.game_speed > 1 && !s.plays_at_high_speed()) continue;
        if (std::strcmp(s.animation, anim.name) != 0) continue;
        // A phase of 150 falls in a window of 100 to 200. The position i is also the record's
        // number, because SoundRes::load numbers the records in this order.
        if (s.first <= k && k <= s.last) return i;
    }
    return 0;
}

void SoundMan::start_unit_sound(int16_t sound, int16_t channel, Actor* actor) {
    SoundInfo* info = sound_res.get(sound);
    if (!info || channel < 1 || channel > CHANNEL_COUNT) return;
    AlBuffer* buffer = nullptr;
    // Types 10 and 38 draw a random variant from the set that fits the gender; the other listed
    // types use one fixed variant, and an unlisted type plays nothing.
    switch (owner_type(actor)) {
    case 1:
    case 2:
    case 12:
    case 13:
        buffer = info->get_buffer(1, 1);
        break;
    case 10:
        buffer = info->random_buffer_for_unit(actor->owner_unit);
        break;
    case 38:
        buffer = info->random_buffer_for_kind(actor->owner_model_kind);
        break;
    default:
        return;
    }
    SoundChannel& c = channels[channel - 1];
    AlSource* s = c.source;
    if (!buffer || !s) return;
    D3DVECTOR centre;
    float radius;
    actor->get_bound_sphere(&centre, &radius, 1);
    s->queue(buffer);
    s->set_looping(info->loops());
    s->set_gain(info->gain);
    s->set_max_distance(info->max_distance);
    s->set_reference_distance(info->reference_distance);
    s->set_position(centre.x, centre.y, centre.z);
    s->set_rolloff(info->rolloff);
    s->play();
    // The owner is recorded only once the sound has been started. A start that gives up earlier
    // leaves no claim on the channel, so the next update may try again.
    c.owner = actor;
}

// Brings the actor's channel in line with the sound chosen for this moment: starts one where none
// is held, moves one that is, and ends a loop once nothing is chosen any more.
void SoundMan::update_unit_sound(Actor* actor) {
    if (!actor) return;
    D3DVECTOR centre;
    float radius;
    actor->get_bound_sphere(&centre, &radius, 1);
    int16_t sound = choose_unit_sound(actor);
    int16_t n = channel_of(actor);
    if (sound > 0) {
        if (n == 0) {
            int16_t free = find_free_channel(centre.x, centre.y, centre.z);
            if (free) start_unit_sound(sound, free, actor);
        } else if (AlSource* s = channels[n - 1].source) {
            // A channel already held keeps the sound it is playing, whichever was chosen now; only
            // its place follows the actor.
            s->set_position(centre.x, centre.y, centre.z);
        }
    } else if (n > 0 && channels[n - 1].source && channels[n - 1].source->looping) {
        // A one-shot plays to its end and is reaped later.
        stop_actor_sound(actor);
    }
}

// Frees the channels whose clip has played out. A looping source does not end by itself, and one
// that was queued but never started is not in the stopped state, so both are left. Stopping also
// drops the owner, which lets an actor still inside its trigger window start a sound again.
void SoundMan::reap_channels() {
    for (int32_t n = 1; n <= CHANNEL_COUNT; ++n) {
        AlSource* s = channels[n - 1].source;
        if (s && !s->looping && s->get_queued() > 0 && s->get_state() == AL_STATE_STOPPED) stop_channel(n);
    }
}

// A finished clip is not just taken off the source but deleted too, since a voice buffer is made
// for a single playing.
void SoundMan::reap_voice() {
    if (voice_source && voice_source->get_queued() > 0 && voice_source->get_state() == AL_STATE_STOPPED)
        stop_voice();
}

void SoundMan::listener_from_view(View3D* view) {
    if (!view || !sound3d.listener) return;
    ViewCamera camera;
    view->get_camera(&camera);
    // The ear sits at the near plane, not at the eye.
    camera.distance -= view->near_plane;
    sound3d.listener->set_from_camera(camera);
}

void SoundMan::update_sound_cityview() {
    // Reaping comes before the early return, so finished clips are let go even when there is no
    // city to show.
    reap_channels();
    reap_voice();
    City* city = city_view.get_city();
    if (!city) return;
    // The listener follows the city camera even while world sounds are held back; the place view
    // leaves it where it was in that case.
    listener_from_view(city_view.view3d);
    if (can_play_world_sounds()) update_traffic_ambience(city);
}

void SoundMan::update_sound_placeview() {
    reap_channels();
    reap_voice();
    Place* place = place_view.get_place();
    if (!place || !can_play_world_sounds()) return;
    listener_from_view(place_view.view3d);
    update_contest_ambience(place);
}

float SoundMan::height_factor(float z) const {
    // Limits that span nothing (both 0 without tuning) would divide by zero.
    if (ambi_max_z <= ambi_min_z) return z <= ambi_min_z ? 1.0f : 0.0f;
    // The factor falls in a straight line between the limits: with 100 and 300, a height of 250
    // gives 1 - 150 / 200 = 0.25. Clamping makes it 1 below the range and 0 above it.
    float clamped = std::clamp(z, ambi_min_z, ambi_max_z);
    return 1.0f - (clamped - ambi_min_z) / (ambi_max_z - ambi_min_z);
}

// Each pass does one of three things, by the state of the source: with an empty queue it may start
// the loop, with a finished clip it empties the queue, and with a clip still in play it adjusts
// the gain to the listener's height.
void SoundMan::update_traffic_ambience(City* city) {
    AlSource* s = traffic_source;
    if (!s || !object_type_enabled[CAR_OBJECT_TYPE]) return;
    float u = height_factor(sound3d.listener ? sound3d.listener->position[2] : 0.0f);
    SoundInfo* info = sound_res.find("AMB_CAR");
    if (!info) return;
    int32_t queued = s->get_queued();
    if (queued <= 0) {
        // Only a draw of 0 goes on, so the loop comes in after a random wait, and the search
        // through the cars is skipped on the other passes.
        if (misc.random_range(0, 20) != 0) return;
        const uint32_t now = Misc::get_time();
        const Car* found = nullptr;
        // One fast car seen lately is enough, and which one does not matter: the source is not
        // placed at the car.
        for (int32_t i = city->get_car_count(); i >= 1 && !found; --i) {
            const Car* car = city->get_car(i);
            if (car && car->speed > TRAFFIC_MIN_SPEED && now - car->last_seen <= TRAFFIC_SEEN_MS &&
                car_has_actor(car))
                found = car;
        }
        if (!found) return;
        AlBuffer* buffer = info->get_buffer(1, 1);
        if (!buffer) return;
        s->queue(buffer);
        s->set_looping(info->loops());
        s->set_gain(info->gain);
        s->set_pitch(misc.random_float(info->pitch_min, info->pitch_max));
        s->set_rolloff(info->rolloff);
        s->play();
    } else if (s->get_state() == AL_STATE_STOPPED) {
        // With the queue empty, the next pass can draw for a new start.
        s->unqueue(queued);
    } else {
        // Set afresh on each pass, so the traffic fades as the listener climbs and returns as it
        // comes down.
        s->set_gain(u * info->gain);
    }
}

void SoundMan::update_contest_ambience(Place* place) {
    AlSource* s = contest_source;
    // Anything still queued, even a clip that has played out, keeps a second one from being added.
    // The end of the contest does not stop the sound here; stop_all does.
    if (!place->is_contest_active() || !s || s->get_queued() > 0) return;
    SoundInfo* info = sound_res.find("AMB_CC");
    if (!info) return;
    AlBuffer* buffer = info->get_buffer(1, 1);
    if (!buffer) return;
    s->queue(buffer);
    s->set_looping(info->loops());
    s->set_gain(info->gain);
    s->set_rolloff(info->rolloff);
    s->play();
}

// Takes over the buffer, which stop_voice later deletes. Both callers have already made sure that
// voice_source exists.
void SoundMan::start_voice(AlBuffer* buffer) {
    voice_buffer = buffer;
    voice_source->queue(buffer);
    voice_source->set_position(0, 0, 0);
    // The clip sounds at the listener, unattenuated.
    voice_source->set_relative(1);
    voice_source->play();
}

void SoundMan::play_voice(const char* archive_path, const char* member_name, bool long_names) {
    if (!voice_source) return;
    // The old clip has to go first: voice_buffer holds a single pointer, and start_voice
    // overwrites it. A failure to get a new buffer therefore leaves silence, not the old clip.
    stop_voice();
    AlBuffer* buffer = sound3d.new_buffer();
    if (!buffer) return;
    buffer->load_from_archive(archive_path, member_name, long_names);
    start_voice(buffer);
}

void SoundMan::play_voice_file(const char* path) {
    if (!voice_source) return;
    stop_voice();
    AlBuffer* buffer = sound3d.new_buffer();
    if (!buffer) return;
    buffer->load_file(path);
    start_voice(buffer);
}

void SoundMan::stop_voice() {
    // The buffer must be off the source before it is deleted, as OpenAL does not delete one in
    // use.
    stop_stream(voice_source);
    if (voice_buffer) sound3d.delete_buffer(voice_buffer);
    voice_buffer = nullptr;
}

bool SoundMan::is_voice_playing() const {
    return voice_source && voice_source->get_state() == AL_STATE_PLAYING;
}

const char* SoundMan::music_routine(int8_t cue) {
    if (cue < 1 || cue > MUSIC_CUE_COUNT) return nullptr;
    const char* routine = music_routines[cue - 1];
    // Cues 4 and 5 are the entries with a %d. Cue 4 draws from 1 to 6 and cue 5 from 1 to 3, so a
    // 3 drawn for cue 4 gives MusicRestaurant3.
    if (cue != 4 && cue != 5) return routine;
    // The static buffer keeps the name valid after the return, but only until the next draw; a
    // caller that wants it longer must copy it.
    static char drawn[32];
    std::snprintf(drawn, sizeof drawn, routine, misc.random_range(1, cue == 4 ? 6 : 3));
    return drawn;
}

void SoundMan::play_music(int8_t cue) {
    if (!music_script) return;
    if (const char* routine = music_routine(cue)) music_script->run_routine(routine);
}

void SoundMan::set_effects_volume(int32_t volume) {
    // A volume of 50 gives a gain of 0.5. OpenAL applies the listener's gain to all sources, so
    // this also scales the voice, the ambience loops and the movie sound.
    if (sound3d.listener) sound3d.listener->set_gain(float(volume) * 0.01f);
}

void SoundMan::set_music_volume(int32_t volume) {
    // Percent becomes an attenuation: 100 gives 0, 50 gives -4800 and 0 gives -9600.
    music_player.set_volume((volume - 100) * 96, 0);
}
