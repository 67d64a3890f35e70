// The city's map objects: what the map items of its map's nodes become (road pieces with their
// road cache, decor, restaurants, buildings, empty sites, place buildings and street lights),
// and their removal when the city view leaves the city or the city ends.
#include "city/City.h"

#include "city/CityMap.h"
#include "city/CityRes.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/MapItemRes.h"
#include "city/PlaceBuilding.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmFileArray.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "item/MapItem.h"
#include "item/MapItemArray.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"

#include <cstring>
#include <string>

namespace {

// The road cache spares rebuilding the road pieces, their lanes and links at every load.
constexpr bool USE_ROAD_CACHE = true;
// The cache is written only after a rebuild, so the fresh file is newer than the map's archive and
// the next load can take the roads from it.
constexpr bool WRITE_ROAD_CACHE = true;

// Walks the nodes from 1 to node_count and each node's linked list in order; a null map gives no
// visits. The successor is read before the visit, so a visit may delete its own item, but deleting
// the following item would leave the walk holding a dead pointer.
template <class Visit> void each_map_item(CityMap* map, Visit visit) {
    for (int32_t i = 1; map && i <= map->node_count; ++i)
        for (MapItem* item = map->get_node(i)->get_map_items(); item;) {
            MapItem* next = item->get_next_in_node(); // the visit may delete the item
            visit(item);
            item = next;
        }
}

// Looks up the catalogue record an item was made from. The result can be null, and the callers
// test it before use.
MapItemRecord* record_of(const MapItem* item) {
    return map_item_res.get(item->map_item_id);
}

// Finds the decor model in memory, or loads it, and ties the new decor and the map item to each
// other by number. An item whose model cannot be had is left without decor.
void place_decor(City& city, MapItem* item, const MapItemRecord& record) {
    std::string folder = std::string("ITEM\\") + record.model_path;
    // Keeps the folder part only: a model_path of A\B.X gives ITEM\A\. The search cannot fail,
    // because the prefix itself ends in a backslash, so a bare file name leaves ITEM\.
    const size_t cut = folder.rfind('\\');
    folder.erase(cut + 1);
    DecorInfo* model = decor_info_array.find(record.model_name, folder.c_str());
    if (!model) model = decor_info_array.get_or_load(record.model_name, folder.c_str(), 1);
    if (!model) return;
    item->decor_id = decor_array.add(city.city_id, 0, model);
    Decor* decor = decor_array.get(item->decor_id);
    decor->set_position(item->x, item->y, item->z);
    decor->set_h_dir(item->h_dir);
    decor->set_v_dir(item->v_dir);
    decor->set_r_dir(item->r_dir);
    decor->set_scale(item->scale);
    // The link runs both ways: the decor knows its item's recno, and the item keeps decor_id,
    // which remove_map_objects uses to delete the decor.
    decor->map_item_id = item->recno;
}

// Creates the firm first and then fills in what add_firm does not take: script, listed name and
// road name. If the new id does not lead to a firm, these steps are skipped, but object_id keeps
// whatever add_firm returned.
void place_firm(City& city, MapItem* item, const MapItemFirm& r) {
    const int32_t layout = r.layout_name[0] ? firm_file_array.find(r.layout_name) : 0;
    item->object_id = occupier_array.add_firm(city.city_id, item->x, item->y, item->z, item->h_dir,
                                              r.building_kind, r.storey, r.storey, r.group, r.cuisine_class,
                                              r.price_level, r.firm_kind, "", 0, layout, r.view_rating);
    // Only the low 16 bits of object_id index occupier_array. The same mask is needed wherever an
    // item's occupier is looked up or deleted.
    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
    Firm* firm = occupier ? occupier->as_firm() : nullptr;
    if (!firm) return;
    // The record's script is attached only when the firm counts as AI-run and the record names
    // one.
    if (firm->is_ai_firm() && r.ai_script[0]) firm->attach_script(r.ai_script, 0);
    // List names are numbered from 1 to rec_count; 0 or a number past the end keeps the empty name
    // given to add_firm.
    if (r.restaurant_name >= 1 && r.restaurant_name <= restaurant_name_res.rec_count)
        firm->set_name_from_list(r.restaurant_name);
    firm->road_name_id = r.road_name;
}

// Works like place_firm: create, look up through the masked id, then copy the sale and naming data
// that add_building has no parameters for.
void place_building(City& city, MapItem* item, const MapItemBuilding& r) {
    item->object_id = occupier_array.add_building(city.city_id, item->x, item->y, item->z, item->h_dir,
                                                  r.building_kind, r.top_storey, r.view_rating);
    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
    Building* building = occupier ? occupier->as_building() : nullptr;
    if (!building) return;
    building->site_value = r.site_value;
    building->sale_mode = r.sale_mode;
    building->building_name_id = r.building_name;
    building->road_name_id = r.road_name;
}

// The three numbers go to add_empty_space as they stand; sale type and road name are set on the
// object afterwards.
void place_empty_space(City& city, MapItem* item, const MapItemEmptySpace& r) {
    item->object_id = occupier_array.add_empty_space(city.city_id, item->x, item->y, item->z, item->h_dir,
                                                     r.first_number, r.second_number, r.third_number);
    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
    EmptySpace* space = occupier ? occupier->as_empty_space() : nullptr;
    if (!space) return;
    space->sale_type = r.sale_mode;
    space->road_name_id = r.road_name;
}

void place_place_building(City& city, MapItem* item, const MapItemPlaceBuilding& r) {
    item->object_id =
        occupier_array.add_place_building(city.city_id, item->x, item->y, item->z, item->h_dir, r.place_code);
    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
    PlaceBuilding* building = occupier ? occupier->as_place_building() : nullptr;
    // A zero place_name_code leaves the building without a place made here, and its build_type and
    // script are not set either.
    if (!building || !r.place_name_code) return;
    // The place has to be created before its name and script can be set. Both later uses still
    // test get_place for null.
    building->create_place(50, 50);
    if (Place* place = building->get_place()) place->name_id = r.place_name_code;
    building->build_type = r.build_type;
    if (Place* place = building->get_place()) place->set_script(r.script_file_name);
}

void place_street_light(City& city, MapItem* item, const MapItemStreetLight& r) {
    // Unlike occupier ids, a street light's id is used whole, without the 16-bit mask, both here
    // and when the light is removed.
    item->object_id = street_light_array.add(city.city_id);
    if (StreetLight* light = street_light_array.get(item->object_id)) {
        const float pos[3] = {item->x, item->y, item->z};
        light->init(pos, item->h_dir, int16_t(r.street_light_kind));
    }
}

// A catalogue record whose per-kind property text was missing describes no site.
bool describes_site(const MapItemRecord& r) {
    // The firm, building and place building cases test this before creating an occupier; empty
    // sites and street lights are placed without it.
    return r.has_props;
}

} // namespace

