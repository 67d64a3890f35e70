#pragma once
// The wizard's world with the player's company (cash 100,000), a BUILDING table of six rows
// whose rows 1 and 4 are both a 3 x 4 building of firm kind 1 (so a search from the last record
// finds 4) and row 6 is the chain's kind 4, a FIRMNAME table and the
// player's restaurants: two in a chain and one alone, each on a 4 x 4 building site.
#include "WizardWorld.h"
#include "firm/Firm.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "item/FirmUpgradeArray.h"
#include "tables/FirmNameRes.h"

#include <cstring>

class FoundingWorld : public WizardWorld {
public:
    static constexpr float CASH = 100000.0f;
    BuildingKind table[6] = {};
    FirmNameInfo names[5] = {};
    Group* player = nullptr;
    int32_t chain = 0, chain_a = 0, chain_b = 0, lone = 0;

    void SetUp() override {
        WizardWorld::SetUp();
        ip.reopening = fc.reopening = rr.reopening = 0;
        rr.founded_firm = 0;
        table[0] = kinds[0];
        table[1] = kinds[1];
        const uint8_t sizes[4][3] = {{1, 3, 3}, {1, 3, 4}, {1, 4, 4}, {4, 3, 4}};
        for (int32_t k = 0; k < 4; ++k) {
            BuildingKind& b = table[k + 2];
            b.firm_kind = sizes[k][0], b.width = sizes[k][1], b.height = sizes[k][2];
            std::snprintf(b.name, sizeof b.name, "NOPLAN%d", k + 3);
        }
        building_res.rec_array = table;
        building_res.rec_count = 6;
        const struct {
            int16_t kind;
            const char* name;
        } rows[5] = {
            {1, "Green Fork"}, {0, "Blue Door"}, {1, "Corner Bistro"}, {1, "green fork"}, {1, "Maison"}};
        for (int32_t n = 0; n < 5; ++n) {
            names[n].recno = int16_t(n + 1);
            names[n].firm_kind = rows[n].kind;
            std::strcpy(names[n].name, rows[n].name);
        }
        firm_name_res.rec_array = names;
        firm_name_res.rec_count = 5;
        ASSERT_EQ(group_array.add(Group::TYPE_PLAYER, "Mine", "M", Color{}), 1);
        player = group_array.get(1);
        player->cash = CASH;
        chain_a = add_player_firm(20, 2, "Chain One");
        chain_b = add_player_firm(20, 14, "Chain Two");
        lone = add_player_firm(8, 18, "Alone");
        occupier_array.get(chain_a)->as_firm()->firm_kind = 4;
        chain = franchise_array.add(chain_a, 1);
        occupier_array.get(chain_b)->as_firm()->set_franchise(chain);
        // The restaurant of the base world belongs to nobody's list: it is a competitor's here.
        occupier_array.get(restaurant)->as_firm()->group_recno = 2;
    }
    void TearDown() override {
        franchise_array.clear();
        group_array.deinit();
        upgrade_item_array.clear();
        firm_name_res.rec_array = nullptr, firm_name_res.rec_count = 0;
        WizardWorld::TearDown();
    }

    int32_t add_player_firm(int32_t x, int32_t y, const char* name) {
        return occupier_array.add_firm(city_a, float(x * 256), float(y * 256), 0, 0, 2, 1, 1, 1, 1, 0, 1,
                                       name, 0, 0, 10);
    }
    Firm* firm(int32_t recno) const { return firm_of(occupier_array.get(recno)); }
    // The plot step's choice of that site, as its rows give it.
    void choose_site(int32_t recno) {
        bd.refresh_lists();
        for (size_t i = 0; i < bd.building_rows.size(); ++i)
            if (bd.building_rows[i].occupier_recno == recno) {
                bd.site_kind = BuilBdIn::SITE_BUILDING;
                bd.selected_building_row = int16_t(i);
            }
        for (size_t j = 0; j < bd.lot_rows.size(); ++j)
            if (bd.lot_rows[j].occupier_recno == recno) {
                bd.site_kind = BuilBdIn::SITE_LOT;
                bd.selected_lot_row = int16_t(j);
            }
    }
};
