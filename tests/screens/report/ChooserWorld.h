#pragma once
// The report world with the cities' own restaurant lists (in the firm list's order), a third
// city LAKESIDE that holds only the computer's "Lake Inn", and a second chain of the player
// ("Hill Chain", on "Hill Kitchen") after the computer's chain, so that the player's chains are
// entries 1 and 3 of the chain array.
#include "ReportWorld.h"
#include "screens/report/RestPane.h"

#include <cstring>
#include <memory>
#include <vector>

class ChooserWorld : public ReportWorld {
protected:
    enum { LAKESIDE = 3 };
    City lakeside;
    Firm lake_inn;
    int32_t second_chain = 0;
    std::vector<std::unique_ptr<Firm>> extra; // restaurants a test adds

    void SetUp() override {
        ReportWorld::SetUp();
        if (HasFatalFailure()) return;
        City* third = &lakeside;
        lakeside.city_id = LAKESIDE;
        city_array.cities.add(&third);
        for (auto& f : firms)
            list_in_city(*f);
        std::strcpy(lake_inn.name, "Lake Inn");
        lake_inn.city_recno = LAKESIDE;
        lake_inn.group_recno = 2;
        enter_test_firm(lake_inn);
        group_array.get(2)->add_firm(lake_inn.recno);
        list_in_city(lake_inn);
        second_chain = franchise_array.add();
        std::strcpy(franchise_array.get(second_chain)->name, "Hill Chain");
        join_chain(*player_firm[5], second_chain);
    }
    void TearDown() override {
        restaurant_panel.close();
        restaurant_panel.deinit();
        ReportWorld::TearDown();
        extra.clear();
    }

    static City* city(int32_t k) { return city_array.get_city(k); }
    static void list_in_city(const Firm& f) {
        int16_t recno = f.recno;
        city(f.city_recno)->firm_ids.add(&recno);
    }
    // A further restaurant of the player in the city, listed by the city and the company.
    Firm& add_player_firm(int32_t city_no, const char* name) {
        extra.push_back(std::make_unique<Firm>());
        Firm& f = *extra.back();
        std::strncpy(f.name, name, sizeof f.name - 1);
        f.city_recno = int16_t(city_no);
        f.group_recno = 1;
        f.cuisine_class = 1;
        enter_test_firm(f);
        group_array.get(1)->add_firm(f.recno);
        list_in_city(f);
        return f;
    }
    // Position of the restaurant in the player's company.
    static int32_t position_of(const Firm* f) {
        const Group* g = group_array.get(1);
        for (int32_t p = 1; p <= g->firm_count(); ++p)
            if (g->get_firm(p) == f) return p;
        return 0;
    }
};
