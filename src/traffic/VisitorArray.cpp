/*
 * Keeps all visitors by number and decides how many of them are about. process() first sends new
 * parties to player restaurants, building up a fraction of each firm's daily demand until whole
 * people are due, and then steers each city's street crowd towards a target for the hour. Too few
 * walkers lets parties leave their emitters, and too many sends some home. Both steps use the
 * hourly tables, so load_hourly_tables has to run before process(). Visitors are either allocated
 * singly or built inside large blocks, and deletion has to tell the two apart.
 */
#include "traffic/VisitorArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "tables/TuningValue.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorTuning.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {
VisitorTuning tuning;
constexpr int32_t HOURS_IN_DAY = 24;
} // namespace

// Reads the values on first use and keeps them until reset_visitor_tuning, after which the next
// call reads them again. The reference points to the shared object, so a caller holding it across
// a reset would see cleared values.
const VisitorTuning& visitor_tuning() {
    if (!tuning.loaded) {
        tuning.will_go = tuning_whole("GVISITOR", "will/go");
        tuning.single_adult = tuning_whole("GVISITOR", "single/a");
        tuning.friends_adult = tuning_whole("GVISITOR", "2fri/a");
        tuning.friends_senior = tuning_whole("GVISITOR", "2fri/s");
        tuning.loaded = true;
    }
    return tuning;
}

void reset_visitor_tuning() {
    tuning = VisitorTuning{};
}

// The id is the list length after the push, so numbering starts at 1 and 0 can mean nobody. It is
// set before init, and the new visitor belongs to no city list yet.
int32_t VisitorArray::add(int32_t city_id) {
    auto* v = new Visitor;
    entries.push_back(v);
    v->id = uint32_t(size());
    v->init(city_id);
    return int32_t(v->id);
}

// The entry becomes null and is not removed, so the ids of the other visitors stay valid. A
// visitor inside a block gets its destructor alone, because its memory belongs to the block and
// cannot be deleted separately.
void VisitorArray::del(int32_t id) {
    Visitor* v = get(id);
    if (!v) return;
    // A leader's destructor frees its group.
    if (in_blocks(v))
        v->~Visitor();
    else
        delete v;
    entries[size_t(id - 1)] = nullptr;
}

// The order of deletion does not matter for parties, since a member's destructor drops the group
// pointer without reading it. The blocks stay allocated, and the reset counters let the next load
// fill them again from the start.
void VisitorArray::free_all() {
    for (int32_t i = size(); i >= 1; --i)
        del(i);
    entries.clear();
    block_at = 0;
    block_used = 0;
}

// The visitors must be destroyed before their blocks go. The blocks came from operator new as raw
// memory, so they are returned the same way, without running destructors again.
VisitorArray::~VisitorArray() {
    free_all();
    for (Visitor* block : blocks)
        ::operator delete(static_cast<void*>(block));
}

// Returns a visitor whose record is unset and which is not in entries; the caller has to fill it
// and register it. A block is allocated when block_at passes the last one, so blocks left from an
// earlier load are used first.
Visitor* VisitorArray::make_in_block() {
    if (block_used == BLOCK_VISITORS) ++block_at, block_used = 0;
    if (block_at == blocks.size())
        blocks.push_back(static_cast<Visitor*>(::operator new(sizeof(Visitor) * size_t(BLOCK_VISITORS))));
    // The visitor made a few places later is asked for now, for writing: a load fills the
    // blocks faster than the processor fetches their lines on its own, and each record's copy
    // waited for its lines (about a quarter of a large load's time).
    if (block_used + PREFETCH_AHEAD < BLOCK_VISITORS) {
        const char* ahead = reinterpret_cast<const char*>(blocks[block_at] + block_used + PREFETCH_AHEAD);
        for (size_t at = 0; at < sizeof(Visitor); at += 64)
            __builtin_prefetch(ahead + at, 1);
    }
    return new (blocks[block_at] + block_used++) Visitor(Visitor::Unfilled{});
}

