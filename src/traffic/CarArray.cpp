/*
 * Cars live on the heap behind a slot array, while each city keeps a list of slot numbers, so
 * adding and deleting have to update both. A tick first marks surplus cars, then queues and spawns
 * missing ones, then steps and relocates, and deletes marked cars last. Spawning and relocating
 * share one path: draw a weighted road piece, pick one of its lane nodes, place the car there and
 * drop it if the spot is not clear. Saving keeps the slot numbers, since cars and cities refer to
 * cars by them.
 */
#include "traffic/CarArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/File.h"
#include "core/Misc.h"
#include "core/TurnAngle.h"
#include "game/GameTime.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "traffic/Car.h"
#include "traffic/CarRes.h"
#include "traffic/CityIdList.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadModel.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Entry i of a list of 32-bit ids.
int32_t id_at(const DynArray& list, int32_t i) {
    // A missing entry reads as 0, which names no car because slots start at 1.
    int32_t v = 0;
    if (const void* p = list.get(i)) std::memcpy(&v, p, 4);
    return v;
}

void free_actor(int32_t slot) {
    if (slot && BaseView::get_actor(slot)) city_view.delete_actor(slot);
}
// A car's body and flares leave the view with it: an actor must never outlive its owner.
void free_car_actors(Car* c) {
    for (CarLight& l : c->lights)
        free_actor(l.actor_id);
    free_actor(c->actor_id);
}

// Half a thousandth of a car absorbs the float rounding of the hourly key times 0.01.
constexpr double TARGET_ROUNDING = 1e-4;
} // namespace

Car* CarArray::get(int32_t i) const {
    Car* c = nullptr;
    if (const void* p = cars.get(i)) std::memcpy(&c, p, sizeof c);
    return c;
}

void CarArray::load_tuning() {
    for (int32_t h = 0; h < 24; ++h) {
        char key[16];
        // The doubled percent sign prints one, so hour 7 reads the key %max0700.
        std::snprintf(key, sizeof key, "%%max%02d00", h);
        hourly_density[h] = tuning_real("CAR", key) * 0.01f;
    }
    del_interval = uint32_t(tuning_whole("CAR", "pDelTime"));
    add_interval = uint32_t(tuning_whole("CAR", "pAddTime"));
    const struct {
        const char* key;
        float* field;
    } reals[] = {{"minCDist", &min_c_dist},  {"minRWait", &min_r_wait}, {"maxCWait", &max_c_wait},
                 {"maxCWaiS", &max_c_wai_s}, {"maxWidth", &max_width},  {"maxLenth", &max_lenth},
                 {"startSpd", &start_spd},   {"maxSpd", &max_spd},      {"maxAccel", &max_accel},
                 {"maxDecel", &max_decel},   {"maxCentA", &max_cent_a}};
    for (const auto& r : reals)
        *r.field = tuning_real("CAR", r.key);
}

int32_t CarArray::target_count(float minute_of_day, float camera_distance) const {
    int32_t hour = int32_t(minute_of_day / 60);
    hour = hour < 0 ? 0 : hour > 23 ? 23 : hour;
    // The density is scaled by 0.01 a second time here: a key of 30 at camera distance 1000 gives
    // 0.3 * 0.01 * 1000 = 3 cars. In floats that product lands just under 3, and the cast would
    // cut it to 2 without the added rounding.
    return int32_t(double(hourly_density[hour]) * 0.01 * double(camera_distance) + TARGET_ROUNDING);
}

