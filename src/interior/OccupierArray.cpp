/*
 * Creates, replaces and removes what stands on city sites and keeps the lists that name it in
 * step. An occupier is known by its recno, which cities, groups and firm_array store; an addition
 * therefore takes a slot before the number is handed out, and a removal takes the number out of
 * those lists before the memory is freed and the slot emptied. rebuild_firm keeps recno and memory
 * when it succeeds, while demolish_firm swaps the restaurant for a vacant site that may get
 * another number.
 */
#include "interior/OccupierArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/OpinionArray.h"
#include "interior/EmptySpace.h"
#include "interior/PlaceRes.h"
#include "interior/RoadOccupier.h"
#include "people/UnitChef.h"
#include "render/Math3D.h"
#include "tables/BuildingRes.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <algorithm>
#include <new>

namespace {
// Removes the last entry equal to the recno.
void drop_last(DynArray& list, int32_t recno) {
    // Entries are numbered from 1; a recno that is not in the list leaves it unchanged.
    for (int32_t i = list.count; i >= 1; --i)
        if (id_list_at(list, i) == recno) {
            list.remove_at(i);
            return;
        }
}

City* city_of(const Occupier* o) {
    return city_array.get_city(o->city_recno);
}
} // namespace

int32_t OccupierArray::append(Occupier* occupier) {
    // The lowest empty slot is taken: with 1 to 5 filled and 3 then deleted, the next occupier
    // becomes 3 and the one after it 6. A recno kept past a deletion can therefore come to name
    // another occupier.
    size_t slot = 0;
    while (slot < slots.size() && slots[slot])
        ++slot;
    if (slot == slots.size()) slots.push_back(nullptr);
    slots[slot] = occupier;
    occupier->recno = int16_t(slot + 1);
    return occupier->recno;
}

int32_t OccupierArray::add_place_building(int32_t city, float px, float py, float pz, float heading,
                                          int32_t place_kind) {
    PlaceBuilding* building = new PlaceBuilding;
    building->init(city, px, py, pz, heading, place_kind);
    const int32_t recno = append(building);
    building->occupier_type = OCCUPIER_PLACE_BUILDING;
    City* c = city_array.get_city(city);
    // This test must match the one in del_occupier, which gives the cells back by the same answer.
    if (c && place_res.occupies_cells(place_kind)) c->occupy(recno);
    if (c) id_list_add(c->place_building_ids, recno);
    return recno;
}

int32_t OccupierArray::add_building(int32_t city, float px, float py, float pz, float heading,
                                    int32_t building_kind, int32_t floors, int32_t view_rating) {
    Building* building = new Building;
    const int32_t recno = append(building);
    building->occupier_type = OCCUPIER_BUILDING;
    building->init(city, px, py, pz, heading, building_kind, floors, view_rating);
    if (City* c = city_array.get_city(city)) {
        c->occupy(recno);
        id_list_add(c->building_ids, recno);
    }
    return recno;
}

int32_t OccupierArray::add_firm(int32_t city, float px, float py, float pz, float heading,
                                int32_t building_kind, int32_t storey_count, int32_t first_storey,
                                int32_t group, int32_t cuisine_class, int32_t market_group, int32_t firm_kind,
                                const char* name, int32_t franchise, int32_t layout, int32_t view_rating) {
    Firm* firm = new Firm;
    // The number, type and list entries come before init, and del_occupier takes them back when
    // init fails. It ignores a type outside 1 to 5, so the type has to be set before that path is
    // reached.
    const int32_t recno = append(firm);
    firm->occupier_type = OCCUPIER_FIRM;
    city_view.last_added_firm = int16_t(recno);
    firm_array.add(recno);
    City* c = city_array.get_city(city);
    if (c) {
        id_list_add(c->building_ids, recno);
        id_list_add(c->firm_ids, recno);
    }
    Group* owner = group_array.get(group);
    if (owner) owner->add_firm(recno);
    if (!firm->init(city, px, py, pz, heading, building_kind, storey_count, first_storey, group, cuisine_class,
                    market_group, firm_kind, name, franchise, layout, view_rating)) {
        // The storey images were refused (and named to the player): no restaurant, the game
        // runs on.
        del_occupier(recno);
        // del_occupier does not reset this mark, so it is done here.
        if (city_view.last_added_firm == recno) city_view.last_added_firm = 0;
        return 0;
    }
    if (c) c->occupy(recno);
    city_view.refresh(0x10);
    if (owner) owner->refresh_from_first_firm();
    return recno;
}