// Compares addresses as integers, since ordering pointers into unrelated allocations has no
// defined result. The cost grows with the number of blocks, not of visitors.
bool VisitorArray::in_blocks(const Visitor* v) const {
    const auto at = reinterpret_cast<uintptr_t>(v);
    for (const Visitor* block : blocks) {
        const auto start = reinterpret_cast<uintptr_t>(block);
        if (at >= start && at < start + sizeof(Visitor) * size_t(BLOCK_VISITORS)) return true;
    }
    return false;
}

void VisitorArray::clear_targets() {
    for (Visitor* v : entries)
        if (v) v->target_occupier_id = 0;
}

const char* VisitorArray::get_name(int32_t id) const {
    const Visitor* v = get(id);
    return v ? v->name : nullptr;
}

void VisitorArray::set_script(int32_t id, const char* script) {
    if (Visitor* v = get(id)) v->set_script(script);
}

void VisitorArray::set_favorite_recipe(int32_t id, int32_t recipe_id) {
    if (Visitor* v = get(id)) v->favourite_recipe_id = int16_t(recipe_id);
}

// The price expectation serves as the worth, and an unknown id counts as 0.
int32_t VisitorArray::get_worth_factor(int32_t id) const {
    const Visitor* v = get(id);
    return v ? v->price_expectation : 0;
}

// Minute 1439 gives hour 23. The limits keep the table index valid for values outside a day, so
// 1440 still gives 23.
int32_t hour_of_minute(int32_t minute_of_day) {
    return std::clamp(minute_of_day / 60, 0, HOURS_IN_DAY - 1);
}

// Both the pedestrian share and the hour's weight are percentages, hence the two divisions by 100.
// A population of 5000 with 10 percent, a ratio of 1 and a weight of 50 gives 250 walkers.
int32_t street_target(int32_t population, int32_t pedestrian_pct, float pop_ratio, int32_t hour_weight) {
    return int32_t(
        std::lround(double(population) * pedestrian_pct * pop_ratio * hour_weight / 100.0 / 100.0));
}

// Keys are built from the hour, such as C0900 for 9. The kept sums are zeroed because they belong
// to the old tables.
void VisitorArray::load_hourly_tables() {
    for (int32_t h = 0; h < HOURS; ++h) {
        char key[8];
        std::snprintf(key, sizeof key, "C%02d00", int(h));
        generate[h] = int8_t(tuning_whole("GENERATE", key));
        genecafe[h] = int8_t(tuning_whole("GENECAFE", key));
    }
    sum_generate = sum_genecafe = 0;
}

namespace {
// A kept value of 0 means not yet added up. A table that really sums to 0 is added again at each
// call, with the same result.
int16_t table_sum(const int8_t* table, int16_t& kept) {
    if (kept == 0)
        for (int32_t h = 0; h < VisitorArray::HOURS; ++h)
            kept = int16_t(kept + table[h]);
    return kept;
}
} // namespace

int16_t VisitorArray::get_sum_generate() {
    return table_sum(generate, sum_generate);
}
int16_t VisitorArray::get_sum_genecafe() {
    return table_sum(genecafe, sum_genecafe);
}