// ---- the node's list of map items

void CityMapNode::attach_map_item(MapItem* item) {
    // Detaching comes before last_map_item is read. If the item is already this node's last one,
    // reading the tail first would link the item to itself.
    if (item->node) item->node->detach_map_item(item);
    item->node = this;
    item->prev_in_node = last_map_item;
    item->next_in_node = nullptr;
    if (last_map_item)
        last_map_item->next_in_node = item;
    else
        first_map_item = item;
    last_map_item = item;
}

void CityMapNode::detach_map_item(MapItem* item) {
    // The list to repair is taken from the item, not from this, so the call works on whichever
    // node it is made. An item in no list is left alone.
    CityMapNode* holder = item->node;
    if (!holder) return;
    if (item->prev_in_node)
        item->prev_in_node->next_in_node = item->next_in_node;
    else
        holder->first_map_item = item->next_in_node;
    if (item->next_in_node)
        item->next_in_node->prev_in_node = item->prev_in_node;
    else
        holder->last_map_item = item->prev_in_node;
    // Clearing the node marks the item as free, which makes a second detach harmless and lets
    // attach_map_item skip its own.
    item->node = nullptr;
    item->prev_in_node = item->next_in_node = nullptr;
}

// ---- placing

void City::place_map_items() {
    CityMapNode* first = city_map ? city_map->get_node(1) : nullptr;
    if (!first) return;
    const char* m = city_map->name;
    const std::string cache = std::string("MAP\\") + m + "\\" + first->name + ".ctr";
    const std::string archive = std::string("MAP\\") + m + "\\" + m + "_" + first->name + ".res";

    bool roads_loaded = false;
    // The cache counts only if it exists and is strictly newer than the archive; with equal times
    // the roads are rebuilt, so a changed map is not shown with old roads.
    if (USE_ROAD_CACHE && misc.is_file_exist(cache.c_str()) &&
        misc.compare_file_time(cache.c_str(), archive.c_str()) > 0) {
        FileMem file;
        // A cache that does not read leaves the array empty: the roads are built again below.
        if (file.file_open(cache.c_str(), 1, 0)) roads_loaded = road_array->load(&file, cache.c_str()) == 1;
        if (!roads_loaded && first->path_graph) {
            // What a damaged cache left in the graph goes before the pieces fill it again.
            first->path_graph->clear();
            road_array->path_graph = first->path_graph;
            intersections->build(first->path_graph);
        }
    }
    if (!roads_loaded) {
        // The title menu's cities have no road sites.
        const bool menu = cache.find("Menu") != std::string::npos || cache.find("menu") != std::string::npos;
        // Each road item becomes one piece, numbered by road_array. Items of other kinds, or
        // without a road record, are passed over.
        each_map_item(city_map, [&](MapItem* item) {
            MapItemRecord* record = item->kind == MAP_ITEM_ROAD ? record_of(item) : nullptr;
            MapItemRoad* road = record ? record->as_road() : nullptr;
            if (!road) return;
            const int32_t id = road_array->add(city_id);
            RoadPiece* piece = road_array->get(id);
            piece->set_position(item->x, item->y, item->z);
            piece->set_h_dir(item->h_dir);
            piece->set_v_dir(item->v_dir);
            piece->set_r_dir(item->r_dir);
            piece->set_model(road->road_model);
            piece->alloc_point_links();
            piece->create_traffic_lights();
            piece->build_lanes();
            if (!menu)
                road_occupier_array.add_road_occupier(city_id, item->x, item->y, item->z, item->h_dir, id);
        });
        // Linking runs once, after the walk, when every road item already has its piece and lanes.
        road_array->link_pieces();
        // Without the catalogue no map item became a road: such a cache would hide the roads.
        if (WRITE_ROAD_CACHE && map_item_res.loaded) road_array->write_file(cache.c_str());
    }

    // Second walk, for the kinds other than roads. Road items fall to the default case, since
    // their pieces exist by now whether they were loaded or built.
    each_map_item(city_map, [&](MapItem* item) {
        MapItemRecord* record = record_of(item);
        if (!record) return;
        switch (item->kind) {
        case MAP_ITEM_TERRAIN_OBJECT:
            place_decor(*this, item, *record);
            break;
        case MAP_ITEM_FIRM:
            if (MapItemFirm* r = record->as_firm(); r && describes_site(*r)) place_firm(*this, item, *r);
            break;
        case MAP_ITEM_BUILDING:
            if (MapItemBuilding* r = record->as_building(); r && describes_site(*r))
                place_building(*this, item, *r);
            break;
        case MAP_ITEM_EMPTY_SPACE:
            if (MapItemEmptySpace* r = record->as_empty_space()) place_empty_space(*this, item, *r);
            break;
        case MAP_ITEM_PLACE_BUILDING:
            if (MapItemPlaceBuilding* r = record->as_place_building(); r && describes_site(*r))
                place_place_building(*this, item, *r);
            break;
        case MAP_ITEM_STREET_LIGHT:
            if (MapItemStreetLight* r = record->as_street_light()) place_street_light(*this, item, *r);
            break;
        default:
            break;
        }
    });
}