int32_t OccupierArray::add_road_occupier(int32_t city, float px, float py, float pz, float heading,
                                         int32_t road_value) {
    RoadOccupier* road = new RoadOccupier;
    road->city_recno_copy = city;
    road->road_value = road_value;
    // place also stores the city number in the tile, by which del_road_occupier later finds the
    // city whose cells it clears.
    road->place(city, px, py, pz, heading);
    const int32_t recno = append(road);
    road->occupier_type = OCCUPIER_ROAD;
    if (City* c = city_array.get_city(city)) c->occupy_road(recno);
    return recno;
}

int32_t OccupierArray::add_empty_space(int32_t city, float px, float py, float pz, float heading,
                                       int32_t width, int32_t height, int32_t view_rating) {
    EmptySpace* space = new EmptySpace;
    space->init(city, px, py, pz, heading, width, height, view_rating);
    // Set after init, so these values hold whatever init left there; demolish_firm may change the
    // sale type afterwards.
    space->cleared = 0;
    space->sale_type = EmptySpace::NOT_FOR_SALE;
    space->view_rating = int16_t(view_rating);
    const int32_t recno = append(space);
    space->occupier_type = OCCUPIER_EMPTY_SPACE;
    if (City* c = city_array.get_city(city)) {
        c->occupy(recno);
        id_list_add(c->empty_space_ids, recno);
    }
    return recno;
}

void OccupierArray::del_occupier(int32_t recno) {
    Occupier* o = get(recno);
    if (!o || o->occupier_type < OCCUPIER_PLACE_BUILDING || o->occupier_type > OCCUPIER_EMPTY_SPACE) return;
    bool vacate = true;
    if (PlaceBuilding* p = o->as_place_building()) {
        // Its cells are freed only when it took any.
        vacate = place_res.occupies_cells(p->place_kind);
    }
    Firm* firm = o->as_firm();
    // Counting down keeps the entries still to visit in place should one drop out of the list.
    if (firm)
        for (int32_t i = firm->opinions.count; i >= 1; --i)
            opinion_array.del_opinion(firm->get_opinion(i));
    // The city and the group are found through the occupier's own fields, so it must stay alive
    // until the lists are done; the firm is still read after firm_array.del.
    City* c = city_of(o);
    if (c && vacate) c->unoccupy(recno);
    if (firm) {
        firm_array.del(firm);
        if (c) drop_last(c->firm_ids, recno);
        if (Group* g = group_array.get(firm->group_recno))
            for (size_t i = g->firms.size(); i-- > 0;)
                if (g->firms[i] == recno) {
                    // The position is passed counting from 1: in firms {4, 9, 12}, recno 9 is
                    // found at i = 1 and passed as 2.
                    g->del_firm(int32_t(i + 1));
                    break;
                }
    }
    if (c) {
        if (o->as_place_building()) drop_last(c->place_building_ids, recno);
        if (o->as_building()) drop_last(c->building_ids, recno);
        if (o->as_empty_space()) drop_last(c->empty_space_ids, recno);
    }
    o->deinit();
    delete o;
    slots[size_t(recno - 1)] = nullptr;
}

void OccupierArray::del_road_occupier(int32_t recno) {
    Occupier* o = get(recno);
    if (!o || o->occupier_type != OCCUPIER_ROAD) return;
    if (City* c = city_of(o)) c->unoccupy_road(recno);
    o->deinit();
    delete o;
    slots[size_t(recno - 1)] = nullptr;
}