// Size 0 is one person, 1 is a couple and 2 to 4 is that many friends, so sizes 1 and 2 both make
// two people. A size of -1 draws one of these, and other values return 0 without creating anyone.
// The result is the leader's id.
int32_t VisitorArray::create_group(int32_t city_id, int32_t size, int32_t occupier_id) {
    if (size == -1) size = misc.random(5);
    if (size < 0 || size > 4) return 0;
    City* city = city_array.get_city(city_id);
    auto enlist = [&](Visitor* v) {
        const int32_t id = int32_t(v->id);
        // Without a city the visitors are still created, but they are on no city's list.
        if (city) city->visitor_ids.add(&id);
    };
    Visitor* lead = get(add(city_id));
    enlist(lead);
    // The origin comes before the class roll, which reads it to choose a table. Members then copy
    // both from the leader, so a party shares one class.
    lead->origin = Visitor::LOCAL;
    lead->roll_social_class();
    auto member = [&](uint8_t role) {
        Visitor* v = get(add(city_id));
        enlist(v);
        v->origin = lead->origin;
        v->social_class = lead->social_class;
        v->group = lead->group;
        v->group_slot = 1;
        v->in_group = v->is_member = 1;
        // Needs the leader's group to exist already, which is why the group is built before the
        // first member is added.
        lead->group->entries[lead->group->count++] = {role, int32_t(v->id)};
        return v;
    };
    if (size >= 1) {
        lead->group = new VisitorGroup{};
        lead->group_slot = 1;
        lead->group->count = 1;
        lead->group->entries[0] = {VisitorGroup::LEADER, int32_t(lead->id)};
        lead->in_group = 1;
        lead->is_member = 0;
    }
    if (size == 1) {
        Visitor* partner = member(VisitorGroup::PARTNER);
        // The partner gets the opposite sex, and the man is 0 to 4 years older. A male leader of
        // 30 with a roll of 3 gets a partner of 27, and a female leader of 30 one of 33.
        partner->sex = lead->sex == Visitor::MALE ? Visitor::FEMALE : Visitor::MALE;
        const int32_t roll = misc.random(5);
        partner->age = int16_t(lead->sex == Visitor::MALE ? lead->age - roll : lead->age + roll);
        lead->group->kind = VisitorGroup::COUPLE;
    } else if (size >= 2) {
        for (int32_t i = 1; i < size; ++i)
            member(VisitorGroup::FRIEND);
        // The kind values for two, three and four friends are the numbers 2, 3 and 4, so the size
        // can be stored directly.
        lead->group->kind = uint8_t(size);
    }
    const int32_t count = lead->party_size();
    for (int32_t i = 0; i < count; ++i) {
        Visitor* v = size >= 1 ? get(lead->group->entries[i].visitor_id) : lead;
        // Expectations come before the look because the price expectation sets the clothing level.
        // Each person is dressed in turn and avoids what those before are wearing.
        if (occupier_id) v->set_expectations(occupier_id);
        v->choose_appearance(true);
    }
    return int32_t(lead->id);
}

bool VisitorArray::is_world_suspended() {
    return Firm::is_city_view_suspended();
}

void VisitorArray::generate_walkers() {
    if (is_world_suspended()) return;
    if (!generate_tuning_read) {
        generate_interval = tuning_real("GVISITOR", "GVISINT");
        generate_factor = tuning_real("GENERATE", "GVISMOD");
        generate_tuning_read = true;
    }
    const int32_t now = int32_t(game_time.minutes);
    // The first call just sets the starting time, so parties appear after a full interval has
    // passed.
    if (last_generate_minute < 0) last_generate_minute = now;
    // The double remainder handles midnight: from minute 1430 to minute 10 the difference is
    // -1420, which becomes 20.
    const int32_t elapsed = ((now - last_generate_minute) % 1440 + 1440) % 1440;
    if (!(float(elapsed) > generate_interval)) return;
    last_generate_minute = now;
    const int32_t hour = hour_of_minute(now);
    // Scales the hour's weight to one interval. A weight of 30 with a 10-minute interval gives 5,
    // and fractions are cut off.
    const int8_t g = int8_t(int32_t(float(generate[hour]) * generate_interval / 60));
    const int8_t c = int8_t(int32_t(float(genecafe[hour]) * generate_interval / 60));
    for (int32_t ci = city_array.size(); ci >= 1; --ci) {
        City* city = city_array.get_city(ci);
        if (!city) continue;
        for (int32_t fi = city->get_firm_count(); fi >= 1; --fi) {
            Firm* firm = city->get_firm(fi);
            // Only firms that are not run by the computer receive visitors this way.
            if (!firm || firm->is_ai_firm()) continue;
            const int32_t demand = firm->get_daily_demand();
            if (demand == 0) continue;
            // The share is usually a fraction, so it is added up in the firm between intervals and
            // nothing is lost to rounding.
            firm->pending_visitors +=
                stream_share(demand, generate_factor, RecipeRes::get_class_division(firm->cuisine_class), g,
                             get_sum_generate(), c, get_sum_genecafe());
            const int32_t n = int32_t(firm->pending_visitors);
            // One person due leaves in about one interval out of four, which gives the number time
            // to grow into a party. From two on a party leaves at once.
            if (n <= 0 || (misc.random(4) != 0 && n < 2)) continue;
            // The upper limit keeps a party no larger than the people due: with 2 due the sizes
            // are 0 to 2, with 3 due 0 to 3, and from 4 on 0 to 4.
            const int32_t size = n == 1 ? 0 : misc.random(n == 2 ? 3 : n == 3 ? 4 : 5);
            Visitor* lead = get(create_group(ci, size, firm->recno));
            if (!lead) continue;
            // A firm that takes no customers at the moment still gets a passing party, but without
            // a target.
            lead->target_occupier_id = int16_t(firm->is_accepting_customers() ? firm->recno : 0);
            walker_array.send_to_restaurant(firm->recno, int32_t(lead->id));
            // Subtracts the people sent and keeps the rest, so 2.6 due and a party of two leaves
            // 0.6 for the next interval.
            firm->pending_visitors = std::max(0.0f, firm->pending_visitors - float(lead->party_size()));
        }
    }
}

