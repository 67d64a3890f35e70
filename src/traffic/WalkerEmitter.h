#pragma once
// A spawn point of pedestrians on a city map (a residential block, a shop, an office, a
// factory, a tourist spot). Residents live at residential emitters; visitors staying at an
// emitter are listed here and leave it from the walker path node nearest to it.
#include "core/DynArray.h"

#include <cstddef>
#include <cstdint>

struct PathNode;
struct Visitor;

#pragma pack(push, 1)
// The 50 bytes an emitter is stored as. The visitor list's own header does not fit a 64-bit
// process, so its 32 bytes are kept zero here and the list lives beside the record.
struct WalkerEmitterRecord {
    int16_t id = 0;
    int16_t city_id = 0;
    float x = 0, y = 0;
    uint8_t kind = 0;
    int32_t capacity_weight = 0; // the emitter's weight in sharing out the city's population
    uint8_t selected = 0;        // selected in the city editor's emitter mode
    uint8_t visitor_list[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(WalkerEmitterRecord) == 50, "an emitter is stored as 50 bytes");
static_assert(offsetof(WalkerEmitterRecord, kind) == 12 &&
                  offsetof(WalkerEmitterRecord, capacity_weight) == 13 &&
                  offsetof(WalkerEmitterRecord, selected) == 17 &&
                  offsetof(WalkerEmitterRecord, visitor_list) == 18,
              "emitter field offsets");

struct WalkerEmitter : WalkerEmitterRecord {
    enum Kind : uint8_t { COMMERCIAL = 1, FACTORY = 2, SHOPPING = 3, RESIDENTIAL = 4, TOURIST = 5 };
    static constexpr int32_t VISITOR_GROW_STEP = 40;

    // int32 ids of the visitors staying here, oldest first. A visitor who leaves leaves a 0
    // behind, so that the others keep their entries and their order (callers walk the list
    // from the newest and skip the empty entries); the list is packed once the empty entries
    // outnumber the visitors, and before it is saved.
    DynArray visitors{4, VISITOR_GROW_STEP, 0};
    int32_t visitor_total = 0; // visitors listed, empty entries not counted

    // Empties the visitor list and shrinks it back to one grow step.
    void clear_visitors();
    // Visitor of list entry i (1-based); null when i or the id is out of range, or the entry
    // is empty.
    Visitor* get_visitor(int32_t i) const;
    int32_t get_visitor_id(int32_t i) const;
    // Visitors staying here.
    int32_t visitor_count() const { return visitor_total; }
    void add_visitor(int32_t visitor_id);
    // Takes the visitor's id out of the list in constant time (amortised); nothing when it is
    // not there.
    void remove_visitor(int32_t visitor_id);
    // Drops the empty entries, keeping the visitors' order.
    void pack_visitors();
    // The city's population times this emitter's weight over the weights of all the city's
    // emitters, truncated; 0 for weight 0.
    int32_t get_population_share() const;
    // The nearest walker path node to the emitter in the city's scene; null when none.
    PathNode* get_spawn_node() const;
    // True when nobody can see people appear here: no road piece of the spawn node is drawn.
    bool is_out_of_view() const;
    // The saved record: the first 18 bytes of the record as one chunk, then the visitor list
    // in the array file form.
    int32_t write(class File* file);
    int32_t read(class File* file);
};