void CarArray::process() {
    City* city = city_view.get_city();
    if (!city || !city->road_array) return;
    RoadArray& roads = *city->road_array;
    roads.update_spawn_list();
    const int32_t target = target_count(game_time.minutes, city_view.get_camera_distance());
    const int32_t count = city->car_ids.count;
    // Marked cars are still in the list and so in this count until they are deleted.
    int32_t excess = count - target;
    const uint32_t now = sys.frame_time_ms;

    if (excess > 0 && now - last_del_time > del_interval) {
        // The cars unseen for longest go first.
        std::vector<Car*> order;
        for (int32_t i = count; i >= 1; --i) {
            Car* c = get(id_at(city->car_ids, i));
            if (!c) continue;
            // An earlier mark already covers part of the surplus. With 12 cars, a target of 9 and
            // one marked, the excess drops from 3 to 2, so only two more get marked.
            if (c->remove_mark == 1) {
                --excess;
                continue;
            }
            // Insertion keeps the list ascending by last_seen; on equal times the car earlier in
            // the city's list comes first.
            auto at = order.begin();
            while (at != order.end() && (*at)->last_seen < c->last_seen)
                ++at;
            order.insert(at, c);
        }
        for (Car* c : order) {
            if (excess <= 0) break;
            c->remove_mark = 1;
            --excess;
        }
        last_del_time = now;
    }

    // Queued additions count as cars, so a shortage is not queued twice: target 20 with 12 cars
    // and 5 pending leaves 3.
    const int32_t deficit = target - (count + pending_adds);
    if (deficit > 0) {
        // The first shortage after a clear is queued whole; later ones grow the queue by one car
        // per interval.
        if (last_add_time == 0) {
            pending_adds += deficit;
            last_add_time = now;
        } else if (now - last_add_time > add_interval) {
            ++pending_adds;
            last_add_time = now;
        }
    }
    // The number of tries is fixed before the loop. A failed spawn stays in pending_adds and is
    // tried again next tick.
    for (int32_t n = pending_adds; n > 0; --n)
        if (spawn_car(city)) --pending_adds;

    // Walks backwards because relocate_car may delete the car and take its entry out of this list.
    for (int32_t i = city->car_ids.count; i >= 1; --i) {
        const int32_t slot = id_at(city->car_ids, i);
        Car* c = get(slot);
        if (!c) continue;
        if (sys.game_speed != 0) c->process();
        if (roads.visible_count != 0) {
            // The stuck flag stays set when no spawn place is found, so the move is retried on
            // later ticks.
            if (!c->visible && float(now - c->last_seen) > min_r_wait) c->stuck = 1;
            if (c->stuck && !c->visible) relocate_car(city, slot);
        }
    }
    for (int32_t i = city->car_ids.count; i >= 1; --i) {
        const int32_t slot = id_at(city->car_ids, i);
        Car* c = get(slot);
        if (c && c->remove_mark && !c->visible) del(slot);
    }
}

bool CarArray::find_spawn(City* city, RoadPiece*& piece, PathNode*& node) {
    RoadArray* roads = city->road_array;
    if (!roads || city->get_road_count() == 0 || roads->spawn_count == 0) return false;
    // Every listed piece at the camera's target weighs nothing: there is nothing to choose by.
    if (!(roads->spawn_weight_sum > 0)) return false;
    // Weighted draw: with weights 2, 3 and 5 and r = 6, the remainders are 4, 1 and -4, so the
    // third piece is chosen. On failure piece and node are left unset.
    float r = misc.random_float(0, roads->spawn_weight_sum);
    RoadPiece* chosen = nullptr;
    for (int32_t i = 0; i < roads->spawn_count; ++i) {
        r -= roads->spawn_weights[size_t(i)];
        if (r <= 0) {
            chosen = roads->spawn_pieces[size_t(i)];
            break;
        }
    }
    if (!chosen || !city->city_map) return false;
    CityMapNode* map_node = city->city_map->find_sector({chosen->x, chosen->y, chosen->z});
    NodePathGraph* graph = map_node ? map_node->path_graph : nullptr;
    if (!graph || !chosen->road_model || chosen->road_model->lane_set_count() >= 2 || !chosen->point_nodes)
        return false;
    std::vector<PathNode*> lanes;
    for (int32_t k = 0; k < chosen->road_model->point_count(); ++k) {
        PathNode* n = graph->get_node(chosen->point_nodes[k]);
        if (n && n->spawn_type == 1) lanes.push_back(n);
    }
    if (lanes.empty()) return false;
    node = lanes[size_t(misc.random(int32_t(lanes.size())))];
    piece = chosen;
    return true;
}

int32_t CarArray::spawn_car(City* city) {
    RoadPiece* piece = nullptr;
    PathNode* node = nullptr;
    if (car_res.count() <= 0 || !find_spawn(city, piece, node)) return 0;
    const int32_t kind = misc.random_range(1, car_res.count());
    const int32_t slot = add(piece->x, piece->y, piece->z, kind, piece);
    place_car(slot, piece, node);
    Car* c = get(slot);
    // The clearance test works on a placed car, so the car is created first and deleted again if
    // the spot is taken.
    if (!c->check_spawn_clear()) {
        del(slot);
        return 0;
    }
    c->stuck = 0;
    // Starts the unseen time afresh; otherwise the hidden new car could be relocated in the same
    // tick.
    c->last_seen = sys.frame_time_ms;
    return slot;
}