// Creates a single person through create_group and then overwrites what was rolled with the given
// values. The result is the visitor's id even when it is not sent out, so a nonzero value does not
// mean that it is walking.
int32_t VisitorArray::create_scripted(int32_t city, int32_t origin, int32_t social_class, int32_t age,
                                      int32_t sex, const char* name, const char* script, int32_t occupier,
                                      int32_t model_kind, int32_t model_a, int32_t model_b, int32_t model_c) {
    Visitor* v = get(create_group(city, 0, occupier));
    if (!v) return 0;
    v->origin = uint8_t(origin);
    v->social_class = uint8_t(social_class);
    v->age = int16_t(age);
    v->sex = uint8_t(sex);
    v->set_name(name ? name : "");
    v->set_script(script ? script : "");
    v->target_occupier_id = int16_t(occupier);
    // This mark stops the special customer functions from changing the visitor's event or script.
    v->scripted = 1;
    UnitAppearance& look = v->appearance;
    switch (model_kind) {
    case 1:
    case 6:
        // Kinds 1 and 6 use model_a as one complete model, while the next group reads model_a as
        // head and model_b as body. The fields of the other form are zeroed.
        look.model_class = int16_t(model_kind);
        look.unique_model = int16_t(model_a);
        look.head = look.body = look.body_texture_1 = 0;
        break;
    case 2:
    case 5:
    case 7:
    case 10:
        look.model_class = int16_t(model_kind);
        look.head = int16_t(model_a);
        look.body = int16_t(model_b);
        look.unique_model = 0;
        break;
    default:
        return int32_t(v->id); // made, and not sent
    }
    look.reserved = int16_t(model_c);
    walker_array.send_to_restaurant(occupier, int32_t(v->id));
    return int32_t(v->id);
}

// Gives one interval's part of the day's demand, by its weight against the whole table. A demand
// of 200 with factor 1, g at 5 and a table sum of 100 gives 10 visitors. Division 1 uses the first
// table, divisions 2 and 3 the second.
float stream_share(int32_t demand, float factor, int32_t division, int8_t g, int16_t sum_generate, int8_t c,
                   int16_t sum_genecafe) {
    float w = float(demand) * factor;
    // A table summing to 0 gives its divisions nothing rather than dividing by it.
    if (division == 1)
        w = sum_generate ? w * float(g) / float(sum_generate) : 0;
    else if (division == 2 || division == 3)
        w = sum_genecafe ? w * float(c) / float(sum_genecafe) : 0;
    return w;
}

void VisitorArray::process() {
    generate_walkers();
    leave_walker_emitters(int32_t(game_time.minutes));
}

