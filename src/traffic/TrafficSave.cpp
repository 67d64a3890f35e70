// The saved records and sections of the street lights, traffic lights and walker emitters.
#include "core/File.h"
#include "save/SectionRules.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerEmitterArray.h"

#include <cstddef>
#include <cstring>

namespace {
#pragma pack(push, 1)
// The bytes of a street light's own fields in file order, so the order and sizes here are the file
// format. Packing drops the two bytes of padding that would otherwise follow city_id: 4 + 2 + 12 +
// 2 + 4 + 2 + 4 + 4 + 8 = 42.
struct StreetLightBlock {
    int32_t id;
    int16_t city_id;
    float position[3];
    int16_t kind;
    int32_t lamp_actor;
    uint8_t changed, lit;
    int32_t glow_actor;
    uint8_t glow_colour[4];
    float glow_pull, angle;
};
#pragma pack(pop)
static_assert(sizeof(StreetLightBlock) == 42, "street light record");

// The emitter's fields before visitor_list are saved as raw bytes; the visitors follow, written by
// their own list.
constexpr uint32_t EMITTER_OWN = offsetof(WalkerEmitterRecord, visitor_list);
static_assert(EMITTER_OWN == 18, "emitter record");
} // namespace

int32_t StreetLight::write(File* file) {
    if (!WorldObject::write(file)) return 0;
    StreetLightBlock b;
    b.id = id, b.city_id = city_id;
    std::memcpy(b.position, position, sizeof b.position);
    // The view's actors belong to this run: a load clears them, so the file holds them cleared.
    b.kind = kind, b.lamp_actor = 0, b.changed = changed, b.lit = lit, b.glow_actor = 0;
    std::memcpy(b.glow_colour, glow_colour, 4);
    b.glow_pull = glow_pull, b.angle = angle;
    return file->file_write(&b, sizeof b) ? 1 : 0;
}

// Everything is read into locals first, so a short or failed record leaves the light as it was.
// The order is that of write: the world object, then the block.
int32_t StreetLight::read(File* file) {
    WorldObject base;
    StreetLightBlock b;
    if (!base.read(file) || !save_io::holds(file, sizeof b) || !file->file_read(&b, sizeof b)) return 0;
    type = base.type;
    x = base.x, y = base.y, z = base.z;
    h_dir = base.h_dir, v_dir = base.v_dir, r_dir = base.r_dir, scale = base.scale;
    id = b.id, city_id = b.city_id;
    std::memcpy(position, b.position, sizeof position);
    kind = b.kind, changed = b.changed, lit = b.lit;
    lamp_actor = glow_actor = 0; // the views make the actors again
    std::memcpy(glow_colour, b.glow_colour, 4);
    glow_pull = b.glow_pull, angle = b.angle;
    return 1;
}

int32_t StreetLightArray::write_save(File* file) const {
    return save_io::write_id_table(file, *this, [](File* f, StreetLight* l) { return l->write(f); });
}

int32_t StreetLightArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "street lights loaded twice");
    const int32_t ok = save_io::read_id_table(file, *this, [](File* f, int32_t slot) -> StreetLight* {
        auto* light = new StreetLight;
        // The id in the record must equal the slot it is read for; otherwise the new light is
        // freed here, since nothing else holds it yet.
        if (light->read(f) && light->id == slot) return light;
        delete light;
        return nullptr;
    });
    if (ok) return 1;
    // Lights read before the failure may already be in the table. Reading leaves their actor
    // fields at 0, so they are deleted directly instead of through del.
    for (StreetLight* light : entries)
        delete light;
    entries.clear();
    return save_io::refuse(file, "the street lights");
}

int32_t TrafficLight::write(File* file) {
    return WorldObject::write(file) && file->file_write(&state, 1) ? 1 : 0;
}

// Only the world object's fields and the state come from the file; kind, model, city and road
// piece stay as init set them. The state is checked before anything is copied, so a refused record
// changes nothing.
int32_t TrafficLight::read(File* file) {
    WorldObject base;
    uint8_t s = 0;
    if (!base.read(file) || !save_io::holds(file, 1) || !file->file_read(&s, 1) || s > SHOW_AGAIN) return 0;
    type = base.type;
    x = base.x, y = base.y, z = base.z;
    h_dir = base.h_dir, v_dir = base.v_dir, r_dir = base.r_dir, scale = base.scale;
    state = s;
    return 1;
}

int32_t TrafficLightArray::write_save(File* file) const {
    const int32_t n = size();
    int32_t lights = 0;
    // The count stands before the records, so the filled slots are counted first. With slots 1 and
    // 3 filled out of 3, the section is 3, 2, then 1 and its record, then 3 and its record.
    for (TrafficLight* light : entries)
        lights += light ? 1 : 0;
    if (!file->file_write(&n, 4) || !file->file_write(&lights, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        TrafficLight* light = get(i);
        if (light && (!file->file_write(&i, 4) || !light->write(file))) return 0;
    }
    return 1;
}

int32_t TrafficLightArray::read_save(File* file) {
    int32_t slots = 0, n = 0;
    // More records than slots could not each name a different light, so such a count is refused
    // before any light is touched.
    if (!file->file_read(&slots, 4) || !file->file_read(&n, 4) || slots < 0 || n < 0 || n > size())
        return save_io::refuse(file, "the traffic-light count");
    for (int32_t k = 0; k < n; ++k) {
        int32_t slot = 0;
        if (!save_io::holds(file, 4) || !file->file_read(&slot, 4))
            return save_io::refuse(file, "a traffic light cut short");
        TrafficLight* light = get(slot);
        if (!light) return save_io::refuse(file, "a traffic light that the roads did not make");
        if (!light->read(file)) return save_io::refuse(file, "a traffic light's record");
    }
    return 1;
}

int32_t WalkerEmitter::write(File* file) {
    pack_visitors(); // the saved list holds no empty entries
    return file->file_write(static_cast<WalkerEmitterRecord*>(this), EMITTER_OWN) && visitors.write_file(file)
               ? 1
               : 0;
}

int32_t WalkerEmitter::read(File* file) {
    // Read into a new emitter: a record that fails leaves nothing the game keeps.
    WalkerEmitterRecord own;
    if (!save_io::holds(file, EMITTER_OWN) || !file->file_read(&own, EMITTER_OWN) || !visitors.read_file(file))
        return 0;
    // Just the first 18 bytes are copied: the rest of own did not come from the file, so
    // visitor_list and what follows it keep this emitter's values.
    std::memcpy(static_cast<void*>(static_cast<WalkerEmitterRecord*>(this)), &own, EMITTER_OWN);
    // The total is taken from the list just read, so the two agree after a load.
    visitor_total = visitors.count;
    return 1;
}

int32_t WalkerEmitterArray::write_save(File* file) const {
    // An array of more than 32767 slots fails before any byte is written.
    if (size() > 0x7FFF) return 0;
    return save_io::write_id_table(
        file, *this, [](File* f, WalkerEmitter* e) { return e->write(f); }, true);
}

int32_t WalkerEmitterArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "walker emitters loaded twice");
    const int32_t ok = save_io::read_id_table(
        file, *this,
        [](File* f, int32_t slot) -> WalkerEmitter* {
            auto* emitter = new WalkerEmitter;
            // As with the street lights, a record whose id differs from its slot is refused.
            if (emitter->read(f) && emitter->id == slot) return emitter;
            delete emitter;
            return nullptr;
        },
        true);
    if (ok) return 1;
    for (WalkerEmitter* e : entries)
        delete e;
    entries.clear();
    return save_io::refuse(file, "the walker emitters");
}