void CarArray::relocate_car(City* city, int32_t slot) {
    RoadPiece* piece = nullptr;
    PathNode* node = nullptr;
    if (!get(slot) || !find_spawn(city, piece, node)) return;
    place_car(slot, piece, node);
    Car* c = get(slot);
    // The old path is already gone by now, so a blocked car is deleted rather than put back; a
    // later tick can fill the gap.
    if (!c->check_spawn_clear()) {
        del(slot);
        return;
    }
    c->stuck = 0;
    c->last_seen = sys.frame_time_ms;
}

void CarArray::place_car(int32_t slot, RoadPiece*, PathNode* node) {
    Car* c = get(slot);
    if (!c || !node) return;
    // The old path has to go before slot 1, the start of the current link, is set; the search for
    // next nodes then builds on that slot.
    c->shift_path();
    c->clear_path();
    c->set_node(1, node->id);
    c->process_find_next_paths();
    if (node->link_count > 0) {
        const PathLink* first = node->links[0];
        TurnAngle heading;
        heading.set_vector(first->to->position.x - first->from->position.x,
                           first->to->position.y - first->from->position.y);
        c->set_h_dir(heading.get_radian());
    }
    c->set_position(node->position.x, node->position.y, node->position.z);
}

int32_t CarArray::add(float x, float y, float z, int32_t kind, RoadPiece* piece) {
    Car* c = new Car;
    cars.add(&c);
    const int32_t slot = cars.current; // a reused slot or the new last one
    c->recno = slot;
    // The tick walks this list alone, so a car whose city is not found is never stepped.
    if (City* city = city_array.get_city(int16_t(piece->city_id))) city->car_ids.add(&slot);
    c->init(piece, x, y, z, kind, piece->city_id);
    piece->add_car(slot);
    return slot;
}

void CarArray::del(int32_t slot) {
    Car* c = get(slot);
    if (!c) return;
    free_car_actors(c);
    // The city is looked up through the car, so this precedes deinit and delete; the slot is
    // released last.
    if (City* city = c->get_city()) remove_city_id(city->car_ids, slot);
    c->deinit();
    delete c;
    cars.remove_at(slot);
}

void CarArray::clear() {
    for (int32_t i = cars.count; i >= 1; --i) {
        Car* c = get(i);
        if (!c) continue;
        free_car_actors(c);
        c->deinit();
        delete c;
        cars.remove_at(i);
    }
    cars.clear();
    // A zero last_add_time makes the next tick queue its whole shortage at once.
    last_del_time = last_add_time = 0;
    pending_adds = 0;
}

int32_t CarArray::write_save(File* file) {
    const int32_t n = cars.count;
    if (!file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= cars.count; ++i) {
        Car* c = get(i);
        // Freed slots are written too, so every car returns under its old number.
        const uint8_t empty = c ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (c && !c->write(file)) return 0;
    }
    return cars.write_queue(file);
}

int32_t CarArray::read_save(File* file) {
    clear();
    int32_t n = 0;
    if (!file->file_read(&n, 4)) return 0;
    const int64_t left = int64_t(uint32_t(file->file_size())) - file->file_pos();
    // Each slot takes at least one byte, so a count above the bytes left is damage and is refused
    // before anything is allocated.
    bool ok = n >= 0 && int64_t(n) <= left;
    for (int32_t i = 1; ok && i <= n; ++i) {
        uint8_t empty = 1;
        ok = int64_t(uint32_t(file->file_size())) - file->file_pos() >= 1 && file->file_read(&empty, 1) &&
             empty <= 1;
        if (!ok) break;
        if (empty) {
            cars.add_blank(1); // a null entry
            continue;
        }
        Car* c = new Car;
        // A record kept under another slot than its own is damage.
        ok = c->read(file) && c->recno == i;
        if (!ok) {
            c->initialised = 0; // the restored path was never counted by this game
            delete c;
            break;
        }
        // The pointer enters the array only after a good read, so a failed car is deleted once,
        // above, and not again by clear.
        cars.add_blank(1);
        std::memcpy(cars.get(cars.count), &c, sizeof c);
    }
    ok = ok && cars.read_queue(file);
    if (!ok) {
        // Cars restored before the failure were not counted either, so they are reset before clear
        // deinits them.
        for (int32_t i = cars.count; i >= 1; --i)
            if (Car* c = get(i)) c->initialised = 0;
        clear();
    }
    return ok ? 1 : 0;
}
