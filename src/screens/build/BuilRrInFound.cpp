// The founding of a restaurant from the wizard's choices. Everything it needs is resolved and
// checked first (the site, the chain row, the building kind, the cash); only then is the price
// paid and the restaurant made, and the site cleared once it stands, so a founding that cannot
// happen costs the player nothing and takes nothing from the city.
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "audio/SoundMan.h"
#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/MessageRes.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "item/FirmUpgradeArray.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"

namespace {
constexpr int32_t MESSAGE_OPENED = 1;
// A restaurant founded through the franchise step gets this cuisine, whatever the independent step
// has chosen.
constexpr int32_t CHAIN_CUISINE = 2;

Group* founding_group() {
    Group* g = group_array.get(BuilRrIn::PLAYER_GROUP);
    return g && g->as_player_group() ? g : nullptr;
}

// The chain row's restaurant (a chain's first one); null when it is gone.
Firm* row_firm(int32_t recno, bool is_chain) {
    // The number refers to different arrays: a chain row's to `franchise_array`, a lone
    // restaurant's to `occupier_array`. The flag must therefore travel with it.
    if (is_chain) {
        const Franchise* f = franchise_array.get(recno);
        return f && f->firm_count() > 0 ? firm_of(occupier_array.get(f->firm_ids[0])) : nullptr;
    }
    return firm_of(occupier_array.get(recno));
}
} // namespace

int32_t BuilRrIn::found_restaurant() {
    // Cleared first, so that after a failure confirm_sequence() finds no restaurant and cannot
    // rename one founded earlier.
    founded_firm = 0;
    int32_t result = 0;
    if (source_step == FROM_INDEPENDENT)
        result = found_independent();
    else if (source_step == FROM_FRANCHISE)
        result = found_franchise();
    if (result) sound_man.play_music(MUSIC_BUILD);
    return result;
}

// Fills `plan` and changes nothing in the game. After false the plan may be half filled and must
// not go to build(), which relies on the checks made here.
bool BuilRrIn::plan_founding(FoundingPlan& plan, int32_t firm_kind, int32_t cuisine, int32_t floors,
                             int32_t width, int32_t depth, float price) {
    const BuilBdIn& bd = building_resturant_building_detail_panel;
    Occupier* site = nullptr;
    if (bd.site_kind == BuilBdIn::SITE_BUILDING) {
        // In a rebuild the site is the closed restaurant itself, not a building picked in the plot
        // step.
        site = reopening ? occupier_array.get(reopen_firm) : bd.selected_building();
        if (!site || !site->as_building()) return false;
    } else if (bd.site_kind == BuilBdIn::SITE_LOT) {
        site = bd.selected_lot();
        if (!site || !site->as_empty_space()) return false;
    } else {
        return false;
    }
    plan.site_recno = site->recno;
    plan.on_lot = site->as_empty_space() != nullptr;
    plan.city = site->city_recno;
    if (!city_array.get_city(plan.city)) return false;
    plan.heading = site->h_dir;
    // Tested before the general case because a restaurant's present position and size are those of
    // its own building. record_replaced_site() stored the first site's values and writes these
    // same ones back after a rebuild, so they survive any number of rebuilds.
    if (const Firm* firm = site->as_firm()) {
        // A closed restaurant rebuilt: centred on the site it first replaced.
        plan.site_position = D3DVECTOR{firm->spawn_x, firm->spawn_y, firm->spawn_z};
        plan.site_width = firm->site_width;
        plan.site_depth = firm->site_height;
    } else {
        site->get_position(&plan.site_position);
        plan.site_width = site->get_width();
        plan.site_depth = site->get_height();
    }
    if (const Building* b = site->as_building()) {
        plan.view_rating = b->view_rating;
        plan.road_id = int8_t(b->road_name_id);
        plan.sale_state = int8_t(b->sale_mode);
    } else if (const EmptySpace* e = site->as_empty_space()) {
        plan.view_rating = e->view_rating;
        plan.road_id = int8_t(e->road_name_id);
        plan.sale_state = int8_t(e->sale_type);
    }
    plan.firm_kind = firm_kind, plan.cuisine = cuisine, plan.floors = floors;
    plan.width = width, plan.depth = depth, plan.price = price;
    // 0 means that no building of this kind has exactly this footprint; the founding then ends
    // with an error report and nothing paid.
    plan.building_kind = building_res.find_by_firm_kind(firm_kind, width, depth);
    if (!plan.building_kind) {
        error_report.show("BUILDING has no building for firm kind %d of %d x %d cells", firm_kind, width,
                          depth);
        return false;
    }
    // Checked again because the cash may have changed while the rebuild question stood open. It
    // also guarantees the paying group that build() uses without a test.
    const Group* payer = founding_group();
    if (!payer || payer->get_cash() < price) return false;

    D3DMATRIX m;
    matrix_rotation_z(m, plan.heading);
    matrix_set_position(m, plan.site_position);
    // Half the difference in size, along the site's own axes: a building 8 cells wide on a site 6
    // wide shifts by (8 - 6) / 2 = 1 cell, and one of equal size not at all. The matrix then turns
    // the shift by the site's heading and adds the site's position.
    D3DVECTOR offset{float((width - plan.site_width) * Occupier::CELL_SIZE / 2),
                     float((depth - plan.site_depth) * Occupier::CELL_SIZE / 2), 0};
    point_transform(plan.position, offset, m);
    return true;
}

