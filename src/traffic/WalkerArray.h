#pragma once
// Every walker of every city, global `walker_array`, numbered from 1 (a deleted walker's slot
// stays empty, so ids never change), with the walkers' tuning. It creates and deletes walkers,
// runs their per-tick step, starts parties at emitters and decides who may go home unseen.
#include "core/IdTable.h"

#include <cstdint>

class File;
class Walker;
struct PathNode;

class WalkerArray : public IdTable<Walker> {
public:
    static constexpr uint32_t RETIRE_INTERVAL = 400; // ms unobserved before a walker may go home

    float speed_min = 30, speed_max = 50; // WALKER speed, world units per second
    float turn_rate = 3;                  // WALKER speedR, radians per second

    WalkerArray() = default;
    WalkerArray(const WalkerArray&) = delete;
    WalkerArray& operator=(const WalkerArray&) = delete;
    ~WalkerArray() { free_all(); }

    // Empties the array for a new game, and at its end.
    void init() { free_all(); }
    void deinit() { free_all(); }
    // Reads the walkers' speed range and turn rate from the tuning.
    void load_tuning();

    // A new walker of the city, listed by it; its id.
    int32_t add(int32_t city_id);
    void del(int32_t id);
    void free_all();
    // The saved section: the slots with their walkers and an empty freed-slot queue. Reading
    // into the empty array checks that every member id names a walker of the section; any
    // damage empties the array again. 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
    // One tick: every unfinished walker from the last, then the finished ones deleted.
    void process();

    // A walker (a leader with its members for a party) for the visitor on the node; the
    // leader's or single's id, 0 when none could start.
    int32_t spawn_at_node(PathNode* start_node, int32_t visitor_id);
    // The same from the emitter's spawn node, only while nobody sees the emitter.
    int32_t spawn_at_emitter(int32_t emitter_id, int32_t visitor_id);
    // True when the walker may be sent home unseen.
    bool can_retire(int32_t walker_id) const { return can_retire(get(walker_id)); }
    bool can_retire(const Walker* w) const;
    // Sends the walker's people home (or deletes those without a home) and their walkers.
    void retire(int32_t walker_id);

    // A party made for the occupier's restaurant starts on an unseen sidewalk near it, with
    // the route to its entrance; the leader's or single's walker id, 0 when none started.
    int32_t send_to_restaurant(int32_t occupier_id, int32_t visitor_id);
    // A walker for the visitor leaving the occupier's restaurant at a world point, bound for
    // the waiting spot before the door (placed there at once unless it walks out); its id.
    int32_t spawn_from_restaurant(int32_t visitor_id, int32_t occupier_id, int32_t road_piece_id,
                                  const float point[3], float heading, int32_t walk_out);
};

extern WalkerArray walker_array;