// ---- removing

void City::remove_map_objects() {
    each_map_item(city_map, [&](MapItem* item) {
        switch (item->kind) {
        case MAP_ITEM_TERRAIN_OBJECT:
            if (decor_array.get(item->decor_id)) decor_array.del(item->decor_id);
            item->decor_id = 0;
            break;
        case MAP_ITEM_FIRM:
        case MAP_ITEM_BUILDING:
        case MAP_ITEM_EMPTY_SPACE:
        case MAP_ITEM_PLACE_BUILDING:
            // The occupier may be gone already, for example through remove_sandbox_buildings, so
            // it is looked up before it is deleted.
            if (occupier_array.get(item->object_id & 0xFFFF))
                occupier_array.del_occupier(item->object_id & 0xFFFF);
            item->object_id = 0;
            break;
        case MAP_ITEM_STREET_LIGHT:
            if (street_light_array.get(item->object_id)) street_light_array.del(item->object_id);
            item->object_id = 0;
            break;
        default:
            break;
        }
        // Deleting the visited item is allowed because each_map_item has already fetched the next
        // one. It comes last, since the cases above still read and write the item.
        map_item_array.del(item->recno);
    });
    // Placing again makes new road tiles and traffic lights: the old ones go with their pieces,
    // or every re-entry of the city would leave another set registered, drawn and saved.
    for (int32_t i = road_occupier_array.size(); i >= 1; --i)
        if (road_occupier_array.get(i) && road_occupier_array.get(i)->city_recno == city_id)
            road_occupier_array.del_road_occupier(i);
    // The traffic light ids are stored in the pieces, so the lights must be deleted before
    // road_array is freed.
    for (int32_t i = 1; i <= road_array->piece_count; ++i) {
        RoadPiece* piece = road_array->get(i);
        for (int32_t k = 0; k < piece->traffic_light_count; ++k)
            traffic_light_array.del(piece->traffic_light_ids[k]);
        piece->traffic_light_count = 0;
    }
    road_array->free();
    intersections->clear();
}

void City::free_map_objects() {
    // The flag makes a repeated call do nothing; it is cleared at the end, once everything is
    // released.
    if (!map_objects_placed) return;
    if (flat_scene) {
        release_scene();
        mem_del(extra_sectors);
        extra_sector_count = 0;
        flat_scene = nullptr;
    }
    // Runs before the map's scene is released and while city_map is still set, because the removal
    // walks the map's nodes.
    remove_map_objects();
    if (city_map) city_map->release_scene();
    map_objects_placed = 0;
}

// Deletes the firms whose record is marked for sandbox play and keeps their map items. With
// object_id at 0 an item no longer points at an occupier, and remove_map_objects can still delete
// the item later.
void City::remove_sandbox_buildings() {
    each_map_item(city_map, [&](MapItem* item) {
        if (item->kind != MAP_ITEM_FIRM) return;
        const MapItemRecord* record = record_of(item);
        const MapItemFirm* firm = record ? const_cast<MapItemRecord*>(record)->as_firm() : nullptr;
        if (!firm || firm->scenario_mode != MAP_ITEM_SANDBOX) return;
        if (occupier_array.get(item->object_id & 0xFFFF))
            occupier_array.del_occupier(item->object_id & 0xFFFF);
        item->object_id = 0;
    });
}