int32_t OccupierArray::rebuild_firm(int32_t recno, int32_t building_kind, int32_t storey_count,
                                    int32_t first_storey, int32_t cuisine_class, int32_t market_group,
                                    int32_t firm_kind, const char* name, int32_t franchise, int32_t layout) {
    Firm* firm = firm_of(get(recno));
    if (!firm) return 0;
    City* c = city_of(firm);
    // The old cells are given up while the recno still names the old restaurant; the new ones are
    // claimed after init.
    if (c) c->unoccupy(recno);

    D3DMATRIX pose;
    matrix_rotation_z(pose, firm->h_dir);
    matrix_set_position(pose, D3DVECTOR{firm->spawn_x, firm->spawn_y, firm->spawn_z});
    const BuildingKind* kind =
        building_kind >= 1 && building_kind <= building_res.rec_count ? building_res[building_kind] : nullptr;
    // Half the change in size along the firm's own axes, then turned and moved by pose, so the
    // lower corner stays put. From 2 to 4 cells wide, the centre moves 256 units while half the
    // width grows from 256 to 512. An unknown kind counts as 0 by 0.
    D3DVECTOR centre{(float(kind ? kind->width : 0) - float(firm->site_width)) * (Occupier::CELL_SIZE / 2),
                     (float(kind ? kind->height : 0) - float(firm->site_height)) * (Occupier::CELL_SIZE / 2),
                     0};
    point_transform(centre, pose);
    const float heading = firm->h_dir;
    // Copied out now, because the destructor below ends the old object and the failure path still
    // needs the site's place and size.
    const int32_t city = firm->city_recno, group = firm->group_recno, view = firm->view_rating;
    const int16_t road = firm->road_name_id;
    const int32_t site_width = firm->site_width, site_height = firm->site_height;
    const float site_x = firm->spawn_x, site_y = firm->spawn_y, site_z = firm->spawn_z;

    // The same memory and recno, so every list holding the recno stays valid.
    firm->~Firm();
    Firm* fresh = new (firm) Firm;
    // The new object starts from its defaults, so type and number are set again. The city, group
    // and firm_array entries are still there and are not added a second time as in add_firm.
    fresh->occupier_type = OCCUPIER_FIRM;
    fresh->recno = int16_t(recno);
    if (!fresh->init(city, centre.x, centre.y, centre.z, heading, building_kind, storey_count, first_storey,
                     group, cuisine_class, market_group, firm_kind, name, franchise, layout, view)) {
        // The storey images were refused (and named to the player): no restaurant without
        // storeys stays behind; the site is left vacant, as a demolition leaves it.
        del_occupier(recno);
        if (city_view.last_added_firm == recno) city_view.last_added_firm = 0;
        // The vacant site gets the old footprint and position, not the new building's, and the
        // result is still 0 although the site exists.
        const int32_t site = add_empty_space(city, site_x, site_y, site_z, heading, site_width, site_height, view);
        if (EmptySpace* space = get(site) ? get(site)->as_empty_space() : nullptr)
            space->road_name_id = uint8_t(road);
        if (Group* g = group_array.get(group)) g->refresh_from_first_firm();
        return 0;
    }
    // init is not given the road name, so it is carried over here.
    fresh->road_name_id = road;
    if (Group* g = group_array.get(group)) g->refresh_from_first_firm();
    if (c) c->occupy(recno);
    return recno;
}

int32_t OccupierArray::demolish_firm(int32_t recno) {
    Firm* firm = firm_of(get(recno));
    if (!firm) return 0;
    // Everything the vacant site needs is read before del_occupier frees the firm.
    const int32_t city = firm->city_recno, width = firm->site_width, height = firm->site_height;
    const int32_t view = firm->view_rating;
    const float cx = firm->spawn_x, cy = firm->spawn_y, cz = firm->spawn_z, heading = firm->h_dir;
    const uint8_t road = uint8_t(firm->road_name_id), state = uint8_t(firm->sale_mode);
    del_occupier(recno);
    // The slot just emptied is open again, but a lower empty one goes first: demolishing 7 while 3
    // is empty puts the site at 3. Callers need the returned number.
    const int32_t site = add_empty_space(city, cx, cy, cz, heading, width, height, view);
    EmptySpace* space = get(site)->as_empty_space();
    space->road_name_id = road;
    // A computer-run restaurant's byte (255) names no offer: such a site is not for sale.
    space->sale_type = state >= EmptySpace::NOT_FOR_SALE && state <= EmptySpace::FOR_SALE
                           ? state
                           : uint8_t(EmptySpace::NOT_FOR_SALE);
    return site;
}

// A firm whose name_id is not 0, or with a special chef among its units, is refused. demolish_firm
// does not ask this itself, so the caller has to ask first.
bool OccupierArray::can_demolish_firm(int32_t recno) const {
    Firm* firm = firm_of(get(recno));
    if (!firm || firm->name_id != 0) return false;
    for (int32_t i = 1; i <= firm->get_unit_count(); ++i)
        if (Unit* u = firm->get_unit(i))
            if (UnitChef* chef = u->as_chef(); chef && chef->is_special_chef()) return false;
    return true;
}

void OccupierArray::free_all() {
    // Unlike del_occupier, this loop itself takes nothing out of the city, group or firm lists.
    // With the vector cleared, numbering starts at 1 again, and a second call, such as the
    // destructor's, finds nothing to do.
    for (size_t i = slots.size(); i-- > 0;)
        if (Occupier* o = slots[i]) {
            // Unlike a plain destroy, the release step runs first: a restaurant frees its
            // floors and lists there.
            o->deinit();
            delete o;
            slots[i] = nullptr;
        }
    slots.clear();
}