// Compares each city's walkers with its target for the hour and corrects the difference in one
// direction per pass. A city exactly at its target is left alone.
void VisitorArray::leave_walker_emitters(int32_t minute_of_day) {
    const int32_t hour = hour_of_minute(minute_of_day);
    for (int32_t c = city_array.size(); c >= 1; --c) {
        City* city = city_array.get_city(c);
        if (!city || city->population == 0) continue;
        if (!pop_ratio_read) {
            pop_ratio = tuning_real("WALKER", "POPRATIO");
            pop_ratio_read = true;
        }
        const CityInfo* info = city_res.get(city->city_res_id);
        const int32_t target =
            street_target(city->population, info ? info->percentages[0] : 0, pop_ratio, generate[hour]);
        // Counting, and sending home at once the scripted and special people who may go. A
        // street that may be over its target gathers in the same pass the walkers who could be
        // sent home instead (each walker's records are read once a tick, not twice), unless
        // someone went home in it.
        const bool may_exceed = city->walker_ids.count > target;
        auto may_go_home = [](const Walker* w, const Visitor* v) {
            // Members are left out so that a party goes home through its leader. A walker without
            // a visitor may go as well.
            return walker_array.can_retire(w) && (!v || !v->is_member);
        };
        std::vector<int32_t> candidates;
        bool retired = false;
        int32_t count = 0;
        // Running from the last entry down keeps the remaining indices valid if a retired walker
        // drops out of the list.
        for (int32_t i = city->walker_ids.count; i >= 1; --i) {
            const Walker* w = city->get_walker(i);
            if (!w) continue;
            const Visitor* v = get(w->visitor_id);
            if (v && (v->scripted || v->special_customer_id) && walker_array.can_retire(w)) {
                walker_array.retire(w->id);
                retired = true;
                continue;
            }
            ++count;
            if (may_exceed && may_go_home(w, v)) candidates.push_back(w->id);
        }
        if (count < target) {
            const float interval = tuning_real("GVISITOR", "GVISINTR");
            if (last_send_out_minute < 0) last_send_out_minute = minute_of_day;
            // Adding a day before the remainder carries the difference over midnight, as from
            // minute 1430 to minute 10, which gives 20.
            const int32_t elapsed = (minute_of_day - last_send_out_minute + 1440) % 1440;
            if (!(float(elapsed) > interval)) continue;
            last_send_out_minute = minute_of_day;
            // One party from each emitter in a pass.
            for (int32_t e = city->get_walker_emitter_count(); e >= 1 && count < target; --e) {
                WalkerEmitter* emitter = city->get_walker_emitter(e);
                if (!emitter) continue;
                for (int32_t i = emitter->visitors.count; i >= 1; --i) {
                    Visitor* v = emitter->get_visitor(i);
                    // Skips anyone already out, inside a restaurant, away from an emitter or in a
                    // party. Children do not set out by themselves, though they can be taken
                    // along.
                    if (!v || v->walker_id || v->customer_unit_id || !v->emitter_id || v->in_group ||
                        v->get_age_group() == Visitor::CHILD)
                        continue;
                    // A failed attempt puts the visitor back at the emitter, and the search goes
                    // on with the next lower index, so it still comes to an end.
                    if (!v->leave_emitter(true)) continue;
                    v->origin = Visitor::LOCAL;
                    // The class is rolled once for the leader after the party has formed, and then
                    // copied to everyone in it.
                    v->roll_social_class();
                    const int32_t size = v->party_size();
                    if (v->in_group && v->group)
                        for (int32_t k = 0; k < v->group->count; ++k)
                            if (Visitor* o = get(v->group->entries[k].visitor_id)) {
                                o->origin = Visitor::LOCAL;
                                o->social_class = v->social_class;
                            }
                    count += size;
                    // Leaving has changed the emitter's list, so the loop must not continue over
                    // it.
                    break;
                }
            }
        } else if (count > target) {
            int32_t excess = count - target;
            // The draw below takes them in the walkers' order.
            std::reverse(candidates.begin(), candidates.end());
            if (retired) {
                candidates.clear();
                for (int32_t i = 1; i <= city->walker_ids.count; ++i)
                    if (const Walker* w = city->get_walker(i); w && may_go_home(w, get(w->visitor_id)))
                        candidates.push_back(w->id);
            }
            while (!candidates.empty() && excess > 0) {
                const size_t pick = size_t(misc.random(int32_t(candidates.size())));
                const int32_t id = candidates[pick];
                // Removing the drawn id means that no walker is picked twice.
                candidates.erase(candidates.begin() + int64_t(pick));
                const Walker* w = walker_array.get(id);
                const Visitor* v = w ? get(w->visitor_id) : nullptr;
                // The size is read before the walker is retired. A whole party counts at once, so
                // an excess of 3 met by a party of four ends at -1, one below the target.
                excess -= v ? v->party_size() : 1;
                walker_array.retire(id);
            }
        }
    }
}
