#pragma once
// A performance group a restaurant has hired. It plays on a stage item during its show window
// of the day: its people stand on the stage as performer units, the stage shows its props
// for the show and glows, its music may play, and each hour of play adds to its pay and to
// the restaurant's performance rating.
#include <cstdint>
#include <vector>

class File;
class Firm;
class ItemStage;
struct PerformGroupType;

class PerformGroup {
public:
    static constexpr uint8_t FLAG_SHOW_TIME = 1; // within the show window now
    static constexpr uint8_t FLAG_ON_STAGE = 2;  // its people stand on the stage
    static constexpr uint8_t LIGHT_SPEED = 10;

    int16_t recno = 0;
    int16_t type = 0;           // `perform_group_res` type
    int16_t occupier_recno = 0; // the restaurant
    int16_t stage_item = 0;     // 0 while it has no stage
    float pay_rate = 0;
    float appeal = 0;
    uint8_t flags = 0;
    float show_start = 0, show_end = 0; // minutes of the day
    int32_t last_pay_day = 0;
    float last_pay_minute = 0;
    float pay_due = 0; // earned and not yet paid
    int32_t music_channel = 0;
    std::vector<int16_t> units; // its performers on the stage

    void init(int32_t type_recno, int32_t occupier);
    // Minutes of the day; -1 keeps that end. The window is fitted into the opening limits.
    void set_show_window(float start, float end);
    const PerformGroupType* get_type() const;
    Firm* get_firm() const;
    ItemStage* get_stage() const;
    void set_stage(int32_t item_recno);
    void clear_stage();
    bool is_show_time() const;
    void process();
    bool wants_music() const;
    bool get_music_position(float out[3]) const;
    bool is_music_playing();
    void start_music();
    void stop_music();
    void lights_on();
    void lights_off();
    void place_units();
    void remove_units();
    void release();
    // What it has earned today and is owed.
    float get_daily_pay() const { return pay_due; }

    // The saved record: a chunk of the 41 bytes from `recno` to `music_channel` (stored 0:
    // the music starts again when the group is next processed), then its unit list in the
    // array file form. `read` fills a fresh group; 1 or 0.
    int32_t write(File* file) const;
    int32_t read(File* file);

private:
    void update_flags();
    class Actor* get_stage_actor() const;
};