// Does nothing when the number is not a building's. The occupier goes last because its lists are
// needed to find the upgrades and their actors.
void BuilRrIn::clear_building(int32_t recno) {
    Building* b = occupier_array.get(recno) ? occupier_array.get(recno)->as_building() : nullptr;
    if (!b) return;
    // From the end, so the numbers still to come stay valid if a removal shortens the list.
    // Upgrades count from 1, their actor slots from 0.
    for (int32_t n = b->upgrade_ids.count; n >= 1; --n) {
        if (b->upgrade_actor_ids) {
            const int32_t actor = b->upgrade_actor_ids[n - 1];
            if (actor && BaseView::get_actor(actor)) city_view.delete_actor(actor);
            b->upgrade_actor_ids[n - 1] = 0;
        }
        if (const FirmUpgrade* u = b->get_upgrade_item(n)) upgrade_item_array.del_upgrade(u->recno);
    }
    occupier_array.del_occupier(recno);
}

int32_t BuilRrIn::build(const FoundingPlan& plan, int32_t cuisine, int32_t franchise) {
    Group* payer = founding_group();
    // The price moves from cash to fixed assets before the restaurant is made; if none is made,
    // the same amount moves back at the end.
    payer->transfer_asset(ASSET_FIXED, ASSET_CASH, plan.price);
    int32_t recno = 0;
    // A rebuild works on the restaurant in place, so the site is neither freed nor removed, and
    // the plan's new position is not used.
    if (reopening && !plan.on_lot) {
        recno = occupier_array.rebuild_firm(plan.site_recno, plan.building_kind, plan.floors, plan.floors,
                                            cuisine, 0, plan.firm_kind, name, franchise, 0);
    } else {
        // The site goes only once the restaurant stands: a restaurant that cannot be set up
        // (its storey images refused) leaves the plot or the building where it was. Meanwhile
        // the site lets go of its cells, so the new building can take them.
        City* city = city_array.get_city(plan.city);
        if (city) city->unoccupy(plan.site_recno);
        recno =
            occupier_array.add_firm(plan.city, plan.position.x, plan.position.y, plan.position.z,
                                    plan.heading, plan.building_kind, plan.floors, plan.floors, PLAYER_GROUP,
                                    cuisine, 0, plan.firm_kind, name, franchise, 0, plan.view_rating);
        if (!recno) {
            // The founding failed, so the site takes back the cells it gave up above.
            if (city) city->occupy(plan.site_recno);
        } else {
            // A plot is a single occupier, but a building also has upgrades and actors, which
            // clear_building() removes with it.
            if (plan.on_lot)
                occupier_array.del_occupier(plan.site_recno);
            else
                clear_building(plan.site_recno);
            // The site's removal emptied its cells, the new building's among them.
            if (city) {
                city->unoccupy(recno);
                city->occupy(recno);
            }
        }
    }
    if (!recno) payer->transfer_asset(ASSET_CASH, ASSET_FIXED, plan.price);
    return recno;
}

