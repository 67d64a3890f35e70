// The first three sections of a saved game: the calendar and clock, the game speed with the
// random seeds, and the economy index.
#include "core/File.h"
#include "core/Misc.h"
#include "game/EconomyIndex.h"
#include "game/GameTime.h"
#include "save/GameFile.h"
#include "shell/Sys.h"

#include <ctime>

namespace {
int32_t wall_clock() {
    return int32_t(uint32_t(std::time(nullptr)));
}

// The random seeds of the last saved game read: setting the loaded game up (the city's
// activation, the staff market) draws numbers, and the game goes on from the saved ones.
int32_t loaded_seeds[2] = {0, 0};
bool seeds_loaded = false;

template <class T> int32_t put(File* file, const T& value) {
    return file->file_write(&value, sizeof value);
}
template <class T> int32_t get(File* file, T& value) {
    return file->file_read(&value, sizeof value);
}
} // namespace

int32_t GameTime::write_save(File* file) {
    // The play time runs up to the save; the next stretch counts from here.
    const int32_t now = wall_clock();
    field_56 += int32_t(uint32_t(now) - uint32_t(set_real_time));
    set_real_time = now;
    return file->file_write(this, sizeof *this);
}

int32_t GameTime::read_save(File* file) {
    if (!file->file_read(this, sizeof *this)) return 0;
    set_real_time = wall_clock();
    return 1;
}

int32_t Sys::write_save(File* file) {
    const int32_t tick = int32_t(skip_anchor), kept_tick = int32_t(saved_anchor);
    const int32_t time = int32_t(game_time_ms);
    return put(file, game_speed) && put(file, paused_speed) && put(file, prev_speed) && put(file, tick) &&
           put(file, kept_tick) && put(file, running) && put(file, time) &&
           put(file, misc.get_random_seed()) && put(file, misc_alt.get_random_seed());
}

int32_t Sys::read_save(File* file) {
    int16_t speed = 0, paused = 0, prev = 0;
    int32_t tick = 0, kept_tick = 0, time = 0, seed = 0, seed_2 = 0;
    uint8_t run = 0;
    if (!(get(file, speed) && get(file, paused) && get(file, prev) && get(file, tick) &&
          get(file, kept_tick) && get(file, run) && get(file, time) && get(file, seed) && get(file, seed_2)))
        return 0;
    game_speed = speed;
    paused_speed = paused;
    prev_speed = prev;
    running = run;
    game_time_ms = uint32_t(time);
    // The tick times continue from the loaded game time, not the one of the saving run.
    skip_anchor = tick != 0 ? uint32_t(time) : 0;
    saved_anchor = kept_tick != 0 ? uint32_t(time) : 0;
    misc.set_random_seed(seed);
    misc_alt.set_random_seed(seed_2);
    loaded_seeds[0] = seed, loaded_seeds[1] = seed_2;
    seeds_loaded = true;
    return 1;
}

void GameFile::continue_saved_random() {
    if (!seeds_loaded) return;
    misc.set_random_seed(loaded_seeds[0]);
    misc_alt.set_random_seed(loaded_seeds[1]);
    seeds_loaded = false;
}

int32_t EconomyIndex::write_save(File* file) {
    return put(file, rate);
}

int32_t EconomyIndex::read_save(File* file) {
    return get(file, rate);
}
