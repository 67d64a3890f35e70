#pragma once
// The interior catalogue bar driven as a player drives it: a main tab, a sub-tab and an entry's
// cell clicked in turn (the grid scrolled to the cell by its scroll bar's ends), or every tab
// looked through for an item record. The clicks are the caller's own.
#include "screens/build/InterIn.h"
#include "ui/Button.h"
#include "view/CityView.h"

#include <algorithm>
#include <functional>
#include <vector>

struct CataloguePick {
    std::function<void(const Button&)> click;
    std::function<void(int32_t, int32_t)> click_at;

    // The tab or cell of a list that stands for a kind (a tab's group or type, a cell's row).
    static Button* of_kind(const std::vector<Button*>& list, int32_t kind) {
        for (Button* b : list)
            if (InterIn::kind_of(b) == kind) return b;
        return nullptr;
    }
    // The main tab of a group, its sub-tab of a furniture type and the cell of an entry; false
    // when one of them is not offered.
    bool pick(int32_t group, int32_t type, int32_t entry) const {
        Button* tab = of_kind(interior_panel.main_tabs, group);
        if (!tab) return false;
        click(*tab);
        Button* sub = of_kind(interior_panel.sub_tabs, type);
        if (!sub) return false;
        if (sub->created) click(*sub);
        if (interior_panel.sub_type() != type) return false;
        for (int32_t page = 0; page < 20; ++page) {
            Button* cell = of_kind(interior_panel.cells, entry);
            if (!cell) return false;
            const int32_t at = int32_t(std::find(interior_panel.cells.begin(), interior_panel.cells.end(), cell) -
                                       interior_panel.cells.begin());
            if (at >= interior_panel.first_shown_cell() && at < interior_panel.end_shown_cell()) {
                click(*cell);
                return true;
            }
            // Elsewhere in the grid: the scroll bar's end on its side steps a row that way.
            const ScrollBar& bar = interior_panel.scroll_bar;
            click_at((bar.x1 + bar.x2) / 2, at < interior_panel.first_shown_cell() ? bar.y1 + 2 : bar.y2 - 2);
        }
        return false;
    }
    // The cell of an item record wherever the catalogue offers it: each main tab and each of
    // its sub-tabs clicked in turn, as a player looks for it.
    bool pick_anywhere(int32_t entry) const {
        std::vector<int32_t> groups;
        for (Button* b : interior_panel.main_tabs)
            groups.push_back(InterIn::kind_of(b));
        for (int32_t group : groups) {
            Button* tab = of_kind(interior_panel.main_tabs, group);
            if (!tab) continue;
            click(*tab);
            std::vector<int32_t> types;
            for (Button* b : interior_panel.sub_tabs)
                types.push_back(InterIn::kind_of(b));
            // Wall coverings and floors are listed by other numbers: the item's cell is the one
            // that takes up the placing tool.
            for (int32_t type : types)
                if (of_kind(interior_panel.main_tabs, group) && pick(group, type, entry) &&
                    city_view.mode == CV_MODE_ITEM_PLACE)
                    return true;
        }
        return false;
    }
};