// Keeps the replaced site's data with the restaurant. plan_founding() reads the position and size
// back when the restaurant is rebuilt later.
void BuilRrIn::record_replaced_site(int32_t firm_recno, const FoundingPlan& plan) {
    Firm* firm = firm_of(occupier_array.get(firm_recno));
    if (!firm) return;
    firm->spawn_x = plan.site_position.x;
    firm->spawn_y = plan.site_position.y;
    firm->spawn_z = plan.site_position.z;
    // Stored in one byte, so a side of the site may not exceed 255 cells.
    firm->site_width = uint8_t(plan.site_width);
    firm->site_height = uint8_t(plan.site_depth);
    firm->road_name_id = plan.road_id;
    firm->sale_mode = plan.sale_state;
}

// A missing group, kind or city gives an empty text in its place, so the message is still sent.
void BuilRrIn::announce(const FoundingPlan& plan) {
    const Group* g = group_array.get(PLAYER_GROUP);
    const FirmInfo* kind = firm_res.get_firm_info(plan.firm_kind);
    const City* city = city_array.get_city(plan.city);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    message_res.add_all_message(MESSAGE_OPENED, g ? g->name : "", kind ? kind->name : "",
                                info ? info->display_name : "");
}

void BuilRrIn::frame_restaurant(int32_t firm_recno) {
    const Occupier* o = occupier_array.get(firm_recno);
    if (!o) return;
    // The restaurant's city is set before the focus moves, so the view is already on the right
    // city; a running camera follow is stopped in between.
    city_view.set_city(o->city_recno);
    city_view.stop_camera_follow(false);
    city_view.focus_on_occupier(firm_recno, false, true);
}

int32_t BuilRrIn::found_independent() {
    const BuilIpIn& ip = building_resturant_independent_panel;
    FoundingPlan plan;
    // The floor choice and the site height count from 0, the width does not: a floor choice of 0
    // means one floor, and a height of 7 with a width of 8 gives 8 x 8 cells.
    if (!plan_founding(plan, ip.restaurant_type, ip.cuisine, ip.floor_choice + 1, ip.site_width,
                       ip.site_height + 1, ip.build_cost))
        return 0;
    const bool rebuild = reopening && !plan.on_lot;
    const int32_t recno = build(plan, plan.cuisine, 0);
    if (!recno) return 0;
    record_replaced_site(recno, plan);
    founded_firm = uint16_t(recno);
    // A rebuilt restaurant is brought into view instead of being announced as new, and the plot
    // step's lists stay as they are.
    if (rebuild) {
        frame_restaurant(recno);
        return 1;
    }
    building_resturant_building_detail_panel.clear_lists();
    announce(plan);
    return 1;
}

int32_t BuilRrIn::found_franchise() {
    const BuilFcIn& fc = building_resturant_franchise_panel;
    const FranchiseRow* chosen = fc.selected_row();
    if (!chosen) return 0;
    // The row's data is copied out before anything is built, so the later steps do not depend on
    // the panel's row.
    const int32_t row_recno = chosen->row_recno;
    const bool row_is_chain = chosen->row_is_franchise != 0;
    // The new restaurant takes its firm kind from this one: the chain's first restaurant, or the
    // lone one that will start a chain.
    const Firm* member = row_firm(row_recno, row_is_chain);
    if (!member) return 0; // the chain or the lone restaurant is gone: nothing to join
    FoundingPlan plan;
    if (!plan_founding(plan, member->firm_kind, CHAIN_CUISINE, fc.floor_choice + 1, fc.site_width,
                       fc.site_height + 1, fc.build_cost))
        return 0;
    const bool rebuild = reopening && !plan.on_lot;
    // Only the number is used after build(), which adds and removes occupiers.
    const int32_t member_recno = member->recno;
    // Made without a chain (0) at first; it joins further down, once it stands.
    const int32_t recno = build(plan, CHAIN_CUISINE, 0);
    if (!recno) return 0;
    founded_firm = uint16_t(recno);
    record_replaced_site(recno, plan);
    int32_t chain = row_recno;
    // A lone restaurant becomes the first member of a new chain. This waits for the building to
    // succeed, so a failed founding leaves no chain behind.
    if (!row_is_chain) chain = franchise_array.add(member_recno, PLAYER_GROUP);
    // Joins only when both the restaurant and the chain can be found; otherwise the restaurant
    // stands without a chain.
    if (Firm* firm = firm_of(occupier_array.get(recno)); firm && franchise_array.get(chain))
        firm->set_franchise(chain);
    building_resturant_building_detail_panel.clear_lists();
    if (rebuild) {
        frame_restaurant(recno);
        return 1;
    }
    if (!plan.on_lot) announce(plan);
    return 1;
}
